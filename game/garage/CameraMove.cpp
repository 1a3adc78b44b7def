#include "game/garage/CameraMove.h"

#include "engine/math/Mathf.h"

#include <algorithm>

namespace game {

float ApplyEase(CameraEase ease, float t) {
  t = engine::Mathf::Clamp01(t);
  switch (ease) {
    case CameraEase::Linear:
      return t;
    case CameraEase::InCubic:
      return t * t * t;
    case CameraEase::InOutCubic:
      if (t < 0.5f) return 4 * t * t * t;
      {
        const float u = -2 * t + 2;
        return 1 - u * u * u / 2;
      }
  }
  return t;
}

std::vector<float> CameraMove::StartTimes() const {
  std::vector<float> starts;
  float groupStart = 0;
  float groupEnd = 0;
  for (const CameraMoveStep& step : steps) {
    if (!step.joined) groupStart = groupEnd;
    starts.push_back(groupStart);
    groupEnd = std::max(groupEnd, groupStart + step.duration);
  }
  return starts;
}

float CameraMove::Length() const {
  const std::vector<float> starts = StartTimes();
  float end = 0;
  for (std::size_t i = 0; i < steps.size(); ++i) end = std::max(end, starts[i] + steps[i].duration);
  return end;
}

CameraMoveStep MoveTo(const engine::Vector3& point, float duration, CameraEase ease) {
  return CameraMoveStep{CameraMoveStep::Kind::MoveTo, point, duration, ease, false};
}

CameraMoveStep LookAt(const engine::Vector3& point, float duration, CameraEase ease) {
  return CameraMoveStep{CameraMoveStep::Kind::LookAt, point, duration, ease, false};
}

}  // namespace game
