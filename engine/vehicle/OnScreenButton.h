#pragma once
// An on-screen pedal or steering button: a pressed flag that its controls set every frame, and an
// analog value 0..1 that rises by frame time x sensitivity while pressed and falls by frame time x
// gravity while released. Sensitivity and gravity are the package settings' unless the button has its
// own (values >= 0). A button that is not interactable reads 0.
#include "engine/core/Component.h"

namespace engine {

class OnScreenButton : public Component {
 public:
  bool pressed = false;
  bool interactable = true;
  float sensitivity = -1.0f;
  float gravity = -1.0f;

  float value() const { return interactable ? value_ : 0.0f; }
  // One frame of `dt` seconds.
  void Advance(float dt);
  void Update() override;

 private:
  float value_ = 0.0f;
};

}  // namespace engine
