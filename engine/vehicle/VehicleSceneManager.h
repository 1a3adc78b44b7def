#pragma once
// Who the player is, for the vehicle package: the active player vehicle, the HUD canvas and camera
// that belong to it, and notifications when a player vehicle is spawned and when the player's car
// collides. One per Engine.
#include "engine/core/CallbackList.h"
#include "engine/core/Object.h"
#include "engine/core/Ref.h"

namespace engine {

class RaceCamera;
class VehiclePhysics;
struct Collision;

class VehicleSceneManager {
 public:
  static VehicleSceneManager& Instance();

  VehiclePhysics* activePlayerVehicle() const { return activePlayerVehicle_.get(); }
  // Makes `car` the player's (nullptr: none). The player camera, when it has no target, follows it.
  void RegisterPlayerVehicle(VehiclePhysics* car);
  Object* activePlayerCanvas() const { return activePlayerCanvas_.get(); }
  void RegisterPlayerCanvas(Object* canvas) { activePlayerCanvas_ = canvas; }
  RaceCamera* activePlayerCamera() const { return activePlayerCamera_.get(); }
  void RegisterPlayerCamera(RaceCamera* camera);

  // Raised when a car first starts (every car, also the AI's: listeners tell them apart by the
  // externally-controlled flag).
  CallbackList<VehiclePhysics*> onPlayerSpawned;
  // Raised for every collision of the active player vehicle's body.
  CallbackList<VehiclePhysics*, const Collision&> onPlayerCollision;

 private:
  Ref<VehiclePhysics> activePlayerVehicle_;
  Ref<Object> activePlayerCanvas_;
  Ref<RaceCamera> activePlayerCamera_;
};

}  // namespace engine
