#pragma once
// The selected car's history: its name, story, figures and side view; the bonus car shows its hidden
// name and a darkened picture. Its arrows browse the cars in screen direction.
#include "engine/core/Component.h"
#include "engine/core/Ref.h"

namespace engine {
class Image;
class Text;
}  // namespace engine

namespace game {

class GarageUIManager;
struct CarDefinition;

class CarHistoryPanel : public engine::Component {
 public:
  static constexpr const char* kBonusCarID = "OSKA";

  engine::Ref<GarageUIManager> garageUI;
  engine::Ref<engine::Text> carName;
  engine::Ref<engine::Text> carHistory;
  engine::Ref<engine::Text> carPerfs;
  engine::Ref<engine::Image> carSide;

  void LoadCarData(const CarDefinition* carDef);
  void PreviousCar();
  void NextCar();

  void OnEnable() override;
};

}  // namespace game
