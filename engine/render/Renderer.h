#pragma once
// What is drawn on an object, as plain state: game code sets it, the renderer reads it.
// Materials, sprites and fonts are named; the renderer finds them by name.
#include "engine/core/Component.h"
#include "engine/math/Color.h"

#include <string>
#include <vector>

namespace engine {

class Renderer : public Component {
 public:
  int sortingOrder = 0;  // drawing order among renderers of the same layer; higher draws later
};

// A mesh drawn with one material per sub-mesh.
class MeshRenderer : public Renderer {
 public:
  std::vector<std::string> materials;
};

// A flat picture facing its object's forward axis, tinted by a colour.
class SpriteRenderer : public Renderer {
 public:
  std::string sprite;
  Color color{1, 1, 1, 1};
};

// Text drawn in the world, on its object's plane.
class TextMesh : public Renderer {
 public:
  std::string text;
};

}  // namespace engine
