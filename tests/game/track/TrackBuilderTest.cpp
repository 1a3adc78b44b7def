#include "game/track/TrackBuilder.h"

#include "engine/log/Log.h"
#include "game/track/RaceTrackManager.h"
#include "game/track/TrackInspection.h"
#include "game/track/TrackLayout.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

namespace game {
namespace {

std::optional<TrackLayout> Parse(const std::string& text) { return ParseTrackLayout(text, "layout.json"); }

// A 100 m square with quarter circles of radius 20 at its corners.
const char* kSquare = R"({
  "spacing": 10, "width": 8,
  "segments": [
    {"straight": 100}, {"bend": 90, "radius": 20}, {"straight": 100}, {"bend": 90, "radius": 20},
    {"straight": 100}, {"bend": 90, "radius": 20}, {"straight": 100}, {"bend": 90, "radius": 20}
  ]})";

TEST(TrackBuilder, ASquareLayoutGivesAClosedRingWithAStationEverySpacing) {
  std::optional<TrackLayout> layout = Parse(kSquare);
  ASSERT_TRUE(layout);
  RaceTrackManager m;
  TrackModelFeatures f;
  ASSERT_TRUE(BuildTrack(*layout, m, f));
  // 10 steps per straight, ceil(31.4 / 10) = 4 per corner, the closing station dropped.
  EXPECT_EQ(m.GetInterfaceCount(), 4 * 10 + 4 * 4);
  EXPECT_EQ(m.GetInterface(0)->position(), Vector3::zero);
  EXPECT_TRUE(Vector3::ApproxEqual(m.GetInterface(10)->position(), Vector3(0, 0, 100), 1e-3f));
  EXPECT_TRUE(Vector3::ApproxEqual(m.GetInterface(14)->position(), Vector3(20, 0, 120), 1e-3f));
  EXPECT_TRUE(Vector3::ApproxEqual(m.GetInterface(14)->look(), Vector3(1, 0, 0), 1e-5f));
  EXPECT_TRUE(BrokenTrackInvariants(m).empty());
  EXPECT_NEAR(SummariseTrack(m).ringLength, 400 + 4 * 31.2, 1.0);  // corners as chords
  EXPECT_FLOAT_EQ(m.GetInterface(10)->GetTrackDistance(), 100.0f);
}

TEST(TrackBuilder, FittedStraightsTakeTheLengthsThatCloseTheRing) {
  // North 150, east (fit), south (fit), west 110: the fits must come out as 110 and 150.
  std::optional<TrackLayout> layout = Parse(R"({
    "segments": [
      {"straight": 150}, {"bend": 90, "radius": 20}, {"straight": "fit"}, {"bend": 90, "radius": 20},
      {"straight": "fit", "climb": "fit"}, {"bend": 90, "radius": 20}, {"straight": 110}, {"bend": 90, "radius": 20, "climb": 7}
    ]})");
  ASSERT_TRUE(layout);
  RaceTrackManager m;
  TrackModelFeatures f;
  ASSERT_TRUE(BuildTrack(*layout, m, f));
  EXPECT_TRUE(BrokenTrackInvariants(m).empty());
  // The east straight ends at x = 20 + 110, the south one at z = 150 - 150.
  auto hasStationAt = [&](float x, float z) {
    for (int i = 0; i < m.GetInterfaceCount(); ++i) {
      const Vector3& p = m.GetInterface(i)->position();
      if (std::fabs(p.x - x) < 1e-2f && std::fabs(p.z - z) < 1e-2f) return true;
    }
    return false;
  };
  EXPECT_TRUE(hasStationAt(130, 170));
  EXPECT_TRUE(hasStationAt(150, 0));
  TrackSummary s = SummariseTrack(m);
  // The fitted climb levels the ring: the last corner climbs 7 m, so the fitted straight falls 7 m.
  EXPECT_NEAR(s.maxHeight - s.minHeight, 7.0f, 0.01f);
}

