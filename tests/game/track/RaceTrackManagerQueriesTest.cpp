/*
 * Checks the questions that driving code asks of a finished ring: which section a position is in,
 * how far the walls are, where to steer, which lanes lie alongside and how speeds adapt to a car.
 * Section i runs from interface i - 1 to interface i, and section 0 closes the ring from the last
 * interface. A position lookup yields a section index or -1, and that index goes into the wall,
 * lane and steering queries. Positions are worked out by hand on straight rings and taken from
 * lane nodes on circles. A last group of steering tests edits rings between questions and compares
 * them with rings that were edited first.
 */
#include "game/track/RaceTrackManager.h"

#include "TrackRings.h"

#include <gtest/gtest.h>

#include <vector>

namespace game {
namespace {

using testing::AddInterface;
using testing::CircleRing;
using testing::Lane;
using testing::StraightRing;

// This copy sits in the unnamed namespace, so it does not clash with helpers of the same name in
// other test sources linked into the same program.
void ExpectNear(const Vector3& actual, const Vector3& expected, float tolerance = 1e-4f) {
  EXPECT_TRUE(Vector3::ApproxEqual(actual, expected, tolerance)) << actual << " vs " << expected;
}

// Interfaces at z = -20, -10, 0, 10, ... 300 with lane 0 at x = -2 and lane 1 at x = +2.
class StraightTwoLanes : public ::testing::Test {
 protected:
  // GoogleTest makes a new fixture object for each test, so each one starts with a freshly built
  // ring.
  void SetUp() override { StraightRing(track, -20.0f, 300.0f, 10.0f, {Lane(0.25f), Lane(0.75f)}); }
  // Turns a z on the grid into an interface index: z = 10 gives (10 + 20) / 10 = 3. The cast drops
  // fractions, so pass multiples of 10; z = 15 would also give 3.
  int At(float z) const { return static_cast<int>((z + 20.0f) / 10.0f); }
  RaceTrackManager track;
};

// ---- Sections ----

TEST_F(StraightTwoLanes, APointOnAnInterfacePlaneBelongsToTheSectionEndingThere) {
  // The plane at z = 10 belongs to the section that ends there, and one centimetre further the
  // next section begins. The closing section runs back along this same straight from z = 300 to z
  // = -20, yet these points must be given to the short forward sections.
  EXPECT_EQ(track.GetInterface(Vector3(1, 0, 10)), At(10));
  EXPECT_EQ(track.GetInterface(Vector3(1, 0, 10.01f)), At(20));
  EXPECT_EQ(track.GetInterface(Vector3(-3.9f, 0.5f, 5)), At(10));
}

TEST_F(StraightTwoLanes, ASectionLookedUpNearAHintIsTheOneTheWholeRingGives) {
  // Positions inside, on an interface's plane, off the road and above it; hints right, one behind,
  // far off and outside the ring.
  const Vector3 positions[] = {{1, 0, 5}, {1, 0, 10}, {-3.9f, 0.5f, 95}, {20, 0, 50}, {0, 5, 50}, {0, 0, 299}};
  // The hint may speed up the search but must not change the answer. At(290) is one behind for the
  // point at z = 299, -5 and 1000 lie outside the ring, and the points at x = 20 and y = 5 must
  // give -1 whatever hint comes with them.
  const int hints[] = {-5, 0, At(10), At(40), At(50), At(290), 1000};
  for (const Vector3& p : positions) {
    for (int hint : hints) EXPECT_EQ(track.GetInterfaceNear(p, hint), track.GetInterface(p)) << p << " hint " << hint;
  }
}

TEST_F(StraightTwoLanes, SectionsReachFromOneMetreBelowToThreeMetresAboveTheCentreLine) {
  struct Case {
    float y;
    bool inside;
  };
  // The centre line is at y = 0, so y can be read directly as the height above it. The values stay
  // clear of the limits themselves, -1 and 3, where rounding would decide.
  for (Case c : {Case{2.9f, true}, Case{3.5f, false}, Case{-0.9f, true}, Case{-1.1f, false}}) {
    int found = track.GetInterface(Vector3(0, c.y, 45));
    if (c.inside) {
      EXPECT_EQ(found, At(50)) << c.y;
    } else {
      EXPECT_EQ(found, -1) << c.y;  // and no other section claims it either
    }
  }
}

// Lanes at a quarter and three quarters stand at x = -2 and x = 2, so the road is 8 m wide with
// walls at x = -4 and x = 4. A tenth of a metre beyond either wall already gives -1, not the
// nearest section.
TEST_F(StraightTwoLanes, APointBeyondAWallIsInNoSection) {
  EXPECT_EQ(track.GetInterface(Vector3(4.1f, 0, 45)), -1);
  EXPECT_EQ(track.GetInterface(Vector3(-4.1f, 0, 45)), -1);
  EXPECT_EQ(track.GetInterface(Vector3(3.9f, 0, 45)), At(50));
}

// Both sections cover the same 10 m of road, one in each direction. The lookup answers 1, the
// section along the interfaces' look, while the queries by index still describe section 0 as
// running back towards -z.
TEST(RaceTrackManagerSections, OnARingOfTwoSectionZeroRunsFromInterfaceOneToInterfaceZero) {
  RaceTrackManager track;
  AddInterface(track, Vector3(0, 0, 0), {Lane(0.5f)});
  AddInterface(track, Vector3(0, 0, 10), {Lane(0.5f)});
  EXPECT_EQ(track.GetInterface(Vector3(0, 0, 5)), 1);
  RaceTrackManager_TrackData td;
  track.GetTrackData(0, Vector3(0, 0, 5), td, Vector3(0, 0, 5), Quaternion::identity);
  ExpectNear(td.Direction, Vector3(0, 0, -1));
  ExpectNear(track.GetTrackSectionRotation(0) * Vector3::forward, Vector3(0, 0, -1));
  ExpectNear(track.GetTrackSectionRotation(1) * Vector3::forward, Vector3(0, 0, 1));
}

// Target 0 needs the last interface as its start, and target -1 must mean the last section.
// Callers can therefore step back from 0 without wrapping the index themselves.
TEST(RaceTrackManagerSections, SectionRotationWrapsNegativeTargets) {
  RaceTrackManager track;
  CircleRing(track, 12, 50.0f, {Lane(0.5f)});
  const int n = track.GetInterfaceCount();
  Vector3 expected = (track.GetInterface(0)->position() - track.GetInterface(n - 1)->position()).normalized();
  ExpectNear(track.GetTrackSectionRotation(0) * Vector3::forward, expected);
  EXPECT_TRUE(Quaternion::ApproxEqual(track.GetTrackSectionRotation(-1), track.GetTrackSectionRotation(n - 1)));
}

TEST(RaceTrackManagerSections, LaneNodesAndLaneMidpointsOfASlopedBankedRingLieInTheirSections) {
  RaceTrackManager track;
  CircleRing(track, 24, 80.0f, {Lane(0.2f), Lane(0.5f), Lane(0.8f)}, 12.0f, 5.0f, 12.0f);
  const int n = track.GetInterfaceCount();
  for (int i = 0; i < n; ++i) {
    const RaceTrackManager_TrackInterface& here = *track.GetInterface(i);
    // Replacing 0 by n before subtracting gives the last interface as the one behind interface 0,
    // without a negative index.
    const RaceTrackManager_TrackInterface& behind = *track.GetInterface((i == 0 ? n : i) - 1);
    for (int k = 0; k < here.raceLineNodeCount(); ++k) {
      // A node sits on the boundary of sections i and i + 1: one of the two, never neither.
      int atNode = track.GetInterface(here.GetRaceLineNode(k)->position() + Vector3::up * 0.5f);
      EXPECT_TRUE(atNode == i || atNode == (i + 1) % n) << i << " " << k << " " << atNode;
      // Halfway between two nodes the point is well away from both interface planes, so here the
      // answer has to be exactly i, unlike at the nodes themselves.
      Vector3 mid = (here.GetRaceLineNode(k)->position() + behind.GetRaceLineNode(k)->position()) * 0.5f;
      EXPECT_EQ(track.GetInterface(mid + Vector3::up * 0.5f), i) << i << " " << k;
    }
  }
}

// ---- Lookups by index ----

TEST_F(StraightTwoLanes, IndexLookupsOutsideTheListAreEmpty) {
  // GetInterface has two overloads: an index gives a pointer, a position gives an index. The -1 of
  // a failed position lookup can thus be passed on as an index and comes back as a null pointer,
  // which the caller must check.
  EXPECT_EQ(track.GetInterface(-1), nullptr);
  EXPECT_EQ(track.GetInterface(track.GetInterfaceCount()), nullptr);
  const RaceTrackManager_TrackInterface& it = *track.GetInterface(0);
  EXPECT_EQ(it.GetRaceLineNode(it.raceLineNodeCount()), nullptr);
  EXPECT_EQ(it.GetRaceLineNode(-1), nullptr);
}

TEST_F(StraightTwoLanes, MatchingNodeOfALaneBeyondTheLastIsTheLast) {
  // GetRaceLineNode answers null for a lane that does not exist, whereas the matching lookup falls
  // back to the last lane. This is how a lane continues where the road narrows: with two lanes,
  // lane 3 goes on as lane 1.
  const RaceTrackManager_TrackInterface& it = *track.GetInterface(0);
  EXPECT_EQ(it.GetMatchingRaceLineNode(3), it.GetRaceLineNode(1));
  EXPECT_EQ(it.GetMatchingRaceLineNodeIndex(3), 1);
  EXPECT_EQ(it.GetMatchingRaceLineNodeIndex(0), 0);
}

TEST(RaceTrackManagerColours, LaneColoursAreBlueRedGreenYellowMagenta) {
  RaceTrackManager track;
  // The five colours cover the five lanes that an interface can hold.
  const Color expected[] = {Color::blue, Color::red, Color::green, Color::yellow, Color::magenta};
  for (int i = 0; i < 5; ++i) EXPECT_EQ(track.GetRaceLineNodeColor(i), expected[i]) << i;
}

// ---- Wall data ----

TEST_F(StraightTwoLanes, WallDataOfACarFacingForward) {
  // At x = 1 between walls at -4 and 4, the car has 5 m to its left and 3 m to its right. The
  // normals point into the road. The result is false because the car faces along the section.
  Vector3 car(1, 0, 5);
  RaceTrackManager_TrackData td;
  EXPECT_FALSE(track.GetTrackData(At(10), car, td, car, Quaternion::identity));
  EXPECT_FLOAT_EQ(td.LeftWallDistance, 5.0f);
  EXPECT_FLOAT_EQ(td.RightWallDistance, 3.0f);
  ExpectNear(td.Direction, Vector3(0, 0, 1));
  ExpectNear(td.LeftWallPlane.normal, Vector3(1, 0, 0));
  ExpectNear(td.RightWallPlane.normal, Vector3(-1, 0, 0));
  // The wall planes' own sign rule: dot(normal, x) - distance is the distance from the wall.
  EXPECT_FLOAT_EQ(Vector3::Dot(td.LeftWallPlane.normal, car) - td.LeftWallPlane.distance, td.LeftWallDistance);
  // With the normal (-1, 0, 0), the dot product is -1 and the plane distance is -4, so -1 - (-4) =
  // 3. Code that adds the distance instead of subtracting it would get -5.
  EXPECT_FLOAT_EQ(Vector3::Dot(td.RightWallPlane.normal, car) - td.RightWallPlane.distance, td.RightWallDistance);
}

TEST_F(StraightTwoLanes, ACarFacingBackwardsGetsItsWallsSwappedAndTheDirectionReversed) {
  Vector3 car(1, 0, 5);
  Quaternion backwards = Quaternion::AngleAxis(180.0f, Vector3::up);
  RaceTrackManager_TrackData td;
  // Left and right follow the viewer, not the road. Turned around, the wall at x = 4 is on the
  // left, so the 3 m, the normal and the plane move over to the left side together.
  EXPECT_TRUE(track.GetTrackData(At(10), car, td, car, backwards));
  EXPECT_FLOAT_EQ(td.LeftWallDistance, 3.0f);
  EXPECT_FLOAT_EQ(td.RightWallDistance, 5.0f);
  ExpectNear(td.Direction, Vector3(0, 0, -1));
  ExpectNear(td.LeftWallPlane.normal, Vector3(-1, 0, 0));
  EXPECT_FLOAT_EQ(Vector3::Dot(td.LeftWallPlane.normal, car) - td.LeftWallPlane.distance, td.LeftWallDistance);
}

TEST_F(StraightTwoLanes, TheReferenceFrameDecidesTheFacingNotTheCar) {
  // A car facing forward but judged from a reference turned around (a camera looking back).
  Vector3 car(1, 0, 5);
  RaceTrackManager_TrackData td;
  // The section and the car's position are the same in both calls; only the last argument, the
  // reference rotation, differs. 170 degrees counts as backwards and 10 degrees as forwards.
  EXPECT_TRUE(track.GetTrackData(At(10), car, td, Vector3(0, 0, 20), Quaternion::AngleAxis(170.0f, Vector3::up)));
  EXPECT_FALSE(track.GetTrackData(At(10), car, td, Vector3(0, 0, 20), Quaternion::AngleAxis(10.0f, Vector3::up)));
}

// ---- Steering target ----

struct SteeringCase {
  // Share of the change from the previous lane to the current one: 0 is still on the previous
  // lane, 1 is fully on the new one.
  float progress;
  Vector3 expected;
};

// The car at z = 3 looks 20 m ahead, hence z = 23. Full progress puts the target on lane 1 at x =
// 2, and half progress midway between the lanes at x = 0. The merge flag starts as true, so the
// call has to clear it, while the distance keeps its -1 when there is no merge to report.
TEST_F(StraightTwoLanes, SteeringTargetOfTheWorkedExample) {
  for (SteeringCase c : {SteeringCase{1.0f, Vector3(2, 0, 23)}, SteeringCase{0.5f, Vector3(0, 0, 23)}}) {
    bool merge = true;
    float mergeDistance = -1.0f;
    Vector3 target = track.GetRoadAheadDirection(At(10), 1, 0, c.progress, Vector3(1, 0, 3), 20.0f, merge,
                                                 mergeDistance, 150.0f);
    ExpectNear(target, c.expected);
    EXPECT_FALSE(merge);
    EXPECT_EQ(mergeDistance, -1.0f);
  }
}

TEST_F(StraightTwoLanes, WithNoLookAheadTheTargetIsTheCarOnTheBlendedLaneLine) {
  bool merge = false;
  float mergeDistance = 0.0f;
  // Progress 0.25 gives x = -2 + 0.25 * 4 = -1, and the car's own x of 1 has no influence on it. A
  // progress of 7 is held at 1 and does not shoot past lane 1.
  for (SteeringCase c : {SteeringCase{0.25f, Vector3(-1, 0, 3)}, SteeringCase{1.0f, Vector3(2, 0, 3)},
                         SteeringCase{0.0f, Vector3(-2, 0, 3)}, SteeringCase{7.0f, Vector3(2, 0, 3)}}) {
    ExpectNear(track.GetRoadAheadDirection(At(10), 1, 0, c.progress, Vector3(1, 0, 3), 0.0f, merge, mergeDistance,
                                           150.0f),
               c.expected);
  }
}

// The car is changing from lane 2 to lane 0, but lane 2 has no node of its own at the target
// interface. Blending would pull the target towards x = -3 as progress grows; instead it stays at
// x = 3, 2 m ahead of z = 3, for all three values.
TEST(RaceTrackManagerSteering, ALaneEndingAtTheTargetInterfaceIsFollowedWhateverTheProgress) {
  RaceTrackManager track;
  // Three lanes (x = -3, 0, 3) narrowing to two (x = -3, 3) at z = 10: lane 2 continues as node 1.
  AddInterface(track, Vector3(0, 0, 0), {Lane(0.0f), Lane(0.5f), Lane(1.0f)}, 6.0f);
  AddInterface(track, Vector3(0, 0, 10), {Lane(0.0f), Lane(1.0f)}, 6.0f);
  for (float z = 20; z <= 200; z += 10) AddInterface(track, Vector3(0, 0, z), {Lane(0.0f), Lane(1.0f)}, 6.0f);
  bool merge = false;
  float mergeDistance = 0.0f;
  for (float progress : {0.0f, 0.5f, 1.0f}) {
    ExpectNear(track.GetRoadAheadDirection(1, 0, 2, progress, Vector3(0, 0, 3), 2.0f, merge, mergeDistance, 150.0f),
               Vector3(3, 0, 5));
    EXPECT_TRUE(merge);  // the merge is in the car's own section
    EXPECT_EQ(mergeDistance, 0.0f);
  }
}

TEST(RaceTrackManagerSteering, ALaneDropWithinTheMergeDistanceIsReportedWithTheDistanceToIt) {
  struct Case {
    float dropAt;  // first one-lane interface
    bool expectMerge;
    float expectDistance;
  };
  // The merge counts from the last interface that still has both lanes, one step before the drop:
  // for a drop at 30 that is z = 20, and 20 - 3 = 17. For 210 it is 200 - 3 = 197, beyond the
  // limit of 150, so nothing is reported and the distance keeps its -5.
  for (Case c : {Case{30.0f, true, 17.0f}, Case{150.0f, true, 137.0f}, Case{210.0f, false, -5.0f}}) {
    RaceTrackManager track;
    for (float z = -20; z <= 400; z += 10) {
      if (z < c.dropAt) {
        AddInterface(track, Vector3(0, 0, z), {Lane(0.25f), Lane(0.75f)});
      } else {
        AddInterface(track, Vector3(0, 0, z), {Lane(0.75f)});
      }
    }
    // Starts as the opposite of the expected answer, so a call that leaves the flag alone fails
    // the test.
    bool merge = !c.expectMerge;
    float mergeDistance = -5.0f;
    track.GetRoadAheadDirection(3, 1, 1, 1.0f, Vector3(2, 0, 3), 20.0f, merge, mergeDistance, 150.0f);
    EXPECT_EQ(merge, c.expectMerge) << c.dropAt;
    EXPECT_NEAR(mergeDistance, c.expectDistance, 1e-4f) << c.dropAt;
  }
}

class CircleTrack : public ::testing::Test {
 protected:
  // Twelve interfaces closed into a circle, so the section from the last to the first is an
  // ordinary piece of road here and not the long way back of the straight rings.
  void SetUp() override { CircleRing(track, 12, 60.0f, {Lane(0.3f), Lane(0.7f)}); }
  Vector3 Node(int i, int k) const { return track.GetInterface(i)->GetRaceLineNode(k)->position(); }
  RaceTrackManager track;
};

TEST_F(CircleTrack, TheWalkWrapsFromTheLastInterfaceToTheFirstDrivingForward) {
  const int n = track.GetInterfaceCount();
  bool merge = false;
  float mergeDistance = 0.0f;
  // The lane runs in straight pieces between nodes, so its length is the distance between nodes
  // and not the arc. The look-ahead uses up this piece and leaves 5 m for the section from the
  // last interface to the first.
  float piece = Vector3::Distance(Node(n - 1, 1), Node(n - 2, 1));
  Vector3 target =
      track.GetRoadAheadDirection(n - 1, 1, 1, 1.0f, Node(n - 2, 1), piece + 5.0f, merge, mergeDistance, 150.0f);
  ExpectNear(target, Node(n - 1, 1) + (Node(0, 1) - Node(n - 1, 1)).normalized() * 5.0f);
}

TEST_F(CircleTrack, TheWalkWrapsFromTheFirstInterfaceToTheLastInReverse) {
  const int n = track.GetInterfaceCount();
  bool merge = false;
  float mergeDistance = 0.0f;
  float piece = Vector3::Distance(Node(0, 0), Node(1, 0));
  // In reverse the target is the interface with the lower index, here 0, and the car starts at
  // node 1 behind it. The next node must then be the last one, n - 1, where a plain step down
  // would give -1.
  Vector3 target =
      track.GetRoadAheadDirection(0, 0, 0, 1.0f, Node(1, 0), piece + 5.0f, merge, mergeDistance, 150.0f, true);
  ExpectNear(target, Node(0, 0) + (Node(n - 1, 0) - Node(0, 0)).normalized() * 5.0f);
}

TEST(RaceTrackManagerSteering, ARingWithoutLengthEndsTheWalkInsteadOfHanging) {
  RaceTrackManager track;
  // Both interfaces stand at the same point, so no step of the walk uses up any of the 20 m. The
  // walk needs its own way out for this case and answers with the shared point.
  AddInterface(track, Vector3(0, 0, 0), {Lane(0.5f)});
  AddInterface(track, Vector3(0, 0, 0), {Lane(0.5f)});
  bool merge = false;
  float mergeDistance = 0.0f;
  Vector3 target = track.GetRoadAheadDirection(1, 0, 0, 1.0f, Vector3(1, 0, 1), 20.0f, merge, mergeDistance, 150.0f);
  ExpectNear(target, Vector3(0, 0, 0));
}

TEST(RaceTrackManagerSteering, AMergeAcrossAHairpinCountsAlongTheLaneNotInAStraightLine) {
  // A circle of radius 30 with one lane at its middle line: interfaces 13 on lose the second lane, so
  // the merge is at interface 12, straight across from interface 0 (60 m) but 12 pieces along the lane.
  RaceTrackManager track;
  CircleRing(track, 24, 30.0f, {Lane(0.5f), Lane(0.8f)});
  // Lane 0, which the car drives on, goes on around the circle. The merge is reported because the
  // number of lanes falls ahead, not because the car's own lane ends.
  for (int i = 13; i < 24; ++i) track.EditInterface(i)->DeleteRaceLineNode(1);
  const Vector3 car = track.GetInterface(0)->GetRaceLineNode(0)->position();
  const float piece = Vector3::Distance(car, track.GetInterface(1)->GetRaceLineNode(0)->position());
  struct Case {
    float mergeDistance;
    bool expectMerge;
  };
  // A piece is 2 * 30 * sin(7.5 degrees), about 7.83 m, so twelve of them make about 94 m. A limit
  // of 80 lies between the 60 m straight across and those 94 m, so it tells the two ways of
  // measuring apart; 150 covers both.
  for (Case c : {Case{80.0f, false}, Case{150.0f, true}}) {
    bool merge = !c.expectMerge;
    float mergeDistance = -1.0f;
    track.GetRoadAheadDirection(1, 0, 0, 1.0f, car, 20.0f, merge, mergeDistance, c.mergeDistance);
    EXPECT_EQ(merge, c.expectMerge) << c.mergeDistance;
    if (c.expectMerge) {
      EXPECT_NEAR(mergeDistance, 12.0f * piece, 1e-3f);
    }
  }
}

// What the steering walk answers must follow every edit of the ring made after it was first asked,
// exactly as on a ring that had the edit before any question.
class SteeringAfterEdits : public ::testing::Test {
 protected:
  // Two lanes from z = -20 to 290 and one lane from z = 300 to 400: the only merge is out of the
  // merge distance of the cars asked about (and met in reverse across the closing section).
  static void Build(RaceTrackManager& track) {
    // The ring gets 43 interfaces. The drop is at z = 290, 287 m ahead of a car at z = 3, which is
    // beyond the 150 m limit. An edit that brings a merge closer therefore changes the answers
    // visibly.
    for (float z = -20; z <= 400; z += 10) {
      if (z < 300) {
        AddInterface(track, Vector3(0, 0, z), {Lane(0.25f), Lane(0.75f)});
      } else {
        AddInterface(track, Vector3(0, 0, z), {Lane(0.75f)});
      }
    }
  }
  // Static, so that the edits below can call it from lambdas without a capture. It holds for the
  // ring as built; once interfaces are inserted, the indices behind them shift.
  static int At(float z) { return static_cast<int>((z + 20.0f) / 10.0f); }

