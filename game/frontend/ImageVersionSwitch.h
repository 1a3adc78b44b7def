#pragma once
// A picture with one version per region: once the local "Country" is known it shows the Malaysian or
// the Indonesian version and stops checking; until then the authored picture stays.
#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/ui/Sprite.h"

namespace engine {
class Image;
}

namespace game {

class ImageVersionSwitch : public engine::Component {
 public:
  engine::Sprite mySprite;
  engine::Sprite idSprite;

  bool set() const { return set_; }

  void Awake() override;
  void Update() override;

 private:
  engine::Ref<engine::Image> image_;
  bool set_ = false;
};

}  // namespace game
