#pragma once
// Small rings for the track tests, built through the authoring steps the build tool uses.
#include "engine/math/Mathf.h"
#include "game/track/RaceTrackManager.h"
#include "game/track/TrackStation.h"

#include <vector>

namespace game::testing {

inline TrackStationLane Lane(float t, bool reverse = false) { return TrackStationLane{t, reverse, {}}; }

// Appends one level, straight-facing (+z unless turned) interface.
inline void AddInterface(RaceTrackManager& m, const Vector3& position, const std::vector<TrackStationLane>& lanes,
                         float width = 8.0f, const Quaternion& rotation = Quaternion::identity) {
  TrackStation s;
  s.position = position;
  s.rotation = rotation;
  s.width = width;
  s.lanes = lanes;
  AppendStation(m, s);
}

// Interfaces every `spacing` metres along +z from z = first to z = last; the ring closes with one long
// section from the last interface back to the first, which tests keep away from.
inline void StraightRing(RaceTrackManager& m, float first, float last, float spacing,
                         const std::vector<TrackStationLane>& lanes, float width = 8.0f) {
  for (float z = first; z <= last + 0.001f; z += spacing) AddInterface(m, Vector3(0, 0, z), lanes, width);
}

// A closed circle turning right from the origin, heading +z at interface 0; pitch makes a road that
// rises and falls once per lap, bank tilts it.
inline void CircleRing(RaceTrackManager& m, int count, float radius, const std::vector<TrackStationLane>& lanes,
                       float width = 10.0f, float bankDegrees = 0.0f, float hillHeight = 0.0f) {
  for (int i = 0; i < count; ++i) {
    float angle = 360.0f * i / count;
    float rad = angle * Mathf::Deg2Rad;
    float height = hillHeight * 0.5f * (1.0f - Mathf::Cos(rad));
    // Slope of the height along the arc: d(height)/d(arc length).
    float slope = hillHeight * 0.5f * Mathf::Sin(rad) / radius;
    float pitch = -Mathf::Atan(slope) * Mathf::Rad2Deg;  // positive x turns forward down
    Quaternion rotation = Quaternion::Euler(pitch, angle, bankDegrees);
    AddInterface(m, Vector3(radius * (1.0f - Mathf::Cos(rad)), height, radius * Mathf::Sin(rad)), lanes, width,
                 rotation);
  }
}

}  // namespace game::testing
