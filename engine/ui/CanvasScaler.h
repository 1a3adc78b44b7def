#pragma once
// Keeps a root canvas's layout, authored at a reference resolution, whole on any screen: the canvas's
// scale factor becomes the smaller of width / reference width and height / reference height, so the
// canvas is never smaller than the reference in either direction and widgets pinned to its edges and
// middle keep clear of each other. A wider or taller screen than the reference shape gains room between
// them; nothing is cut off.
//
//   screen->AddComponent<Canvas>();
//   screen->AddComponent<CanvasScaler>()->referenceResolution = {1280, 720};
#include "engine/core/Component.h"
#include "engine/math/Vector2.h"

namespace engine {

class CanvasScaler : public Component {
 public:
  Vector2 referenceResolution{1280, 720};

  // The scale factor for a screen of width x height pixels (1 for a reference or screen without size).
  static float ScaleFor(Vector2 reference, int width, int height);

  void Awake() override;
  void Update() override;

 private:
  void Apply();
};

}  // namespace engine