TEST(TrackBuilder, LanesWidthsAndFlagsFollowTheirSegments) {
  std::optional<TrackLayout> layout = Parse(R"({
    "width": 10, "lanes": [{"t": 0.25, "reverse": true}, {"t": 0.75}], "monoToDouble": true,
    "segments": [
      {"straight": 100},
      {"straight": 50, "width": 14, "lanes": [{"t": 0.2, "reverse": true}, {"t": 0.5}, {"t": 0.8}], "noLaneChange": true},
      {"straight": 50, "width": 10, "lanes": [{"t": 0.25, "reverse": true}, {"t": 0.75}], "locked": 44},
      {"bend": 180, "radius": 40}, {"straight": 200}, {"bend": 180, "radius": 40}
    ]})");
  ASSERT_TRUE(layout);
  RaceTrackManager m;
  TrackModelFeatures f;
  ASSERT_TRUE(BuildTrack(*layout, m, f));
  EXPECT_TRUE(BrokenTrackInvariants(m).empty());
  const RaceTrackManager_TrackInterface& two = *m.GetInterface(5);
  ASSERT_EQ(two.raceLineNodeCount(), 2);
  EXPECT_TRUE(two.GetRaceLineNode(0)->reverse());  // the oncoming lane on the left
  EXPECT_FALSE(two.GetRaceLineNode(1)->reverse());
  EXPECT_TRUE(Vector3::ApproxEqual(two.GetRaceLineNode(0)->position(), Vector3(-2.5f, 0, 50), 1e-4f));
  const RaceTrackManager_TrackInterface& three = *m.GetInterface(15);  // the end of the wide stretch
  ASSERT_EQ(three.raceLineNodeCount(), 3);
  EXPECT_FLOAT_EQ(three.width(), 14.0f);
  EXPECT_TRUE(three.noLaneChange());
  EXPECT_FALSE(m.GetInterface(5)->noLaneChange());
  EXPECT_FLOAT_EQ(m.GetInterface(11)->width(), 10.8f);  // widening along the stretch
  const RaceTrackManager_TrackInterface& locked = *m.GetInterface(18);
  EXPECT_TRUE(locked.isLocked());
  EXPECT_EQ(locked.GetRaceLineNode(1)->speed(), 44.0f);  // GenerateTrackData left it alone
}

TEST(TrackBuilder, ABrakingStraightGetsABoxOverIt) {
  std::optional<TrackLayout> layout = Parse(R"({
    "width": 10,
    "segments": [
      {"straight": 60}, {"straight": 40, "brakeZone": 55}, {"bend": 180, "radius": 30},
      {"straight": 100}, {"bend": 180, "radius": 30}
    ]})");
  ASSERT_TRUE(layout);
  RaceTrackManager m;
  TrackModelFeatures f;
  ASSERT_TRUE(BuildTrack(*layout, m, f));
  ASSERT_EQ(f.brakeZones.size(), 1u);
  const TrackBrakeZone& zone = f.brakeZones[0];
  EXPECT_TRUE(Vector3::ApproxEqual(zone.position, Vector3(0, 1.5f, 80), 1e-3f));
  EXPECT_TRUE(Vector3::ApproxEqual(zone.size, Vector3(12, 6, 40), 1e-3f));
  EXPECT_EQ(zone.targetSpeed, 55.0f);
}

TEST(TrackBuilder, ABrakingLastStraightEndsItsBoxAtTheStart) {
  std::optional<TrackLayout> layout = Parse(R"({
    "segments": [{"bend": 180, "radius": 30}, {"straight": 100}, {"bend": 180, "radius": 30}, {"straight": 100, "brakeZone": 40}]
  })");
  ASSERT_TRUE(layout);
  RaceTrackManager m;
  TrackModelFeatures f;
  ASSERT_TRUE(BuildTrack(*layout, m, f));
  ASSERT_EQ(f.brakeZones.size(), 1u);
  EXPECT_TRUE(Vector3::ApproxEqual(f.brakeZones[0].position, Vector3(0, 1.5f, -50), 1e-3f));
  EXPECT_NEAR(f.brakeZones[0].size.z, 100.0f, 1e-3f);
}

// Zones narrowed to their straight's last or first metres, on a straight in the middle of the ring
// and on the first and last ones (which begin and end at the start).
struct ZoneBox {
  Vector3 centre;
  float length;
};
struct ShortBrakeZones {
  std::string segments;
  std::vector<ZoneBox> zones;
};

class TrackBuilderShortBrakeZones : public ::testing::TestWithParam<ShortBrakeZones> {};

TEST_P(TrackBuilderShortBrakeZones, CoverOnlyTheMetresNextToTheirBends) {
  std::optional<TrackLayout> layout = Parse(R"({"width": 10, "segments": )" + GetParam().segments + "}");
  ASSERT_TRUE(layout);
  RaceTrackManager m;
  TrackModelFeatures f;
  ASSERT_TRUE(BuildTrack(*layout, m, f));
  ASSERT_EQ(f.brakeZones.size(), GetParam().zones.size());
  for (std::size_t i = 0; i < f.brakeZones.size(); ++i) {
    EXPECT_TRUE(Vector3::ApproxEqual(f.brakeZones[i].position, GetParam().zones[i].centre, 1e-3f)) << i << ": " << f.brakeZones[i].position;
    EXPECT_NEAR(f.brakeZones[i].size.z, GetParam().zones[i].length, 1e-3f) << i;
    EXPECT_EQ(f.brakeZones[i].targetSpeed, 55.0f);
  }
}

