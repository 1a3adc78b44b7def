// The race on the live player data, with no stand-in: results recorded into the real store, the
// race's outcome read back through the store's link, and the control mode read from the settings.
#include "engine/audio/AudioSystem.h"
#include "engine/core/Engine.h"
#include "engine/core/MainThreadQueue.h"
#include "engine/core/Object.h"
#include "engine/core/Time.h"
#include "engine/log/Log.h"
#include "engine/services/Platform.h"
#include "game/core/GlobalGameParams.h"
#include "game/core/PlayerData.h"
#include "game/race/PlayerDataRaceLink.h"
#include "game/race/RaceProgress.h"
#include "tests/game/race/RaceTestWorld.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>

namespace game {
namespace {

using namespace game::testing;

// Sets up much the same world as RaceTestWorld but without TestProgress, which would register
// itself as the current progress in competition with the live data. The garage is declared before
// the engine, so the selected car and challenge outlive the objects that the engine's shutdown
// destroys.
class RaceWithPlayerData : public ::testing::Test {
 protected:
  RaceWithPlayerData() : platform(OfflineIn(folder.Path())), engine(GameLoopSettings{0.125, false}) {
    Log::SetConsole(false);
    // Work queued by an earlier test must not run in this one; the destructor clears the queue
    // again for the next.
    MainThreadQueue::Clear();
    Time::SetFixedDeltaTime(1000.0f);
    AudioSystem::Install(engine, AudioOutput::Silent);
    LoadRaceTexts();
    garage.car.ID = "ALDA";
    ChallengeDefinition& challenge = garage.challenge;
    challenge.name = "ALDA_TimeAttack";
    challenge.type = ChallengeType::TIME_ATTACK;
    challenge.higherScoreIsBetter = false;
    challenge.targetScore = 100;
    challenge.sceneName = "Race_Circuit";
    challenge.carDefRef = &garage.car;
    garage.car.challenges = {&challenge};
    params.unlocks = {{100, "C1"}, {600, "Bonus_Car"}};
    params.defaultUnlockedCarIDs = {"ALDA"};
    params.bonusCarID = "OSKA";

    Object* object = Object::Create("PlayerData");
    // Held inactive while its parameters and links are filled in, so that the player data starts
    // up at SetActive(true) with them in place.
    object->SetActive(false);
    playerData = object->AddComponent<PlayerData>();
    playerData->myParams = playerData->idParams = &params;
    playerData->links.validCarDefinitions = [this] { return std::vector<const CarDefinition*>{&garage.car}; };
    LinkRaceOutcome(playerData->links);
    object->SetActive(true);
    hud = MakeHud();
  }
  ~RaceWithPlayerData() override { MainThreadQueue::Clear(); }

  // A time attack finished at `time`, won when within the target.
  RaceSequenceManager* Finish(float time) {
    // A second call in one test replaces the finished sequence, which is destroyed at once so that
    // the new one does not meet it.
    if (RaceSequenceManager::instance) Object::DestroyImmediate(RaceSequenceManager::instance->gameObject());
    RaceSequenceManager* sequence = Object::Create("RaceSequence")->AddComponent<RaceSequenceManager>();
    // Jumps straight to the drive and sets timer and verdict by hand, with no frame run; GoToNext
    // then ends the drive, and the result is recorded. A time equal to the target counts as won.
    sequence->current(RaceSequence::DRIVE);
    sequence->raceTimer = time;
    sequence->playerVictory = time <= garage.challenge.targetScore;
    sequence->GoToNext();
    return sequence;
  }

  testing_support::TemporaryFolder folder;
  TestGarage garage;
  TestEnvironment environment;
  Platform platform;
  Engine engine;
  GlobalGameParams params;
  PlayerData* playerData = nullptr;
  RacingHudDisplay* hud = nullptr;
};

TEST_F(RaceWithPlayerData, AWonRunIsRecordedCompletedAndPaidThenShownAsThePreviousBest) {
  ASSERT_NE(RaceProgress::Current(), nullptr);  // the live player data, with no stand-in put in place
  Finish(95);
  EXPECT_EQ(playerData->challengeScores.at("ALDA_TimeAttack"), 95.0f);
  EXPECT_EQ(std::count(playerData->challengeCompletion.begin(), playerData->challengeCompletion.end(), "ALDA_TimeAttack"), 1);
  EXPECT_EQ(playerData->totalPoints, 100);
  EXPECT_EQ(hud->resultsPanel->resultTitle->text, L("RacingHUD.Early"));

  // 97.5 is also within the target of 100, but the objective is now the best, 95, hence the gap of
  // 2.50. Lower is better here, so 95 stays, and the points are not paid twice.
  Finish(97.5f);  // completed now: compared with the best
  EXPECT_EQ(hud->resultsPanel->resultTitle->text, L("RacingHUD.Results.SlowerTime"));
  EXPECT_EQ(hud->resultsPanel->objectiveText->text, "1:35.00");
  EXPECT_EQ(hud->resultsPanel->gapText->text, L("RacingHUD.TopLeft.Gap") + ": +02.50");
  EXPECT_EQ(playerData->challengeScores.at("ALDA_TimeAttack"), 95.0f);
  EXPECT_EQ(playerData->totalPoints, 100);
}

// 103 misses the target of 100, yet it is stored as the score because no earlier one exists.
TEST_F(RaceWithPlayerData, ALostRunIsRecordedButNotCompleted) {
  Finish(103);
  EXPECT_EQ(playerData->challengeScores.at("ALDA_TimeAttack"), 103.0f);
  EXPECT_TRUE(playerData->challengeCompletion.empty());
  EXPECT_EQ(playerData->totalPoints, 0);
}

TEST_F(RaceWithPlayerData, TheStoredControlModeDecidesThePrompt) {
  EXPECT_EQ(RaceProgress::Current()->ControlMode(), 2);  // nothing stored yet
  playerData->SetInt("ControlMode", 0);
  EXPECT_EQ(RaceProgress::Current()->ControlMode(), 0);
  RaceSequenceManager* sequence = Object::Create("RaceSequence")->AddComponent<RaceSequenceManager>();
  sequence->current(RaceSequence::COUNTDOWN);
  // One frame at the countdown opens the control prompt, and game time stands still behind it.
  engine.loop().RunFrames(1);
  EXPECT_TRUE(hud->oneTimeControlPanel->activeSelf());
  EXPECT_EQ(Time::timeScale(), 0.0f);
}

}  // namespace
}  // namespace game
