#include "engine/ui/CanvasScaler.h"

#include "engine/core/Object.h"
#include "engine/input/Screen.h"
#include "engine/ui/Canvas.h"

#include <algorithm>

namespace engine {

float CanvasScaler::ScaleFor(Vector2 reference, int width, int height) {
  if (!(reference.x > 0.0f) || !(reference.y > 0.0f) || width <= 0 || height <= 0) return 1.0f;
  return std::min(static_cast<float>(width) / reference.x, static_cast<float>(height) / reference.y);
}

// At once, so the first layout (before any frame) is already the screen's; then each frame, so a
// window changed in size follows.
void CanvasScaler::Awake() { Apply(); }
void CanvasScaler::Update() { Apply(); }

void CanvasScaler::Apply() {
  if (Canvas* canvas = GetComponent<Canvas>()) canvas->scaleFactor = ScaleFor(referenceResolution, Screen::width(), Screen::height());
}

}  // namespace engine