// Each case's straight of interest runs from z 60 to 100 in the middle of the ring.
constexpr const char* kAfterTheMiddleStraight = R"(, {"bend": 180, "radius": 30}, {"straight": 100}, {"bend": 180, "radius": 30}])";

INSTANTIATE_TEST_SUITE_P(
    Layouts, TrackBuilderShortBrakeZones,
    ::testing::Values(
        // Its last 20 m are centred on z 90.
        ShortBrakeZones{std::string(R"([{"straight": 60}, {"straight": 40, "brakeZone": 55, "brakeZoneLength": 20})") + kAfterTheMiddleStraight,
                        {{Vector3(0, 1.5f, 90), 20.0f}}},
        // As long as the straight: the whole of it.
        ShortBrakeZones{std::string(R"([{"straight": 60}, {"straight": 40, "brakeZone": 55, "brakeZoneLength": 40})") + kAfterTheMiddleStraight,
                        {{Vector3(0, 1.5f, 80), 40.0f}}},
        // Its first 10 m, for the cars coming the other way out of the bend.
        ShortBrakeZones{std::string(R"([{"straight": 60}, {"straight": 40, "brakeZone": 55, "brakeZoneLength": 10, "brakeZoneAt": "start"})") +
                            kAfterTheMiddleStraight,
                        {{Vector3(0, 1.5f, 65), 10.0f}}},
        // Both ends: the first 10 m and the last 10 m, in that order.
        ShortBrakeZones{std::string(R"([{"straight": 60}, {"straight": 40, "brakeZone": 55, "brakeZoneLength": 10, "brakeZoneAt": "both"})") +
                            kAfterTheMiddleStraight,
                        {{Vector3(0, 1.5f, 65), 10.0f}, {Vector3(0, 1.5f, 95), 10.0f}}},
        // The first straight's first 20 m begin at the start.
        ShortBrakeZones{R"([{"straight": 100, "brakeZone": 55, "brakeZoneLength": 20, "brakeZoneAt": "start"},
                           {"bend": 180, "radius": 30}, {"straight": 100}, {"bend": 180, "radius": 30}])",
                        {{Vector3(0, 1.5f, 10), 20.0f}}},
        // The last straight runs from z -100 to the start at 0: its last 30 m end at the start.
        ShortBrakeZones{R"([{"bend": 180, "radius": 30}, {"straight": 100}, {"bend": 180, "radius": 30},
                           {"straight": 100, "brakeZone": 55, "brakeZoneLength": 30}])",
                        {{Vector3(0, 1.5f, -15), 30.0f}}}));

TEST(TrackBuilder, AReversedLayoutRunsTheOtherWayWithLanesDrivenTheNewWay) {
  const std::string segments = R"("segments": [{"straight": 100}, {"bend": 180, "radius": 40}, {"straight": 100}, {"bend": 180, "radius": 40}])";
  RaceTrackManager forward, reversed;
  TrackModelFeatures f;
  ASSERT_TRUE(BuildTrack(*Parse("{" + segments + "}"), forward, f));
  ASSERT_TRUE(BuildTrack(*Parse(R"({"reverse": true, "reverseLaneDirections": true, )" + segments + "}"), reversed, f));
  const int n = forward.GetInterfaceCount();
  ASSERT_EQ(reversed.GetInterfaceCount(), n);
  EXPECT_EQ(reversed.GetInterface(0)->position(), forward.GetInterface(n - 1)->position());
  EXPECT_FALSE(reversed.GetInterface(0)->GetRaceLineNode(0)->reverse());
  EXPECT_TRUE(BrokenTrackInvariants(reversed).empty());
  // Without reverseLaneDirections the lanes keep the way their traffic ran: now oncoming.
  RaceTrackManager kept;
  ASSERT_TRUE(BuildTrack(*Parse(R"({"reverse": true, )" + segments + "}"), kept, f));
  EXPECT_TRUE(kept.GetInterface(0)->GetRaceLineNode(0)->reverse());
}

