#pragma once
// The garage as a showroom: the room (floor, back wall with light bands), a podium under each car's
// place, indoor light, and the selected car turning slowly on its podium.
#include "engine/core/Component.h"
#include "engine/core/Ref.h"

#include <vector>

namespace engine {
class Transform;
}

namespace game {

// Turns the selected garage car's model (the "Model" child of its object) and sets the others straight.
class ShowroomTurntable : public engine::Component {
 public:
  float degreesPerSecond = 14.0f;
  void Update() override;

 private:
  engine::Ref<engine::Transform> turning_;
  float angle_ = 0.0f;
};

void BuildShowroom(const std::vector<engine::Ref<engine::Transform>>& anchors);

}  // namespace game
