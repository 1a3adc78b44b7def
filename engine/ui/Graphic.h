#pragma once
// The base of everything drawn on a canvas (images, raw images, texts): a colour and whether the pointer
// ray cast can hit it. A graphic needs a RectTransform and gets one when it is made without (so a
// RectTransform added by hand goes on before the graphic, not after).
#include "engine/core/Component.h"
#include "engine/math/Color.h"

namespace engine {

class Canvas;
class RectTransform;

class Graphic : public Component {
 public:
  Color color = Color::white;
  bool raycastTarget = true;

  void Awake() override;

  RectTransform* rectTransform() const;
  // The nearest canvas at or above the graphic; nullptr when it is on none (then it is neither drawn
  // nor hit).
  Canvas* canvas() const;
  // Drawn this frame: active and enabled, on a visible canvas.
  bool IsDrawn() const;
  // The colour's alpha times the canvas groups' alpha: what the renderer blends with.
  float EffectiveAlpha() const;
};

}  // namespace engine
