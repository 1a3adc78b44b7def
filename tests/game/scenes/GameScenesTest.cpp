// The game's real scenes and templates on a fresh engine with the real records.
#include "game/scenes/GameScenes.h"

#include "engine/audio/AudioListener.h"
#include "engine/audio/AudioSource.h"
#include "engine/audio/AudioSystem.h"
#include "engine/camera/Camera.h"
#include "engine/camera/OrbitCameraController.h"
#include "engine/core/Engine.h"
#include "engine/core/MainThreadQueue.h"
#include "engine/core/Object.h"
#include "engine/core/PrefabRegistry.h"
#include "engine/core/Scene.h"
#include "engine/core/SceneManager.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/input/InputSystem.h"
#include "engine/input/Screen.h"
#include "engine/input/ScriptedInputSource.h"
#include "engine/log/Log.h"
#include "engine/physics/BoxCollider.h"
#include "engine/services/Platform.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "engine/vehicle/OnScreenButton.h"
#include "engine/vehicle/VehicleAudio.h"
#include "game/core/CarDefinition.h"
#include "game/core/ChallengeDefinition.h"
#include "game/core/PlayerData.h"
#include "game/core/RecordStore.h"
#include "game/driving/ControlsConfig.h"
#include "game/driving/MobileButtons.h"
#include "game/driving/SteeringWheelWidget.h"
#include "game/frontend/AudioManager.h"
#include "game/frontend/FaderManager.h"
#include "game/garage/CarCusto.h"
#include "game/garage/GameManager.h"
#include "game/garage/StartLineManager.h"
#include "game/loading/Loading.h"
#include "game/race/FinishCamera.h"
#include "game/race/IntroCamera.h"
#include "game/race/ChallengeManager.h"
#include "game/race/RaceSequenceManager.h"
#include "game/race/RacingHudDisplay.h"
#include "game/scenes/GameTemplateNames.h"
#include "game/track/RaceTrackManager.h"
#include "game/track/RoadBlock.h"
#include "game/track/RoadBlocksManager.h"
#include "tests/game/scenes/FirstRunPlatform.h"
#include "tests/game/scenes/RaceLaunch.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <memory>
#include <set>

namespace game {
namespace {
using namespace engine;

// Plays the game's registered scenes with the real records, from the boot to the garage, into a
// race and back. Boot() brings a test to the garage, LaunchRaceUpToTheControlChoice() goes on to
// the paused countdown of a race, and DriveOn() runs that race into its drive. Input is scripted
// for frames to come, so a key or click does nothing until frames are run. Tests read the outcome
// from the managers' shared instances and the scene's objects, and keep pointers across a scene
// change to check that the same object is still there.
class GameScenesTest : public ::testing::Test {
 protected:
  // The audio system is installed silent before a scene loads, so sounds can be checked without a
  // device. The scenes are registered here too, as a test may load one by name without booting.
  GameScenesTest() {
    Log::SetConsole(false);
    MainThreadQueue::Clear();
    AudioSystem::Install(engine, AudioOutput::Silent);
    platform.settings().SetString("Country", "MY");
    RegisterGameScenes();
  }
  // Drops queued work while the engine and the platform, destroyed after this body, still exist.
  ~GameScenesTest() override { MainThreadQueue::Clear(); }

