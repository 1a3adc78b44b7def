#pragma once
// A 200 m sphere round every racing car: while its car recovers, the AI cars level with or behind it
// slow to the speed of the traffic ahead of them.
#include "engine/core/Ref.h"
#include "game/driving/CarTriggerBase.h"

#include <vector>

namespace engine {
class Transform;
}

namespace game {

class CarSphereTrigger : public CarTriggerBase {
 public:
  AbstractCarController* _controller = nullptr;
  engine::Collider* _trigger = nullptr;
  engine::Transform* _transform = nullptr;

  void Start() override;
  void OnTriggerStay(engine::Collider* other) override;

 private:
  // The drivers on the car, looked up once: the stay comes every step for every car in the sphere.
  std::vector<engine::Ref<AbstractCarController>> _drivers;
};

}  // namespace game
