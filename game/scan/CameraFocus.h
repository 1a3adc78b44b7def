#pragma once
// Keeps the scan camera focusing by itself: asks for continuous auto-focus when tracking starts and
// whenever the camera runs again after a pause.
#include "engine/core/CallbackList.h"
#include "engine/core/Component.h"
#include "engine/core/Ref.h"

namespace engine::ar {
class ArController;
}

namespace game {

class CameraFocus : public engine::Component {
 public:
  void Start() override;
  void OnDestroy() override;

 private:
  engine::Ref<engine::ar::ArController> controller_;
  engine::CallbackId started_ = 0;
  engine::CallbackId paused_ = 0;
};

}  // namespace game