  // A fatal failure here leaves only this method. A caller that cannot go on without the garage
  // wraps the call in ASSERT_NO_FATAL_FAILURE.
  void Boot() {
    ASSERT_TRUE(SceneManager::LoadScene(kBootSceneIndex));
    // The splash holds the garage back for its delay, then loads it over a few frames.
    for (int i = 0; i < 600 && SceneManager::GetActiveScene()->name() != kGarageSceneName; ++i) engine.loop().RunFrames(1);
    // The loop above also ends at its limit of 600 frames, so the scene is checked here.
    ASSERT_EQ(SceneManager::GetActiveScene()->name(), kGarageSceneName);
  }
  // Boots with the keyboard scripted, launches the ALDA race and waits for its first-time control
  // choice, which then stands on screen.
  void LaunchRaceUpToTheControlChoice() {
    // The source is handed over to the input system, and the raw pointer kept here only serves to
    // script it.
    script = InputSystem::Install(engine)->SetSource(std::make_unique<ScriptedInputSource>());
    // A fixed size, so the positions worked out for clicks do not depend on the machine.
    Screen::SetResolution(1280, 720);
    ASSERT_NO_FATAL_FAILURE(Boot());
    engine.loop().RunFrames(2);
    CarCusto* alda = nullptr;
    // The launch sets alda through the reference; this method needs only the race, not the car.
    ASSERT_NO_FATAL_FAILURE(LaunchAldaRace(engine, alda));
    Object* choice = RaceSequenceManager::Hud()->oneTimeControlPanel.get();
    for (int i = 0; i < 600 && !choice->activeSelf(); ++i) engine.loop().RunFrames(1);
    // Tells a choice that came up from a loop that ran out of frames.
    ASSERT_TRUE(choice->activeSelf());
  }
  // A key pressed in the next frame, and two frames for it to take effect.
  void Press(KeyCode key) {
    // The key is set for an absolute frame number. With frameCount at 100 it goes down in frame
    // 101, the first of the three run here.
    script->KeyPress(Time::frameCount() + 1, key);
    engine.loop().RunFrames(3);
  }
  // Runs the race on into its drive and half a second of it.
  void DriveOn(RaceSequenceManager* sequence) {
    for (int i = 0; i < 900 && sequence->current() != RaceSequence::DRIVE; ++i) engine.loop().RunFrames(1);
    // The loop gives up quietly after 900 frames, so a race stuck in its countdown is caught here.
    ASSERT_EQ(sequence->current(), RaceSequence::DRIVE);
    engine.loop().RunFrames(30);
  }
  static int CountNamed(const std::string& name) {
    int count = 0;
    // Returning true keeps the walk going, so the count covers the objects to the end.
    Object::ForEachObject([&](Object* o) {
      // An object waiting to be destroyed still exists but no longer counts, or a replaced
      // duplicate would be taken for a second one.
      if (o->name() == name && !o->destroyQueued()) ++count;
      return true;
    });
    return count;
  }

