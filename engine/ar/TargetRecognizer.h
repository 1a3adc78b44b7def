#pragma once
// What the AR camera asks of a recogniser: every target's state after each camera picture, and a way
// to forget every pose. The recogniser itself is the image module's (engine/vision/ImageTargetRecognizer.h).
#include "engine/ar/TrackableStatus.h"
#include "engine/image/Picture.h"
#include "engine/math/Vector2.h"

#include <array>
#include <string>
#include <vector>

namespace engine::ar {

struct TargetState {
  std::string name;
  TrackableStatus status = TrackableStatus::NO_POSE;
  // The target's corners in the picture (top-left, top-right, bottom-right, bottom-left; pixels, y
  // down) while it has a pose.
  std::array<Vector2, 4> corners{};
  int inliers = 0;
};

class TargetRecognizer {
 public:
  virtual ~TargetRecognizer() = default;
  // Returns every target's state after the picture, in the dataset's order.
  virtual const std::vector<TargetState>& Process(const Picture& picture) = 0;
  virtual const std::vector<TargetState>& states() const = 0;
  // Forgets every pose (the camera was stopped).
  virtual void Reset() = 0;
};

}  // namespace engine::ar
