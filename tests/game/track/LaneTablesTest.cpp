// The lane tables each track model keeps for its steering walk: built from its own ring, when it is
// read and after each edit of it, and never made stale by another model.
#include "TrackModelTestSeam.h"
#include "TrackRings.h"

#include "game/track/TrackModelFile.h"

#include <gtest/gtest.h>

namespace game {
namespace {
using namespace game::testing;
using Seam = TrackModelTestSeam;

// One steering question, which builds the tables when they are stale.
void Ask(const RaceTrackManager& track) {
  bool merge = false;
  float mergeDistance = 0.0f;
  track.GetRoadAheadDirection(3, 0, 0, 0.5f, track.GetInterface(2)->position(), 20.0f, merge, mergeDistance, 150.0f);
}

void TwoLaneCircle(RaceTrackManager& track) { CircleRing(track, 24, 60.0f, {Lane(0.25f), Lane(0.75f)}); }

TEST(LaneTables, EditingOneTrackModelRebuildsItsOwnTablesAndLeavesAnothersAsBuilt) {
  RaceTrackManager edited, other;
  TwoLaneCircle(edited);
  TwoLaneCircle(other);
  Ask(edited);
  Ask(other);
  ASSERT_TRUE(Seam::LaneTablesBuilt(edited));
  ASSERT_TRUE(Seam::LaneTablesBuilt(other));
  const std::vector<float> before = Seam::PieceLengths(edited);

  edited.EditInterface(5)->RecalculateRaceLineNode(1, 0.9f);
  EXPECT_FALSE(Seam::LaneTablesBuilt(edited)) << "an edit marks the model's own tables stale";
  EXPECT_TRUE(Seam::LaneTablesBuilt(other)) << "and no other model's";
  EXPECT_TRUE(Seam::LaneTablesMatchTheRing(other));

  Ask(edited);
  EXPECT_TRUE(Seam::LaneTablesBuilt(edited));
  EXPECT_TRUE(Seam::LaneTablesMatchTheRing(edited)) << "rebuilt for the edited ring";
  EXPECT_NE(Seam::PieceLengths(edited), before) << "the edit moved a lane node the tables measure";
}

// Every authoring operation may change the lanes, so each marks the tables stale.
TEST(LaneTables, EveryAuthoringOperationMarksTheTablesStale) {
  struct Operation {
    const char* name;
    void (*apply)(RaceTrackManager&);
  };
  const Operation operations[] = {
      {"CreateNewInterface", [](RaceTrackManager& t) { t.CreateNewInterface(); }},
      {"DeleteInterface", [](RaceTrackManager& t) { t.DeleteInterface(); }},
      {"Reset", [](RaceTrackManager& t) { t.Reset(); }},
      {"GenerateTrackData", [](RaceTrackManager& t) { t.GenerateTrackData(); }},
      {"ReverseTrack", [](RaceTrackManager& t) { t.ReverseTrack(); }},
      {"SetWidth", [](RaceTrackManager& t) { t.SetWidth(); }},
      {"MonoToDouble", [](RaceTrackManager& t) { t.MonoToDouble(); }},
      {"ChangeAllValues", [](RaceTrackManager& t) { t.ChangeAllValues(); }},
  };
  for (const Operation& operation : operations) {
    RaceTrackManager track;
    TwoLaneCircle(track);
    track.currentInterface(10);
    Ask(track);
    operation.apply(track);
    EXPECT_FALSE(Seam::LaneTablesBuilt(track)) << operation.name;
  }
}

// A model read from its file has its tables before the first question, and a copy of a model takes
// its tables with its ring.
TEST(LaneTables, AModelReadFromItsFileOrCopiedHasItsTablesBuilt) {
  RaceTrackManager written;
  TwoLaneCircle(written);
  written.EditInterface(7)->RecalculateRaceLineNode(0, 0.1f);
  const std::optional<std::string> text = TrackModelFile::ToText(written, {}, "ring");
  ASSERT_TRUE(text);
  RaceTrackManager read;
  TrackModelFeatures features;
  ASSERT_TRUE(TrackModelFile::FromText(*text, "ring", read, features));
  EXPECT_TRUE(Seam::LaneTablesBuilt(read));
  EXPECT_TRUE(Seam::LaneTablesMatchTheRing(read));

  RaceTrackManager copy;
  TrackModelFile::CopyModel(read, copy);
  EXPECT_TRUE(Seam::LaneTablesBuilt(copy));
  EXPECT_TRUE(Seam::LaneTablesMatchTheRing(copy));
}

}  // namespace
}  // namespace game
