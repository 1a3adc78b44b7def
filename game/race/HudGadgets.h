#pragma once
// Small companions of the racing HUD: the assist gauges, the widgets shown only while driving, and the
// minimap camera with a marker for each car.
#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/math/Color.h"
#include "engine/math/Vector2.h"
#include "engine/math/Vector3.h"

#include <cstdint>
#include <string>
#include <vector>

namespace engine {
class Camera;
class Image;
class Object;
class RectTransform;
class VehiclePhysics;
}  // namespace engine

namespace game {

// Bars that light up with an assist's strength: bar i (from 1) is lit from scaleMin + (scaleMax -
// scaleMin) x 0.19 x i, so five bars are all lit from 0.95 of the scale. "Sensitivity" reads the
// buttons' sensitivity; any other name the stored setting of that name.
class AssistanceGauge : public engine::Component {
 public:
  std::vector<engine::Ref<engine::Image>> gaugeBars;
  std::string valueName = "BrakeAssist";
  float scaleMin = 0.0f;
  float scaleMax = 1.0f;
  engine::Color lit{1.0f, 0.86f, 0.1f, 1.0f};
  engine::Color unlit{0.45f, 0.45f, 0.48f, 1.0f};

  static bool BarLit(float value, int bar, float scaleMin, float scaleMax);
  float Value() const;

  void Update() override;
};

// Each listed object is active exactly while the race is in DRIVE.
class HudEnabler : public engine::Component {
 public:
  std::vector<engine::Ref<engine::Object>> toDisable;
  void Update() override;
};

// The minimap: a camera high over the player's car looking straight down, turned with the car's
// heading, drawing into the minimap texture the HUD shows. Once the track's minimap picture is known
// the camera draws that picture, laid under the car, and nothing else (without one it draws the world
// from above). Over the camera's picture a marker for each car,
// placed where the camera sees it (the player's in its own colour). The picture is drawn again at
// most kRedrawsPerSecond times a second (every other frame at 60 frames a second: a second view of the
// scene costs the renderer's thread as much as a third of the race view); between drawings the
// camera stays where it drew, and the markers are placed on the picture that is shown.
class MinimapCamera : public engine::Component {
 public:
  static constexpr const char* kTextureName = "Minimap";
  static constexpr float kRedrawsPerSecond = 30.0f;

  engine::Ref<engine::RectTransform> minimapRenderer;  // the HUD's minimap picture
  std::string minimapPicture;                          // the track model's minimap, once known
  bool minimapSet = false;
  engine::Color playerMarker{1.0f, 0.55f, 0.0f, 1.0f};
  engine::Color otherMarker{0.2f, 0.55f, 1.0f, 1.0f};
  float markerSize = 12.0f;

  // Where a point seen by a camera looking straight down from `eye`, turned by `yawDegrees`, with a
  // vertical field of view of `fieldOfView`, falls on a square picture of `size` pixels (its middle at
  // 0): x to the right, y up the picture. `inside` tells whether it falls on the picture.
  static engine::Vector2 OnPicture(const engine::Vector3& eye, float yawDegrees, float fieldOfView, float size,
                                   const engine::Vector3& point, bool& inside);

  void Start() override;
  void LateUpdate() override;

 private:
  engine::Ref<engine::VehiclePhysics> player_;
  engine::Ref<engine::Object> picture_;  // the track's minimap picture, laid under the camera
  bool pictureLaid_ = false;
  std::vector<engine::Ref<engine::Image>> markers_;
  // The cars in the scene, looked up again only when one was switched on or off.
  std::vector<engine::VehiclePhysics*> cars_;
  std::uint64_t carsSeen_ = ~std::uint64_t{0};
  // Real seconds since the picture was last drawn; negative before the first drawing.
  float sinceDrawn_ = -1.0f;
  float drawnYaw_ = 0.0f;  // the heading the picture was drawn with, degrees
};

}  // namespace game
