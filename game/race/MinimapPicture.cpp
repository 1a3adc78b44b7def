/*
 * Decides whether a track's minimap picture is sharp enough for the map's view and, if so, builds
 * a textured square in world coordinates to carry it. LayMinimapPicture reads the PNG for its
 * width, measures the ground it covers through MinimapProjection and then has MinimapPictureModel
 * build the mesh. The model names the picture by path; the pixels read here serve only for the
 * check.
 */
#include "game/race/MinimapPicture.h"

#include "engine/core/Object.h"
#include "engine/image/ImageFile.h"
#include "engine/log/Log.h"
#include "engine/physics/LayerMask.h"
#include "engine/render/Mesh.h"
#include "engine/render/ModelFilter.h"
#include "engine/storage/Folders.h"
#include "game/track/RaceTrackManager.h"
#include "game/track/TrackMinimap.h"

#include <optional>

namespace game {

using engine::Vector2;
using engine::Vector3;

std::shared_ptr<const engine::Model> MinimapPictureModel(const RaceTrackManager& track, const std::filesystem::path& picture) {
  // The corners' placing does not hang on the picture's size: any size gives the same square.
  constexpr int kSize = 512;
  const MinimapProjection projection(track, kSize);
  auto mesh = std::make_shared<engine::Mesh>();
  // Goes round the square from the picture's top left, so the triangles 0, 1, 2 and 0, 2, 3 share
  // a diagonal. Dividing by kSize brings the corners to 0..1: (512, 0) becomes u 1, v 0.
  for (const Vector2 corner : {Vector2(0, 0), Vector2(kSize, 0), Vector2(kSize, kSize), Vector2(0, kSize)}) {
    mesh->positions.push_back(projection.ToWorld(corner, 0.0f));
    mesh->normals.push_back(Vector3::up);
    mesh->uvs.push_back(corner / static_cast<float>(kSize));
  }
  mesh->indices = {0, 1, 2, 0, 2, 3};

  auto model = std::make_shared<engine::Model>();
  engine::ModelMaterial material;
  material.name = "Minimap";
  // A shade under opaque: drawn blended, so the camera's ground colour shows round the road.
  material.color = engine::Color(1, 1, 1, 0.999f);
  material.emission = 1.0f;
  material.texture = picture.string();  // absolute: the model has no folder of its own
  model->materials.push_back(material);
  engine::ModelPart part;
  part.name = "Minimap";
  part.mesh = std::move(mesh);
  // The corners are already world positions, so one default placement is enough.
  part.placements.push_back({});
  part.castsShadow = false;
  model->parts.push_back(std::move(part));
  model->ComputeBounds();
  return model;
}

engine::Object* LayMinimapPicture(const RaceTrackManager& track, float viewMetres) {
  if (track.minimap.empty()) return nullptr;
  const std::filesystem::path picture = engine::Folders::AssetsPath() / "tracks" / track.minimap;
  std::error_code error;
  // The error_code overload reports a failed lookup as false instead of throwing, and ReadPng runs
  // only on a regular file.
  const std::optional<engine::Picture> image =
      std::filesystem::is_regular_file(picture, error) ? engine::ImageFile::ReadPng(picture) : std::nullopt;
  if (!image || image->width() <= 0) {
    engine::Log::Error("Minimap: no picture to read at {}; the minimap shows the world from above", picture.string());
    return nullptr;
  }
  const MinimapProjection projection(track, image->width());
  const float side = Vector3::Distance(projection.ToWorld({0, 0}, 0), projection.ToWorld({static_cast<float>(image->width()), 0}, 0));
  // Picture pixels within the view: 1024 pixels over 2048 m give 50 for a 100 m view, under the
  // limit of 64, and 100 for 200 m. A side of 0 gives 0, which is turned down as well.
  const float across = side > 0 ? viewMetres * static_cast<float>(image->width()) / side : 0.0f;
  if (across < kLeastPixelsAcrossTheView) {
    engine::Log::Info("Minimap: {} has {:.0f} pixels across the map's view; the minimap shows the world from above",
                      track.minimap, across);
    return nullptr;
  }
  engine::Object* object = engine::Object::Create("MinimapPicture");
  object->SetLayer(engine::Layers::Minimap);
  object->AddComponent<engine::ModelFilter>()->model = MinimapPictureModel(track, std::filesystem::absolute(picture, error));
  return object;
}

}  // namespace game
