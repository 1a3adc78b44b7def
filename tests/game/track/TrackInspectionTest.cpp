/*
 * Tests the track inspection on small generated rings: a sound ring must come back with no
 * complaints and the right totals, and a spoiled one must have its fault named. The fault cases
 * share one path: the parameterised test builds a fresh sound ring, lets the case's lambda damage
 * it through EditInterface, and looks for a report line that begins with the expected words. Rings
 * too small to be a track are tried apart from these.
 */
#include "game/track/TrackInspection.h"

#include "game/track/RaceTrackManager.h"

#include "TrackRings.h"

#include <gtest/gtest.h>

#include <functional>

namespace game {
namespace {

using testing::AddInterface;
using testing::CircleRing;
using testing::Lane;

// The fault cases lean on this shape: they edit indices up to 20, below its 36 interfaces, and
// lanes 0 and 1.
void SoundRing(RaceTrackManager& m) { CircleRing(m, 36, 80.0f, {Lane(0.3f), Lane(0.7f)}, 12.0f, 3.0f, 6.0f); }

TEST(TrackInspection, ASoundRingBreaksNothingAndIsSummed) {
  RaceTrackManager m;
  SoundRing(m);
  EXPECT_TRUE(BrokenTrackInvariants(m).empty());
  TrackSummary s = SummariseTrack(m);
  EXPECT_EQ(s.interfaceCount, 36);
  // The chords between 36 points on the circle add up to about 502.0 m against a circumference of
  // 502.7 m, so the tolerance has room for that shortfall and for the slopes.
  EXPECT_NEAR(s.ringLength, 2 * 3.14159 * 80, 2.0);
  EXPECT_EQ(s.interfacesByLaneCount.at(2), 36);
  EXPECT_EQ(s.minSpeed, 100.0f);
  EXPECT_NEAR(s.maxHeight - s.minHeight, 6.0f, 0.01f);
}

struct Fault {
  const char* what;
  std::function<void(RaceTrackManager&)> spoil;
  const char* expected;  // the start of the line that reports it
};

class TrackInspectionFaults : public ::testing::TestWithParam<Fault> {};

TEST_P(TrackInspectionFaults, AreReportedWithWhereTheyAre) {
  RaceTrackManager m;
  SoundRing(m);
  GetParam().spoil(m);
  std::vector<std::string> broken = BrokenTrackInvariants(m);
  bool found = false;
  // rfind from position 0 can match only at the start of the line. Any line may be the match, as
  // one edit can break several invariants at once.
  for (const std::string& line : broken) found = found || line.rfind(GetParam().expected, 0) == 0;
  EXPECT_TRUE(found) << GetParam().what << ": " << (broken.empty() ? "(nothing reported)" : broken.front());
}

INSTANTIATE_TEST_SUITE_P(
    Rings, TrackInspectionFaults,
    ::testing::Values(
        Fault{"a lane moved off its place", [](RaceTrackManager& m) { m.EditInterface(5)->GetRaceLineNode(1)->position(Vector3(0, 0, 0)); },
              "interface 5: lane 1 is not at its place t between the walls"},
        Fault{"a width changed without its walls", [](RaceTrackManager& m) { m.EditInterface(7)->width(20.0f); },
              "interface 7: its wall nodes are not half its width either side of its position"},
        Fault{"a rotation changed without its axes", [](RaceTrackManager& m) { m.EditInterface(8)->rotation(Quaternion::identity); },
              "interface 8: its look, right and up axes are not the axes of its rotation"},
        Fault{"an interface moved far away", [](RaceTrackManager& m) { m.EditInterface(9)->SetPosition(Vector3(500, 0, 500), 1); },
              "section 9:"},
        Fault{"an interface turned around",
              [](RaceTrackManager& m) {
                RaceTrackManager_TrackInterface& it = *m.EditInterface(12);
                it.SetRotation(it.rotation() * Quaternion::AngleAxis(180.0f, Vector3::up));
              },
              "section 12: interfaces 11 and 12 do not both face along it"},
        Fault{"a zero speed", [](RaceTrackManager& m) { m.EditInterface(3)->GetRaceLineNode(0)->speed(0.0f); },
              "interface 3: lane 0 has speed 0"},
        Fault{"a lane outside the road", [](RaceTrackManager& m) { m.EditInterface(4)->RecalculateRaceLineNode(0, 1.5f); },
              "interface 4: lane 0 has t 1.5 outside 0 .. 1"},
        Fault{"a lane lifted out of its section",
              [](RaceTrackManager& m) {
                RaceTrackManager_RaceLineNode& node = *m.EditInterface(20)->GetRaceLineNode(0);
                // Lifting the node also takes it off its place t, so more than one line may be
                // reported; the expected text stops before the number of the section found.
                node.position(node.position() + Vector3::up * 5.0f);
              },
              "interface 20: lane 0 lies in section"},
        Fault{"no forward lane anywhere",
              [](RaceTrackManager& m) {
                for (int i = 0; i < m.GetInterfaceCount(); ++i)
                  for (int k = 0; k < 2; ++k) m.EditInterface(i)->GetRaceLineNode(k)->reverse(true);
              },
              "no interface has a forward lane"}),
    [](const ::testing::TestParamInfo<Fault>& info) { return "Case" + std::to_string(info.index); });

TEST(TrackInspection, ATooSmallRingIsReported) {
  RaceTrackManager m;
  AddInterface(m, Vector3(0, 0, 0), {Lane(0.5f)});
  AddInterface(m, Vector3(0, 0, 10), {Lane(0.5f)});
  std::vector<std::string> broken = BrokenTrackInvariants(m);
  ASSERT_FALSE(broken.empty());
  EXPECT_EQ(broken.front(), "the ring has 2 interfaces; a track needs at least 3");
  RaceTrackManager empty;
  // An empty ring gives one complaint and no more, although it has no interface to look at.
  EXPECT_EQ(BrokenTrackInvariants(empty).size(), 1u);
}

}  // namespace
}  // namespace game
