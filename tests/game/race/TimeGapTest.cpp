// The live time gap to the rival: who passed an interface first in a lap, and the gap line.
#include "game/track/RaceTrackManager.h"
#include "tests/game/race/RaceTestWorld.h"

#include <gtest/gtest.h>

namespace game {
namespace {

using namespace game::testing;

class TimeGaps : public ::testing::Test {
 protected:
  void SetUp() override {
    hud = MakeHud();
    sequence = world.MakeSequence();
    sequence->InitializeTimeGaps(24);
    sequence->current(RaceSequence::DRIVE);
  }
  // Both cars cross `interfaceId` in `lap`, the first at `first` s and the other at `second` s.
  void Pass(bool playerFirst, int interfaceId, float first, float second, int lap = 0) {
    sequence->raceTimer = first;
    sequence->PassInterface(playerFirst, interfaceId, lap);
    sequence->raceTimer = second;
    sequence->PassInterface(!playerFirst, interfaceId, lap);
  }
  TopLeftBlockLine& line() { return *hud->GapTime; }

  RaceTestWorld world;
  RacingHudDisplay* hud = nullptr;
  RaceSequenceManager* sequence = nullptr;
};

TEST_F(TimeGaps, PlayerSecondIsBehindOnTheBadColourAndFirstIsAheadOnTheGoodColour) {
  Pass(false, 12, 40.0f, 41.5f);
  EXPECT_FLOAT_EQ(sequence->currentTimeGap, 1.5f);
  EXPECT_FLOAT_EQ(sequence->timeGaps[12], 1.5f);
  EXPECT_EQ(line().Info->text, "+ 1.50");
  EXPECT_EQ(line().BackGround->color, line().BadColor);

  Pass(true, 13, 50.0f, 51.5f);
  EXPECT_FLOAT_EQ(sequence->currentTimeGap, -1.5f);
  EXPECT_EQ(line().Info->text, "- 1.50");
  EXPECT_EQ(line().BackGround->color, line().GoodColor);

  Pass(true, 14, 60.0f, 60.0f);
  EXPECT_EQ(sequence->currentTimeGap, 0.0f);
  EXPECT_EQ(line().Info->text, "- 0.00");
  EXPECT_EQ(line().BackGround->color, line().GoodColor);
}

TEST_F(TimeGaps, OnlyPassagesInTheSameLapAreCompared) {
  sequence->raceTimer = 40;
  sequence->PassInterface(false, 5, 0);
  sequence->raceTimer = 95;
  sequence->PassInterface(true, 5, 1);  // a lap down: the player is first here in lap 1
  EXPECT_EQ(sequence->currentTimeGap, 0.0f);
  EXPECT_EQ(sequence->lastLap[5], 1);
  EXPECT_EQ(sequence->timesAtInterfaces[5], 95.0f);
  sequence->raceTimer = 97;
  sequence->PassInterface(false, 5, 1);
  EXPECT_FLOAT_EQ(sequence->currentTimeGap, -2.0f);
}

TEST_F(TimeGaps, OutsideDriveNothingIsStored) {
  for (RaceSequence state : {RaceSequence::COUNTDOWN, RaceSequence::RESULTS}) {
    sequence->current(state);
    sequence->raceTimer = 40;
    sequence->PassInterface(true, 3, 0);
    EXPECT_EQ(sequence->timesAtInterfaces[3], -1.0f);
    EXPECT_EQ(sequence->lastLap[3], -1);
  }
}

TEST_F(TimeGaps, AnInterfaceOutsideTheArraysIsRejectedWithAnError) {
  for (int id : {-1, 24, 1000}) {
    LogCapture log;
    sequence->PassInterface(true, id, 0);
    sequence->UnregisterInterface(id);
    EXPECT_EQ(log.Count("interface " + std::to_string(id) + " is outside of bounds"), 2);
  }
  EXPECT_EQ(line().Info->text, "");
}

TEST_F(TimeGaps, GoingBackOverAnInterfaceForgetsItsTimeAndGap) {
  Pass(false, 7, 30.0f, 31.0f);
  sequence->UnregisterInterface(7);
  EXPECT_EQ(sequence->timesAtInterfaces[7], -1.0f);
  EXPECT_EQ(sequence->timeGaps[7], 0.0f);
  EXPECT_EQ(sequence->lastLap[7], -1);
}

// A player who backs over an interface (off a wall, after a spin) and drives over it again is first
// there again: the forgotten time is never read as a time of -1 s, which made the gap jump to the race
// clock (+ 301.00 here), and the line keeps the last true gap until both cars pass another interface.
TEST_F(TimeGaps, AfterARecoveryTheGapStaysTheLastTrueOne) {
  struct Case {
    bool opponentFirst;  // who passed interface 7 before the player went back over it
  };
  for (const Case c : {Case{true}, Case{false}}) {
    SCOPED_TRACE(c.opponentFirst);
    sequence->InitializeTimeGaps(24);
    Pass(!c.opponentFirst, 7, 30.0f, 31.0f);
    const float gap = sequence->currentTimeGap;
    sequence->UnregisterInterface(7);
    sequence->raceTimer = 300.0f;
    sequence->PassInterface(true, 7, 0);
    EXPECT_FLOAT_EQ(sequence->currentTimeGap, gap);
    EXPECT_EQ(line().Info->text, c.opponentFirst ? "+ 1.00" : "- 1.00");
    EXPECT_EQ(sequence->timesAtInterfaces[7], 300.0f);
    // The next interface both pass gives the gap of that moment.
    Pass(false, 8, 301.0f, 302.5f);
    EXPECT_FLOAT_EQ(sequence->currentTimeGap, 1.5f);
  }
}

TEST_F(TimeGaps, ClearingKeepsTheLapsAndDarkensTheLine) {
  Pass(false, 7, 30.0f, 31.0f);
  LogCapture log;
  sequence->ClearTimeGaps();
  EXPECT_TRUE(log.Contains("clear time gaps"));
  EXPECT_EQ(sequence->timesAtInterfaces[7], -1.0f);
  EXPECT_EQ(sequence->timeGaps[7], 0.0f);
  EXPECT_EQ(sequence->lastLap[7], 0);
  EXPECT_EQ(line().BackGround->color, Color(0, 0, 0, 0.31f));
}

TEST_F(TimeGaps, NoGapIsShownOutsideDriveNorInDeliveryAndTopSpeed) {
  line().Info->text = "old";
  sequence->current(RaceSequence::RESULTS);
  sequence->DisplayTimeGap();
  EXPECT_EQ(line().Info->text, "");
  for (ChallengeType type : {ChallengeType::DELIVERY, ChallengeType::TOP_SPEED}) {
    world.garage.challenge.type = type;
    sequence->current(RaceSequence::DRIVE);
    line().Info->text = "old";
    sequence->currentTimeGap = 2;
    sequence->DisplayTimeGap();
    EXPECT_EQ(line().Info->text, "");
  }
}

TEST_F(TimeGaps, WithoutAGapLineTheGapIsStillKept) {
  hud->GapTime = nullptr;  // a TEST_DRIVE has none
  Pass(false, 12, 40.0f, 41.5f);
  EXPECT_FLOAT_EQ(sequence->currentTimeGap, 1.5f);
}

TEST_F(TimeGaps, ArraysFollowTheTrackModelsInterfaces) {
  auto* track = Object::Create("Track")->AddComponent<RaceTrackManager>();
  for (int i = 0; i < 9; ++i) track->CreateNewInterface();
  ASSERT_EQ(track->GetInterfaceCount(), 9);
  sequence->InitializeTimeGaps();
  EXPECT_EQ(sequence->timesAtInterfaces, std::vector<float>(9, -1.0f));
  EXPECT_EQ(sequence->timeGaps, std::vector<float>(9, 0.0f));
  EXPECT_EQ(sequence->lastLap, std::vector<int32_t>(9, -1));
}

}  // namespace
}  // namespace game
