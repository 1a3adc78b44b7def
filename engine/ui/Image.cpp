/*
 * Fits an image's frame to its sprite by closing the anchor box, which leaves sizeDelta as the
 * whole size.
 */
#include "engine/ui/Image.h"

#include "engine/core/Object.h"
#include "engine/log/Log.h"
#include "engine/ui/RectTransform.h"

namespace engine {

void Image::SetNativeSize() {
  RectTransform* frame = rectTransform();
  if (!frame) return;
  // The negated test also refuses NaN sizes.
  if (!(sprite.size.x > 0.0f && sprite.size.y > 0.0f)) {
    Log::Warning("UI: image {} has no sprite size for its native size", gameObject()->name());
    return;
  }
  frame->anchorMax = frame->anchorMin;
  frame->sizeDelta = sprite.size;
}

}  // namespace engine
