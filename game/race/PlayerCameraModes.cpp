/*
 * Turns the stored view number into camera settings and back into storage. Views 0 and 1 share the
 * ThirdPerson mode and differ only in chase distance and height.
 */
#include "game/race/PlayerCameraModes.h"

#include "engine/vehicle/RaceCamera.h"
#include "game/core/PlayerData.h"

namespace game {

using engine::RaceCameraMode;

int32_t StoredCameraMode() { return PlayerData::instance ? PlayerData::instance->GetInt("CameraMode", 0) : 0; }

void SetPlayerCameraMode(engine::RaceCamera* camera, int32_t mode) {
  if (camera) {
    switch (mode) {
      case 0:
        camera->SetMode(RaceCameraMode::ThirdPerson);
        camera->SetChaseView(kNearChase.distance, kNearChase.height);
        break;
      case 1:
        camera->SetMode(RaceCameraMode::ThirdPerson);
        camera->SetChaseView(kFarChase.distance, kFarChase.height);
        break;
      case kHoodView:
        if (camera->allowHoodView && camera->HasHoodCamera()) {
          camera->SetMode(RaceCameraMode::Hood);
        } else {
          // The number stored below is still 2, so the player's choice of the hood view outlasts a
          // car that has none.
          camera->NextMode();
        }
        break;
      default: break;
    }
  }
  // Stored even when there is no camera to set.
  if (PlayerData::instance) PlayerData::instance->SetInt("CameraMode", mode);
}

}  // namespace game
