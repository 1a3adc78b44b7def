/*
 * Turns a layout of straights and bends into a closed ring of interfaces with lanes, speeds and
 * brake zones. Resolve first works out the lengths and the climb left open, then
 * TrackLayoutStations walks the segments and samples stations along them, and BuildTrack appends
 * those to the manager and generates speeds. Stations and their segment numbers run in parallel,
 * and the later steps use the same index for station, interface and speed limit. A layout that
 * does not close is logged and refused before the manager is changed.
 */
#include "game/track/TrackBuilder.h"

#include "engine/log/Log.h"
#include "engine/math/Mathf.h"
#include "game/track/RaceTrackManager.h"

#include <algorithm>
#include <cmath>
#include <set>

namespace game {

namespace {

constexpr double kPi = 3.14159265358979323846;

struct Direction {
  double x, z;
};
// Heading 0 points along +z and 90 along +x, so a positive bend angle turns right.
Direction Heading(double degrees) { return {std::sin(degrees * kPi / 180.0), std::cos(degrees * kPi / 180.0)}; }

double SegmentLength(const TrackLayoutSegment& s) {
  return s.kind == TrackLayoutSegment::Kind::Straight ? s.length : s.radius * std::fabs(s.angle) * kPi / 180.0;
}

// Where a straight of this length, or an arc turning `angle` degrees on this radius, ends relative to
// where it starts with heading h0.
Direction Displacement(TrackLayoutSegment::Kind kind, double angle, double radius, double h0, double length) {
  if (kind == TrackLayoutSegment::Kind::Straight) {
    Direction d = Heading(h0);
    return {d.x * length, d.z * length};
  }
  // An arc's end is reached by its chord, whose heading is halfway through the turn. From heading
  // 0, a bend of 90 degrees on radius 50 has a chord of 70.7 at 45 degrees, which ends at x = 50,
  // z = 50.
  double chord = 2.0 * radius * std::sin(std::fabs(angle) * kPi / 360.0);
  Direction d = Heading(h0 + angle * 0.5);
  return {d.x * chord, d.z * chord};
}

// Both lists are indexed by segment and hold the values after fitting.
struct Resolved {
  std::vector<double> lengths;
  std::vector<double> climbs;
};

// The lengths of the "fit" straights and the "fit" climb that close the ring.
std::optional<Resolved> Resolve(const TrackLayout& layout) {
  const auto& segments = layout.segments;
  Resolved r;
  double turn = 0.0;
  std::vector<double> headings;
  std::vector<size_t> fits;
  double climb = 0.0;
  std::optional<size_t> fitClimb;
  for (size_t i = 0; i < segments.size(); ++i) {
    // Stored before the segment's own turn is added, so this is the heading on entry.
    headings.push_back(layout.startHeading + turn);
    if (segments[i].kind == TrackLayoutSegment::Kind::Bend) turn += segments[i].angle;
    if (segments[i].fitLength) fits.push_back(i);
    if (segments[i].fitClimb) {
      if (fitClimb) {
        Log::Error("{}: segments[{}].climb: only one climb can be fitted", layout.source, i);
        return std::nullopt;
      }
      fitClimb = i;
    }
    climb += segments[i].climb;
    r.lengths.push_back(SegmentLength(segments[i]));
    r.climbs.push_back(segments[i].climb);
  }
  // Either sense of rotation will do. Fitting changes only straight lengths, so it could not
  // repair a wrong total turn.
  if (std::fabs(std::fabs(turn) - 360.0) > 1e-6) {
    Log::Error("{}: segments: the bends turn {} degrees in all; a ring turns 360", layout.source, turn);
    return std::nullopt;
  }
  if (fitClimb) {
    // Other climbs of +3 and -1 give a fitted climb of -2. The sum also includes the fitted
    // segment's own climb entry, so the heights close only if that entry is 0.
    r.climbs[*fitClimb] = -climb;
  } else if (std::fabs(climb) > 0.01) {
    Log::Error("{}: segments: the climbs add up to {} m; a ring ends at the height it starts", layout.source, climb);
    return std::nullopt;
  }
  if (!fits.empty() && fits.size() != 2) {
    Log::Error("{}: segments: {} straights are marked fit; the ring closes with exactly two", layout.source, fits.size());
    return std::nullopt;
  }
  if (fits.size() == 2) {
    // Adds up where the ring would end relative to its start. The fitted straights take part with
    // their stored lengths, which must be 0 for the solution below to close the gap.
    double ex = 0.0, ez = 0.0;
    for (size_t i = 0; i < segments.size(); ++i) {
      Direction d = Displacement(segments[i].kind, segments[i].angle, segments[i].radius, headings[i], r.lengths[i]);
      ex += d.x;
      ez += d.z;
    }
    Direction a = Heading(headings[fits[0]]), b = Heading(headings[fits[1]]);
    // Two unknown lengths along two headings form a 2 by 2 system, and its determinant vanishes
    // when the headings are parallel. With headings 0 and 90 and an open end at x = -30, z = -40,
    // the determinant is -1 and the lengths come out as 40 and 30.
    double det = a.x * b.z - a.z * b.x;
    if (std::fabs(det) < 1e-6) {
      Log::Error("{}: segments[{}], segments[{}]: fitted straights must not be parallel", layout.source, fits[0], fits[1]);
      return std::nullopt;
    }
    // la * a + lb * b = -e
    double la = (-ex * b.z + ez * b.x) / det;
    double lb = (-ez * a.x + ex * a.z) / det;
    // A zero or negative length would mean driving the straight backwards to close the ring.
    if (la <= 0.0 || lb <= 0.0) {
      Log::Error("{}: segments[{}], segments[{}]: closing the ring would need lengths {:.1f} and {:.1f} m",
                 layout.source, fits[0], fits[1], la, lb);
      return std::nullopt;
    }
    r.lengths[fits[0]] = la;
    r.lengths[fits[1]] = lb;
  }
  return r;
}

// GenerateTrackData, with each interface whose stretch has a straight-road speed of its own generated
// again at that speed while the rest of the ring is locked, as an author tunes one part of a track.
void GenerateLaneSpeeds(RaceTrackManager& m, const std::vector<std::optional<float>>& maxSpeeds) {
  m.GenerateTrackData();
  // The set gives one pass per distinct speed, however many stretches share it.
  std::set<float> speeds;
  for (const std::optional<float>& v : maxSpeeds) {
    if (v) speeds.insert(*v);
  }
  if (speeds.empty()) return;
  const int n = m.GetInterfaceCount();
  std::vector<bool> locked(n);
  // The authored locks are remembered, since the passes below overwrite the flags and must hand
  // them back unchanged.
  for (int i = 0; i < n; ++i) locked[i] = m.GetInterface(i)->isLocked();
  const float ringSpeed = m._autopop_MaxSpeed;
  for (float speed : speeds) {
    // An empty optional differs from any speed, so interfaces without a limit of their own stay
    // locked in each pass and keep the result of the first generation.
    for (int i = 0; i < n; ++i) m.EditInterface(i)->isLocked(locked[i] || maxSpeeds[i] != speed);
    m._autopop_MaxSpeed = speed;
    m.GenerateTrackData();
  }
  for (int i = 0; i < n; ++i) m.EditInterface(i)->isLocked(locked[i]);
  m._autopop_MaxSpeed = ringSpeed;
}

}  // namespace

std::optional<TrackCentreLine> TrackLayoutStations(const TrackLayout& layout) {
  std::optional<Resolved> resolved = Resolve(layout);
  if (!resolved) return std::nullopt;
  const auto& segments = layout.segments;

  // Width and lanes at each segment's end; the ring starts where the last segment ends.
  std::vector<double> endWidth(segments.size());
  std::vector<std::vector<TrackLayoutLane>> lanes(segments.size());
  double width = layout.width;
  std::vector<TrackLayoutLane> current = layout.lanes;
  for (size_t i = 0; i < segments.size(); ++i) {
    // Width and lanes carry over from segment to segment until one names new values.
    if (segments[i].width) width = *segments[i].width;
    if (segments[i].lanes) current = *segments[i].lanes;
    endWidth[i] = width;
    lanes[i] = current;
  }

  auto station = [&](size_t segment, double x, double y, double z, double heading, double pitch, double roll,
                     double w) {
    TrackStation s;
    s.position = Vector3(static_cast<float>(x), static_cast<float>(y), static_cast<float>(z));
    s.rotation = Quaternion::Euler(static_cast<float>(pitch), static_cast<float>(heading), static_cast<float>(roll));
    s.width = static_cast<float>(w);
    s.lanes.clear();
    for (const TrackLayoutLane& l : lanes[segment]) {
      TrackStationLane lane{l.t, l.reverse, {}};
      if (segments[segment].lockedSpeed) lane.speed = *segments[segment].lockedSpeed;
      s.lanes.push_back(lane);
    }
    s.locked = segments[segment].lockedSpeed.has_value();
    s.noLaneChange = segments[segment].noLaneChange;
    return s;
  };

  TrackCentreLine line;
  std::vector<TrackStation>& stations = line.stations;
  const size_t last = segments.size() - 1;
  double x = layout.startPosition.x, z = layout.startPosition.z, y = layout.startPosition.y;
  double heading = layout.startHeading;
  // A station is tagged with the segment that arrives at it, so the start belongs to the last
  // segment and takes its width, lanes and lock.
  stations.push_back(station(last, x, y, z, heading, 0.0, 0.0, endWidth[last]));
  line.segment.push_back(last);
  for (size_t i = 0; i < segments.size(); ++i) {
    const TrackLayoutSegment& seg = segments[i];
    const double length = resolved->lengths[i];
    const double climb = resolved->climbs[i];
    const double startWidth = endWidth[i == 0 ? last : i - 1];
    // Rounded up so that no step exceeds the spacing: 101 m at a spacing of 10 gives 11 steps of
    // about 9.2 m. The small subtraction keeps an exact multiple from gaining a step through
    // rounding, and even the shortest segment gets one.
    const int steps = std::max(1, static_cast<int>(std::ceil(length / layout.spacing - 1e-9)));
    // Each step is computed from the segment's start rather than from the previous step, so
    // rounding errors do not build up along it.
    const double x0 = x, z0 = z, y0 = y, h0 = heading;
    for (int k = 1; k <= steps; ++k) {
      double u = static_cast<double>(k) / steps;
      double turned = seg.kind == TrackLayoutSegment::Kind::Bend ? seg.angle * u : 0.0;
      Direction d = Displacement(seg.kind, turned, seg.radius, h0, length * u);
      x = x0 + d.x;
      z = z0 + d.z;
      heading = h0 + turned;
      // A half cosine wave makes the climb start and end level, so neighbouring segments join
      // without a kink. A climb of 4 has risen 0.59 at a quarter of the length and 2 at half.
      y = y0 + climb * (1.0 - std::cos(kPi * u)) * 0.5;
      // The derivative of the height along the segment. A climb of 4 over 100 peaks at a slope of
      // 0.063 halfway, which gives a pitch of -3.6 degrees; uphill is negative.
      double slope = climb * kPi * std::sin(kPi * u) / (2.0 * length);
      double pitch = -std::atan(slope) * 180.0 / kPi;
      double roll = 0.0;
      if (seg.kind == TrackLayoutSegment::Kind::Bend) {
        // The bank ramps up over the first quarter of the bend and down over the last, so the road
        // is flat across at both ends. A bank of 8 is 4 at u = 0.125, with the sign of the turn.
        roll = (seg.angle > 0 ? 1.0 : -1.0) * seg.bank * std::min({1.0, u / 0.25, (1.0 - u) / 0.25});
      }
      double w = startWidth + (endWidth[i] - startWidth) * u;
      stations.push_back(station(i, x, y, z, heading, pitch, roll, w));
      line.segment.push_back(i);
    }
  }
  // The last station is the start again.
  TrackStation end = stations.back();
  double gap = Vector3::Distance(end.position, stations.front().position);
  // The remainder drops the full turn, so a heading 360 degrees on from the start, either way,
  // counts as no gap.
  double turnGap = std::fabs(std::remainder(heading - layout.startHeading, 360.0));
  if (gap > 0.05 || turnGap > 0.01) {
    Log::Error("{}: segments: the ring ends {:.2f} m and {:.2f} degrees away from its start; mark two straights \"fit\"",
               layout.source, gap, turnGap);
    return std::nullopt;
  }
  // The closing station repeats the first one and served only for the check above. The ring wraps
  // by index, so keeping it would add a section of no length.
  stations.pop_back();
  line.segment.pop_back();
  return line;
}

// Returns false for a layout that does not resolve or is too short, and in that case neither the
// manager nor the features have been touched, because Reset comes after those checks.
bool BuildTrack(const TrackLayout& layout, RaceTrackManager& m, TrackModelFeatures& features) {
  std::optional<TrackCentreLine> line = TrackLayoutStations(layout);
  if (!line) return false;
  const std::vector<TrackStation>* stations = &line->stations;
  if (stations->size() < 3) {
    Log::Error("{}: segments: a ring needs at least 3 interfaces, the layout gives {}", layout.source, stations->size());
    return false;
  }

  m.Reset();
  // Settings go in after Reset and before the speed generation, which reads the maximum speed from
  // the manager. Names outside this list are passed over.
  for (const auto& [name, value] : layout.settings) {
    float v = static_cast<float>(value);
    if (name == "_minTrackPrediction") m._minTrackPrediction = v;
    else if (name == "_maxTrackPrediction") m._maxTrackPrediction = v;
    else if (name == "_prediction_SpeedRatio") m._prediction_SpeedRatio = v;
    else if (name == "_trackSlipModifier") m._trackSlipModifier = v;
    else if (name == "_autopop_MinSpeed") m._autopop_MinSpeed = v;
    else if (name == "_autopop_MaxSpeed") m._autopop_MaxSpeed = v;
    else if (name == "_autopop_CorneringBias") m._autopop_CorneringBias = v;
    else if (name == "_autopop_MatchLaneSpeeds") m._autopop_MatchLaneSpeeds = value != 0.0;
    else if (name == "_autopop_MaximumInfluences") m._autopop_MaximumInfluences = value != 0.0;
    else if (name == "_interfaceSpacing") m._interfaceSpacing = v;
    else if (name == "_castLayer") m.castLayer(static_cast<int>(value));
  }

  // With MonoToDouble the stations first get their forward lanes only; MonoToDouble adds the oncoming one.
  for (const TrackStation& s : *stations) {
    if (!layout.monoToDouble) {
      AppendStation(m, s);
      continue;
    }
    TrackStation forwardOnly = s;
    // Lane 0 is taken to be the oncoming one, so with this option each station must have at least
    // one lane.
    forwardOnly.lanes.erase(forwardOnly.lanes.begin());
    AppendStation(m, forwardOnly);
  }
  if (layout.monoToDouble) {
    m.MonoToDouble();
    for (int i = 0; i < m.GetInterfaceCount(); ++i) {
      RaceTrackManager_TrackInterface& it = *m.EditInterface(i);
      const TrackStation& s = (*stations)[i];
      for (int k = 0; k < it.raceLineNodeCount() && k < static_cast<int>(s.lanes.size()); ++k) {
        // The layout's own places and directions replace those left by MonoToDouble, lane by lane,
        // as far as both sides have lanes.
        it.RecalculateRaceLineNode(k, s.lanes[k].t);
        it.GetRaceLineNode(k)->reverse(s.lanes[k].reverse);
      }
    }
  }
  for (int i = 0; i < m.GetInterfaceCount(); ++i) m.EditInterface(i)->RecalculateRaceLineNodes();
  std::vector<std::optional<float>> maxSpeeds;
  // One entry per station, in ring order, so that entry i is the limit of interface i.
  for (size_t segment : line->segment) maxSpeeds.push_back(layout.segments[segment].maxSpeed);
  GenerateLaneSpeeds(m, maxSpeeds);

  if (layout.reverse) {
    m.ReverseTrack();
    if (layout.reverseLaneDirections) {
      for (int i = 0; i < m.GetInterfaceCount(); ++i) {
        RaceTrackManager_TrackInterface& it = *m.EditInterface(i);
        for (int k = 0; k < it.raceLineNodeCount(); ++k) it.GetRaceLineNode(k)->reverse(!it.GetRaceLineNode(k)->reverse());
      }
    }
    std::reverse(maxSpeeds.begin(), maxSpeeds.end());  // the old interfaces N-1 ... 0
    GenerateLaneSpeeds(m, maxSpeeds);
  }

  float distance = 0.0f;
  for (int i = 0; i < m.GetInterfaceCount(); ++i) {
    // Measured after any reversal, so the distances grow in the final ring order. Interface 0 is
    // at 0, and the closing section from the last interface back to it is not included.
    if (i > 0) distance += Vector3::Distance(m.GetInterface(i)->position(), m.GetInterface(i - 1)->position());
    m.EditInterface(i)->SetTrackDistance(distance);
  }
  m.minimap = layout.minimap;

  // Brake zones: a box over each braking straight, from the station where it starts to its last one,
  // or over its last or first metres (or both).
  features = TrackModelFeatures{};
  features.waypoints = layout.waypoints;
  const size_t n = stations->size();
  for (size_t i = 0; i < layout.segments.size(); ++i) {
    if (!layout.segments[i].brakeZone) continue;
    // The station before the segment's first step, and its last station (the start for the last segment).
    size_t first = n, end = 0;
    // Starts at 1 because station 0 carries the last segment's tag without being its beginning.
    // For a segment tagged on stations 5 to 7, first becomes 4 and end 7.
    for (size_t k = 1; k < n; ++k) {
      if (line->segment[k] != i) continue;
      first = std::min(first, k - 1);
      end = k;
    }
    if (i + 1 == layout.segments.size()) {
      // The last segment finishes on station 0, since its own closing station was dropped. If it
      // had a single step, no station from 1 on carries its tag, and it starts at station n - 1.
      end = 0;
      if (first == n) first = n - 1;
    }
    auto add = [&](size_t from, size_t to) {
      const TrackStation& a = (*stations)[from];
      const TrackStation& b = (*stations)[to];
      Vector3 along = b.position - a.position;
      TrackBrakeZone zone;
      // The box is 6 high and centred 1.5 above the road, so on level ground it reaches from 1.5
      // below to 4.5 above. It overhangs the wider of the two stations by 1 on each side.
      zone.position = (a.position + b.position) * 0.5f + Vector3::up * 1.5f;
      zone.rotation = Quaternion::LookRotation(along.normalized(), Vector3::up);
      zone.size = Vector3(std::max(a.width, b.width) + 2.0f, 6.0f, along.magnitude());
      zone.targetSpeed = *layout.segments[i].brakeZone;
      features.brakeZones.push_back(zone);
    };
    const std::optional<double>& length = layout.segments[i].brakeZoneLength;
    if (!length) {
      add(first, end);
      continue;
    }
    // Only the straight's last (or first) metres: walk in from that end's station.
    auto walk = [&](size_t from, size_t limit, bool forward) {
      double covered = 0.0;
      // Stops at the first station that covers the wanted length, so the zone is rounded up to
      // whole steps: 25 m over stations 10 m apart gives 30 m. The limit caps it at the whole
      // straight, and the tolerance keeps rounding from adding a step.
      while (from != limit && covered < *length - 1e-3) {
        const size_t next = forward ? (from + 1) % n : (from == 0 ? n - 1 : from - 1);
        covered += Vector3::Distance((*stations)[next].position, (*stations)[from].position);
        from = next;
      }
      return from;
    };
    using End = TrackLayoutSegment::BrakeZoneEnd;
    const End at = layout.segments[i].brakeZoneAt.value_or(End::Last);
    // First and Last each skip one of these two calls, and any other value adds a box at both
    // ends.
    if (at != End::Last) add(first, walk(first, end, true));
    if (at != End::First) add(walk(end, first, false), end);
  }
  return true;
}

}  // namespace game
