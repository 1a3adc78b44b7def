// The desktop player's garage keys on the real garage scene with the real records: browsing cars,
// choosing a challenge and starting it through the loading screen, and keys ignored while a load runs.
#include "engine/audio/AudioSystem.h"
#include "engine/core/Engine.h"
#include "engine/core/MainThreadQueue.h"
#include "engine/core/Object.h"
#include "engine/core/Scene.h"
#include "engine/core/SceneManager.h"
#include "engine/core/Time.h"
#include "engine/input/InputSystem.h"
#include "engine/input/KeyCode.h"
#include "engine/input/Screen.h"
#include "engine/input/ScriptedInputSource.h"
#include "engine/localization/Localization.h"
#include "engine/log/Log.h"
#include "engine/services/Platform.h"
#include "engine/ui/Text.h"
#include "game/core/CarDefinition.h"
#include "game/core/ChallengeDefinition.h"
#include "game/garage/CarCusto.h"
#include "game/garage/GameManager.h"
#include "game/garage/GarageKeyboardControls.h"
#include "game/loading/Loading.h"
#include "game/race/ChallengeManager.h"
#include "game/race/RaceSequenceManager.h"
#include "game/scenes/GameScenes.h"
#include "tests/game/scenes/FirstRunPlatform.h"

#include <gtest/gtest.h>

#include <fstream>
#include <memory>
#include <set>
#include <string>

namespace game {
namespace {
using namespace engine;

class GarageKeyboardTest : public ::testing::Test {
 protected:
  GarageKeyboardTest() {
    Log::SetConsole(false);
    MainThreadQueue::Clear();
    AudioSystem::Install(engine, AudioOutput::Silent);
    script = InputSystem::Install(engine)->SetSource(std::make_unique<ScriptedInputSource>());
    Screen::SetResolution(1280, 720);
    platform.settings().SetString("Country", "MY");
    RegisterGameScenes();
  }
  ~GarageKeyboardTest() override { MainThreadQueue::Clear(); }

  // Boots into the garage and waits until it has appeared with its cars. No car is selected yet: the
  // garage screens would select the first one.
  void OpenGarage() {
    ASSERT_TRUE(SceneManager::LoadScene(kBootSceneIndex));
    auto ready = [] { return GarageKeyboardControls::Listening() && manager() && !manager()->ownedCars.empty(); };
    for (int i = 0; i < 600 && !ready(); ++i) engine.loop().RunFrames(1);
    ASSERT_TRUE(ready());
    engine.loop().RunFrames(1);
  }
  // A key pressed in the next frame and let go in the one after.
  void Press(KeyCode key) {
    script->KeyPress(Time::frameCount() + 1, key);
    engine.loop().RunFrames(2);
  }
  void SelectCar(const std::string& id) {
    if (!manager()->SelectedCar()) Press(KeyCode::RightArrow);
    ASSERT_NE(manager()->SelectedCar(), nullptr);
    for (std::size_t i = 0; i <= manager()->ownedCars.size() && SelectedID() != id; ++i) Press(KeyCode::RightArrow);
    ASSERT_EQ(SelectedID(), id);
  }
  static GameManager* manager() { return GameManager::instance; }
  // The selected car's ID; empty for the bonus placeholder, which has no record.
  static std::string SelectedID() {
    const CarDefinition* car = manager()->SelectedCarDefinition();
    return car ? car->ID : "";
  }
  static std::string Line() {
    Object* line = Object::Find("SelectionLine");
    return line ? line->GetComponent<Text>()->text : "<no line>";
  }

