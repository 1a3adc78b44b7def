/*
 * Checks that a track model written as text comes back unchanged, and that a text which cannot be
 * accepted is refused with a message naming the file and field while the target stays as it was.
 * AwkwardModel fills a ring and its features with values that are hard to print, which the
 * field-by-field test and the file test then send round. The error cases go the other way: they
 * start from a sound document, replace one piece of it and read it into a target holding marks of
 * its own. LogCapture has to exist before the call whose messages it collects.
 */
#include "game/track/TrackModelFile.h"

#include "engine/log/Log.h"
#include "engine/math/Random.h"
#include "game/track/RaceTrackManager.h"

#include "TrackRings.h"
#include "tests/support/TemporaryFolder.h"

#include <gtest/gtest.h>

#include <bit>
#include <cstring>
#include <filesystem>

#include <unistd.h>

namespace game {
namespace {

using testing::CircleRing;
using testing::Lane;

// Compares bit patterns because float equality calls 0.0 and -0.0 equal, and would miss a lost
// sign such as that of the -0.0 speed AwkwardModel sets.
void ExpectSameBits(float a, float b, const std::string& what) {
  EXPECT_EQ(std::bit_cast<std::uint32_t>(a), std::bit_cast<std::uint32_t>(b)) << what << ": " << a << " vs " << b;
}
void ExpectSameBits(const Vector3& a, const Vector3& b, const std::string& what) {
  ExpectSameBits(a.x, b.x, what + ".x");
  ExpectSameBits(a.y, b.y, what + ".y");
  ExpectSameBits(a.z, b.z, what + ".z");
}

// A ring whose every stored value is an awkward float: computed rotations, odd widths, speeds with many
// digits, and the settings changed from their defaults.
void AwkwardModel(RaceTrackManager& m, TrackModelFeatures& f) {
  // 17 interfaces with three lanes, the first one reversed, so the indices edited below, up to
  // interface 8 and lane 2, all exist.
  CircleRing(m, 17, 73.3f, {Lane(0.137f, true), Lane(0.5f), Lane(0.91f)}, 11.7f, 3.3f, 7.1f);
  // Both calls come before the single edits, so nothing they calculate can replace a value set by
  // hand.
  m.GenerateTrackData();
  m.AdaptToCar(13.7f);
  m.EditInterface(3)->isLocked(true);
  m.EditInterface(4)->noLaneChange(true);
  m.EditInterface(5)->SetTrackDistance(1234.5678f);
  // Too small for a fixed number of decimals: written with six, it would come back as 0.
  m.EditInterface(6)->GetRaceLineNode(1)->speed(1e-7f);
  m.EditInterface(7)->GetRaceLineNode(0)->speed(-0.0f);
  // The largest finite float: digits rounded upwards too far would read back as infinity.
  m.EditInterface(8)->GetRaceLineNode(2)->speed(3.4028235e38f);
  m.minimap = "minimaps/Awkward.png";
  m._minTrackPrediction = 4.1f;
  m._maxTrackPrediction = 29.9f;
  m._prediction_SpeedRatio = 0.21f;
  m._trackSlipModifier = 0.77f;
  m._performanceSpeedThreshold = Vector2(71.1f, 139.9f);
  m._autopop_MinSpeed = 51.3f;
  m._autopop_MaxSpeed = 149.7f;
  m._autopop_CorneringBias = 1.3f;
  m._autopop_MatchLaneSpeeds = false;
  m._autopop_MaximumInfluences = false;
  m.VisualOptions[2] = "Lanes \"quoted\"";
  m.visualFlags(5);
  m.wallColor(Color(0.1f, 0.2f, 0.3f, 0.4f));
  m._interfaceSpacing = 12.5f;
  m.currentInterface(9);
  m.castLayer(31);
  m._showInterfaceEditor = true;
  m._showMyTools = true;
  m.firstInterfaceToChange = 2;
  m.lastInterfaceToChange = 11;
  m.multiplyFactor = 1.1f;
  f.waypoints = {WaypointsContainerType::ChaseThisObject, WaypointAutoGenerationMode::DIRECT, 2};
  f.brakeZones.push_back({Vector3(1.1f, 2.2f, 3.3f), Quaternion::AngleAxis(33.3f, Vector3::up), Vector3(12, 5, 30.5f), 61.5f});
}

TEST(TrackModelFile, EveryFieldOfTheRingReturnsBitForBit) {
  RaceTrackManager m;
  TrackModelFeatures f;
  AwkwardModel(m, f);
  // The name given here is "awkward" and the one in the last check is "again", so that comparison
  // also shows that the name is not part of the text.
  std::optional<std::string> text = TrackModelFile::ToText(m, f, "awkward");
  ASSERT_TRUE(text);
  RaceTrackManager back;
  TrackModelFeatures backFeatures;
  ASSERT_TRUE(TrackModelFile::FromText(*text, "awkward", back, backFeatures));
  ASSERT_EQ(back.GetInterfaceCount(), m.GetInterfaceCount());
  for (int i = 0; i < m.GetInterfaceCount(); ++i) {
    const RaceTrackManager_TrackInterface& a = *m.GetInterface(i);
    const RaceTrackManager_TrackInterface& b = *back.GetInterface(i);
    std::string at = "interface " + std::to_string(i);
    ExpectSameBits(a.position(), b.position(), at + " position");
    // The whole quaternion is compared as bytes, for the same reason ExpectSameBits looks at bits.
    EXPECT_TRUE(std::memcmp(&a.rotation(), &b.rotation(), sizeof(Quaternion)) == 0) << at;
    ExpectSameBits(a.look(), b.look(), at + " look");
    ExpectSameBits(a.right(), b.right(), at + " right");
    ExpectSameBits(a.up(), b.up(), at + " up");
    ExpectSameBits(a.leftWallNode(), b.leftWallNode(), at + " left");
    ExpectSameBits(a.rightWallNode(), b.rightWallNode(), at + " right wall");
    ExpectSameBits(a.width(), b.width(), at + " width");
    ExpectSameBits(a.radius(), b.radius(), at + " radius");
    ExpectSameBits(a.GetTrackDistance(), b.GetTrackDistance(), at + " distance");
    EXPECT_EQ(a.isLocked(), b.isLocked());
    EXPECT_EQ(a.noLaneChange(), b.noLaneChange());
    ASSERT_EQ(a.raceLineNodeCount(), b.raceLineNodeCount());
    for (int k = 0; k < a.raceLineNodeCount(); ++k) {
      ExpectSameBits(a.GetRaceLineNode(k)->tValue(), b.GetRaceLineNode(k)->tValue(), at + " t");
      ExpectSameBits(a.GetRaceLineNode(k)->position(), b.GetRaceLineNode(k)->position(), at + " node");
      ExpectSameBits(a.GetRaceLineNode(k)->speed(), b.GetRaceLineNode(k)->speed(), at + " speed");
      EXPECT_EQ(a.GetRaceLineNode(k)->reverse(), b.GetRaceLineNode(k)->reverse());
    }
  }
  EXPECT_EQ(back.minimap, m.minimap);
  // From here the settings are compared with the literals AwkwardModel uses rather than with m, so
  // a setter that dropped its value would show as well.
  EXPECT_EQ(back._minTrackPrediction, 4.1f);
  EXPECT_EQ(back._maxTrackPrediction, 29.9f);
  EXPECT_EQ(back._prediction_SpeedRatio, 0.21f);
  EXPECT_EQ(back._trackSlipModifier, 0.77f);
  EXPECT_EQ(back._performanceSpeedThreshold, Vector2(71.1f, 139.9f));
  EXPECT_EQ(back._autopop_MinSpeed, 51.3f);
  EXPECT_EQ(back._autopop_MaxSpeed, 149.7f);
  EXPECT_EQ(back._autopop_CorneringBias, 1.3f);
  EXPECT_FALSE(back._autopop_MatchLaneSpeeds);
  EXPECT_FALSE(back._autopop_MaximumInfluences);
  EXPECT_EQ(back.VisualOptions, m.VisualOptions);
  EXPECT_EQ(back.visualFlags(), 5);
  EXPECT_EQ(back.wallColor(), Color(0.1f, 0.2f, 0.3f, 0.4f));
  EXPECT_EQ(back._interfaceSpacing, 12.5f);
  EXPECT_EQ(back.currentInterface(), 9);
  EXPECT_EQ(back.castLayer(), 31);
  EXPECT_TRUE(back._showInterfaceEditor);
  EXPECT_TRUE(back._showMyTools);
  // AwkwardModel leaves this flag alone; it must not pick up the value of the two flags above it
  // that were set.
  EXPECT_FALSE(back._showRuntimeSettings);
  EXPECT_EQ(back.firstInterfaceToChange, 2);
  EXPECT_EQ(back.lastInterfaceToChange, 11);
  EXPECT_EQ(back.multiplyFactor, 1.1f);
  EXPECT_EQ(backFeatures, f);
  // Written again, the text is the same: nothing drifts from one save to the next.
  EXPECT_EQ(TrackModelFile::ToText(back, backFeatures, "again"), text);
}

TEST(TrackModelFile, RandomFloatsReturnBitForBit) {
  // A fixed seed, so each run tries the same floats and a failure can be repeated.
  Random random(7);
  RaceTrackManager m;
  m.CreateNewInterface();
  for (int i = 0; i < 300; ++i) {
    // One draw is shifted up by two bits and the second fills the two bits this frees, so the
    // lowest mantissa bits vary too.
    std::uint32_t bits = static_cast<std::uint32_t>(random.Range(0, 1 << 30)) << 2 | static_cast<std::uint32_t>(random.Range(0, 4));
    float value = std::bit_cast<float>(bits);  // positive floats of every magnitude
    // ToText refuses infinity and NaN, and the optional it returns is dereferenced below without a
    // check.
    if (!std::isfinite(value)) continue;
    m.EditInterface(0)->GetRaceLineNode(0)->speed(value);
    m._trackSlipModifier = -value;
    TrackModelFeatures f;
    RaceTrackManager back;
    TrackModelFeatures backFeatures;
    ASSERT_TRUE(TrackModelFile::FromText(*TrackModelFile::ToText(m, f, "r"), "r", back, backFeatures));
    ExpectSameBits(back.GetInterface(0)->GetRaceLineNode(0)->speed(), value, "speed");
    ExpectSameBits(back._trackSlipModifier, -value, "slip");
  }
}

TEST(TrackModelFile, ANonFiniteValueIsRefusedInsteadOfWrittenAsNull) {
  RaceTrackManager m;
  m.CreateNewInterface();
  // JSON has no number for NaN. The expected message leads from the name passed in down to the
  // lane's field, by index.
  m.EditInterface(0)->GetRaceLineNode(0)->speed(std::numeric_limits<float>::quiet_NaN());
  LogCapture log;
  EXPECT_FALSE(TrackModelFile::ToText(m, {}, "bad"));
  EXPECT_TRUE(log.Contains("bad: interfaces[0]._raceLineNodes[0]._speed: nan cannot be stored; the track model was not written"));
}

struct BrokenCase {
  std::string from, to;  // a replacement in a sound document
  std::string expectedError;
};

class TrackModelFileErrors : public ::testing::TestWithParam<BrokenCase> {};

TEST_P(TrackModelFileErrors, AreReportedByFileAndFieldAndChangeNothing) {
  RaceTrackManager m;
  TrackModelFeatures f;
  CircleRing(m, 6, 30.0f, {Lane(0.3f), Lane(0.7f)});
  std::string text = *TrackModelFile::ToText(m, f, "t");
  const BrokenCase& c = GetParam();
  // find stops at the first match, which is why the per-interface cases are reported for
  // interfaces[0].
  size_t at = text.find(c.from);
  // A case whose from no longer occurs in the written text would test nothing, and replace throws
  // on npos.
  ASSERT_NE(at, std::string::npos) << c.from;
  text.replace(at, c.from.size(), c.to);

  RaceTrackManager target;
  // The target differs from the document in what is checked at the end: one interface against six,
  // a minimap name and a node index of its own. A reader that filled it before it had checked the
  // whole text would be caught.
  target.CreateNewInterface();
  target.minimap = "kept.png";
  TrackModelFeatures targetFeatures;
  targetFeatures.waypoints.preferredNodeIndex = 3;
  LogCapture log;
  // The path serves as a label for the messages; the document comes from the text.
  EXPECT_FALSE(TrackModelFile::FromText(text, "assets/tracks/Broken.json", target, targetFeatures));
  EXPECT_TRUE(log.Contains(c.expectedError)) << (log.Texts().empty() ? "(no log)" : log.Texts().front());
  EXPECT_EQ(target.GetInterfaceCount(), 1);
  EXPECT_EQ(target.minimap, "kept.png");
  EXPECT_EQ(targetFeatures.waypoints.preferredNodeIndex, 3);
}

// Several cases insert a bad value and push the original list under a spare key x, so the document
// stays valid JSON and the field's own check has to object. In the case with added lanes, the two
// lanes of interface 0 and four more make 6, one above the limit. 3e38 is a finite float and
// 1000001 lies just past 1e6, so both need the range check, while 1e999 overflows a double and
// fails as a document. Of the 100 extra brackets the 65th passes the depth of 64, hence byte 65.
INSTANTIATE_TEST_SUITE_P(
    Documents, TrackModelFileErrors,
    ::testing::Values(
        BrokenCase{"\"_width\":10.0", "\"_width\":\"wide\"",
                   "assets/tracks/Broken.json: interfaces[0]._width: expected a number"},
        BrokenCase{"\"_speed\":100.0", "\"_speed\":null",
                   "assets/tracks/Broken.json: interfaces[0]._raceLineNodes[0]._speed: expected a number"},
        BrokenCase{"\"_locked\":false,", "",
                   "assets/tracks/Broken.json: interfaces[0]._locked: missing"},
        BrokenCase{"\"_look\":[", "\"_look\":[1.0,",
                   "assets/tracks/Broken.json: interfaces[0]._look: expected 3 numbers"},
        BrokenCase{"\"_position\":[0.0,0.0,0.0]", "\"_position\":[0.0,1e999,0.0]",
                   "assets/tracks/Broken.json: (document): not a JSON object"},
        BrokenCase{"\"format\": \"corsavia-track-model\"", "\"format\": \"other\"",
                   "assets/tracks/Broken.json: format: expected \"corsavia-track-model\", found \"other\""},
        BrokenCase{"\"version\": 1", "\"version\": 9", "assets/tracks/Broken.json: version: version 9 is not known"},
        BrokenCase{"\"mode\":\"NONE\"", "\"mode\":\"SIDEWAYS\"",
                   "assets/tracks/Broken.json: waypoints.mode: \"SIDEWAYS\" is not NONE, DIRECT or REVERSE"},
        BrokenCase{"\"_castLayer\":0", "\"_castLayer\":0.5", "assets/tracks/Broken.json: settings._castLayer: expected a whole number"},
        BrokenCase{"\"interfaces\": [", "\"interfaces\": 3, \"x\": [",
                   "assets/tracks/Broken.json: interfaces: expected a list"},
        BrokenCase{"}]},\n", "}, {\"_t\":0.5,\"_position\":[0,0,0],\"_speed\":1,\"_reverse\":false}, {\"_t\":0.5,\"_position\":[0,0,0],\"_speed\":1,\"_reverse\":false}, {\"_t\":0.5,\"_position\":[0,0,0],\"_speed\":1,\"_reverse\":false}, {\"_t\":0.5,\"_position\":[0,0,0],\"_speed\":1,\"_reverse\":false}]},\n",
                   "assets/tracks/Broken.json: interfaces[0]._raceLineNodes: an interface holds 1 to 5 lanes, found 6"},
        BrokenCase{"\"_raceLineNodes\":[{", "\"_raceLineNodes\":[], \"x\":[{",
                   "assets/tracks/Broken.json: interfaces[0]._raceLineNodes: an interface holds 1 to 5 lanes, found 0"},
        BrokenCase{"{\n", "[\n", "assets/tracks/Broken.json: (document): not a JSON object"},
        // Values that load but leave a race that never ends.
        BrokenCase{"\"_position\":[", "\"_position\":[3e38,0,0],\"x\":[",
                   "assets/tracks/Broken.json: interfaces[0]._position: a coordinate beyond 1e6 m"},
        BrokenCase{"\"_leftWallNode\":[", "\"_leftWallNode\":[1000001,0,0],\"x\":[",
                   "assets/tracks/Broken.json: interfaces[0]._leftWallNode: a coordinate beyond 1e6 m"},
        BrokenCase{"\"_right\":[", "\"_right\":[0,0,0],\"x\":[",
                   "assets/tracks/Broken.json: interfaces[0]._right: a zero-length axis"},
        BrokenCase{"\"_rotation\":[", "\"_rotation\":[0,0,0,0],\"x\":[",
                   "assets/tracks/Broken.json: interfaces[0]._rotation: a zero quaternion is no rotation"},
        BrokenCase{"{\n", std::string(100, '[') + "{\n",
                   "assets/tracks/Broken.json: (document): nested deeper than 64 levels (at byte 65)"}));

TEST(TrackModelFile, AMissingFileIsReportedAndChangesNothing) {
  RaceTrackManager target;
  target.CreateNewInterface();
  TrackModelFeatures f;
  LogCapture log;
  EXPECT_FALSE(TrackModelFile::Load("/nonexistent/Track.json", target, f));
  // (file) stands where other messages name a field, since there was no document to look in.
  EXPECT_TRUE(log.Contains("/nonexistent/Track.json: (file): cannot be read"));
  EXPECT_EQ(target.GetInterfaceCount(), 1);
}

TEST(TrackModelFile, SavesAndLoadsAFile) {
  const testing_support::TemporaryFolder temporary;
  const std::filesystem::path& dir = temporary.Path();
  RaceTrackManager m;
  TrackModelFeatures f;
  AwkwardModel(m, f);
  ASSERT_TRUE(TrackModelFile::Save(m, f, dir / "Awkward.json"));
  RaceTrackManager back;
  TrackModelFeatures backFeatures;
  ASSERT_TRUE(TrackModelFile::Load(dir / "Awkward.json", back, backFeatures));
  // The count and the features are enough here, as the ring's fields are compared bit for bit
  // above.
  EXPECT_EQ(back.GetInterfaceCount(), 17);
  EXPECT_EQ(backFeatures, f);
}

}  // namespace
}  // namespace game
