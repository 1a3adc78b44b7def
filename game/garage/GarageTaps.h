#pragma once
// Hands the player's taps on garage models to them: a press and a release over the same car model is
// a tap on it (CarCusto), and a showpiece that can only be looked at (UnlockableCar) is told of every
// press on it and of the release that follows, wherever it ends, so it can tell a tap from a drag. Models are found with
// a ray from the main camera through the pointer against their colliders. Lives on the garage camera.
#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/math/Vector2.h"

namespace engine {
class Object;
}

namespace game {

class CarCusto;
class UnlockableCar;

class GarageTaps : public engine::Component {
 public:
  static constexpr float kReach = 200.0f;  // metres

  // The model below a screen point, or nullptr.
  static engine::Object* ModelAt(const engine::Vector2& pixels);

  void Update() override;

 private:
  engine::Ref<CarCusto> pressedCar_;
  engine::Ref<UnlockableCar> pressedShowpiece_;
};

}  // namespace game
