/*
 * Drives three independent HUD helpers by polling shared state each frame: stored settings for the
 * gauges, the race state for the widgets, and the track and cars for the minimap. The minimap
 * works in stages: it learns the track's picture name, lays the picture once, moves its camera at
 * a limited rate, then places markers every frame. Markers are projected from the pose of the last
 * drawing, not from the car's present one, so they agree with the picture on screen.
 */
#include "game/race/HudGadgets.h"

#include "engine/camera/Camera.h"
#include "engine/core/Object.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/math/Mathf.h"
#include "engine/math/Quaternion.h"
#include "engine/render/Drawing.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/vehicle/VehiclePhysics.h"
#include "engine/vehicle/VehicleSceneManager.h"
#include "engine/vehicle/VehicleSettings.h"
#include "game/core/PlayerData.h"
#include "game/race/MinimapPicture.h"
#include "game/race/RaceSequenceManager.h"
#include "game/track/RaceTrackManager.h"

#include <cmath>

namespace game {

using engine::Vector2;
using engine::Vector3;

bool AssistanceGauge::BarLit(float value, int bar, float scaleMin, float scaleMax) {
  // On a scale of 0 to 1 a value of 0.5 lights two bars: their thresholds are 0.19 and 0.38, and
  // the third needs 0.57.
  return value >= scaleMin + (scaleMax - scaleMin) * 0.19f * static_cast<float>(bar);
}

float AssistanceGauge::Value() const {
  if (valueName == "Sensitivity") return engine::VehicleSettings::Instance().uiButtonSensitivity;
  return PlayerData::instance ? PlayerData::instance->GetFloat(valueName, 0.0f) : 0.0f;
}

void AssistanceGauge::Update() {
  const float value = Value();
  for (std::size_t i = 0; i < gaugeBars.size(); ++i) {
    if (engine::Image* bar = gaugeBars[i].get()) bar->color = BarLit(value, static_cast<int>(i) + 1, scaleMin, scaleMax) ? lit : unlit;
  }
}

void HudEnabler::Update() {
  const RaceSequenceManager* sequence = RaceSequenceManager::instance;
  // Without a race sequence this is false, so the listed objects are switched off. SetActive is
  // called only on a change.
  const bool driving = sequence && sequence->current() == RaceSequence::DRIVE;
  for (const auto& object : toDisable) {
    if (object && object->activeSelf() != driving) object->SetActive(driving);
  }
}

Vector2 MinimapCamera::OnPicture(const Vector3& eye, float yawDegrees, float fieldOfView, float size, const Vector3& point,
                                 bool& inside) {
  const float height = eye.y - point.y;
  // Half the ground width seen at the point's own height. From 100 above with a 90 degree view it
  // is 100, so a point 50 to the right lands 50 pixels right of the middle on a 200 pixel picture.
  const float halfExtent = height * std::tan(fieldOfView * 0.5f * engine::Mathf::Deg2Rad);
  // A point level with the eye or above it has no place on the picture, and stopping here also
  // avoids dividing by zero.
  if (height <= 0.0f || halfExtent <= 0.0f) {
    inside = false;
    return {0, 0};
  }
  // Into the camera's turn: its up on the picture is the car's heading.
  const Vector3 offset = engine::Quaternion::AngleAxis(-yawDegrees, Vector3::up) * (point - eye);
  const Vector2 onPicture(offset.x / halfExtent * size * 0.5f, offset.z / halfExtent * size * 0.5f);
  inside = std::fabs(onPicture.x) <= size * 0.5f && std::fabs(onPicture.y) <= size * 0.5f;
  return onPicture;
}

void MinimapCamera::Start() {
  if (engine::Camera* camera = GetComponent<engine::Camera>()) camera->targetTexture = kTextureName;
}

void MinimapCamera::LateUpdate() {
  // Asks again each frame until a track with a minimap name turns up, then stops. It precedes the
  // drawing check, so the name is recorded even in a run that draws nothing.
  if (!minimapSet) {
    if (RaceTrackManager* track = RaceTrackManager::instance(); track && !track->minimap.empty()) {
      minimapPicture = track->minimap;
      minimapSet = true;
    }
  }
  // The camera and its markers exist only to be seen: a run that draws nothing leaves them be.
  if (!engine::Drawing::Active()) return;
  if (minimapSet && !pictureLaid_) {
    // Set before the conditions are tested, so there is one attempt only: if it yields no picture,
    // the camera keeps its culling mask and goes on showing the world.
    pictureLaid_ = true;
    engine::Camera* camera = GetComponent<engine::Camera>();
    RaceTrackManager* track = RaceTrackManager::instance();
    if (camera && track && track->GetInterfaceCount() > 0) {
      // The ground the camera shows across, at the road's height.
      const float height = transform()->position().y - track->GetInterface(0)->position().y;
      const float view = 2.0f * height * std::tan(camera->fieldOfView * 0.5f * engine::Mathf::Deg2Rad);
      picture_ = LayMinimapPicture(*track, view);
    }
    // A mask with a single bit limits the camera to the Minimap layer.
    if (camera && picture_) camera->cullingMask = 1u << engine::Layers::Minimap;
  }
  const RaceSequenceManager* sequence = RaceSequenceManager::instance;
  if (sequence && sequence->current() == RaceSequence::LOAD) return;
  if (!player_) player_ = engine::VehicleSceneManager::Instance().activePlayerVehicle();
  engine::VehiclePhysics* player = player_.get();
  if (!player) return;
  engine::Camera* camera = GetComponent<engine::Camera>();
  // A little early rather than a frame late, so that 60 frames a second draw every other one.
  const bool redraw = sinceDrawn_ < 0.0f || sinceDrawn_ + engine::Time::unscaledDeltaTime() + 0.002f >= 1.0f / kRedrawsPerSecond;
  // At 60 frames a second, the first frame after a drawing reaches about 0.019 with the allowance,
  // below 0.033, and is skipped; the second reaches about 0.035 and draws. The initial -1 forces a
  // drawing at once.
  sinceDrawn_ = redraw ? 0.0f : sinceDrawn_ + engine::Time::unscaledDeltaTime();
  // On skipped frames the camera is off and its texture keeps the last picture.
  if (camera) camera->SetEnabled(redraw);
  if (redraw) {
    const Vector3 at = player->transform()->position();
    const Vector3 heading = player->transform()->forward();
    drawnYaw_ = std::atan2(heading.x, heading.z) * engine::Mathf::Rad2Deg;
    // Only x and z follow the car; the camera keeps its own height, on which the picture's scale
    // depends.
    transform()->SetPositionAndRotation(Vector3(at.x, transform()->position().y, at.z), engine::Quaternion::Euler(90.0f, drawnYaw_, 0.0f));
    // At the car's height, so that the markers, placed for that height, fall on the road they are on.
    if (engine::Object* laid = picture_.get()) laid->transform()->SetPosition(Vector3(0.0f, at.y - 0.3f, 0.0f));
  }
  // The markers go on the picture shown: the one drawn from where the camera stands.
  const Vector3 eye = transform()->position();
  const float yaw = drawnYaw_;

  engine::RectTransform* picture = minimapRenderer.get();
  if (!picture || !camera) return;
  // cars_ holds plain pointers, so it may be used only while this change count stands still. The
  // count is stored with each new search.
  if (carsSeen_ != engine::VehiclePhysics::EnabledChanges()) {
    cars_ = engine::Object::FindObjectsOfType<engine::VehiclePhysics>();
    carsSeen_ = engine::VehiclePhysics::EnabledChanges();
  }
  const std::vector<engine::VehiclePhysics*>& cars = cars_;
  const float size = picture->size().x;
  // Markers are added but never removed; surplus ones are hidden in the loop below and serve again
  // when more cars appear.
  while (markers_.size() < cars.size()) {
    engine::Object* marker = engine::Object::Create("Marker");
    marker->transform()->SetParent(picture->transform(), false);
    auto* rect = marker->AddComponent<engine::RectTransform>();
    // Anchors and pivot in the middle match OnPicture, which measures from the centre of the
    // picture.
    rect->anchorMin = rect->anchorMax = rect->pivot = Vector2(0.5f, 0.5f);
    rect->sizeDelta = Vector2(markerSize, markerSize);
    auto* image = marker->AddComponent<engine::Image>();
    image->raycastTarget = false;
    markers_.emplace_back(image);
  }
  for (std::size_t i = 0; i < markers_.size(); ++i) {
    engine::Image* marker = markers_[i].get();
    if (!marker) continue;
    bool inside = false;
    Vector2 place;
    // For a marker beyond the last car, inside stays false, so the loop moves on before cars[i] is
    // read again.
    if (i < cars.size()) place = OnPicture(eye, yaw, camera->fieldOfView, size, cars[i]->transform()->position(), inside);
    marker->gameObject()->SetActive(inside);
    if (!inside) continue;
    marker->color = cars[i] == player ? playerMarker : otherMarker;
    marker->rectTransform()->anchoredPosition = place;
  }
}

}  // namespace game
