#pragma once
// The photo finish: when the results open, a white flash, and the finish camera takes one picture
// into its render texture, which the HUD's photo-finish widget then shows until the next start. A
// wrecked DELIVERY is photographed from where the player was looking. The sound pauses when the flash
// has faded, and comes back at a restart.
#include "engine/core/CallbackList.h"
#include "engine/core/Component.h"
#include "engine/core/Ref.h"

#include <string>

namespace engine {
class Camera;
class RawImage;
}  // namespace engine

namespace game {

class FinishCamera : public engine::Component {
 public:
  static constexpr const char* kTextureName = "PhotoFinish";

  std::string tex = kTextureName;           // the render texture's name
  engine::Ref<engine::RawImage> photoFinish;  // shows `tex`

  bool renderNextFrame() const { return renderNextFrame_; }

  void TakeSnapshot();
  void Initialization();

  void Start() override;
  void Update() override;
  void OnDestroy() override;

 private:
  engine::Ref<engine::Camera> camera_;
  bool renderNextFrame_ = false;
  engine::CallbackId resultsSubscription_ = 0;
  engine::CallbackId loadSubscription_ = 0;
};

}  // namespace game