  // Flag and distance start with fixed values, so a distance that the call leaves alone compares
  // equal between the two rings.
  struct Answer {
    Vector3 point;
    bool merge = false;
    float mergeDistance = -1.0f;
  };
  static std::vector<Answer> Ask(const RaceTrackManager& track) {
    struct Car {
      int target, lane, previousLane;
      Vector3 position;
      float lookAhead;
      bool reverse;
    };
    // The last car drives back from near the end of the ring, on the part of it that grows when
    // interfaces are inserted.
    const int last = track.GetInterfaceCount() - 1;
    std::vector<Answer> answers;
    // The cars cover both lanes, a lane change in progress and both directions. The one going back
    // from z = 103 reaches interface 0 after 123 m, and there the closing section leads to a
    // single lane, so it does meet a merge within 150 m.
    for (Car car : {Car{At(10), 1, 1, Vector3(2, 0, 3), 25.0f, false}, Car{At(10), 0, 0, Vector3(-2, 0, 3), 25.0f, false},
                    Car{At(40), 0, 1, Vector3(1, 0, 35), 25.0f, false},
                    Car{At(100), 0, 0, Vector3(-2, 0, 103), 25.0f, true},
                    Car{last - 1, 0, 0, Vector3(2, 0, 397), 3.0f, true}}) {
      Answer a;
      a.point = track.GetRoadAheadDirection(car.target, car.lane, car.previousLane, 0.5f, car.position, car.lookAhead,
                                            a.merge, a.mergeDistance, 150.0f, car.reverse);
      answers.push_back(a);
    }
    return answers;
  }

