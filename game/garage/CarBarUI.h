#pragma once
// The garage's car bar: while a car is selected, its name and year, verbatim, in the bar's two texts.
// The information panel beside them is the garage screens' to open.
#include "engine/core/Component.h"
#include "engine/core/Ref.h"

namespace engine {
class Object;
class Text;
}  // namespace engine

namespace game {

class CarBarUI : public engine::Component {
 public:
  engine::Ref<engine::Text> carName;
  engine::Ref<engine::Text> carYear;
  engine::Ref<engine::Object> carInfoPanel;  // optional

  void Update() override;
};

}  // namespace game
