// The committed track models: each one sound, built from its committed layout, and shaped as the
// challenges need them.
#include "SourceDir.h"
#include "game/track/RaceTrackManager.h"
#include "game/track/TrackBuilder.h"
#include "game/track/TrackInspection.h"
#include "game/track/TrackLayout.h"
#include "game/track/TrackModelFile.h"

#include "engine/log/Log.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace game {
namespace {

namespace fs = std::filesystem;

const fs::path kTracks = fs::path(CORSAVIA_SOURCE_DIR) / "assets" / "tracks";

struct TrackCase {
  const char* name;
  double minLength, maxLength;
};

class CommittedTrack : public ::testing::TestWithParam<TrackCase> {
 protected:
  void SetUp() override {
    Log::SetConsole(false);
    ASSERT_TRUE(TrackModelFile::Load(kTracks / (std::string(GetParam().name) + ".json"), track, features));
  }
  RaceTrackManager track;
  TrackModelFeatures features;
};

TEST_P(CommittedTrack, KeepsEveryInvariant) {
  std::vector<std::string> broken = BrokenTrackInvariants(track);
  EXPECT_TRUE(broken.empty()) << broken.size() << " broken, first: " << (broken.empty() ? "" : broken.front());
}

TEST_P(CommittedTrack, ACarOnAnyLaneNodeIsInsideTheSectionsAroundIt) {
  const int n = track.GetInterfaceCount();
  int misplaced = 0;
  for (int i = 0; i < n; ++i) {
    const RaceTrackManager_TrackInterface& it = *track.GetInterface(i);
    for (int k = 0; k < it.raceLineNodeCount(); ++k) {
      // A car's centre stands about half a metre above the road.
      int found = track.GetInterface(it.GetRaceLineNode(k)->position() + Vector3::up * 0.5f);
      if (found != i && found != (i + 1) % n) {
        ++misplaced;
        ADD_FAILURE() << "interface " << i << " lane " << k << " is found in section " << found;
      }
      if (misplaced > 5) return;
    }
  }
}

TEST_P(CommittedTrack, LapLengthSuitsTheTrack) {
  double length = SummariseTrack(track).ringLength;
  EXPECT_GE(length, GetParam().minLength);
  EXPECT_LE(length, GetParam().maxLength);
}

TEST_P(CommittedTrack, IsWhatItsLayoutBuilds) {
  std::optional<TrackLayout> layout = LoadTrackLayout(kTracks / "layouts" / (std::string(GetParam().name) + ".json"));
  ASSERT_TRUE(layout);
  layout->minimap = track.minimap;
  RaceTrackManager built;
  TrackModelFeatures builtFeatures;
  ASSERT_TRUE(BuildTrack(*layout, built, builtFeatures));
  EXPECT_EQ(TrackModelFile::ToText(built, builtFeatures, "built"), TrackModelFile::ToText(track, features, "committed"))
      << "rebuild it with: corsavia-tools track build assets/tracks/layouts/" << GetParam().name
      << ".json -o assets/tracks/" << GetParam().name << ".json";
}

// Every variant the challenges name (their record names carry the variant), laps of 1.5 to 3 km, and
// the coast road of 8 to 12 km.
INSTANTIATE_TEST_SUITE_P(Tracks, CommittedTrack,
                         ::testing::Values(TrackCase{"Circuit_ManagerA", 1500, 3000}, TrackCase{"Circuit_ManagerB", 1500, 3000},
                                           TrackCase{"Circuit_ManagerC", 1500, 3000}, TrackCase{"Circuit_ManagerCRev", 1500, 3000},
                                           TrackCase{"Circuit_ManagerD", 1500, 3000}, TrackCase{"Circuit_TestDrive", 1500, 3000},
                                           TrackCase{"CoastRoad_ManagerA", 8000, 12000}),
                         [](const ::testing::TestParamInfo<TrackCase>& info) { return std::string(info.param.name); });

TEST(CoastRoad, IsATwoWayRoadWithAThreeLaneStretchAndHills) {
  Log::SetConsole(false);
  RaceTrackManager track;
  TrackModelFeatures features;
  ASSERT_TRUE(TrackModelFile::Load(kTracks / "CoastRoad_ManagerA.json", track, features));
  int threeLane = 0, merges = 0;
  const int n = track.GetInterfaceCount();
  for (int i = 0; i < n; ++i) {
    const RaceTrackManager_TrackInterface& it = *track.GetInterface(i);
    int forward = 0, oncoming = 0;
    for (int k = 0; k < it.raceLineNodeCount(); ++k) (it.GetRaceLineNode(k)->reverse() ? oncoming : forward) += 1;
    EXPECT_EQ(oncoming, 1) << i;
    EXPECT_GE(forward, 1) << i;
    if (it.raceLineNodeCount() == 3) ++threeLane;
    if (track.GetInterface((i == 0 ? n : i) - 1)->raceLineNodeCount() > it.raceLineNodeCount()) ++merges;
  }
  EXPECT_GT(threeLane, 20);
  EXPECT_EQ(merges, 1);
  TrackSummary s = SummariseTrack(track);
  EXPECT_GT(s.maxHeight - s.minHeight, 20.0f);
  EXPECT_EQ(features.waypoints.mode, WaypointAutoGenerationMode::DIRECT);
}

// The AI drives lanes 0 and 1 only, starts and resets onto lane 0, and where lanes end it moves one lane
// left: on a two-way road those lanes must be forward ones and an ending lane must merge into one.
TEST(CoastRoad, ItsLanesAreOnesTheAICanDriveChangeAndMergeFrom) {
  Log::SetConsole(false);
  RaceTrackManager track;
  TrackModelFeatures features;
  ASSERT_TRUE(TrackModelFile::Load(kTracks / "CoastRoad_ManagerA.json", track, features));
  const int n = track.GetInterfaceCount();
  int changes = 0;
  for (int i = 0; i < n; ++i) {
    const RaceTrackManager_TrackInterface& it = *track.GetInterface(i);
    EXPECT_FALSE(it.GetRaceLineNode(0)->reverse()) << i;
    if (it.raceLineNodeCount() < 3) continue;
    EXPECT_FALSE(it.GetRaceLineNode(1)->reverse()) << i;
    // A free-lane change from lane 0 reaches lane 1 and back.
    if (track.GetNextRightRaceLineNode(i, 0) == 1 && track.GetNextLeftRaceLineNode(i, 1) == 0) ++changes;
    const RaceTrackManager_TrackInterface& next = *track.GetInterface((i + 1) % n);
    // A forward lane that would carry on into the oncoming one must end where the lane count drops, so
    // the merge moves the car left onto a forward lane first.
    for (int k = 0; k < it.raceLineNodeCount(); ++k) {
      if (it.GetRaceLineNode(k)->reverse() || !next.GetMatchingRaceLineNode(k)->reverse()) continue;
      EXPECT_GT(it.raceLineNodeCount(), next.raceLineNodeCount()) << "lane " << k << " turns oncoming after " << i;
      const int merged = track.GetNextLeftRaceLineNode(i, k);
      ASSERT_GE(merged, 0) << "lane " << k << " ends after interface " << i << " with no lane to merge into";
      EXPECT_FALSE(next.GetMatchingRaceLineNode(merged)->reverse()) << "lane " << k << " merges into the oncoming lane at " << i;
    }
  }
  EXPECT_GT(changes, 20);
}

TEST(CircuitReversed, IsCircuitCDrivenTheOtherWayRound) {
  Log::SetConsole(false);
  RaceTrackManager c, reversed;
  TrackModelFeatures f;
  ASSERT_TRUE(TrackModelFile::Load(kTracks / "Circuit_ManagerC.json", c, f));
  ASSERT_TRUE(TrackModelFile::Load(kTracks / "Circuit_ManagerCRev.json", reversed, f));
  const int n = c.GetInterfaceCount();
  ASSERT_EQ(reversed.GetInterfaceCount(), n);
  for (int i = 0; i < n; i += 7) {
    const RaceTrackManager_TrackInterface& a = *c.GetInterface(i);
    const RaceTrackManager_TrackInterface& b = *reversed.GetInterface(n - 1 - i);
    EXPECT_EQ(a.position(), b.position());
    EXPECT_TRUE(Vector3::ApproxEqual(a.look(), -b.look(), 1e-4f));
    EXPECT_FALSE(b.GetRaceLineNode(0)->reverse());  // raced forward in its own direction
  }
}

}  // namespace
}  // namespace game
