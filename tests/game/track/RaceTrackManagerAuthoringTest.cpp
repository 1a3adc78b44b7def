/*
 * Checks how a ring of track interfaces is built, edited, given speeds and reversed. The tests
 * start from an empty manager or a bare interface, lay a small ring, change it and compare the
 * result with values worked out by hand. Edits go through EditInterface, while results are read
 * through GetInterface, and the selection set with currentInterface decides where
 * CreateNewInterface and DeleteInterface act. Several setters change a field without moving walls
 * or lane nodes, so the order of setter, recalculation and check matters. GenerateTrackData comes
 * last in the speed tests because it reads the finished lane positions, locks and autopop
 * settings.
 */
#include "engine/log/Log.h"
#include "game/track/RaceTrackManager.h"

#include "TrackRings.h"

#include <gtest/gtest.h>

namespace game {
namespace {

using testing::AddInterface;
using testing::CircleRing;
using testing::Lane;
using testing::StraightRing;

// The check sits in a helper, so a failure is reported at this line and not at the caller's. The
// two streamed vectors are what tells the failing call apart.
void ExpectNear(const Vector3& actual, const Vector3& expected, float tolerance = 1e-4f) {
  EXPECT_TRUE(Vector3::ApproxEqual(actual, expected, tolerance)) << actual << " vs " << expected;
}

// Neither pointer is checked, so interface i and lane k must exist. An index out of range ends in
// a null dereference instead of a failed expectation.
float Speed(const RaceTrackManager& m, int i, int k) { return m.GetInterface(i)->GetRaceLineNode(k)->speed(); }

// ---- Building the ring ----

TEST(RaceTrackManagerAuthoring, TheFirstInterfaceIsADefaultOneAtTheOrigin) {
  // A 10 m wide interface at the origin has its walls half the width to each side, at x = -5 and x
  // = 5. The lane's tValue of 0.5 is the middle between them.
  RaceTrackManager m;
  m.CreateNewInterface();
  ASSERT_EQ(m.GetInterfaceCount(), 1);
  const RaceTrackManager_TrackInterface& it = *m.GetInterface(0);
  EXPECT_EQ(it.position(), Vector3::zero);
  EXPECT_EQ(it.width(), 10.0f);
  EXPECT_EQ(it.radius(), 5.0f);
  ASSERT_EQ(it.raceLineNodeCount(), 1);
  EXPECT_EQ(it.GetRaceLineNode(0)->tValue(), 0.5f);
  EXPECT_EQ(it.GetRaceLineNode(0)->speed(), 100.0f);
  EXPECT_FALSE(it.GetRaceLineNode(0)->reverse());
  ExpectNear(it.leftWallNode(), Vector3(-5, 0, 0));
  ExpectNear(it.rightWallNode(), Vector3(5, 0, 0));
  EXPECT_EQ(m.currentInterface(), 0);
}

// The quarter turn about up swings the look from +z to +x, so an interface placed 10 m ahead lands
// at (10, 0, 0) and not at (0, 0, 10). The speed of 77 differs from the default of 100, which
// shows that the lane was copied from interface 0 and not made afresh.
TEST(RaceTrackManagerAuthoring, AppendingPlacesTheNewInterfaceAheadAlongTheLastOnesLookWithItsLanes) {
  RaceTrackManager m;
  m.CreateNewInterface();
  m.EditInterface(0)->SetRotation(Quaternion::AngleAxis(90.0f, Vector3::up));
  m.EditInterface(0)->GetRaceLineNode(0)->speed(77.0f);
  m.CreateNewInterface();
  ASSERT_EQ(m.GetInterfaceCount(), 2);
  EXPECT_EQ(m.currentInterface(), 1);
  const RaceTrackManager_TrackInterface& it = *m.GetInterface(1);
  ExpectNear(it.position(), Vector3(10, 0, 0));
  ExpectNear(it.look(), Vector3(1, 0, 0));
  ASSERT_EQ(it.raceLineNodeCount(), 1);
  EXPECT_EQ(it.GetRaceLineNode(0)->speed(), 77.0f);
  ExpectNear(it.GetRaceLineNode(0)->position(), Vector3(10, 0, 0));
}

// With interface 2 selected, the new one goes between 1 and 2 and takes index 2, pushing the old
// one to 3. Its values are halfway: position (5, 0, 15) from (0, 0, 10) and (10, 0, 20), width 10
// from 8 and 12, and 45 degrees from 0 and 90. The lanes are not blended: it gets the two lanes of
// interface 1, not the single lane of the one ahead.
TEST(RaceTrackManagerAuthoring, InsertingBetweenTwoInterfacesBlendsThemAndCopiesTheLanesBehind) {
  RaceTrackManager m;
  AddInterface(m, Vector3(0, 0, 0), {Lane(0.5f)}, 8.0f);
  AddInterface(m, Vector3(0, 0, 10), {Lane(0.25f), Lane(0.75f)}, 8.0f);
  AddInterface(m, Vector3(10, 0, 20), {Lane(0.5f)}, 12.0f, Quaternion::AngleAxis(90.0f, Vector3::up));
  AddInterface(m, Vector3(20, 0, 20), {Lane(0.5f)}, 12.0f, Quaternion::AngleAxis(90.0f, Vector3::up));
  m.currentInterface(2);
  m.CreateNewInterface();
  ASSERT_EQ(m.GetInterfaceCount(), 5);
  EXPECT_EQ(m.currentInterface(), 2);
  const RaceTrackManager_TrackInterface& it = *m.GetInterface(2);
  ExpectNear(it.position(), Vector3(5, 0, 15));
  EXPECT_FLOAT_EQ(it.width(), 10.0f);
  EXPECT_TRUE(Quaternion::ApproxEqual(it.rotation(), Quaternion::AngleAxis(45.0f, Vector3::up)));
  EXPECT_EQ(it.raceLineNodeCount(), 2);
  EXPECT_EQ(m.GetInterface(3)->position(), Vector3(10, 0, 20));
}

// Index 0 has no interface before it in the list to blend with, so the call leaves the three
// interfaces as they are. On a ring of a single interface the same selection appends instead.
TEST(RaceTrackManagerAuthoring, WithTheFirstOfSeveralSelectedNothingIsCreated) {
  RaceTrackManager m;
  StraightRing(m, 0, 20, 10, {Lane(0.5f)});
  m.currentInterface(0);
  m.CreateNewInterface();
  EXPECT_EQ(m.GetInterfaceCount(), 3);
}

// With three interfaces, -1 and 3 are the nearest indices outside the list on either side. Two
// selections with one create and one delete each make four refused calls, hence four log lines.
// The capture starts after the ring is laid, so lines from building it cannot enter the count.
TEST(RaceTrackManagerAuthoring, WithoutASelectionNothingIsCreatedOrDeletedAndTheReasonIsLogged) {
  RaceTrackManager m;
  StraightRing(m, 0, 20, 10, {Lane(0.5f)});
  LogCapture log;
  for (int selection : {-1, 3}) {
    m.currentInterface(selection);
    m.CreateNewInterface();
    m.DeleteInterface();
  }
  EXPECT_EQ(m.GetInterfaceCount(), 3);
  EXPECT_EQ(log.Lines().size(), 4u);
}

// Index 2 no longer exists once the ring has two interfaces, so the selection has to step back to
// 1 to stay on a real one.
TEST(RaceTrackManagerAuthoring, DeletingTheLastOfThreeSelectsTheOneBefore) {
  RaceTrackManager m;
  StraightRing(m, 0, 20, 10, {Lane(0.5f)});
  m.currentInterface(2);
  m.DeleteInterface();
  EXPECT_EQ(m.GetInterfaceCount(), 2);
  EXPECT_EQ(m.currentInterface(), 1);
}

// The index stays at 1 but now names another interface: the one from z = 20, which moved down from
// index 2 to close the gap.
TEST(RaceTrackManagerAuthoring, DeletingAnInnerInterfaceKeepsTheSelectionIndex) {
  RaceTrackManager m;
  StraightRing(m, 0, 20, 10, {Lane(0.5f)});
  m.currentInterface(1);
  m.DeleteInterface();
  ASSERT_EQ(m.GetInterfaceCount(), 2);
  EXPECT_EQ(m.currentInterface(), 1);
  EXPECT_EQ(m.GetInterface(1)->position(), Vector3(0, 0, 20));
}

// The selection rests at 0 on an empty ring, although no interface has that index. The second
// delete therefore has to cope with a selection that points at nothing.
TEST(RaceTrackManagerAuthoring, DeletingTheOnlyInterfaceEmptiesTheRing) {
  RaceTrackManager m;
  m.CreateNewInterface();
  m.DeleteInterface();
  EXPECT_EQ(m.GetInterfaceCount(), 0);
  EXPECT_EQ(m.currentInterface(), 0);
  m.DeleteInterface();  // an empty ring stays empty
  EXPECT_EQ(m.GetInterfaceCount(), 0);
}

// ---- Interface editing ----

TEST(RaceTrackManagerAuthoring, AFullInterfaceTakesNoSixthLaneButStillRecomputesItsWalls) {
  // The width() setter stores the number and leaves the walls at 5 m. The refused sixth
  // AddRaceLineNode is what moves the left wall to -10, so an early return for a full interface
  // would leave the walls behind the width.
  RaceTrackManager_TrackInterface it(Vector3::zero, Quaternion::identity, 10.0f, 1);
  for (int i = 0; i < 5; ++i) it.AddRaceLineNode(nullptr);
  it.width(20.0f);
  it.AddRaceLineNode(nullptr);
  EXPECT_EQ(it.raceLineNodeCount(), 5);
  ExpectNear(it.leftWallNode(), Vector3(-10, 0, 0));
}

// Two rules refuse a deletion: the interface must keep one lane, and the index must exist. With
// two lanes, 2 and -1 fail on the index, while 0 succeeds and leaves one lane.
TEST(RaceTrackManagerAuthoring, TheLastLaneIsNeverDeleted) {
  RaceTrackManager_TrackInterface it(Vector3::zero, Quaternion::identity, 10.0f, 1);
  it.AddRaceLineNode(nullptr);
  EXPECT_FALSE(it.DeleteRaceLineNode(0));
  it.AddRaceLineNode(nullptr);
  EXPECT_FALSE(it.DeleteRaceLineNode(2));
  EXPECT_FALSE(it.DeleteRaceLineNode(-1));
  EXPECT_TRUE(it.DeleteRaceLineNode(0));
  EXPECT_EQ(it.raceLineNodeCount(), 1);
}

// The parent has two lanes, so the child's third lane finds no lane 2 there and takes lane 1, with
// its tValue of 0.9 and its reverse flag. Only the lane's settings are taken over; its place is
// worked out in the child's own frame: (0.9 - 0.5) * 10 = 4 across, at the child's z = 10.
TEST(RaceTrackManagerAuthoring, ANewLaneCopiesTheParentsLaneOfItsIndexOrItsLastLane) {
  RaceTrackManager_TrackInterface parent(Vector3::zero, Quaternion::identity, 10.0f, 1);
  parent.AddRaceLineNode(nullptr);
  parent.AddRaceLineNode(nullptr);
  parent.GetRaceLineNode(0)->speed(60.0f);
  parent.RecalculateRaceLineNode(1, 0.9f);
  parent.GetRaceLineNode(1)->reverse(true);
  RaceTrackManager_TrackInterface child(Vector3(0, 0, 10), Quaternion::identity, 10.0f, 1);
  for (int i = 0; i < 3; ++i) child.AddRaceLineNode(&parent);
  EXPECT_EQ(child.GetRaceLineNode(0)->speed(), 60.0f);
  EXPECT_EQ(child.GetRaceLineNode(2)->tValue(), 0.9f);
  EXPECT_TRUE(child.GetRaceLineNode(2)->reverse());
  ExpectNear(child.GetRaceLineNode(2)->position(), Vector3(4, 0, 10));
}

// SetWidth(4) brings the right wall in to x = 2 at once, while the lane at tValue 1 stays at x =
// 5, outside the wall, until RecalculateRaceLineNodes puts it back on the edge. Callers who change
// a width must recalculate before they use lane positions.
TEST(RaceTrackManagerAuthoring, WidthChangesMoveTheWallsButNotTheLanesUntilRecalculated) {
  RaceTrackManager_TrackInterface it(Vector3::zero, Quaternion::identity, 10.0f, 1);
  it.AddRaceLineNode(nullptr);
  it.RecalculateRaceLineNode(0, 1.0f);
  it.SetWidth(4.0f);
  ExpectNear(it.rightWallNode(), Vector3(2, 0, 0));
  ExpectNear(it.GetRaceLineNode(0)->position(), Vector3(5, 0, 0));
  it.RecalculateRaceLineNodes();
  ExpectNear(it.GetRaceLineNode(0)->position(), Vector3(2, 0, 0));
  it.SetTrackDistance(-3.0f);
  EXPECT_EQ(it.GetTrackDistance(), 0.0f);
}

// ---- Speed generation ----

TEST(RaceTrackManagerGeneration, AStraightLaneGetsTheMaximumSpeed) {
  // The ring has 31 interfaces, up to z = 300. From index 15, at z = 150, a 100 m look-ahead ends
  // at z = 250, still on the straight. From index 29, at z = 290, it covers 10 m to the end and 90
  // m back to z = 210, a turn of 180 degrees that yields the lowest speed, 50.
  RaceTrackManager m;
  StraightRing(m, 0, 300, 10, {Lane(0.5f)});
  m.GenerateTrackData();
  for (int i = 0; i <= 15; ++i) EXPECT_EQ(Speed(m, i, 0), 150.0f) << i;
  // The ring closes with a jump back to the start: the lane before it looks back down the straight.
  EXPECT_EQ(Speed(m, m.GetInterfaceCount() - 2, 0), 50.0f);
}

// A lane that runs 50 m straight, then bends by 10 degrees: 100 m ahead of interface 0 the road lies
// 5 degrees off its first direction.
void FiveDegreeRing(RaceTrackManager& m) {
  // The look-ahead of 100 m uses 50 m before the bend and 50 m after it. With two equal legs the
  // straight line to the end point halves the bend, so 10 degrees become 5. The 60 m piece after
  // the bend is long enough to contain that end point.
  Vector3 bent = Quaternion::AngleAxis(10.0f, Vector3::up) * Vector3(0, 0, 1);
  AddInterface(m, Vector3(0, 0, 0), {Lane(0.5f)});
  AddInterface(m, Vector3(0, 0, 50), {Lane(0.5f)});
  AddInterface(m, Vector3(0, 0, 50) + bent * 60.0f, {Lane(0.5f)});
  AddInterface(m, Vector3(0, 0, 50) + bent * 120.0f, {Lane(0.5f)});
}

// No turn gives 150 and this 5 degree turn gives 100, so the speed falls by 10 for each degree
// here.
TEST(RaceTrackManagerGeneration, ALaneTurningFiveDegreesWithinTheLookAheadGetsTheMiddleSpeed) {
  RaceTrackManager m;
  FiveDegreeRing(m);
  m.GenerateTrackData();
  EXPECT_NEAR(Speed(m, 0, 0), 100.0f, 0.01f);
}

// A bias of 2 makes the 5 degrees count as 10, and 150 - 10 * 10 = 50. That is also the speed
// given for a full reversal, so larger angles do not go lower.
TEST(RaceTrackManagerGeneration, CorneringBiasMultipliesTheAngle) {
  RaceTrackManager m;
  FiveDegreeRing(m);
  m._autopop_CorneringBias = 2.0f;
  m.GenerateTrackData();
  EXPECT_NEAR(Speed(m, 0, 0), 50.0f, 0.01f);
}

TEST(RaceTrackManagerGeneration, TheLookAheadFollowsTheSpeedJustGeneratedBehind) {
  // A straight along z that bends by 30 degrees at z = 200. Interface 14 (z = 140) has the bend 60 m
  // ahead: looking 100 m it sees it; after a locked 10 km/h interface it looks 5 * 10 = 50 m and does not.
  for (bool slowBehind : {false, true}) {
    // The ring is rebuilt for each case, because generation overwrites the speeds of unlocked
    // interfaces and would carry the first case into the second.
    RaceTrackManager m;
    Vector3 bent = Quaternion::AngleAxis(30.0f, Vector3::up) * Vector3(0, 0, 10);
    for (int i = 0; i <= 20; ++i) AddInterface(m, Vector3(0, 0, i * 10.0f), {Lane(0.5f)});
    for (int i = 1; i <= 20; ++i) AddInterface(m, Vector3(0, 0, 200) + bent * static_cast<float>(i), {Lane(0.5f)});
    if (slowBehind) {
      // Without the lock, generation would replace the 10 set here before interface 14 reads it.
      // Interfaces are therefore handled in ring order, each after the one behind it.
      m.EditInterface(13)->isLocked(true);
      m.EditInterface(13)->GetRaceLineNode(0)->speed(10.0f);
    }
    m.GenerateTrackData();
    if (slowBehind) {
      EXPECT_EQ(Speed(m, 14, 0), 150.0f);
    } else {
      EXPECT_LT(Speed(m, 14, 0), 100.0f);
    }
  }
}

// Speed 42 and radius 7 are values that generation would not produce on this straight, where its
// neighbours get 150 and 10. Finding them afterwards shows that interface 3 was skipped for both.
TEST(RaceTrackManagerGeneration, LockedInterfacesKeepTheirSpeedsAndRadius) {
  RaceTrackManager m;
  StraightRing(m, 0, 300, 10, {Lane(0.5f)});
  m.EditInterface(3)->isLocked(true);
  m.EditInterface(3)->GetRaceLineNode(0)->speed(42.0f);
  m.EditInterface(3)->SetRadius(7.0f);
  m.GenerateTrackData();
  EXPECT_EQ(Speed(m, 3, 0), 42.0f);
  EXPECT_EQ(m.GetInterface(3)->radius(), 7.0f);
  EXPECT_FLOAT_EQ(m.GetInterface(4)->radius(), 10.0f);  // the distance to the previous interface
}

// The interfaces stand 10 m apart, so a recomputed radius would be 10, as in the test above. The 5
// read here is the value from before generation.
TEST(RaceTrackManagerGeneration, WithoutMaximumInfluencesTheRadiusIsLeftAlone) {
  RaceTrackManager m;
  StraightRing(m, 0, 300, 10, {Lane(0.5f)});
  m._autopop_MaximumInfluences = false;
  m.GenerateTrackData();
  EXPECT_EQ(m.GetInterface(4)->radius(), 5.0f);
}

// Seen from interface 2, lane 1 shifts 3 m across within the next 10 m, about 17 degrees, so it is
// slowed while lane 0 keeps 150. With matching on, lane 0 has to come down to lane 1's speed; the
// faster lane must not raise the slower one.
TEST(RaceTrackManagerGeneration, MatchedLanesAllTakeTheSlowestLanesSpeed) {
  for (bool match : {true, false}) {
    RaceTrackManager m;
    // Lane 0 straight on, lane 1 swerves at interface 3.
    for (int i = 0; i < 30; ++i) {
      float x = i == 3 ? 3.0f : 0.0f;
      AddInterface(m, Vector3(0, 0, i * 10.0f), {Lane(0.2f), Lane(0.8f)});
      // The node is moved by hand and its tValue stays at 0.8 on every interface. The swerve can
      // therefore reach the generated speeds only through node positions.
      m.EditInterface(i)->GetRaceLineNode(1)->position(Vector3(2.0f + x, 0, i * 10.0f));
    }
    m._autopop_MatchLaneSpeeds = match;
    m.GenerateTrackData();
    if (match) {
      EXPECT_EQ(Speed(m, 2, 0), Speed(m, 2, 1));
      EXPECT_LT(Speed(m, 2, 0), 150.0f);
    } else {
      EXPECT_EQ(Speed(m, 2, 0), 150.0f);
      EXPECT_LT(Speed(m, 2, 1), 150.0f);
    }
  }
}

// Steps of 10 from 0 to 110 include both ends, which makes the 12 interfaces named in the text.
// The expected string includes the line breaks, so a change of layout fails here too.
TEST(RaceTrackManagerGeneration, LogsTheRingItWorksOn) {
  RaceTrackManager m;
  StraightRing(m, 0, 110, 10, {Lane(0.5f)});
  LogCapture log;
  m.GenerateTrackData();
  EXPECT_TRUE(log.Contains("Race Track Manager\n-------------------------\nGenerating Track Data ...12 Interfaces Detected.\n"));
}

// ---- Bulk changes ----

TEST(RaceTrackManagerBulk, ChangeAllValuesScalesTheChosenRangeOnly) {
  // The ring has interfaces 0 to 5, and both ends of the chosen range count: 1 to 3 change, 0 and
  // 4 do not. The untouched factor of 0 wipes the speeds to 0, so a factor must be set first to
  // keep anything.
  RaceTrackManager m;
  StraightRing(m, 0, 50, 10, {Lane(0.25f), Lane(0.75f)});
  m.firstInterfaceToChange = 1;
  m.lastInterfaceToChange = 3;
  m.ChangeAllValues();  // the default factor 0
  EXPECT_EQ(Speed(m, 0, 0), 100.0f);
  for (int i = 1; i <= 3; ++i) EXPECT_EQ(Speed(m, i, 1), 0.0f) << i;
  EXPECT_EQ(Speed(m, 4, 0), 100.0f);
  m.multiplyFactor = 0.5f;
  // A range of 4 to 40 still halves interface 5 from 100 to 50, and the missing part costs one log
  // line instead of one for each absent index.
  m.firstInterfaceToChange = 4;
  m.lastInterfaceToChange = 40;  // beyond the ring: the interfaces that exist are changed
  LogCapture log;
  m.ChangeAllValues();
  EXPECT_EQ(Speed(m, 5, 0), 50.0f);
  EXPECT_EQ(log.Lines().size(), 1u);
}

// The manager's SetWidth writes 8 into the interfaces, but the left wall stays at x = -6, half of
// the 12 they were built with. The interface's own SetWidth with an argument does move the walls.
TEST(RaceTrackManagerBulk, SetWidthChangesTheFieldOnly) {
  RaceTrackManager m;
  StraightRing(m, 0, 20, 10, {Lane(0.5f)}, 12.0f);
  m.SetWidth();
  EXPECT_EQ(m.GetInterface(1)->width(), 8.0f);
  ExpectNear(m.GetInterface(1)->leftWallNode(), Vector3(-6, 0, 10));
}

// The single lane's speed of 80 carries over to the forward lane, which becomes node 1 on the
// right at 0.75. Node 0 becomes the oncoming lane, so code that kept index 0 for the forward lane
// would now follow the wrong one.
TEST(RaceTrackManagerBulk, MonoToDoubleMakesAnOncomingLaneOnTheLeft) {
  RaceTrackManager m;
  StraightRing(m, 0, 20, 10, {TrackStationLane{0.5f, false, 80.0f}});
  m.MonoToDouble();
  const RaceTrackManager_TrackInterface& it = *m.GetInterface(1);
  ASSERT_EQ(it.raceLineNodeCount(), 2);
  EXPECT_TRUE(it.GetRaceLineNode(0)->reverse());
  EXPECT_EQ(it.GetRaceLineNode(0)->tValue(), 0.25f);
  EXPECT_FALSE(it.GetRaceLineNode(1)->reverse());
  EXPECT_EQ(it.GetRaceLineNode(1)->tValue(), 0.75f);
  EXPECT_EQ(it.GetRaceLineNode(1)->speed(), 80.0f);
  // Positions wait for RecalculateRaceLineNodes.
  ExpectNear(it.GetRaceLineNode(0)->position(), Vector3(0, 0, 10));
  // On the 8 m wide road, tValue 0.25 lies at (0.25 - 0.5) * 8 = -2. Until this call the node
  // still stands at the middle, where the single lane was.
  m.EditInterface(1)->RecalculateRaceLineNodes();
  ExpectNear(it.GetRaceLineNode(0)->position(), Vector3(-2, 0, 10));
}

// ---- Reversal ----

TEST(RaceTrackManagerReverse, ReversingKeepsTheRoadAndEveryLaneInPlaceAndRunsTheRingTheOtherWay) {
  // Both rings are built alike, and the second one is left alone as the reference, since reversing
  // works in place.
  RaceTrackManager m, before;
  for (RaceTrackManager* ring : {&m, &before}) {
    CircleRing(*ring, 24, 80.0f, {Lane(0.2f, true), Lane(0.6f), Lane(0.85f)}, 12.0f, 5.0f, 10.0f);
  }
  m.currentInterface(3);
  m.ReverseTrack();
  const int n = m.GetInterfaceCount();
  ASSERT_EQ(n, 24);
  // Interface 3 of 24 ends up at index 20, so the selection stays on the same piece of road and
  // not on the same number.
  EXPECT_EQ(m.currentInterface(), n - 1 - 3);
  for (int i = 0; i < n; ++i) {
    const RaceTrackManager_TrackInterface& now = *m.GetInterface(i);
    // Interface i of the reversed ring is compared with n - 1 - i of the other. It has made a half
    // turn about its up axis: look and right flip, up stays, and left and right walls trade
    // places. A lane at tValue 0.2 becomes 0.8, which is the same spot measured from the other
    // wall.
    const RaceTrackManager_TrackInterface& old = *before.GetInterface(n - 1 - i);
    EXPECT_EQ(now.position(), old.position());
    ExpectNear(now.look(), -old.look());
    ExpectNear(now.right(), -old.right());
    ExpectNear(now.up(), old.up());
    ExpectNear(now.leftWallNode(), old.rightWallNode());
    ExpectNear(now.rightWallNode(), old.leftWallNode());
    for (int k = 0; k < now.raceLineNodeCount(); ++k) {
      const RaceTrackManager_RaceLineNode& lane = *now.GetRaceLineNode(k);
      const RaceTrackManager_RaceLineNode& oldLane = *old.GetRaceLineNode(k);
      ExpectNear(lane.position(), oldLane.position());
      EXPECT_FLOAT_EQ(lane.tValue(), 1.0f - oldLane.tValue());
      EXPECT_NE(lane.reverse(), oldLane.reverse());
    }
  }
  // The old section j (old j - 1 to old j) is now section n - j, driven from old j to old j - 1.
  for (int j = 0; j < n; ++j) {
    // Section 0 starts at the last interface, so j = 0 is replaced by n before 1 is taken off,
    // which avoids index -1.
    const Vector3 a = before.GetInterface((j == 0 ? n : j) - 1)->GetRaceLineNode(1)->position();
    const Vector3 b = before.GetInterface(j)->GetRaceLineNode(1)->position();
    // The half metre lifts the point off the road surface, into the height range that a section
    // covers.
    Vector3 mid = (a + b) * 0.5f + Vector3::up * 0.5f;
    EXPECT_EQ(before.GetInterface(mid), j);
    // Old section 1 joins old interfaces 0 and 1, which are now 23 and 22, so it ends at 23 = 24 -
    // 1. The remainder turns 24 back into 0 for j = 0, the closing section, which keeps its
    // number.
    EXPECT_EQ(m.GetInterface(mid), (n - j) % n) << j;
  }
  // Driven in the new direction, the lane that was oncoming is now a forward lane on the right.
  EXPECT_EQ(m.GetClosestRaceLine(5, m.GetInterface(5)->GetRaceLineNode(0)->position(), false), 0);
}

// The second turn goes through floating-point rotations again, so positions and looks are compared
// with a tolerance. The reverse flag flips twice and must come back exactly.
TEST(RaceTrackManagerReverse, ReversingTwiceGivesTheRingBack) {
  RaceTrackManager m, before;
  for (RaceTrackManager* ring : {&m, &before}) CircleRing(*ring, 12, 50.0f, {Lane(0.3f), Lane(0.7f, true)}, 10.0f, 4.0f, 6.0f);
  m.ReverseTrack();
  m.ReverseTrack();
  for (int i = 0; i < m.GetInterfaceCount(); ++i) {
    ExpectNear(m.GetInterface(i)->look(), before.GetInterface(i)->look());
    ExpectNear(m.GetInterface(i)->GetRaceLineNode(1)->position(), before.GetInterface(i)->GetRaceLineNode(1)->position());
    EXPECT_EQ(m.GetInterface(i)->GetRaceLineNode(1)->reverse(), true);
  }
}

}  // namespace
}  // namespace game
