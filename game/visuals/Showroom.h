#pragma once
// The garage as a showroom: the room (floor, back wall with light bands), a podium under each car's
// place, indoor light, and the selected car turning slowly on its podium.
#include "engine/core/Component.h"
#include "engine/core/Ref.h"

#include <vector>

namespace engine {
class ModelFilter;
struct Model;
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

// Draws the room's floor with its picture, or at the lowest render quality in one flat colour: a
// software renderer's texture lookup on half the screen is a large share of its frame.
class ShowroomFloor : public engine::Component {
 public:
  void Update() override;
  // The parts of the room shown at `plain` (true: the flat-colour floor).
  static std::vector<int> PartsShown(const engine::Model& room, bool plain);

 private:
  int shown_ = -1;  // 1 plain, 0 with its picture, -1 not chosen yet
};

void BuildShowroom(const std::vector<engine::Ref<engine::Transform>>& anchors);

}  // namespace game