  FirstRunPlatform firstRun;
  Platform& platform = firstRun.platform;
  Engine engine;
  ScriptedInputSource* script = nullptr;
};

TEST_F(GarageKeyboardTest, RightAndLeftBrowseEveryCarOnTheAnchorsAndWrapRound) {
  ASSERT_NO_FATAL_FAILURE(OpenGarage());
  EXPECT_EQ(manager()->SelectedCar(), nullptr);
  EXPECT_EQ(Line(), Localize("GarageKeys.ChooseCar"));
  Press(KeyCode::RightArrow);
  ASSERT_NE(manager()->SelectedCar(), nullptr);
  EXPECT_NE(Line(), Localize("GarageKeys.ChooseCar"));
  const int cars = static_cast<int>(manager()->ownedCars.size());
  ASSERT_GE(cars, 2);
  for (KeyCode next : {KeyCode::RightArrow, KeyCode::D}) {
    const CarCusto* start = manager()->SelectedCar();
    std::set<const CarCusto*> seen{start};
    for (int i = 1; i < cars; ++i) {
      Press(next);
      seen.insert(manager()->SelectedCar());
    }
    EXPECT_EQ(static_cast<int>(seen.size()), cars) << "every car is reached once";
    Press(next);
    EXPECT_EQ(manager()->SelectedCar(), start) << "past the last car comes the first";
  }
  const CarCusto* start = manager()->SelectedCar();
  Press(KeyCode::RightArrow);
  Press(KeyCode::A);
  EXPECT_EQ(manager()->SelectedCar(), start);
}

TEST_F(GarageKeyboardTest, DownAndUpStepThroughTheSelectedCarsChallengesAndWrapRound) {
  ASSERT_NO_FATAL_FAILURE(OpenGarage());
  ASSERT_NO_FATAL_FAILURE(SelectCar("ALDA"));
  const auto& challenges = manager()->SelectedCarDefinition()->challenges;
  ASSERT_GE(challenges.size(), 2u);
  EXPECT_EQ(manager()->validChallenges, challenges);
  EXPECT_EQ(manager()->challengeSelectedIndex, 0);
  EXPECT_NE(Line().find("Aldessa Libra 1600"), std::string::npos) << Line();
  EXPECT_NE(Line().find(Localize(challenges[0]->challengeName)), std::string::npos) << Line();

  for (std::size_t i = 1; i < challenges.size(); ++i) {
    Press(i % 2 ? KeyCode::DownArrow : KeyCode::S);
    EXPECT_EQ(manager()->challengeSelectedIndex, static_cast<int>(i));
  }
  const std::string last = Localize(challenges.back()->challengeName);
  EXPECT_NE(Line().find(last), std::string::npos) << Line();
  Press(KeyCode::DownArrow);
  EXPECT_EQ(manager()->challengeSelectedIndex, 0);
  Press(KeyCode::UpArrow);
  EXPECT_EQ(manager()->challengeSelectedIndex, static_cast<int>(challenges.size()) - 1);
  Press(KeyCode::W);
  EXPECT_EQ(manager()->challengeSelectedIndex, static_cast<int>(challenges.size()) - 2);

  // Another playable car brings its own list, from its first challenge.
  do {
    Press(KeyCode::RightArrow);
  } while (!manager()->SelectedCar()->playable);
  ASSERT_NE(SelectedID(), "ALDA");
  EXPECT_EQ(manager()->validChallenges, manager()->SelectedCarDefinition()->challenges);
  EXPECT_EQ(manager()->challengeSelectedIndex, 0);
}

TEST_F(GarageKeyboardTest, EnterStartsTheSelectedChallengeAndAClickOnTheLoadingScreenStartsTheRace) {
  ASSERT_NO_FATAL_FAILURE(OpenGarage());
  ASSERT_NO_FATAL_FAILURE(SelectCar("ALDA"));
  for (int i = 0; i < 3; ++i) Press(KeyCode::DownArrow);  // entry 3 is open from the start
  const ChallengeDefinition* challenge = manager()->SelectedChallenge();
  ASSERT_NE(challenge, nullptr);
  LogCapture log;

  Press(KeyCode::Return);
  auto invited = [] {
    return Loading::instance && Loading::instance->timeInLoading > 0 && Loading::instance->pressToStart->activeSelf();
  };
  for (int i = 0; i < 900 && !invited(); ++i) {
    if (i == 2) {  // the garage fades out: keys change nothing now
      Press(KeyCode::RightArrow);
      Press(KeyCode::DownArrow);
      Press(KeyCode::Space);
      EXPECT_EQ(manager()->SelectedChallenge(), challenge);
    }
    engine.loop().RunFrames(1);
  }
  ASSERT_TRUE(invited());
  EXPECT_EQ(log.Count("StartLoadRace"), 1);
  EXPECT_EQ(manager()->SelectedChallenge(), challenge);

  script->Click(Time::frameCount() + 1, {640, 360});
  for (int i = 0; i < 120 && SceneManager::GetActiveScene()->name() == kLoadingSceneName; ++i)
    engine.loop().RunFrames(1);
  engine.loop().RunFrames(2);
  EXPECT_EQ(SceneManager::GetActiveScene()->name(), challenge->sceneName);
  ASSERT_NE(RaceSequenceManager::instance, nullptr);
  EXPECT_EQ(RaceSequenceManager::instance->current(), RaceSequence::COUNTDOWN);
  ASSERT_NE(ChallengeManager::instance, nullptr);
  EXPECT_EQ(ChallengeManager::instance->currentChallenge, challenge->type);
}

TEST_F(GarageKeyboardTest, ALockedChallengeIsShownAsLockedAndEnterLeavesTheGarageAsItIs) {
  ASSERT_NO_FATAL_FAILURE(OpenGarage());
  ASSERT_NO_FATAL_FAILURE(SelectCar("ALDA"));
  Press(KeyCode::DownArrow);  // entry 1 opens once entry 0 is won
  EXPECT_NE(Line().find(Localize("GarageKeys.Locked")), std::string::npos) << Line();
  LogCapture log;
  Press(KeyCode::Return);
  engine.loop().RunFrames(120);
  EXPECT_EQ(log.Count("StartLoadRace"), 0);
  EXPECT_EQ(SceneManager::GetActiveScene()->name(), kGarageSceneName);
  Press(KeyCode::UpArrow);
  EXPECT_EQ(Line().find(Localize("GarageKeys.Locked")), std::string::npos) << Line();
}

}  // namespace
}  // namespace game
