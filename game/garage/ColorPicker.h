#pragma once
// One paint button of the colour drawer. Paint i of every car is gated by unlock i of the region's
// progression: beyond the region's unlocks it reads "???" and stays locked, beyond the car's paints it
// is switched off, and a paint whose unlock is reached while the garage is shown pulses once.
#include "engine/core/Component.h"
#include "engine/core/Ref.h"

#include <cstdint>

namespace engine {
class Button;
class Image;
class Object;
class Text;
}  // namespace engine

namespace game {

class ColorPicker : public engine::Component {
 public:
  static constexpr float kPulseAlpha = 0.25f;
  static constexpr float kPulseTime = 1.5f;
  static constexpr int kPulseLoops = 10;

  int32_t colorIndex = 0;
  engine::Ref<engine::Image> color;
  engine::Ref<engine::Image> effect;
  engine::Ref<engine::Image> highlight;
  engine::Ref<engine::Object> locked;
  engine::Ref<engine::Text> price;
  bool wasLocked = true;

  int pulses() const { return pulses_; }

  void Awake() override;
  void Update() override;

 private:
  engine::Ref<engine::Button> button_;
  int pulses_ = 0;
  bool seen_ = false;
};

}  // namespace game
