// A ghost replaying its file in a race: drawn between samples in step with the physics clock, holding
// its last pose, standing still through a pause, reporting its interfaces for the live gap, and the
// built-in ghost taking the place of a missing or damaged file.
#include "engine/storage/Files.h"
#include "game/traffic/GhostFile.h"
#include "game/traffic/GhostPlayer.h"
#include "game/traffic/GhostRecorder.h"
#include "tests/game/race/RaceTestWorld.h"
#include "tests/game/track/TrackRings.h"
#include "tests/support/ScopedEnvironment.h"

#include <gtest/gtest.h>

#include <vector>

namespace game {
namespace {

using namespace game::testing;

// The physics step in seconds. SetUp makes a frame half as long, so the frame counts below halve
// into steps: Frames(20) is ten steps, and a replaying ghost moves ten samples on.
constexpr float kStep = 0.02f;
constexpr const char* kChallenge = "Ghost_Test";

// Samples along +z at `first`, first + step, ...
GhostRun RunAlongZ(int samples, float first = 0.0f, float step = 1.0f) {
  GhostRun run;
  for (int i = 0; i < samples; ++i) {
    run.positions.emplace_back(0.0f, 0.0f, first + step * static_cast<float>(i));
    run.rotations.push_back(Quaternion::identity);
  }
  return run;
}

// Sets up a race world with one named challenge and an empty asset folder of its own. A test
// writes the ghost file, the built-in ghost, both or neither, and only then makes the ghost.
class Ghosts : public ::testing::Test {
 protected:
  void SetUp() override {
    Time::SetFixedDeltaTime(kStep);
    world.engine.loop().settings().frameTime = kStep / 2;  // two frames a step: drawn at f = 0 and 0.5
    world.garage.challenge.name = kChallenge;
    Files::CreateDirectory(assets / "Resources" / "Ghosts");
  }
  void WriteGhostFile(const std::string& text) {
    Files::CreateDirectory(GhostFile::Folder());
    // ASSERT leaves only this helper when it fails; the calling test is marked as failed but runs
    // on.
    ASSERT_TRUE(Files::WriteAllText(*GhostFile::PathOf(kChallenge), text));
  }
  void WriteBuiltInGhost(const std::string& text) {
    ASSERT_TRUE(Files::WriteAllText(assets / "Resources" / "Ghosts" / (std::string(kChallenge) + ".txt"), text));
  }
  GhostPlayer* MakeGhost() {
    Object* object = Object::Create("Ghost");
    object->SetTag("Ghost");
    return object->AddComponent<GhostPlayer>();
  }
  float GhostZ(GhostPlayer* ghost) { return ghost->transform()->position().z; }
  // The ghost's z after each of n frames.
  std::vector<float> Track(GhostPlayer* ghost, int n) {
    std::vector<float> zs;
    for (int i = 0; i < n; ++i) {
      // Frames are run one at a time so that the poses drawn between two steps are seen too, not
      // just those on a step.
      world.Frames(1);
      zs.push_back(GhostZ(ghost));
    }
    return zs;
  }

