/*
 * Makes scene objects from track models and registers a prefab for each model file in a folder. A
 * registered prefab loads its file on first use and keeps the result in a state shared by later
 * calls. CreateTrackModelObject then copies that model onto a new object and builds road, wall and
 * brake zone children from it. The dressing callback runs last, on the finished object.
 */
#include "game/track/TrackModelObject.h"

#include "engine/core/Object.h"
#include "engine/core/PrefabRegistry.h"
#include "engine/core/Transform.h"
#include "engine/log/Log.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/LayerMask.h"
#include "engine/physics/MeshCollider.h"
#include "game/track/BrakeZone.h"
#include "game/track/RaceTrackManager.h"
#include "game/track/RoadGeometry.h"
#include "game/track/TrackModelFile.h"
#include "game/track/WaypointsContainer.h"

#include <algorithm>
#include <map>
#include <memory>

namespace game {

namespace {

// Created in the parent's scene, so a tree built with it stays in one scene.
Object* Child(Object* parent, const std::string& name) {
  Object* child = Object::Create(name, parent->scene());
  child->transform()->SetParent(parent->transform(), false);
  return child;
}

}  // namespace

Object* CreateTrackModelObject(std::string_view name, const RaceTrackManager& model, const TrackModelFeatures& features) {
  Object* root = Object::Create(std::string(name));
  RaceTrackManager* track = root->AddComponent<RaceTrackManager>();
  TrackModelFile::CopyModel(model, *track);
  WaypointsContainer* waypoints = root->AddComponent<WaypointsContainer>();
  waypoints->type = features.waypoints.type;
  waypoints->mode = features.waypoints.mode;
  waypoints->preferredNodeIndex = features.waypoints.preferredNodeIndex;

  // The road stays on the default layer: the traffic finds its ground with rays that see only that one.
  Object* road = Child(root, "Road");
  road->AddComponent<MeshCollider>()->SetMesh(std::make_shared<const TriangleMesh>(RoadSurfaceMesh(model)));
  // The barriers are solid boxes, slippery: a car that hits one at speed slides along it instead of
  // being caught by its nose and thrown up and over.
  Object* walls = Child(root, "Walls");
  for (bool left : {true, false}) {
    // Restarts for each side, giving "Left 0", "Left 1" and then "Right 0".
    int index = 0;
    for (const WallBox& box : WallBoxes(model, left)) {
      Object* piece = Child(walls, std::string(left ? "Left " : "Right ") + std::to_string(index++));
      piece->transform()->SetLocalPosition(box.center);
      piece->transform()->SetLocalRotation(box.rotation);
      auto* collider = piece->AddComponent<BoxCollider>();
      collider->SetSize(box.size);
      collider->SetFriction(0.0f);
    }
  }

  // Without zones there is no "BrakeZones" child, so code looking for it must allow for that.
  if (!features.brakeZones.empty()) {
    Object* zones = Child(root, "BrakeZones");
    for (size_t i = 0; i < features.brakeZones.size(); ++i) {
      const TrackBrakeZone& z = features.brakeZones[i];
      Object* zone = Child(zones, "BrakeZone " + std::to_string(i));
      // Off the default layer, so the traffic's ground rays do not meet the trigger boxes.
      zone->SetLayer(Layers::IgnoreRaycast);
      zone->transform()->SetPositionAndRotation(z.position, z.rotation);
      BoxCollider* box = zone->AddComponent<BoxCollider>();
      box->SetSize(z.size);
      box->SetIsTrigger(true);
      zone->AddComponent<BrakeZone>()->targetSpeed = z.targetSpeed;
    }
  }
  return root;
}

int RegisterTrackModelPrefabs(const std::filesystem::path& tracksFolder, TrackModelDressing dress) {
  // With an error code, a folder that cannot be opened gives an empty listing instead of an
  // exception; it is logged below and the answer is 0.
  std::error_code error;
  std::vector<std::filesystem::path> files;
  for (const auto& entry : std::filesystem::directory_iterator(tracksFolder, error)) {
    if (entry.is_regular_file() && entry.path().extension() == ".json") files.push_back(entry.path());
  }
  if (error) Log::Error("{}: (folder): cannot be listed: {}", tracksFolder.string(), error.message());
  // Directory order is unspecified, so sorting keeps the registration order the same from run to
  // run.
  std::sort(files.begin(), files.end());
  for (const std::filesystem::path& file : files) {
    struct Loaded {
      bool tried = false;
      std::unique_ptr<RaceTrackManager> model;
      TrackModelFeatures features;
    };
    // Shared because std::function needs a copyable callable, which a captured unique_ptr would
    // prevent; copies of the lambda also see the same loaded model.
    auto loaded = std::make_shared<Loaded>();
    std::string name = file.stem().string();
    PrefabRegistry::Register(name, [loaded, file, name, dress]() -> Object* {
      if (!loaded->tried) {
        // Set before loading, so a file that failed is not read again; later calls log and return
        // null.
        loaded->tried = true;
        auto model = std::make_unique<RaceTrackManager>();
        if (TrackModelFile::Load(file, *model, loaded->features)) loaded->model = std::move(model);
      }
      if (!loaded->model) {
        Log::Error("{}: no track model object made; the file could not be loaded", file.string());
        return nullptr;
      }
      Object* root = CreateTrackModelObject(name, *loaded->model, loaded->features);
      if (dress) dress(*root);
      return root;
    });
  }
  // Counts the files found, whether or not they will load.
  return static_cast<int>(files.size());
}

}  // namespace game