  struct Edit {
    const char* name;
    // A plain function pointer, so an edit can only be a lambda without captures and must find
    // what it needs through the ring it is given.
    void (*apply)(RaceTrackManager&);
  };
};

TEST_F(SteeringAfterEdits, AnswersAreThoseOfARingEditedBeforeAnyQuestion) {
  const Edit edits[] = {
      {"lane dropped from z = 100",
       [](RaceTrackManager& t) {
         // Deleting lane 0 turns the former lane 1 into lane 0. The cars at z = 3 now have a merge
         // at z = 90, 87 m ahead, where before there was none within their limit.
         for (float z = 100; z < 300; z += 10) t.EditInterface(At(z))->DeleteRaceLineNode(0);
       }},
      {"third lane from z = 60 to 80",
       [](RaceTrackManager& t) {
         // The interface is its own parent here. It has no lane 2 to copy, so the third lane
         // becomes a copy of its last one, and the step back to two lanes after z = 80 is a new
         // merge.
         for (float z = 60; z <= 80; z += 10) t.EditInterface(At(z))->AddRaceLineNode(t.EditInterface(At(z)));
       }},
      {"one-lane interface copied over z = 120",
       [](RaceTrackManager& t) {
         // Its own place, with the lanes of the first one-lane interface.
         RaceTrackManager_TrackInterface& it = *t.EditInterface(At(120));
         // The place must be read before the assignment, which overwrites the whole interface,
         // including its position.
         const Vector3 place = it.position();
         it = *t.EditInterface(At(300));
         it.SetPosition(place, 1u);
       }},
      {"the one-lane stretch moved to z = 150 (ring rebuilt)",
       [](RaceTrackManager& t) {
         // The rebuilt ring again has 43 interfaces, so their number does not tell that anything
         // changed; the lanes between z = 150 and 290 do.
         t.Reset();
         for (float z = -20; z <= 400; z += 10) {
           AddInterface(t, Vector3(0, 0, z), z < 150 ? std::vector{Lane(0.25f), Lane(0.75f)} : std::vector{Lane(0.75f)});
         }
       }},
      {"lane node moved across the road at z = 30",
       [](RaceTrackManager& t) { t.EditInterface(At(30))->RecalculateRaceLineNode(1, 0.9f); }},
      {"lane nodes at z = 20 and 40 placed by hand",
       [](RaceTrackManager& t) {
         // Both nodes also move along z, to 22 and 38, so the lengths of the lane pieces change as
         // well as their direction.
         t.EditInterface(At(20))->GetRaceLineNode(1)->position(Vector3(3, 0, 22));
         t.EditInterface(At(40))->GetRaceLineNode(0)->position(Vector3(-1, 0, 38));
       }},
      {"lane node at z = 20 copied over lane 1 there",
       [](RaceTrackManager& t) {
         // The change is made by assigning one node to another through pointers, without a setter
         // on the node, the interface or the manager. The next answer has to reflect even that.
         RaceTrackManager_TrackInterface& it = *t.EditInterface(At(20));
         *it.GetRaceLineNode(1) = *it.GetRaceLineNode(0);
       }},
      {"interface at z = 30 moved sideways", [](RaceTrackManager& t) { t.EditInterface(At(30))->SetPosition(Vector3(1.5f, 0, 31), 1u); }},
      {"interfaces inserted before z = 50",
       [](RaceTrackManager& t) {
         // Index 7 is selected anew in each round, and by then it holds the interface inserted
         // last. The new ones therefore land at z = 45, 42.5 and 41.25, each halfway between z =
         // 40 and the one before it.
         for (int k = 0; k < 3; ++k) {
           t.currentInterface(At(50));
           t.CreateNewInterface();
         }
       }},
  };
  for (const Edit& edit : edits) {
    RaceTrackManager fresh;
    Build(fresh);
    edit.apply(fresh);
    std::vector<Answer> expected = Ask(fresh);
    // Asked right before its edit, with nothing else changed in between.
    RaceTrackManager asked;
    Build(asked);
    // The answers are dropped. The call matters because the ring has then been asked once before
    // it is edited, which is the situation under test.
    Ask(asked);
    edit.apply(asked);
    std::vector<Answer> actual = Ask(asked);
    for (size_t i = 0; i < expected.size(); ++i) {
      // Compared exactly, without a tolerance: the same ring must lead to the same arithmetic
      // whether or not it was asked before.
      EXPECT_EQ(actual[i].point, expected[i].point) << edit.name << ", car " << i;
      EXPECT_EQ(actual[i].merge, expected[i].merge) << edit.name << ", car " << i;
      EXPECT_EQ(actual[i].mergeDistance, expected[i].mergeDistance) << edit.name << ", car " << i;
    }
  }
}

// ---- Lane neighbours and the closest lane ----

TEST(RaceTrackManagerLanes, NeighboursOnlyCountLanesOfTheAskedDirection) {
  // Lane 0 is oncoming and lane 1 is not, so from either lane the neighbour exists only when its
  // own direction is asked for. A car that wants to overtake through oncoming traffic has to ask
  // with true.
  RaceTrackManager track;
  AddInterface(track, Vector3(0, 0, 0), {Lane(0.25f, true), Lane(0.75f)});
  AddInterface(track, Vector3(0, 0, 10), {Lane(0.25f, true), Lane(0.75f)});
  EXPECT_EQ(track.GetNextLeftRaceLineNode(1, 1, false), -1);
  EXPECT_EQ(track.GetNextLeftRaceLineNode(1, 1, true), 0);
  EXPECT_EQ(track.GetNextRightRaceLineNode(1, 0, true), -1);
  EXPECT_EQ(track.GetNextRightRaceLineNode(1, 0, false), 1);
}

TEST(RaceTrackManagerLanes, NeighboursAreDecidedByPlaceAcrossTheRoadWithTiesToTheScanOrder) {
  RaceTrackManager track;
  // Index order differs from the order across the road; lanes 0 and 3 share a place.
  AddInterface(track, Vector3(0, 0, 0), {Lane(0.8f), Lane(0.5f), Lane(0.2f), Lane(0.8f), Lane(0.2f)});
  AddInterface(track, Vector3(0, 0, 10), {Lane(0.8f), Lane(0.5f), Lane(0.2f), Lane(0.8f), Lane(0.2f)});
  // Lanes 0 and 3 both lie at 0.8, and lanes 2 and 4 both at 0.2, so each side of lane 1 has a
  // tie. The index that wins differs by side, and a change of scan order would show here.
  EXPECT_EQ(track.GetNextRightRaceLineNode(1, 1), 0);  // lower index of the tie
  EXPECT_EQ(track.GetNextLeftRaceLineNode(1, 1), 4);   // higher index of the tie
  EXPECT_EQ(track.GetNextRightRaceLineNode(1, 2), 1);  // nearest to the right, not the next index
  // Lane 3 shares lane 0's place and is not to the right of it, so a lane at the same spot does
  // not count as a neighbour.
  EXPECT_EQ(track.GetNextRightRaceLineNode(1, 0), -1);
  // A lane beyond this interface's lanes is its last lane, as everywhere on the ring.
  EXPECT_EQ(track.GetNextRightRaceLineNode(1, 7), 1);
}

// With one lane there is nothing to choose, so the direction is not looked at. With several lanes
// it is: the next test gets -1 when none of them runs the asked way.
TEST(RaceTrackManagerLanes, ClosestLaneOnASingleLaneInterfaceIsZeroWhateverTheDirection) {
  RaceTrackManager track;
  AddInterface(track, Vector3(0, 0, 0), {Lane(0.5f, true)});
  AddInterface(track, Vector3(0, 0, 10), {Lane(0.5f, true)});
  EXPECT_EQ(track.GetClosestRaceLine(1, Vector3(3, 0, 5), false), 0);
  EXPECT_EQ(track.GetClosestRaceLine(1, Vector3(3, 0, 5), true), 0);
}

TEST(RaceTrackManagerLanes, ClosestLaneAmongLanesOfTheAskedDirection) {
  RaceTrackManager track;
  AddInterface(track, Vector3(0, 0, 0), {Lane(0.25f, true), Lane(0.75f, true)});
  AddInterface(track, Vector3(0, 0, 10), {Lane(0.25f, true), Lane(0.75f, true)});
  EXPECT_EQ(track.GetClosestRaceLine(1, Vector3(2, 0, 5), false), -1);
  EXPECT_EQ(track.GetClosestRaceLine(1, Vector3(2, 0, 5), true), 1);
  // At x = 0 the lanes at x = -2 and x = 2 are equally far, so a later lane has to be strictly
  // closer to replace an earlier one.
  EXPECT_EQ(track.GetClosestRaceLine(1, Vector3(0, 0, 5), true), 0);  // equally far: the lower index
  // The whole lane line counts, also far beyond the section.
  EXPECT_EQ(track.GetClosestRaceLine(1, Vector3(1.5f, 0, 500), true), 1);
}

TEST(RaceTrackManagerLanes, ClosestLaneUsesTheMatchingNodeBehind) {
  RaceTrackManager track;
  // One lane at x = 0 behind, two lanes at x = -2 and x = 2 ahead: lane 1 runs from (0,0,0) to (2,0,10).
  AddInterface(track, Vector3(0, 0, 0), {Lane(0.5f)});
  AddInterface(track, Vector3(0, 0, 10), {Lane(0.25f), Lane(0.75f)});
  // (1.2, 0, 5) is 0.2 off lane 1's slanted line, but 3.2 off the straight line x = 2.
  EXPECT_EQ(track.GetClosestRaceLine(1, Vector3(1.2f, 0, 6), false), 1);
  // At z = 6 the slanted lines lie at x = -1.2 and x = 1.2, so this point is about 0.3 m from lane
  // 0 and about 2 m from lane 1.
  EXPECT_EQ(track.GetClosestRaceLine(1, Vector3(-0.9f, 0, 6), false), 0);
}

// The ring has sections 0 and 1, so -1 and 2 lie just outside on either side. Since a position off
// the road gives section -1, its result can go straight into these queries, which then answer -1
// as well.
TEST(RaceTrackManagerLanes, LaneQueriesOfAnInvalidSectionAnswerNoLane) {
  RaceTrackManager track;
  AddInterface(track, Vector3(0, 0, 0), {Lane(0.25f), Lane(0.75f)});
  AddInterface(track, Vector3(0, 0, 10), {Lane(0.25f), Lane(0.75f)});
  EXPECT_EQ(track.GetClosestRaceLine(-1, Vector3(0, 0, 5)), -1);
  EXPECT_EQ(track.GetNextRightRaceLineNode(-1, 0), -1);
  EXPECT_EQ(track.GetNextLeftRaceLineNode(2, 1), -1);
}

// ---- Speed adaptation ----

TEST(RaceTrackManagerSpeeds, AdaptToCarScalesOnlySpeedsAboveTheMinimum) {
  struct Case {
    float performance, before, after;
  };
  // At 150 the speed moves by the whole performance value, to 170 for 20 and to 130 for -20. At 50
  // and below it stays as it is, and a performance of 0 changes nothing.
  for (Case c : {Case{20, 150, 170}, Case{20, 50, 50}, Case{20, 40, 40}, Case{-20, 150, 130}, Case{0, 120, 120}}) {
    RaceTrackManager track;
    AddInterface(track, Vector3(0, 0, 0), {TrackStationLane{0.5f, false, c.before}});
    track.AdaptToCar(c.performance);
    EXPECT_FLOAT_EQ(track.GetInterface(0)->GetRaceLineNode(0)->speed(), c.after) << c.performance << " " << c.before;
  }
}

}  // namespace
}  // namespace game
