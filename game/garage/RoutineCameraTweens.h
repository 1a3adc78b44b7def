#pragma once
// Plays camera moves frame by frame in scaled time, on the component's own routines (so the garage
// manager's long-lived object carries them across scene loads). Each step starts from where the
// camera is when the step begins: a move interpolates the position, a turn the rotation towards
// looking at its point.
#include "engine/core/Component.h"
#include "game/garage/CameraMove.h"

#include <memory>
#include <vector>

namespace game {

class RoutineCameraTweens : public engine::Component, public CameraTweens {
 public:
  void Play(CameraMove move) override;
  void CompleteAll(engine::Transform* moved) override;
  bool IsTweening(engine::Transform* moved) const override;

 private:
  struct Running {
    CameraMove move;
    std::vector<float> starts;
    std::vector<bool> begun;
    std::vector<bool> ended;
    std::vector<engine::Vector3> fromPosition;
    std::vector<engine::Quaternion> fromRotation;
    float elapsed = 0;
    bool done = false;
  };
  engine::Routine Run(std::shared_ptr<Running> running);
  static void Advance(Running& running, float elapsed);
  static void Finish(Running& running);

  std::vector<std::shared_ptr<Running>> running_;
};

}  // namespace game
