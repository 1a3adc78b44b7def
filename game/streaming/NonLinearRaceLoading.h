#pragma once
// Distance streaming of scenery: one trigger volume per scene, named after it. A scene is loaded when
// the player's car comes within the load distance of its volume (the forward distance for a volume
// ahead of the car, the rear one behind), and its contents are switched off again beyond the load
// distance plus a margin and back on within it. At most one scene changes per frame and one load runs
// at a time; the scenes are hidden and shown, never unloaded. The distances follow the developer
// options every frame.
#include "engine/core/AsyncOperation.h"
#include "engine/core/Component.h"
#include "engine/core/Ref.h"

#include <vector>

namespace engine {
class Collider;
class Transform;
}  // namespace engine

namespace game {

class NonLinearRaceLoading : public engine::Component {
 public:
  std::vector<engine::Collider*> loadTriggers;  // empty: every collider among the children
  float frontLoadDistance = 200.0f;
  float rearLoadDistance = 100.0f;
  float unloadMargin = 100.0f;
  engine::AsyncOperationPtr currentOperation;

  void Start() override;
  void Update() override;

  // The active player vehicle's frame, looked up until there is one.
  engine::Transform* playerCar();

 private:
  engine::Ref<engine::Transform> playerCar_;
};

}  // namespace game
