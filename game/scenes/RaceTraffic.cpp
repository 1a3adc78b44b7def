// The coast road's traffic as the race scenes carry it: the traffic car templates (a kinematic box
// the size of a small car, with the vehicle package's light driver), the traffic manager on every
// track model object with its authored values, and the race environment that switches it on at the
// countdown of a challenge with traffic.
#include "engine/core/Object.h"
#include "engine/core/PrefabRegistry.h"
#include "engine/core/Transform.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/LayerMask.h"
#include "engine/physics/Physics.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/RenderQuality.h"
#include "engine/render/Renderer.h"
#include "engine/vehicle/WaypointDriver.h"
#include "game/race/RaceEnvironment.h"
#include "game/scenes/GameScenes.h"
#include "game/track/RaceTrackManager.h"
#include "game/traffic/TrafficCar.h"
#include "game/traffic/TrafficManager.h"
#include "game/visuals/CarModelView.h"

#include <array>
#include <string>

namespace game {
using namespace engine;

namespace {
// The traffic's authored values.
constexpr int kPoolSize = 3;
constexpr float kSpawnDistance = 150.0f;    // metres: out of sight round the next bends
constexpr float kDespawnDistance = 250.0f;  // metres: beyond the spawn distance, so a new car lives
constexpr float kMinTimeBetweenSpawns = 5.0f;
constexpr float kRandomSpawnVariance = 5.0f;
constexpr float kMinDistanceBetweenSpawns = 30.0f;
constexpr float kRatioReverse = 1.0f;
constexpr float kForwardSpeed = 70.0f / 3.6f;   // m/s: slower than any racer, so the player overtakes
constexpr float kOncomingSpeed = 80.0f / 3.6f;  // m/s
constexpr Vector3 kCarSize{1.8f, 1.4f, 4.3f};

// One template per paint: the renderer tells them apart by material.
constexpr std::array<const char*, 3> kTrafficTemplates = {"TrafficCar_Red", "TrafficCar_Blue", "TrafficCar_White"};
constexpr std::array<const char*, 3> kTrafficMaterials = {"#B03030", "#3050A0", "#E0E0E0"};
// Everyday cars of the roster's shapes under the traffic's paints.
constexpr std::array<const char*, 3> kTrafficModels = {"ESKO", "BREN", "JOLT"};

void RegisterTrafficTemplate(const char* name, const char* material, const char* model) {
  PrefabRegistry::Register(name, [name, material, model] {
    Object* root = Object::Create(name);
    root->SetLayer(Layers::Traffic);
    root->AddComponent<Rigidbody>()->SetIsKinematic(true);
    BoxCollider* box = root->AddComponent<BoxCollider>();
    box->SetSize(kCarSize);
    box->SetCenter({0, kCarSize.y / 2, 0});
    root->AddComponent<MeshRenderer>()->materials = {material};
    AttachCarModel(root, model, nullptr, false);
    root->AddComponent<TrafficCar>();
    root->AddComponent<WaypointDriver>();
    return root;
  });
}

void AddTrafficManager(Object& track) {
  TrafficManager* traffic = track.AddComponent<TrafficManager>();
  traffic->targetTrafficNumbers = kPoolSize;
  traffic->spawnDistance = kSpawnDistance;
  traffic->despawnDistance = kDespawnDistance;
  traffic->minTimeBetweenSpawns = kMinTimeBetweenSpawns;
  traffic->randomSpawnVariance = kRandomSpawnVariance;
  traffic->minDistanceBetweenSpawns = kMinDistanceBetweenSpawns;
  traffic->ratioReverse = kRatioReverse;
  traffic->forwardSpeed = kForwardSpeed;
  traffic->oncomingSpeed = kOncomingSpeed;
  traffic->carTemplate.assign(kTrafficTemplates.begin(), kTrafficTemplates.end());
  traffic->SetEnabled(false);  // until a countdown with traffic
}

class SceneRaceEnvironment : public RaceEnvironment {
 public:
  // 0 low, 1 medium, 2 high.
  int32_t QualityLevel() const override { return static_cast<int32_t>(RenderQuality::Level()); }
  bool SetTrafficEnabled(bool enabled) override {
    RaceTrackManager* track = RaceTrackManager::instance();
    TrafficManager* traffic = track ? track->gameObject()->GetComponent<TrafficManager>() : nullptr;
    if (!traffic) return false;
    traffic->SetEnabled(enabled);
    return true;
  }
};
}  // namespace

TrackModelDressing RegisterRaceTraffic() {
  // The racers' perception volumes look for drivers, and a traffic car has none: the pairs would only
  // cost the contact pass a test per racer and traffic car every step.
  Physics::IgnoreLayerCollision(Layers::CarTrigger, Layers::Traffic);
  for (std::size_t i = 0; i < kTrafficTemplates.size(); ++i) RegisterTrafficTemplate(kTrafficTemplates[i], kTrafficMaterials[i], kTrafficModels[i]);
  static SceneRaceEnvironment environment;
  RaceEnvironment::SetCurrent(&environment);
  return AddTrafficManager;
}

}  // namespace game
