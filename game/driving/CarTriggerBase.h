#pragma once
// Base of every trigger volume a racing car carries: the region of the car's surroundings it stands for.
#include "engine/core/Component.h"
#include "game/driving/RaceDriverModes.h"

namespace engine {
class Collider;
}

namespace game {

class AbstractCarController;

class CarTriggerBase : public engine::Component {
 public:
  ThreatRegion ColliderRegion = ThreatRegion::Front;

  // The driver of the car a collider belongs to (found up its parents), resolved to the player driver
  // when the car has one; nullptr for a collider without a driver.
  static AbstractCarController* DriverOf(const engine::Collider* other);
};

}  // namespace game