// A 300 m straight (with the given options), a hairpin, a plain 300 m straight and a hairpin back, on a
// ring whose lanes are generated at ringSpeed.
std::string StretchLayout(int ringSpeed, const std::string& firstStraight, const std::string& options) {
  return R"({"settings": {"_autopop_MaxSpeed": )" + std::to_string(ringSpeed) + R"(, "_autopop_MinSpeed": 50}, )" +
         options + R"("segments": [{"straight": 300)" + firstStraight +
         R"(}, {"bend": 180, "radius": 40}, {"straight": 300}, {"bend": 180, "radius": 40}]})";
}

// The stations of the first straight are interfaces 1 to 30 (interface 0 is the start, which the last
// hairpin ends at); a reversed ring holds them the other way round.
bool OnFirstStraight(int interface, int count, bool reversed) {
  const int station = reversed ? count - 1 - interface : interface;
  return station >= 1 && station <= 30;
}

TEST(TrackBuilder, AStretchWithASpeedOfItsOwnIsGeneratedAtItAndTheRestOfTheRingAtTheRingsSpeed) {
  for (const std::string reverse : {"", R"("reverse": true, "reverseLaneDirections": true, )"}) {
    SCOPED_TRACE(reverse.empty() ? "forward" : "reversed");
    RaceTrackManager tuned, allFast, allPlain;
    TrackModelFeatures f;
    ASSERT_TRUE(BuildTrack(*Parse(StretchLayout(120, R"(, "maxSpeed": 180)", reverse)), tuned, f));
    ASSERT_TRUE(BuildTrack(*Parse(StretchLayout(180, "", reverse)), allFast, f));
    ASSERT_TRUE(BuildTrack(*Parse(StretchLayout(120, "", reverse)), allPlain, f));
    const int n = tuned.GetInterfaceCount();
    ASSERT_EQ(n, allFast.GetInterfaceCount());
    // Each interface has the speeds the whole ring would be generated with at its stretch's speed:
    // the full speed along the straight and the slowing into the hairpin after it.
    float slowest = 180.0f;
    for (int i = 0; i < n; ++i) {
      const RaceTrackManager& expected = OnFirstStraight(i, n, !reverse.empty()) ? allFast : allPlain;
      const RaceTrackManager_TrackInterface& it = *tuned.GetInterface(i);
      EXPECT_EQ(it.GetRaceLineNode(0)->speed(), expected.GetInterface(i)->GetRaceLineNode(0)->speed()) << i;
      EXPECT_EQ(it.radius(), expected.GetInterface(i)->radius()) << i;
      EXPECT_FALSE(it.isLocked()) << i;  // the stretches were locked only while the others were generated
      if (OnFirstStraight(i, n, !reverse.empty())) slowest = std::min(slowest, it.GetRaceLineNode(0)->speed());
    }
    EXPECT_EQ(tuned.GetInterface(reverse.empty() ? 10 : n - 11)->GetRaceLineNode(0)->speed(), 180.0f);
    EXPECT_EQ(tuned.GetInterface(reverse.empty() ? 53 : n - 54)->GetRaceLineNode(0)->speed(), 120.0f);
    EXPECT_LT(slowest, 100.0f);  // it still slows for the hairpin at its end
    EXPECT_EQ(tuned._autopop_MaxSpeed, 120.0f);
  }
}

TEST(TrackBuilder, ALockedStretchKeepsItsSpeedBesideAStretchWithASpeedOfItsOwn) {
  RaceTrackManager m;
  TrackModelFeatures f;
  ASSERT_TRUE(BuildTrack(*Parse(R"({"settings": {"_autopop_MaxSpeed": 120}, "segments": [
    {"straight": 200, "maxSpeed": 180}, {"straight": 100, "locked": 44}, {"bend": 180, "radius": 40},
    {"straight": 300}, {"bend": 180, "radius": 40}]})"), m, f));
  EXPECT_EQ(m.GetInterface(10)->GetRaceLineNode(0)->speed(), 180.0f);
  EXPECT_TRUE(m.GetInterface(25)->isLocked());
  EXPECT_EQ(m.GetInterface(25)->GetRaceLineNode(0)->speed(), 44.0f);
}

struct LayoutError {
  std::string text;
  std::string expected;
};

class TrackLayoutErrors : public ::testing::TestWithParam<LayoutError> {};

