/*
 * Builds one object whose single model draws a whole hamlet. The spots are grouped by kind, and
 * each part of a kind is copied once with the placements of that whole group. Materials are taken
 * from the loaded kinds model, which itself stays unchanged.
 */
#include "game/visuals/HamletHouses.h"

#include "engine/core/Object.h"
#include "engine/core/Transform.h"
#include "engine/render/ModelFile.h"
#include "engine/render/ModelFilter.h"
#include "game/art/ArtBuild.h"
#include "game/art/HouseArt.h"

#include <memory>

namespace game {
using namespace engine;

Object* BuildHamletHouses(Transform* parent, const std::vector<HouseSpot>& spots) {
  Object* object = Object::Create("Houses");
  if (parent) object->transform()->SetParent(parent, false);
  auto* filter = object->AddComponent<ModelFilter>();
  const std::shared_ptr<const Model> kinds = ModelFile::Load(art::HouseModelPath());
  if (kinds->standIn) {
    filter->model = kinds;
    return object;
  }
  const std::vector<std::string> names = art::HouseKinds(*kinds);
  auto model = std::make_shared<Model>();
  model->materials = kinds->materials;
  model->source = kinds->source;
  // With 3 kinds, a spot of kind 4 falls to k = 1, since 4 % 3 is 1. If the file names no kinds
  // the loop never runs, so there is no division by zero.
  for (int k = 0; k < static_cast<int>(names.size()); ++k) {
    std::vector<Placement> placements;
    for (const HouseSpot& spot : spots)
      if (spot.kind % static_cast<int>(names.size()) == k)
        placements.push_back({spot.position, Quaternion::Euler(0, spot.yawDegrees, 0), Vector3::one});
    if (placements.empty()) continue;
    for (int index : art::HouseParts(*kinds, names[k])) {
      const ModelPart& source = kinds->parts[index];
      ModelPart part = source;
      // A mesh of the hamlet's own: the renderer keeps one set of placements per mesh.
      part.mesh = std::make_shared<const Mesh>(*source.mesh);
      // Replaces the placements copied from the source part, so it appears at the houses and not
      // where the file puts it.
      part.placements = placements;
      model->parts.push_back(std::move(part));
    }
  }
  // Must follow the loop, as the bounds depend on the parts and placements added there.
  model->ComputeBounds();
  filter->model = std::move(model);
  return object;
}

}  // namespace game