  RaceTestWorld world;
  testing_support::TemporaryFolder assets;
  // Must stay declared after the folder: members are initialised in order of declaration, and this
  // one needs the folder's path.
  testing_support::ScopedEnvironment assetsVariable{"CORSAVIA_ASSETS", assets.Path().string()};
};

TEST_F(Ghosts, AreDrawnBetweenSamplesInStepWithThePhysicsAndKeepTheLastPoseDrawn) {
  WriteGhostFile(GhostFile::Format(RunAlongZ(5, 0.0f, 2.0f)));  // z = 0, 2, 4, 6, 8
  GhostPlayer* ghost = MakeGhost();
  const std::vector<float> zs = Track(ghost, 10);
  // Each step moves one sample on; the frame between two steps is drawn half way. The run ends between
  // the last two samples: there is no sample after the last to draw towards.
  const std::vector<float> expected = {1, 2, 3, 4, 5, 6, 7, 7, 7, 7};
  ASSERT_EQ(zs.size(), expected.size());
  for (std::size_t i = 0; i < zs.size(); ++i) EXPECT_FLOAT_EQ(zs[i], expected[i]) << "frame " << i + 1;
  EXPECT_TRUE(ghost->isReplaying);
  // Five steps have run, so the iterator stands at the sample count, one past the last index, 4.
  // The replay still counts as running there, with the pose held at z = 7.
  EXPECT_EQ(ghost->iterator, 5);
}

TEST_F(Ghosts, TurnBetweenSamplesAsTheyMoveAndStayAUnitRotation) {
  GhostRun run = RunAlongZ(3, 0.0f, 2.0f);
  run.rotations[1] = run.rotations[2] = Quaternion::Euler(0, 90, 0);
  WriteGhostFile(GhostFile::Format(run));
  GhostPlayer* ghost = MakeGhost();
  world.Frames(1);  // half way from sample 0 to sample 1
  ASSERT_FLOAT_EQ(GhostZ(ghost), 1.0f);
  const Quaternion q = ghost->transform()->rotation();
  EXPECT_NEAR(Quaternion::Angle(q, Quaternion::Euler(0, 45, 0)), 0.0f, 0.05f);
  // Averaging the two quaternions part by part would give about (0, 0.354, 0, 0.854), whose dot
  // product with itself is 0.854. The angle alone might not show that, so the length is checked as
  // well.
  EXPECT_NEAR(Quaternion::Dot(q, q), 1.0f, 1e-5f);
}

TEST_F(Ghosts, StandStillThroughAPauseAndGoOnWhereTheyWere) {
  WriteGhostFile(GhostFile::Format(RunAlongZ(20)));
  GhostPlayer* ghost = MakeGhost();
  world.Frames(4);
  const float before = GhostZ(ghost);
  const int iterator = ghost->iterator;
  Time::SetTimeScale(0.0f);
  world.Frames(6);
  EXPECT_EQ(GhostZ(ghost), before);
  EXPECT_EQ(ghost->iterator, iterator);
  Time::SetTimeScale(1.0f);
  world.Frames(2);
  // Two frames are one step and the samples are 1 m apart. A ghost that made up for the six paused
  // frames would be 3 m further on.
  EXPECT_FLOAT_EQ(GhostZ(ghost), before + 1.0f);
}

TEST_F(Ghosts, AMissingFileIsMadeFromTheBuiltInGhost) {
  const std::string builtIn = GhostFile::Format(RunAlongZ(3, 10.0f));
  WriteBuiltInGhost(builtIn);
  GhostPlayer* ghost = MakeGhost();
  world.Frames(1);
  EXPECT_EQ(ghost->positions.size(), 3u);
  // The built-in text is copied to the challenge's own path unchanged, so the whole text is
  // compared and not just the samples.
  EXPECT_EQ(Files::ReadAllText(*GhostFile::PathOf(kChallenge)), builtIn);
}

TEST_F(Ghosts, ADamagedFileIsKeptAsideAndTheBuiltInGhostReplaysInstead) {
  const std::string damaged = "1  2  3  0  0  0  1\n4  5  ";  // cut short while it was written
  const std::string builtIn = GhostFile::Format(RunAlongZ(8, 10.0f));
  // Three ways to hold no usable run: a line cut short, an empty file, and line ends only. The
  // passes share the same paths, so each must also replace what the pass before it left behind.
  for (const std::string& bad : {damaged, std::string(), std::string("\n\n")}) {
    WriteGhostFile(bad);
    WriteBuiltInGhost(builtIn);
    GhostPlayer* ghost = MakeGhost();
    world.Frames(3);
    EXPECT_EQ(ghost->positions.size(), 8u) << "\"" << bad << "\"";
    EXPECT_TRUE(ghost->isReplaying);
    EXPECT_GT(GhostZ(ghost), 10.0f) << "the ghost moves";
    EXPECT_EQ(Files::ReadAllText(*GhostFile::PathOf(kChallenge)), builtIn);
    std::filesystem::path kept = *GhostFile::PathOf(kChallenge);
    // += adds to the file name without a separator, which gives Ghost_Test.txt.bad beside the
    // original.
    kept += ".bad";
    EXPECT_EQ(Files::ReadAllText(kept), bad);
    // Removed at once, so that the next pass has just its own ghost in the world.
    Object::DestroyImmediate(ghost->gameObject());
  }
}

TEST_F(Ghosts, WithNoRunAnywhereNoGhostStandsOnTheRoad) {
  WriteGhostFile("garbage\n");
  GhostPlayer* ghost = MakeGhost();  // and no built-in ghost
  world.Frames(3);
  EXPECT_FALSE(ghost->isReplaying);
  // Having no samples is not enough: the object itself is switched off, or it would be left
  // standing where it was created.
  EXPECT_FALSE(ghost->gameObject()->activeSelf());
}

// A straight road with interfaces every 10 m from z = 0 to 100, and the race driving.
class GhostsOnTheTrack : public Ghosts {
 protected:
  void SetUp() override {
    // The base comes first: it sets the step, the frame time and the challenge name that the rest
    // of the set-up runs with.
    Ghosts::SetUp();
    track = Object::Create("Track")->AddComponent<RaceTrackManager>();
    StraightRing(*track, 0.0f, 100.0f, 10.0f, {Lane(0.5f)});
    hud = MakeHud();
    sequence = world.MakeSequence();
    sequence->InitializeTimeGaps();
    sequence->current(RaceSequence::DRIVE);
  }
  RaceTrackManager* track = nullptr;
  RacingHudDisplay* hud = nullptr;
  RaceSequenceManager* sequence = nullptr;
};

TEST_F(GhostsOnTheTrack, StartHeadingForTheEndOfTheirSectionAndReportEachInterfaceCrossed) {
  WriteGhostFile(GhostFile::Format(RunAlongZ(40, 55.0f)));  // section 6, from z = 55 to 94
  GhostPlayer* ghost = MakeGhost();
  world.Frames(1);
  EXPECT_EQ(ghost->currentInterfaceNum(), 6);
  EXPECT_EQ(ghost->previousInterfaceNum(), 5);
  // Set after the first frame, so a passage recorded from here on carries a time of at least 3 and
  // can be told from the -1 of an interface with no passage.
  sequence->raceTimer = 3.0f;
  world.Frames(20);  // past z = 60 and 64
  EXPECT_EQ(ghost->currentInterfaceNum(), 7);
  const float passed = sequence->timesAtInterfaces[7];
  EXPECT_GE(passed, 3.0f) << "crossing interface 6 reports 7, the one it heads for";
  EXPECT_EQ(sequence->lastLap[7], 0);
  // The ghost began inside section 6, between z = 50 and 60. Being placed there is not a crossing,
  // so nothing is recorded for 6.
  EXPECT_EQ(sequence->timesAtInterfaces[6], -1.0f);

  // The player crosses the same interface later: the gap the HUD shows is to the ghost.
  sequence->raceTimer = passed + 1.25f;
  sequence->PassInterface(true, 7, 0);
  EXPECT_NEAR(sequence->currentTimeGap, 1.25f, 1e-5f);
  EXPECT_EQ(hud->GapTime->Info->text, "+ 1.25");
}

TEST_F(GhostsOnTheTrack, GoingBackOverTheInterfaceBehindForgetsItsPassage) {
  GhostRun run = RunAlongZ(12, 15.0f);  // z = 15 … 26 crosses interface 2 (z = 20)
  GhostRun back = RunAlongZ(12, 26.0f, -1.0f);  // and back to z = 15
  // The two halves join at z = 26, which is sampled twice. The first 24 frames are twelve steps
  // and end at that turn; the next 24 bring the ghost back below z = 20.
  run.positions.insert(run.positions.end(), back.positions.begin(), back.positions.end());
  run.rotations.insert(run.rotations.end(), back.rotations.begin(), back.rotations.end());
  WriteGhostFile(GhostFile::Format(run));
  GhostPlayer* ghost = MakeGhost();
  sequence->raceTimer = 1.0f;
  world.Frames(24);
  EXPECT_EQ(ghost->currentInterfaceNum(), 3);
  EXPECT_GE(sequence->timesAtInterfaces[3], 1.0f);
  world.Frames(24);
  EXPECT_EQ(ghost->currentInterfaceNum(), 2);
  EXPECT_EQ(ghost->previousInterfaceNum(), 1);
  EXPECT_EQ(sequence->timesAtInterfaces[2], -1.0f);
}

TEST_F(GhostsOnTheTrack, AReturnToLoadRemovesTheGhost) {
  WriteGhostFile(GhostFile::Format(RunAlongZ(10, 5.0f)));
  GhostPlayer* ghost = MakeGhost();
  world.Frames(1);
  // The reference tests false once its object is destroyed, so it can still be asked after the
  // frame in which the ghost goes. A plain pointer would dangle.
  Ref<Object> object = ghost->gameObject();
  sequence->current(RaceSequence::LOAD);
  world.Frames(1);
  EXPECT_FALSE(object);
}

// Builds on the ghost fixture so that recorder and player use the same challenge file, and what
// one saves the other can replay.
class Recording : public Ghosts {
 protected:
  GhostRecorder* MakeRecorder() {
    car = Object::Create("Car");
    return car->AddComponent<GhostRecorder>();
  }
  Object* car = nullptr;
};

TEST_F(Recording, SamplesEveryPhysicsStepButNotInAPause) {
  GhostRecorder* recorder = MakeRecorder();
  world.Frames(2);
  // Only the growth from here on is compared, so the test does not depend on how many samples the
  // first frames gave.
  const std::size_t before = recorder->positions.size();
  Time::SetTimeScale(0.0f);
  world.Frames(10);
  EXPECT_EQ(recorder->positions.size(), before);
  Time::SetTimeScale(1.0f);
  world.Frames(20);  // ten steps
  EXPECT_EQ(recorder->positions.size(), before + 10);
  EXPECT_EQ(recorder->rotations.size(), recorder->positions.size());
}

TEST_F(Recording, EachSaveWritesEverythingSoFarAndAGhostReplaysIt) {
  GhostRecorder* recorder = MakeRecorder();
  for (int i = 0; i < 6; ++i) {
    // The car is moved before its two frames, so the one physics step in them samples the new
    // position.
    car->transform()->SetPosition({0, 0, static_cast<float>(i)});
    world.Frames(2);
  }
  ASSERT_TRUE(recorder->SaveReplay());
  std::string error;
  const auto first = GhostFile::Parse(*Files::ReadAllText(*GhostFile::PathOf(kChallenge)), error);
  ASSERT_TRUE(first) << error;
  const std::size_t firstCount = first->positions.size();
  world.Frames(4);
  ASSERT_TRUE(recorder->SaveReplay());
  const auto second = GhostFile::Parse(*Files::ReadAllText(*GhostFile::PathOf(kChallenge)), error);
  ASSERT_TRUE(second) << error;
  // The four frames between the saves are two steps, hence two more samples. The count also shows
  // that saving neither empties the recorder nor appends the old samples to the file again.
  EXPECT_EQ(second->positions.size(), firstCount + 2) << "the second save holds the later samples too";
  // The car has not moved since the loop left it at z = 5, so the later samples repeat that
  // position.
  EXPECT_EQ(second->positions.back(), Vector3(0, 0, 5));

  GhostPlayer* ghost = MakeGhost();
  world.Frames(1);
  EXPECT_EQ(ghost->positions.size(), second->positions.size());
}

}  // namespace
}  // namespace game
