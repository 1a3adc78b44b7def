/*
 * Makes single camera steps as unjoined; CameraMove's Append or Join sets that flag again when the
 * step is added.
 */
#include "game/garage/CameraMove.h"

namespace game {

CameraMoveStep MoveTo(const engine::Vector3& point, float duration, CameraEase ease) {
  return CameraMoveStep{CameraMoveStep::Kind::MoveTo, point, duration, ease, false};
}

CameraMoveStep LookAt(const engine::Vector3& point, float duration, CameraEase ease) {
  return CameraMoveStep{CameraMoveStep::Kind::LookAt, point, duration, ease, false};
}

}  // namespace game
