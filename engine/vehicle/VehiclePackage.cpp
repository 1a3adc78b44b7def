/*
 * Finds the vehicle state that belongs to the current Engine and links player car and camera. Both
 * Instance methods go through Current, which looks up or adds the package and remembers it with
 * its Engine.
 */
#include "engine/vehicle/VehiclePackage.h"

#include "engine/core/Engine.h"
#include "engine/vehicle/RaceCamera.h"
#include "engine/vehicle/VehiclePhysics.h"

#include <memory>

namespace engine {
namespace {
Engine* g_engine = nullptr;
VehiclePackage* g_package = nullptr;
}  // namespace

VehiclePackage::~VehiclePackage() {
  // Clears the cache only if it points here, so that Current never returns a destroyed package and
  // another Engine's entry survives.
  if (g_package == this) {
    g_package = nullptr;
    g_engine = nullptr;
  }
}

VehiclePackage* VehiclePackage::Current() {
  Engine* engine = Engine::Current();
  if (!engine) return nullptr;
  if (engine == g_engine && g_package) return g_package;
  VehiclePackage* package = engine->loop().GetSystem<VehiclePackage>();
  if (!package) package = engine->loop().AddSystem(std::make_unique<VehiclePackage>(), SystemOrder::Vehicle);
  g_engine = engine;
  g_package = package;
  return package;
}

VehicleSettings& VehicleSettings::Instance() {
  // Serves callers while no Engine exists; this copy lasts for the whole process, so changes to it
  // persist.
  static VehicleSettings fallback;
  VehiclePackage* package = VehiclePackage::Current();
  return package ? package->settings : fallback;
}

VehicleSceneManager& VehicleSceneManager::Instance() {
  static VehicleSceneManager fallback;
  VehiclePackage* package = VehiclePackage::Current();
  return package ? package->sceneManager : fallback;
}

void VehicleSceneManager::RegisterPlayerVehicle(VehiclePhysics* car) {
  activePlayerVehicle_ = car;
  // Car and camera may register in either order, and a target already chosen is kept.
  if (RaceCamera* camera = activePlayerCamera_.get(); camera && car && !camera->target()) camera->SetTarget(car);
}

void VehicleSceneManager::RegisterPlayerCamera(RaceCamera* camera) {
  activePlayerCamera_ = camera;
  if (camera && activePlayerVehicle_ && !camera->target()) camera->SetTarget(activePlayerVehicle_.get());
}

}  // namespace engine
