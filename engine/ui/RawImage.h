#pragma once
// A widget that shows a texture as it is (a render target such as the photo finish or the minimap),
// or a part of it through uvRect.
#include "engine/ui/Graphic.h"
#include "engine/ui/Rect.h"

#include <string>

namespace engine {

class RawImage : public Graphic {
 public:
  std::string texture;
  Rect uvRect{0.0f, 0.0f, 1.0f, 1.0f};
};

}  // namespace engine
