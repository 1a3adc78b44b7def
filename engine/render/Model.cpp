/*
 * Looks up, measures and counts a model's parts, and builds the block drawn when a file cannot be
 * read. Bounds are stored in the parts, so ComputeBounds must run again after a mesh or a
 * placement changes.
 */
#include "engine/render/Model.h"

#include "engine/render/MeshBuilder.h"

#include <algorithm>
#include <cmath>

namespace engine {

int Model::FindPart(std::string_view name) const {
  for (size_t i = 0; i < parts.size(); ++i)
    if (parts[i].name == name) return static_cast<int>(i);
  return -1;
}

int Model::FindMaterial(std::string_view name) const {
  for (size_t i = 0; i < materials.size(); ++i)
    if (materials[i].name == name) return static_cast<int>(i);
  return -1;
}

// Each sphere covers the mesh's own sphere at every placement: half the spread of the placed
// centres plus the mesh radius at the largest scale. A cube of side 1 (radius about 0.87) placed
// 10 apart at scales 1 and 2 gets 5 + 0.87 * 2, about 6.7. Turning a sphere does not change it, so
// only the centre is transformed.
void Model::ComputeBounds() {
  for (ModelPart& part : parts) {
    // Parts with nothing to measure keep the radius they had, by default -1.
    if (!part.mesh || part.mesh->positions.empty() || part.placements.empty()) continue;
    Vector3 low{1e30f, 1e30f, 1e30f}, high{-1e30f, -1e30f, -1e30f};
    for (const Vector3& p : part.mesh->positions) {
      low = Vector3::Min(low, p);
      high = Vector3::Max(high, p);
    }
    const Vector3 meshCentre = (low + high) * 0.5f;
    const float meshRadius = (high - low).magnitude() * 0.5f;
    Vector3 placedLow{1e30f, 1e30f, 1e30f}, placedHigh{-1e30f, -1e30f, -1e30f};
    float largestScale = 0;
    for (const Placement& placement : part.placements) {
      const Vector3 at = placement.matrix().MultiplyPoint3x4(meshCentre);
      placedLow = Vector3::Min(placedLow, at);
      placedHigh = Vector3::Max(placedHigh, at);
      largestScale = std::max({largestScale, std::abs(placement.scale.x), std::abs(placement.scale.y), std::abs(placement.scale.z)});
    }
    part.boundsCentre = (placedLow + placedHigh) * 0.5f;
    part.boundsRadius = (placedHigh - placedLow).magnitude() * 0.5f + meshRadius * largestScale;
  }
}

long long Model::TriangleCount() const {
  // Counts are widened before multiplying: 50,000 triangles placed 100,000 times is more than a
  // 32-bit int holds.
  long long count = 0;
  for (const ModelPart& part : parts)
    if (part.mesh) count += static_cast<long long>(part.mesh->triangleCount()) * static_cast<long long>(part.placements.size());
  return count;
}

std::shared_ptr<const Model> Model::StandIn(std::string source) {
  auto model = std::make_shared<Model>();
  model->source = std::move(source);
  model->standIn = true;
  model->materials = {{"StandInMagenta", Color{1.0f, 0.0f, 1.0f, 1.0f}, 0.6f, 0.0f, ""},
                      {"StandInBlack", Color{0.05f, 0.05f, 0.05f, 1.0f}, 0.0f, 0.0f, ""}};
  MeshBuilder magenta, black;
  // A checker of two colours over a 2 x 1.2 x 4 m block.
  for (int i = 0; i < 4; ++i) {
    MeshBuilder& builder = i % 2 == 0 ? magenta : black;
    builder.AddBox({0, 0.6f, -1.5f + i * 1.0f}, {2.0f, 1.2f, 1.0f});
  }
  // The 0 here and the 1 below are positions in the materials list above.
  model->parts.push_back({"StandIn", 0, std::make_shared<const Mesh>(magenta.Build()), {Placement{}}});
  model->parts.push_back({"StandInStripes", 1, std::make_shared<const Mesh>(black.Build()), {Placement{}}});
  model->ComputeBounds();
  return model;
}

}  // namespace engine
