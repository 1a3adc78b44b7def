#pragma once
// One lane at one cross-section of the track: where across the road it runs, how fast the AI takes it
// and which way it is driven.
#include "engine/math/Vector3.h"

namespace game {
using namespace engine;

class RaceTrackManager_RaceLineNode {
 public:
  RaceTrackManager_RaceLineNode() = default;

  // Lateral place: 0 at the left wall node, 1 at the right wall node.
  float tValue() const { return _t; }
  void tValue(float t) { _t = t; }
  const Vector3& position() const { return _position; }
  void position(const Vector3& p) { _position = p; }
  // Target speed of an AI car on this lane at this cross-section, km/h.
  float speed() const { return _speed; }
  void speed(float s) { _speed = s; }
  // Driven against the ring's forward direction (the oncoming carriageway).
  bool reverse() const { return _reverse; }
  void reverse(bool r) { _reverse = r; }

  bool operator==(const RaceTrackManager_RaceLineNode&) const = default;

 private:
  float _t = 0.5f;
  Vector3 _position;
  float _speed = 100.0f;
  bool _reverse = false;
};

}  // namespace game
