#pragma once
// Stretches the fade image on its object over the whole screen: the image is unit-sized, so its frame
// is scaled to the screen's size in pixels.
#include "engine/core/Component.h"

namespace game {

class FadeOut : public engine::Component {
 public:
  void Awake() override;
};

}  // namespace game
