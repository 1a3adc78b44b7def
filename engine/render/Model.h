#pragma once
// A model as plain data: named materials (a colour, a glow, an optional picture) and parts, each a mesh
// in one material placed once or many times (the same rock along a whole road is one part with many
// placements, drawn in one go). Models are read from glTF binaries by ModelFile and shared by reference.
#include "engine/math/Color.h"
#include "engine/math/Matrix4x4.h"
#include "engine/math/Quaternion.h"
#include "engine/math/Vector3.h"
#include "engine/render/Mesh.h"

#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

struct ModelMaterial {
  std::string name;
  Color color = Color::white;
  float emission = 0.0f;  // 0 lit by the sun .. 1 shines by itself (lamps)
  float gloss = 0.0f;     // 0 matt .. 1 a polished paint's highlight
  std::string texture;    // picture file name, relative to the model's folder; empty: none
  bool operator==(const ModelMaterial&) const = default;
};

struct Placement {
  Vector3 position;
  Quaternion rotation = Quaternion::identity;
  Vector3 scale = Vector3::one;
  Matrix4x4 matrix() const { return Matrix4x4::TRS(position, rotation, scale); }
  bool operator==(const Placement&) const = default;
};

struct ModelPart {
  std::string name;
  int material = 0;  // index into the model's materials
  std::shared_ptr<const Mesh> mesh;
  std::vector<Placement> placements;  // in the model's frame; at least one
  // Whether it casts a shadow; the ground and what lies flat on it need not (it saves the sun's pass).
  bool castsShadow = true;
  // A sphere around every placement, in the model's frame (radius < 0: not worked out, never culled).
  Vector3 boundsCentre;
  float boundsRadius = -1.0f;
};

struct Model {
  std::vector<ModelMaterial> materials;
  std::vector<ModelPart> parts;
  // The file it came from, and whether it is the stand-in drawn for a file that could not be read.
  std::string source;
  bool standIn = false;

  // Index of the first part of this name, -1 when there is none.
  int FindPart(std::string_view name) const;
  int FindMaterial(std::string_view name) const;
  // Works out every part's bounding sphere.
  void ComputeBounds();
  // Triangles drawn for the whole model (each placement counts).
  long long TriangleCount() const;

  // What is drawn in place of a model that could not be read: a loud magenta and black block of
  // about a car's size, so the fault is seen rather than hidden.
  static std::shared_ptr<const Model> StandIn(std::string source);
};

}  // namespace engine
