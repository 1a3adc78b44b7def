#pragma once
// A picture widget: a sprite tinted by the colour, optionally only partly filled (gauges), stretched
// whole (Simple) or in nine parts by the sprite's border (Sliced: rounded panels and buttons of any
// size from one small picture, their corners kept at the picture's own size).
#include "engine/ui/Graphic.h"
#include "engine/ui/Sprite.h"

namespace engine {

enum class ImageType { Simple, Sliced };

class Image : public Graphic {
 public:
  Sprite sprite;
  ImageType type = ImageType::Simple;
  float fillAmount = 1.0f;  // 0 .. 1 of the picture shown, for gauges
  bool preserveAspect = false;

  // Sizes the frame to the sprite's own pixel size (the anchors close to one point, as a fixed-size
  // widget). A sprite without a known size leaves the frame as it is (logged).
  void SetNativeSize();
};

}  // namespace engine
