#pragma once
// The rev counter of the player's car, a widget under the HUD's tachometer place: its needle turns
// with the engine speed, and when it first shows it takes the HUD's speed digits and gear onto its
// dial, in its own font, with the speed's unit beside them.
#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/math/Vector2.h"

#include <string>

namespace engine {
class Object;
class Text;
class Transform;
class VehiclePhysics;
}  // namespace engine

namespace game {

class NeedleRotation : public engine::Component {
 public:
  engine::Ref<engine::Transform> needle;
  float minAngle = 120.0f;   // degrees about the dial's normal at the lowest engine speed
  float maxAngle = -120.0f;  // and at the highest (clockwise: negative)
  float minEngineRotation = 0.0f;
  float maxEngineRotation = 8000.0f;
  engine::Ref<engine::Object> KMHPos;   // where the speed digits go on the dial
  engine::Ref<engine::Object> GearPos;  // where the gear goes
  std::string customFont;
  int speedSize = 44;
  int gearSize = 52;
  engine::Ref<engine::Text> KMHtext;  // the speed's unit

  // The needle's angle for an engine speed: from minAngle to maxAngle over the engine-speed range,
  // held at the ends.
  static float NeedleAngle(float engineRpm, float minAngle, float maxAngle, float minRpm, float maxRpm);

  void Start() override;
  void Update() override;

 private:
  engine::Ref<engine::VehiclePhysics> vehicle_;
};

}  // namespace game
