#pragma once
// Base of every trigger volume a racing car carries: the region of the car's surroundings it stands for.
#include "engine/core/Component.h"
#include "game/driving/RaceDriverModes.h"

#include <cstdint>

namespace engine {
class Collider;
class Object;
}  // namespace engine

namespace game {

class AbstractCarController;

class CarTriggerBase : public engine::Component {
 public:
  ThreatRegion ColliderRegion = ThreatRegion::Front;

  // The driver of the car a collider belongs to (found up its parents), resolved to the player driver
  // when the car has one; nullptr for a collider without a driver.
  static AbstractCarController* DriverOf(const engine::Collider* other);

 protected:
  // DriverOf for the collider of this volume's stays: the same car stays inside step after step, so its
  // answer is kept while the collider's object keeps its components (a driver found on a parent is
  // looked up every time, as the hierarchy may change).
  AbstractCarController* StayingDriverOf(const engine::Collider* other);

 private:
  struct KnownDriver {
    const engine::Collider* collider = nullptr;
    engine::Object* object = nullptr;
    std::uint64_t componentsStamp = 0;
    AbstractCarController* driver = nullptr;
  };
  KnownDriver _knownDriver;
};

}  // namespace game
