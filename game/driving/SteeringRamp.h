#pragma once
// Steering from a key or a stick eased in and out the way an on-screen steering button is: towards a
// harder lock the value rises at the buttons' sensitivity (per second), back towards the centre (or
// through it to the other side) it falls at their gravity. Holding a key therefore winds the lock on
// over a third of a second and takes a bend, instead of throwing the wheel to its stop.
namespace game {

class SteeringRamp {
 public:
  // One frame of `dt` seconds towards `target` (-1 .. 1).
  float Advance(float target, float dt, float sensitivity, float gravity);
  float value() const { return value_; }
  void Reset() { value_ = 0.0f; }

 private:
  float value_ = 0.0f;
};

}  // namespace game
