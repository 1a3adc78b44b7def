#pragma once
// The mesh an object's MeshRenderer draws. A MeshRenderer without one draws the built-in box, sized by
// the nearest BoxCollider at or above it (a car body before it has a model of its own).
#include "engine/core/Component.h"
#include "engine/render/Mesh.h"

#include <memory>

namespace engine {

class MeshFilter : public Component {
 public:
  std::shared_ptr<const Mesh> mesh;
};

}  // namespace engine
