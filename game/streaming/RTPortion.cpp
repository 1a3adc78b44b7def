/*
 * Links road portions to the streaming manager: each one registers when it wakes, says which
 * portion follows or precedes it, and starts the manager's window routine when the player's car
 * enters. Without a manager, registration and entry do nothing and the standard neighbours apply.
 */
#include "game/streaming/RTPortion.h"

#include "engine/core/Object.h"
#include "engine/core/Transform.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/vehicle/VehiclePhysics.h"
#include "engine/vehicle/VehicleSceneManager.h"
#include "game/streaming/RTLManager.h"

namespace game {
using namespace engine;

namespace {
// The active variants form the outer loop, so the manager's order beats the order listed here:
// with B, A active and A as 05, B as 07, the answer is 07. A match with an empty ID is returned
// too and ends the chain.
std::string Pick(const std::vector<RTPortion::Variants>& variants, const std::string& standard) {
  if (RTLManager* manager = RTLManager::instance) {
    for (const std::string& active : manager->activeVariants) {
      for (const RTPortion::Variants& v : variants) {
        if (v.variantName == active) return v.portionID;
      }
    }
  }
  return standard;
}
}  // namespace

std::string RTPortion::GetNextPortionID() const { return Pick(variantsNextPortionID, stdNextPortionID); }
std::string RTPortion::GetPrevPortionID() const { return Pick(variantsPrevPortionID, stdPrevPortionID); }

void RTPortion::Awake() {
  if (RTLManager* manager = RTLManager::instance) manager->RegisterLoadedPortion(this);
}

void RTPortion::OnDestroy() {
  if (RTLManager* manager = RTLManager::instance) manager->UnregisterPortion(this);
}

bool RTPortion::IsPlayersCar(const Collider* other) {
  if (!other) return false;
  const Object* object = other->gameObject();
  if (object->CompareTag("Player")) return true;
  const VehiclePhysics* player = VehicleSceneManager::Instance().activePlayerVehicle();
  if (!player) return false;
  // The collider may sit on a child of the vehicle, so its ancestors are compared too.
  for (const Transform* t = object->transform(); t; t = t->parent()) {
    if (t->gameObject() == player->gameObject()) return true;
  }
  return false;
}

void RTPortion::OnTriggerEnter(Collider* other) {
  RTLManager* manager = RTLManager::instance;
  if (!manager || !IsPlayersCar(other)) return;
  StartRoutine(manager->OnPlayerEnter(this));
}

void RTPortionVolume::OnTriggerEnter(Collider* other) {
  // Only the direct parent is asked; a volume nested deeper passes nothing on.
  const Transform* parent = transform()->parent();
  if (RTPortion* portion = parent ? parent->gameObject()->GetComponent<RTPortion>() : nullptr) portion->OnTriggerEnter(other);
}

}  // namespace game