  // Declared before the engine, so it is built first and destroyed last.
  FirstRunPlatform firstRun;
  // A shorter name for the platform inside firstRun, so it has to stay below it in the class.
  Platform& platform = firstRun.platform;
  Engine engine;
  // Null until LaunchRaceUpToTheControlChoice() sets it, so Press() may be called only after that.
  ScriptedInputSource* script = nullptr;
};

TEST_F(GameScenesTest, TheBootSceneIsFirstAndMovesOnToTheGarage) {
  // The order counts as well as the names, since Boot() loads the first scene by its index.
  EXPECT_EQ(SceneManager::SceneNameAt(0), kBootSceneName);
  EXPECT_EQ(SceneManager::SceneNameAt(1), kGarageSceneName);
  Boot();
}

TEST_F(GameScenesTest, TheGarageHasASlotForEveryCarInBothOrdersAndItsLongLivedManagers) {
  Boot();
  GameManager* manager = GameManager::instance;
  ASSERT_NE(manager, nullptr);
  const std::size_t cars = RecordStore::Game().Cars().size();
  EXPECT_EQ(manager->validCarDef.size(), cars);
  EXPECT_GT(manager->carAnchors.size(), cars);  // every car, and the bonus placeholder beside its car's preview
  ASSERT_EQ(manager->carAnchorsAddOrder.size(), manager->carAnchors.size());
  // Sets compare the anchors without their order, which is the one thing the two lists may differ
  // in.
  std::set<Transform*> browsing, adding;
  for (const auto& anchor : manager->carAnchors) browsing.insert(anchor.get());
  for (const auto& anchor : manager->carAnchorsAddOrder) adding.insert(anchor.get());
  EXPECT_EQ(browsing, adding);
  // The set drops repeats, so equal sizes mean that no anchor stands twice in the browsing list.
  // With the equal list sizes and sets above, the same holds for the other list.
  EXPECT_EQ(browsing.size(), manager->carAnchors.size());

  // The manager and the anchors live in the scene that stays loaded, which lets a race return to
  // the same garage.
  EXPECT_EQ(manager->gameObject()->scene(), SceneManager::DontDestroyOnLoadScene());
  EXPECT_EQ(manager->carAnchors[0]->gameObject()->scene(), SceneManager::DontDestroyOnLoadScene());
  EXPECT_NE(PlayerData::instance, nullptr);
  EXPECT_NE(FaderManager::instance, nullptr);
  Camera* camera = Camera::main();
  ASSERT_NE(camera, nullptr);
  EXPECT_NE(camera->GetComponent<OrbitCameraController>(), nullptr);
}

TEST_F(GameScenesTest, EveryTemplateTheRecordsAndScenesNameIsRegistered) {
  // Records hold templates by name only, so a misspelt one would otherwise stay hidden until that
  // car is wanted.
  for (const CarDefinition* car : RecordStore::Game().Cars()) {
    for (const std::string& name : {car->garageTemplate, car->driveTemplate, car->ghostTemplate, car->tachometer}) {
      EXPECT_TRUE(PrefabRegistry::Has(name)) << car->ID << ": " << name;
    }
  }
  for (const ChallengeDefinition* challenge : RecordStore::Game().Challenges()) {
    EXPECT_TRUE(PrefabRegistry::Has(challenge->trackManager)) << challenge->name;
    // The same holds for the scene a challenge is raced in.
    EXPECT_TRUE(SceneManager::IsRegistered(challenge->sceneName)) << challenge->name;
  }
  for (const char* name : {kHiddenNovaTemplate, kCarUnlockTextTemplate, kCinematicCameraTemplate}) {
    EXPECT_TRUE(PrefabRegistry::Has(name)) << name;
  }
}

TEST_F(GameScenesTest, TheFirstRunGarageShowsTheRegionsDefaultCarsAndTheBonusPlaceholder) {
  Boot();
  engine.loop().RunFrames(2);
  GameManager* manager = GameManager::instance;
  // Gives the name of the first object under the anchor, or an empty text for an empty slot. The
  // slot counts in the order of adding, not of browsing, and is not checked against the list's
  // size.
  auto modelIn = [&](int slot) {
    Transform* anchor = manager->carAnchorsAddOrder[slot].get();
    return anchor->childCount() > 0 ? anchor->GetChild(0)->gameObject()->name() : std::string();
  };
  EXPECT_EQ(modelIn(0), "ALDA_Garage");
  EXPECT_EQ(modelIn(1), "LUMA_Garage");
  // The third slot holds the placeholder and not a car's garage model.
  EXPECT_EQ(modelIn(2), kHiddenNovaTemplate);
}

TEST_F(GameScenesTest, TheGarageLoadedAgainKeepsOneSetOfManagersAndAnchors) {
  Boot();
  // Kept to show that the second load leaves the first manager in charge and does not put a new
  // one in its place.
  GameManager* manager = GameManager::instance;
  ASSERT_TRUE(SceneManager::LoadScene(kGarageSceneName));
  // Gives the managers built by the second load time to start and remove themselves before they
  // are counted.
  engine.loop().RunFrames(2);
  EXPECT_EQ(GameManager::instance, manager);
  EXPECT_EQ(CountNamed("GameManager"), 1);
  EXPECT_EQ(CountNamed("PlayerData"), 1);
  EXPECT_EQ(CountNamed("Fader"), 1);
  EXPECT_EQ(CountNamed("AudioManager"), 1);
  EXPECT_EQ(CountNamed(AudioManager::kMusicObjectName), 1);  // one tune, not two at once
  EXPECT_EQ(CountNamed("CarAnchor0"), 1);
  EXPECT_EQ(CountNamed("ALDA_Garage"), 1);
}

TEST_F(GameScenesTest, ARaceSceneHoldsItsSequenceChallengeHolderStartLinesAndHud) {
  // Both kinds of race scene have to hold the same parts. The scene's name goes with each check,
  // as the messages would otherwise look alike.
  for (const char* scene : {kCircuitSceneName, kCoastSceneName}) {
    ASSERT_TRUE(SceneManager::LoadScene(scene));
    engine.loop().RunFrames(1);
    EXPECT_NE(RaceSequenceManager::instance, nullptr) << scene;
    EXPECT_NE(ChallengeManager::instance, nullptr) << scene;
    auto* lines = Object::FindObjectOfType<StartLineManager>();
    ASSERT_NE(lines, nullptr) << scene;
    // Counts the visible lines: a scene shows exactly one, while the others exist but stay hidden.
    int shown = 0;
    for (const auto& line : lines->startLines) {
      ASSERT_TRUE(line) << scene;
      shown += line->activeSelf() ? 1 : 0;
    }
    EXPECT_EQ(shown, 1) << scene;
    RacingHudDisplay* hud = RaceSequenceManager::Hud();
    ASSERT_NE(hud, nullptr) << scene;
    EXPECT_NE(hud->transform()->Find("TachometerParent"), nullptr) << scene;
    // The field has to point at the very child found by name, not just at some object.
    EXPECT_EQ(hud->TachometerParent.get(), hud->transform()->Find("TachometerParent")->gameObject()) << scene;
    EXPECT_NE(Object::Find("PhotoFinishCamera"), nullptr) << scene;
    auto* finish = Object::FindObjectOfType<FinishCamera>(true);
    ASSERT_NE(finish, nullptr) << scene;
    // The finish camera and the HUD must share one photo finish object, or the camera would work
    // on a picture the HUD does not show.
    EXPECT_EQ(finish->photoFinish.get(), hud->PhotoFinish.get()) << scene;
    EXPECT_NE(Object::FindObjectOfType<IntroCamera>(true), nullptr) << scene;
    EXPECT_TRUE(hud->DisclaimerText) << scene;
    // The speed reads as one number: its digits a glyph apart, not spread over the dial ("1 2 2").
    ASSERT_EQ(hud->KMHLabel.size(), 3u) << scene;
    // Label 0 is the ones digit, so each label is compared with the one before it, to its right.
    // With a font size of 40 the gap may be at most 26: labels at x 100 and 80 are 20 apart and
    // pass.
    for (std::size_t p = 1; p < hud->KMHLabel.size(); ++p) {
      const float apart = hud->KMHLabel[p - 1]->rectTransform()->position().x - hud->KMHLabel[p]->rectTransform()->position().x;
      EXPECT_GT(apart, 0.0f) << scene;  // the ones at the right
      EXPECT_LE(apart, 0.65f * static_cast<float>(hud->KMHLabel[p]->fontSize)) << scene;
    }
  }
}

TEST_F(GameScenesTest, TheCoastRoadHasItsRoadBlocksAcrossTheRoadAllDownUntilARaceRaisesThemAndTheCircuitNone) {
  ASSERT_TRUE(SceneManager::LoadScene(kCircuitSceneName));
  engine.loop().RunFrames(1);
  // The circuit is loaded first, so this also shows that the manager is absent before the coast
  // has been loaded.
  EXPECT_EQ(RoadBlocksManager::instance(), nullptr) << "a circuit race drives the whole ring";

  ASSERT_TRUE(SceneManager::LoadScene(kCoastSceneName));
  engine.loop().RunFrames(1);
  RoadBlocksManager* blocks = RoadBlocksManager::instance();
  ASSERT_NE(blocks, nullptr);
  const RaceTrackManager* ring = CoastRing();
  ASSERT_NE(ring, nullptr);
  ASSERT_GE(blocks->roadBlocks.size(), 2u) << "one behind the start and at least one beyond a finish";
  // The two lists run in parallel: entry i of one is the solid box of entry i of the other, and
  // the loop relies on it.
  ASSERT_EQ(blocks->blockCollider.size(), blocks->roadBlocks.size());
  for (std::size_t i = 0; i < blocks->roadBlocks.size(); ++i) {
    Object* block = blocks->roadBlocks[i].get();
    const RoadBlock* at = block->GetComponent<RoadBlock>();
    ASSERT_NE(at, nullptr) << i;
    // The index is checked against both ends before it is used, because the interface it names is
    // dereferenced right below.
    ASSERT_GE(at->interfaceIndex, 0) << i;
    ASSERT_LT(at->interfaceIndex, ring->GetInterfaceCount()) << i;
    const RaceTrackManager_TrackInterface& road = *ring->GetInterface(at->interfaceIndex);
    // A small tolerance, since the positions are floats.
    EXPECT_LT(Vector3::Distance(block->transform()->position(), road.position()), 0.01f) << i;
    // Its solid box stands at the same place, across the whole road.
    Object* solid = blocks->blockCollider[i].get();
    EXPECT_LT(Vector3::Distance(solid->transform()->position(), road.position()), 0.01f) << i;
    const BoxCollider* box = solid->GetComponent<BoxCollider>();
    ASSERT_NE(box, nullptr) << i;
    // A trigger would let cars drive through.
    EXPECT_FALSE(box->isTrigger()) << i;
    // Wider than the road, so no gap is left at either edge.
    EXPECT_GT(box->size().x, road.width()) << i;
    EXPECT_FALSE(block->activeSelf()) << i << ": raised before a race chose";
    EXPECT_FALSE(solid->activeSelf()) << i;
  }
}


TEST_F(GameScenesTest, ARaceLaunchedFromTheGarageComesBackToTheSameGarage) {
  Boot();
  engine.loop().RunFrames(2);
  GameManager* manager = GameManager::instance;
  CarCusto* alda = nullptr;
  ASSERT_NO_FATAL_FAILURE(LaunchAldaRace(engine, alda));
  EXPECT_EQ(SceneManager::GetActiveScene()->name(), kCircuitSceneName);
  ASSERT_NE(manager->playerCar(), nullptr);
  // The car belongs to the race scene, so it goes away with it; the count of drive models at the
  // end relies on that.
  EXPECT_EQ(manager->playerCar()->scene(), SceneManager::GetActiveScene());

  manager->LoadGarageSceneWithFader();
  // Three seconds at 60 frames each, for the fade and the load behind it.
  engine.loop().RunFrames(3 * 60);
  EXPECT_EQ(SceneManager::GetActiveScene()->name(), kGarageSceneName);
  EXPECT_EQ(GameManager::instance, manager);
  // The car in the garage was kept through the race and is shown again, so the pointer from before
  // the launch still serves.
  EXPECT_TRUE(alda->gameObject()->activeSelf());
  EXPECT_EQ(RaceSequenceManager::instance, nullptr);
  EXPECT_EQ(CountNamed("ALDA_Drive"), 0);
}

TEST_F(GameScenesTest, TheGameSoundsAtTheStoredVolumesAndTheMusicAndCarsFollowTheScenes) {
  // Stored before the boot, so the audio manager finds them when it starts.
  platform.settings().SetFloat("MusicVolume", 0.5f);
  platform.settings().SetFloat("SfxVolume", 0.25f);
  platform.settings().SetFloat("SoundVolume", 0.8f);
  Boot();
  engine.loop().RunFrames(2);
  AudioManager* audio = AudioManager::instance;
  ASSERT_NE(audio, nullptr);
  // Starts at a value that none of the checks expects, so a call that left it alone would show.
  float db = 1.0f;
  ASSERT_TRUE(audio->audioMixer->GetFloat("musicVolume", db));
  // The stored share becomes decibels along a straight line, 80 × (share − 1): 0.5 gives -40, and
  // 0.25 gives -60 below.
  EXPECT_FLOAT_EQ(db, -40.0f);
  ASSERT_TRUE(audio->audioMixer->GetFloat("sfxVolume", db));
  EXPECT_FLOAT_EQ(db, -60.0f);
  EXPECT_FLOAT_EQ(AudioListener::volume(), 0.8f);
  for (const auto& clip : {audio->validSound, audio->backSound, audio->slideSound, audio->flashSound}) {
    EXPECT_NE(clip, nullptr);
  }
  // The same source is read again in the race: a change of scene swaps its clip and volume and
  // leaves the source in place.
  AudioSource* music = audio->musicSource();
  ASSERT_NE(music, nullptr);
  ASSERT_NE(audio->garageMusic, nullptr);
  EXPECT_EQ(music->clip, audio->garageMusic);
  EXPECT_TRUE(music->isPlaying());
  EXPECT_FLOAT_EQ(music->volume, AudioManager::kGarageMusicLevel);

  CarCusto* alda = nullptr;
  ASSERT_NO_FATAL_FAILURE(LaunchAldaRace(engine, alda));
  EXPECT_EQ(AudioManager::instance, audio);
  EXPECT_EQ(music->clip, audio->raceMusic);
  EXPECT_TRUE(music->isPlaying());
  EXPECT_FLOAT_EQ(music->volume, AudioManager::kOtherSceneMusicLevel);
  // The opponent drives the same model here, so both cars carry the same engine sound.
  for (Object* car : {GameManager::instance->playerCar(), GameManager::instance->opponentCar()}) {
    ASSERT_NE(car, nullptr);
    auto* sounds = car->GetComponent<VehicleAudio>();
    ASSERT_NE(sounds, nullptr);
    ASSERT_NE(sounds->engineOnClip, nullptr);
    EXPECT_EQ(sounds->engineOnClip->name(), "ALDA_Engine");
    EXPECT_EQ(sounds->outputGroup, audio->carsAudioGroup);
  }
  // The countdown beeps on the interface.
  bool beeped = false;
  // Looks at every frame, because a beep may be over before the countdown is. The loop ends at the
  // first beep, at the end of the countdown or after 600 frames.
  for (int i = 0; i < 600 && !beeped && RaceSequenceManager::instance->current() == RaceSequence::COUNTDOWN; ++i) {
    engine.loop().RunFrames(1);
    beeped = audio->effectsSource()->isPlaying();
  }
  EXPECT_TRUE(beeped);
}

TEST_F(GameScenesTest, AFreshPlayerChoosesTheControlsAtTheCountdownAndTheRaceGoesOnToDrive) {
  // A local pointer that hides the fixture's own, which stays null here, so this test scripts its
  // input directly and does not call Press().
  ScriptedInputSource* script = InputSystem::Install(engine)->SetSource(std::make_unique<ScriptedInputSource>());
  Screen::SetResolution(1280, 720);
  Boot();
  engine.loop().RunFrames(2);
  ASSERT_LE(PlayerData::instance->GetInt("ControlMode", 2), 0);  // the cloud's answer for a fresh player
  CarCusto* alda = nullptr;
  ASSERT_NO_FATAL_FAILURE(LaunchAldaRace(engine, alda));
  RaceSequenceManager* sequence = RaceSequenceManager::instance;
  Object* panel = RaceSequenceManager::Hud()->oneTimeControlPanel.get();
  ASSERT_NE(panel, nullptr);

  // Once the fade-in is over the choice stands, and the countdown with it.
  for (int i = 0; i < 600 && !panel->activeSelf(); ++i) engine.loop().RunFrames(1);
  ASSERT_TRUE(panel->activeSelf());
  EXPECT_EQ(Time::timeScale(), 0.0f);
  // A second of frames at time scale 0 must leave the timer exactly as it was, so the comparison
  // is exact.
  const float left = sequence->countdownTimer;
  engine.loop().RunFrames(60);
  EXPECT_EQ(sequence->countdownTimer, left);
  EXPECT_EQ(sequence->current(), RaceSequence::COUNTDOWN);

  // The player clicks the steering wheel, as a pointer on the screen.
  Transform* wheel = panel->transform()->Find("SteeringWheelChoice");
  ASSERT_NE(wheel, nullptr);
  // Corners 0 and 2 lie opposite each other, so their mean is the middle of the button: (100, 50)
  // and (300, 150) give (200, 100).
  const auto corners = wheel->gameObject()->GetComponent<RectTransform>()->GetWorldCorners();
  // Set for the next frame, the first of the two run below.
  script->Click(Time::frameCount() + 1, (corners[0] + corners[2]) * 0.5f);
  engine.loop().RunFrames(2);
  // The steering wheel is stored as mode 3.
  EXPECT_EQ(PlayerData::instance->GetInt("ControlMode", 2), 3);
  // The driving controls follow the choice at once: the wheel instead of the side buttons.
  MobileButtons* buttons = MobileButtons::live();
  ASSERT_NE(buttons, nullptr);
  // Both widgets have to exist before they are dereferenced below.
  ASSERT_TRUE(buttons->steeringWheel && buttons->leftButton);
  EXPECT_TRUE(buttons->steeringWheel->gameObject()->activeSelf());
  EXPECT_FALSE(buttons->leftButton->gameObject()->activeSelf());
  EXPECT_FALSE(panel->activeSelf());
  // Choosing lets time run again, without which the countdown would stay where it was.
  EXPECT_EQ(Time::timeScale(), 1.0f);
  // The choice also stopped time, but it must not leave the pause menu or the fader's image on
  // screen.
  EXPECT_FALSE(RaceSequenceManager::Hud()->pausePanel->activeSelf());
  EXPECT_FALSE(FaderManager::instance->fadeImageBack->gameObject()->activeSelf());

  // Gathered over all the frames, since a look at the end would miss a panel that came up and went
  // away again.
  bool promptedAgain = false;
  for (int i = 0; i < 600 && sequence->current() == RaceSequence::COUNTDOWN; ++i) {
    engine.loop().RunFrames(1);
    promptedAgain = promptedAgain || panel->activeSelf();
  }
  EXPECT_FALSE(promptedAgain);
  EXPECT_EQ(sequence->current(), RaceSequence::DRIVE);
}

// The first-time control choice answered from the keyboard, then the pause menu worked by pointer
// and by keys: Restart starts the race again in place, Resume (Enter on the first row) goes on, and
// the garage row (its digit) leaves the race.
TEST_F(GameScenesTest, TheControlChoiceAndThePauseMenuWorkFromTheKeysAndThePointer) {
  // The macro ends the test if the helper failed, since the pointers below need a running race.
  ASSERT_NO_FATAL_FAILURE(LaunchRaceUpToTheControlChoice());
  RaceSequenceManager* sequence = RaceSequenceManager::instance;
  RacingHudDisplay* hud = RaceSequenceManager::Hud();
  Object* choice = hud->oneTimeControlPanel.get();
  Object* pause = hud->pausePanel.get();
  Press(KeyCode::Alpha2);  // the second mode: tilt
  // Asked with 0 as the second argument, which differs from the expected 2, so the answer cannot
  // come from there.
  EXPECT_EQ(PlayerData::instance->GetInt("ControlMode", 0), 2);
  EXPECT_FALSE(choice->activeSelf());
  EXPECT_EQ(Time::timeScale(), 1.0f);

  ASSERT_NO_FATAL_FAILURE(DriveOn(sequence));
  Press(KeyCode::Escape);
  ASSERT_TRUE(pause->activeSelf());
  EXPECT_EQ(Time::timeScale(), 0.0f);
  // Only compared later and not dereferenced, because the restart puts another car in its place.
  Object* firstCar = GameManager::instance->playerCar();

  // Restart, clicked.
  Transform* restart = pause->transform()->Find("RestartButton");
  ASSERT_NE(restart, nullptr);
  // The middle of the row, from two opposite corners.
  const auto corners = restart->gameObject()->GetComponent<RectTransform>()->GetWorldCorners();
  script->Click(Time::frameCount() + 1, (corners[0] + corners[2]) * 0.5f);
  // One frame for the click and two more for the restart to take hold.
  engine.loop().RunFrames(3);
  EXPECT_FALSE(pause->activeSelf());
  EXPECT_EQ(Time::timeScale(), 1.0f);
  // The same sequence object goes back to its countdown: the race starts again without its scene
  // being left.
  EXPECT_EQ(sequence->current(), RaceSequence::COUNTDOWN);
  EXPECT_NE(GameManager::instance->playerCar(), firstCar);

  // Resume, the highlighted first row, with Enter.
  ASSERT_NO_FATAL_FAILURE(DriveOn(sequence));
  // The restarted race has to be driving again before it is paused, so that Resume has a drive to
  // go back to.
  Press(KeyCode::Escape);
  ASSERT_TRUE(pause->activeSelf());
  Press(KeyCode::Return);
  EXPECT_FALSE(pause->activeSelf());
  EXPECT_EQ(Time::timeScale(), 1.0f);
  // Resume returns to the drive, where Restart would have shown the countdown.
  EXPECT_EQ(sequence->current(), RaceSequence::DRIVE);

  // Back to the garage: the third row.
  Press(KeyCode::Escape);
  ASSERT_TRUE(pause->activeSelf());
  Press(KeyCode::Alpha3);
  // Time has to run again as soon as the row is chosen, before the seconds in which the garage
  // comes back.
  EXPECT_EQ(Time::timeScale(), 1.0f);
  engine.loop().RunFrames(3 * 60);
  EXPECT_EQ(SceneManager::GetActiveScene()->name(), kGarageSceneName);
  // The sequence belonged to the race scene and is gone with it.
  EXPECT_EQ(RaceSequenceManager::instance, nullptr);
}

// The settings opened from the pause menu by its digit have the keys while they stand: neither the
// press that opened them, nor Enter and the digits pressed over them, reach the menu behind; the
// Enter that closes them is not read again by the menu, which has the keys back afterwards.
TEST_F(GameScenesTest, TheSettingsOverThePauseMenuKeepTheKeysFromTheMenuUntilTheyClose) {
  ASSERT_NO_FATAL_FAILURE(LaunchRaceUpToTheControlChoice());
  RaceSequenceManager* sequence = RaceSequenceManager::instance;
  Object* pause = RaceSequenceManager::Hud()->pausePanel.get();
  Press(KeyCode::Alpha2);  // tilt
  // Tilt is chosen on purpose: it differs from the mode on the settings' first row, so a stray
  // choice there would change the stored value.
  ASSERT_EQ(PlayerData::instance->GetInt("ControlMode", 0), 2);
  ASSERT_NO_FATAL_FAILURE(DriveOn(sequence));
  Press(KeyCode::Escape);
  ASSERT_TRUE(pause->activeSelf());

  Press(KeyCode::Alpha4);  // the settings row
  // Kept to check after each key that the very same panel is still shown.
  ControlsConfig* settings = ControlsConfig::ShownPanel();
  ASSERT_NE(settings, nullptr);
  // The settings' first row is the control modes, touch buttons first: a stray Enter would choose it.
  EXPECT_EQ(PlayerData::instance->GetInt("ControlMode", 0), 2);

  // The second field only labels the failure messages; no key is chosen by it.
  struct Stray {
    KeyCode key;
    const char* menuRow;  // what the menu would do with it
  };
  for (const Stray stray : {Stray{KeyCode::Alpha1, "resume"}, Stray{KeyCode::Alpha2, "restart"},
                            Stray{KeyCode::Alpha3, "garage"}, Stray{KeyCode::DownArrow, "move"}}) {
    Press(stray.key);
    // Two seconds, so that a restart or a return to the garage begun behind the settings would
    // have time to show.
    engine.loop().RunFrames(2 * 60);
    SCOPED_TRACE(stray.menuRow);
    EXPECT_EQ(ControlsConfig::ShownPanel(), settings);
    // Resume and Restart would both hide the menu and let time run, and the garage row would
    // change the scene, so these checks cover what each digit could do.
    EXPECT_TRUE(pause->activeSelf());
    EXPECT_EQ(Time::timeScale(), 0.0f);
    EXPECT_EQ(SceneManager::GetActiveScene()->name(), kCircuitSceneName);
    EXPECT_EQ(RaceSequenceManager::instance, sequence);
  }
  // Down went to the brake assist row in the settings; Up, Up comes round to the last row, whose
  // third button closes them.
  Press(KeyCode::UpArrow);
  Press(KeyCode::UpArrow);
  // Two steps to the right lead from the first button of the row to the third.
  Press(KeyCode::RightArrow);
  Press(KeyCode::RightArrow);
  Press(KeyCode::Return);
  // No panel is shown any more, so the settings have closed and the keys can go back to the menu.
  EXPECT_EQ(ControlsConfig::ShownPanel(), nullptr);
  EXPECT_TRUE(pause->activeSelf());  // that Enter did not also resume
  EXPECT_EQ(Time::timeScale(), 0.0f);
  // None of the keys pressed over the settings changed the mode chosen at the countdown.
  EXPECT_EQ(PlayerData::instance->GetInt("ControlMode", 0), 2);

  Press(KeyCode::Return);  // the menu has the keys again: its first row resumes
  EXPECT_FALSE(pause->activeSelf());
  EXPECT_EQ(Time::timeScale(), 1.0f);
  // The race goes on where it was paused and does not start over.
  EXPECT_EQ(sequence->current(), RaceSequence::DRIVE);
}

}  // namespace
}  // namespace game
