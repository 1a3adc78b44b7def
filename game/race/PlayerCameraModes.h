#pragma once
// The player's three race views, as the camera button and the end of the intro set them: 0 the near
// chase view (5.8 m behind, 1.8 m up), 1 the far chase view (7.0 m, 2.4 m), 2 the hood view where the
// car has one (otherwise the camera's own next view). The choice is stored as "CameraMode".
#include <cstdint>

namespace engine {
class RaceCamera;
}

namespace game {

struct ChaseView {
  float distance;
  float height;
};
inline constexpr ChaseView kNearChase{5.8f, 1.8f};
inline constexpr ChaseView kFarChase{7.0f, 2.4f};
inline constexpr int32_t kHoodView = 2;

// Sets `camera` to view `mode` (any other value leaves it as it is) and stores the mode.
void SetPlayerCameraMode(engine::RaceCamera* camera, int32_t mode);
// The stored "CameraMode", 0 (the near chase view) when none is stored.
int32_t StoredCameraMode();

}  // namespace game
