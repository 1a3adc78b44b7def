/*
 * Measures a ring of interfaces and tests it against the rules that the stored track data must
 * keep, without changing the track. Both functions use one numbering: section i runs from the
 * interface behind, which is i - 1 or the last one when i is 0, up to interface i. The summary
 * gathers totals and ranges in one pass. The check first measures the sections to learn their
 * usual length, then tests each interface by itself and as the end of its section.
 */
#include "game/track/TrackInspection.h"

#include "engine/math/Mathf.h"
#include "game/track/GI_Math.h"
#include "game/track/RaceTrackManager.h"

#include <fmt/format.h>

#include <algorithm>
#include <cmath>

namespace game {

namespace {

// Axes have unit length, so their tolerance is a plain fraction, while positions are in metres and
// may be a millimetre out.
constexpr float kAxisTolerance = 1e-4f;
constexpr float kPositionTolerance = 1e-3f;

bool Near(const Vector3& a, const Vector3& b, float tolerance) { return Vector3::ApproxEqual(a, b, tolerance); }

}  // namespace

TrackSummary SummariseTrack(const RaceTrackManager& track) {
  TrackSummary s;
  const int n = track.GetInterfaceCount();
  s.interfaceCount = n;
  bool first = true;
  for (int i = 0; i < n; ++i) {
    const RaceTrackManager_TrackInterface& it = *track.GetInterface(i);
    // For i = 0 this picks n - 1, which closes the ring, so with 4 interfaces the first distance
    // added is from 3 to 0.
    const RaceTrackManager_TrackInterface& behind = *track.GetInterface((i == 0 ? n : i) - 1);
    s.ringLength += Vector3::Distance(it.position(), behind.position());
    s.interfacesByLaneCount[it.raceLineNodeCount()] += 1;
    if (i == 0) {
      s.minWidth = s.maxWidth = it.width();
      s.minHeight = s.maxHeight = it.position().y;
    }
    s.minWidth = std::min(s.minWidth, it.width());
    s.maxWidth = std::max(s.maxWidth, it.width());
    s.minHeight = std::min(s.minHeight, it.position().y);
    s.maxHeight = std::max(s.maxHeight, it.position().y);
    for (int k = 0; k < it.raceLineNodeCount(); ++k) {
      float speed = it.GetRaceLineNode(k)->speed();
      // The first lane found seeds both ends of the range, since a minimum left at its default of
      // 0 would never rise to a real speed. The flag is separate from i == 0 because interface 0
      // could hold no lanes.
      if (first) s.minSpeed = s.maxSpeed = speed;
      first = false;
      s.minSpeed = std::min(s.minSpeed, speed);
      s.maxSpeed = std::max(s.maxSpeed, speed);
      if (it.GetRaceLineNode(k)->reverse()) ++s.oncomingLanes;
    }
  }
  return s;
}

// Problems are gathered rather than stopping at the first, so one call can list several. An
// interface with an impossible lane count, or a section with almost no length, skips only its own
// remaining tests.
std::vector<std::string> BrokenTrackInvariants(const RaceTrackManager& track) {
  std::vector<std::string> broken;
  const int n = track.GetInterfaceCount();
  if (n < 3) {
    broken.push_back(fmt::format("the ring has {} interfaces; a track needs at least 3", n));
    // A ring of one or two interfaces is still examined, but an empty one must stop here because
    // the median below would read from an empty list.
    if (n == 0) return broken;
  }
  std::vector<float> lengths;
  for (int i = 0; i < n; ++i) {
    lengths.push_back(Vector3::Distance(track.GetInterface(i)->position(), track.GetInterface((i == 0 ? n : i) - 1)->position()));
  }
  std::vector<float> sorted = lengths;
  std::sort(sorted.begin(), sorted.end());
  // The median is used because one overlong closing section hardly moves it. Lengths of 9, 10, 10
  // and 42 give 10, so the limit further down is 3 * 10 + 1 = 31 and the 42 is reported.
  const float median = sorted[sorted.size() / 2];

  bool anyForward = false;
  for (int i = 0; i < n; ++i) {
    const RaceTrackManager_TrackInterface& it = *track.GetInterface(i);
    const RaceTrackManager_TrackInterface& behind = *track.GetInterface((i == 0 ? n : i) - 1);
    auto report = [&](const std::string& what) { broken.push_back(fmt::format("interface {}: {}", i, what)); };

    const int count = it.raceLineNodeCount();
    // The tests below read lanes by index, so a count outside the range must leave before them.
    if (count < 1 || count > RaceTrackManager_TrackInterface::MaxRaceLineNodes) {
      report(fmt::format("holds {} lanes; an interface holds 1 to 5", count));
      continue;
    }
    const Quaternion& q = it.rotation();
    if (std::fabs(std::sqrt(Quaternion::Dot(q, q)) - 1.0f) > kAxisTolerance) report("its rotation is not a unit quaternion");
    Vector3 right, up, look;
    GI_Math::LocalAxisFromQuaternion(q, right, up, look);
    if (!Near(right, it.right(), kAxisTolerance) || !Near(up, it.up(), kAxisTolerance) || !Near(look, it.look(), kAxisTolerance)) {
      report("its look, right and up axes are not the axes of its rotation");
    }
    // Written as a negated comparison so that NaN, which fails every ordering test, is reported
    // too. The radius, t and speed tests below do the same.
    if (!(it.width() > 0.0f)) report(fmt::format("its width {} is not above 0", it.width()));
    if (!Near(it.leftWallNode(), it.position() - it.right() * (it.width() * 0.5f), kPositionTolerance) ||
        !Near(it.rightWallNode(), it.position() + it.right() * (it.width() * 0.5f), kPositionTolerance)) {
      report("its wall nodes are not half its width either side of its position");
    }
    if (!(it.radius() >= 0.0f)) report(fmt::format("its blend radius {} is negative", it.radius()));
    for (int k = 0; k < count; ++k) {
      const RaceTrackManager_RaceLineNode& node = *it.GetRaceLineNode(k);
      if (!(node.tValue() >= 0.0f && node.tValue() <= 1.0f)) report(fmt::format("lane {} has t {} outside 0 .. 1", k, node.tValue()));
      Vector3 expected = it.leftWallNode() + (it.rightWallNode() - it.leftWallNode()) * node.tValue();
      if (!Near(node.position(), expected, kPositionTolerance)) report(fmt::format("lane {} is not at its place t between the walls", k));
      if (!(node.speed() > 0.0f) || !Mathf::IsFinite(node.speed())) report(fmt::format("lane {} has speed {}", k, node.speed()));
      if (!node.reverse()) anyForward = true;
    }

    // The ring itself: sections of even length, facing along the road, with their lanes inside.
    const float length = lengths[i];
    // Two interfaces this close give no dependable direction, so the facing and lane tests of this
    // section are skipped.
    if (length < 0.1f) {
      broken.push_back(fmt::format("section {}: its two interfaces are {:.3f} m apart", i, length));
      continue;
    }
    if (length > 3.0f * median + 1.0f) {
      broken.push_back(fmt::format("section {}: {:.1f} m long where sections are {:.1f} m: the ring does not close smoothly", i,
                                   length, median));
    }
    Vector3 along = it.position() - behind.position();
    // A dot product above 0 means less than 90 degrees between the look axis and the section, and
    // both ends have to meet it.
    if (Vector3::Dot(it.look(), along) <= 0.0f || Vector3::Dot(behind.look(), along) <= 0.0f) {
      broken.push_back(fmt::format("section {}: interfaces {} and {} do not both face along it", i, (i == 0 ? n : i) - 1, i));
    }
    for (int k = 0; k < count; ++k) {
      Vector3 lift = Vector3::up * 0.5f;
      Vector3 node = it.GetRaceLineNode(k)->position() + lift;
      int at = track.GetInterface(node);
      // A lane node sits on the border between the section that ends here and the next one, so
      // either answer is accepted. In a ring of 40, a node of interface 39 may be found in section
      // 39 or 0. The midpoint tested below is well away from both borders and must be in section i
      // alone.
      if (at != i && at != (i + 1) % n) {
        report(fmt::format("lane {} lies in section {}, not in section {} or {}", k, at, i, (i + 1) % n));
      }
      Vector3 mid = (it.GetRaceLineNode(k)->position() + behind.GetMatchingRaceLineNode(k)->position()) * 0.5f + lift;
      int midAt = track.GetInterface(mid);
      if (midAt != i) broken.push_back(fmt::format("section {}: the middle of lane {} lies in section {}", i, k, midAt));
    }
  }
  if (!anyForward) broken.push_back("no interface has a forward lane");
  return broken;
}

}  // namespace game
