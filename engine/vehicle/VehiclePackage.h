#pragma once
// Per-Engine home of the vehicle package's shared state (settings, scene manager): a loop system so
// that each Engine, and so each test, starts from defaults.
#include "engine/core/EngineSystem.h"
#include "engine/vehicle/VehicleSceneManager.h"
#include "engine/vehicle/VehicleSettings.h"

namespace engine {

class VehiclePackage : public EngineSystem {
 public:
  // The present Engine's package state (added to its loop on first use); nullptr without an Engine.
  static VehiclePackage* Current();
  ~VehiclePackage() override;

  VehicleSettings settings;
  VehicleSceneManager sceneManager;
};

}  // namespace engine
