#pragma once
// A scripted move of the garage camera, as data: steps that move it to a point or turn it to look at
// one, each with a length and an ease. A step starts when the steps before it have ended, unless it
// is joined to the one before, in which case both start together. The completion call runs once the
// last step has ended (or when the move is completed early).
//
// Building the move apart from playing it keeps the garage's camera choices in one readable place and
// lets tests put their own player in place.
#include "engine/core/Ref.h"
#include "engine/math/Vector3.h"

#include <functional>
#include <vector>

namespace engine {
class Transform;
}

namespace game {

enum class CameraEase { Linear, InCubic, InOutCubic };

struct CameraMoveStep {
  enum class Kind { MoveTo, LookAt };
  Kind kind = Kind::MoveTo;
  engine::Vector3 point;  // where to move, or what to look at
  float duration = 0;
  CameraEase ease = CameraEase::Linear;
  bool joined = false;  // starts with the step before instead of after it
};

struct CameraMove {
  engine::Ref<engine::Transform> moved;
  std::vector<CameraMoveStep> steps;
  std::function<void()> onComplete;

  CameraMove& Append(CameraMoveStep step) {
    step.joined = false;
    steps.push_back(step);
    return *this;
  }
  CameraMove& Join(CameraMoveStep step) {
    step.joined = true;
    steps.push_back(step);
    return *this;
  }
};

CameraMoveStep MoveTo(const engine::Vector3& point, float duration, CameraEase ease = CameraEase::Linear);
CameraMoveStep LookAt(const engine::Vector3& point, float duration, CameraEase ease = CameraEase::Linear);

// Plays camera moves. One move per moved object at a time in practice: the garage completes the
// running ones before it starts the next.
class CameraTweens {
 public:
  virtual ~CameraTweens() = default;
  virtual void Play(CameraMove move) = 0;
  // Jumps every running move of `moved` to its end at once, running its completion call.
  virtual void CompleteAll(engine::Transform* moved) = 0;
  virtual bool IsTweening(engine::Transform* moved) const = 0;
};

}  // namespace game