TEST_P(TrackLayoutErrors, AreReportedByFileAndFieldAndBuildNothing) {
  LogCapture log;
  std::optional<TrackLayout> layout = Parse(GetParam().text);
  bool built = false;
  if (layout) {
    RaceTrackManager m;
    TrackModelFeatures f;
    built = BuildTrack(*layout, m, f);
    EXPECT_EQ(built ? 1 : m.GetInterfaceCount(), 0);
  }
  EXPECT_FALSE(built);
  EXPECT_TRUE(log.Contains(GetParam().expected)) << (log.Texts().empty() ? "(no log)" : log.Texts().front());
}

INSTANTIATE_TEST_SUITE_P(
    Layouts, TrackLayoutErrors,
    ::testing::Values(
        LayoutError{R"({"segments": [{"straight": 100}, {"bend": 270, "radius": 20}]})",
                    "layout.json: segments: the bends turn 270 degrees in all; a ring turns 360"},
        LayoutError{R"({"segments": [{"straight": 100}, {"bend": 180, "radius": 20}, {"straight": 90}, {"bend": 180, "radius": 20}]})",
                    "layout.json: segments: the ring ends 10.00 m and 0.00 degrees away from its start; mark two straights \"fit\""},
        LayoutError{R"({"segments": [{"straight": "fit"}, {"bend": 180, "radius": 20}, {"straight": "fit"}, {"bend": 180, "radius": 20}]})",
                    "layout.json: segments[0], segments[2]: fitted straights must not be parallel"},
        LayoutError{R"({"segments": [{"straight": 100, "climb": 3}, {"bend": 180, "radius": 20}, {"straight": 100}, {"bend": 180, "radius": 20}]})",
                    "layout.json: segments: the climbs add up to 3 m; a ring ends at the height it starts"},
        LayoutError{R"({"segments": [{"straight": 100, "radius": -2}]})", "layout.json: segments[0].radius: must be above 0"},
        LayoutError{R"({"segments": [{"straight": 100, "wdith": 9}]})", "layout.json: segments[0].wdith: unknown key"},
        LayoutError{R"({"segments": [{"bend": 90}]})", "layout.json: segments[0].radius: a bend needs a radius"},
        LayoutError{R"({"segments": [{"straight": 100, "brakeZoneLength": 20}]})",
                    "layout.json: segments[0].brakeZoneLength: only a brake zone has a length"},
        LayoutError{R"({"segments": [{"straight": 100, "brakeZone": 50, "brakeZoneLength": 120}]})",
                    "layout.json: segments[0].brakeZoneLength: longer than its straight"},
        LayoutError{R"({"segments": [{"straight": 100, "brakeZone": 50, "brakeZoneAt": "start"}]})",
                    "layout.json: segments[0].brakeZoneAt: a zone over the whole straight has no end to choose"},
        LayoutError{R"({"segments": [{"straight": 100, "brakeZone": 50, "brakeZoneLength": 20, "brakeZoneAt": "middle"}]})",
                    "layout.json: segments[0].brakeZoneAt: expected \"end\", \"start\" or \"both\""},
        LayoutError{R"({"segments": [{"straight": 100, "brakeZone": 50, "brakeZoneLength": 60, "brakeZoneAt": "both"}]})",
                    "layout.json: segments[0].brakeZoneLength: the zones at both ends overlap"},
        LayoutError{R"({"segments": [{"straight": 100, "maxSpeed": 0}]})", "layout.json: segments[0].maxSpeed: must be above 0"},
        LayoutError{R"({"segments": [{"straight": 100, "maxSpeed": 190, "locked": 60}]})",
                    "layout.json: segments[0].maxSpeed: a locked stretch keeps its speed and generates none"},
        LayoutError{R"({"lanes": [{"t": 1.0}], "segments": [{"straight": 10}]})",
                    "layout.json: lanes[0].t: a lane lies strictly between the walls (0 < t < 1)"},
        LayoutError{R"({"monoToDouble": true, "lanes": [{"t": 0.5}], "segments": [{"straight": 10}]})",
                    "layout.json: lanes: with monoToDouble lane 0 is the oncoming lane and at least one lane follows it"},
        LayoutError{R"({"segments": [{"straight": 10, "bend": 20, "radius": 5}]})",
                    "layout.json: segments[0]: expected either \"straight\": length or \"bend\": degrees"},
        LayoutError{R"({"settings": {"_raceLineNodeColor": 1}, "segments": [{"straight": 10}]})",
                    "layout.json: settings._raceLineNodeColor: not a setting the build sets"},
        LayoutError{"{\"segments\": [", "layout.json: (document): not a JSON object"}));

}  // namespace
}  // namespace game
