/*
 * Polls the stored region each frame, because it may arrive well after Awake, and swaps the sprite
 * once. An unknown region leaves set_ false, so the next Update tries again.
 */
#include "game/frontend/ImageVersionSwitch.h"

#include "engine/core/Object.h"
#include "engine/services/Platform.h"
#include "engine/ui/Image.h"

namespace game {
using namespace engine;

void ImageVersionSwitch::Awake() { image_ = gameObject()->GetComponent<Image>(); }

void ImageVersionSwitch::Update() {
  if (set_ || !image_) return;
  Platform* platform = Platform::Current();
  const std::string region = platform ? platform->settings().GetString("Country", "NotFound") : "NotFound";
  if (region == "MY") {
    image_->sprite = mySprite;
  } else if (region == "ID") {
    image_->sprite = idSprite;
  } else {
    return;
  }
  set_ = true;
}

}  // namespace game
