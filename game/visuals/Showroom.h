#pragma once
// The garage as a showroom: the room (floor, back wall with light bands), a podium under each car's
// place, indoor light, and the selected car turning slowly on its podium.
#include "engine/core/Component.h"
#include "engine/core/Ref.h"

#include <vector>

namespace engine {
class ModelFilter;
class Transform;
}

namespace game {

// Turns the selected garage car's model (the "Model" child of its object) and sets the others straight;
// the podium under the selected car glows brighter.
class ShowroomTurntable : public engine::Component {
 public:
  float degreesPerSecond = 14.0f;
  std::vector<engine::Ref<engine::ModelFilter>> podiums;
  void Update() override;

 private:
  void LightPodiumUnder(const engine::Transform* car);
  engine::Ref<engine::Transform> turning_;
  engine::Ref<engine::ModelFilter> lit_;
  float angle_ = 0.0f;
};

void BuildShowroom(const std::vector<engine::Ref<engine::Transform>>& anchors);

}  // namespace game
