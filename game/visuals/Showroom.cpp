#include "game/visuals/Showroom.h"

#include <algorithm>
#include <memory>

#include "engine/core/Object.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/render/Environment.h"
#include "engine/render/ModelFile.h"
#include "engine/render/ModelFilter.h"
#include "engine/render/RenderQuality.h"
#include "game/art/ArtBuild.h"
#include "game/garage/CarCusto.h"
#include "game/garage/GameManager.h"

namespace game {
using namespace engine;

namespace {
// The podium's top, on which the cars stand.
constexpr float kPodiumTop = 0.12f;
// A podium this near a car is the one it stands on.
constexpr float kPodiumReach = 1.0f;
// The selected car's podium: its band a warm white at full glow.
const ModelFilter::Override kLitRing{Color{1.0f, 0.9f, 0.7f, 1.0f}, 1.0f};
// Farther than any part of a car on the podium reaches from the podium's middle (with the margin of
// the car's parts' own spheres standing higher).
constexpr float kCarReach = 3.2f;

// The podium's spheres made to take in the car standing on it. Things are drawn in the order of their
// spheres' far sides, so the car now comes first and hides the podium's top, which is then never shaded.
std::shared_ptr<const Model> WithCarInBounds(const std::shared_ptr<const Model>& podium) {
  if (!podium) return podium;
  auto widened = std::make_shared<Model>(*podium);
  for (ModelPart& part : widened->parts)
    if (part.boundsRadius >= 0) part.boundsRadius = std::max(part.boundsRadius, kCarReach);
  return widened;
}
}

void ShowroomTurntable::LightPodiumUnder(const Transform* car) {
  ModelFilter* nearest = nullptr;
  float best = kPodiumReach;
  for (const Ref<ModelFilter>& podium : podiums) {
    if (!podium || !car) continue;
    const float d = (podium->transform()->position() - car->position()).magnitude();
    if (d < best) best = d, nearest = podium.get();
  }
  if (nearest == lit_.get()) return;
  if (lit_) lit_->overrides.erase("PodiumRing");
  lit_ = nearest;
  if (lit_) lit_->overrides["PodiumRing"] = kLitRing;
}

void ShowroomTurntable::Update() {
  CarCusto* selected = GameManager::instance ? GameManager::instance->SelectedCar() : nullptr;
  Transform* model = selected ? selected->transform()->Find("Model") : nullptr;
  if (model != turning_.get()) {
    if (turning_) turning_->SetLocalRotation(Quaternion::identity);
    turning_ = model;
    angle_ = 0.0f;
    LightPodiumUnder(model);
  }
  if (!turning_) return;
  angle_ += degreesPerSecond * Time::deltaTime();
  if (angle_ >= 360.0f) angle_ -= 360.0f;
  turning_->SetLocalRotation(Quaternion::Euler(0, angle_, 0));
}

std::vector<int> ShowroomFloor::PartsShown(const Model& room, bool plain) {
  std::vector<int> parts;
  for (int i = 0; i < static_cast<int>(room.parts.size()); ++i) {
    const bool plainFloor = room.parts[static_cast<size_t>(i)].name == "PlainFloor";
    const bool pictureFloor = room.parts[static_cast<size_t>(i)].name == "Floor";
    if (plain ? !pictureFloor : !plainFloor) parts.push_back(i);
  }
  return parts;
}

void ShowroomFloor::Update() {
  auto* filter = GetComponent<ModelFilter>();
  if (!filter || !filter->model) return;
  const int plain = RenderQuality::Level() == QualityLevel::Low ? 1 : 0;
  if (plain == shown_) return;
  shown_ = plain;
  filter->parts = PartsShown(*filter->model, plain == 1);
}

void BuildShowroom(const std::vector<Ref<Transform>>& anchors) {
  Object* room = Object::Create("Showroom");
  auto* light = room->AddComponent<Environment>();
  // Indoors: a high light from the front left, a cool fill, no sky and little haze.
  light->sunDirection = {0.35f, -1.0f, 0.55f};
  light->sunColor = {0.95f, 0.93f, 0.9f, 1};
  light->ambientSky = {0.42f, 0.44f, 0.5f, 1};
  light->ambientGround = {0.16f, 0.16f, 0.18f, 1};
  light->skyHorizon = {0.05f, 0.055f, 0.07f, 1};
  light->fog = 0.6f;
  light->sky = false;
  light->shadowRange = 28.0f;
  room->transform()->SetPosition({0, -kPodiumTop, 0});
  room->AddComponent<ModelFilter>()->model = ModelFile::Load(art::ShowroomModelPath("Showroom"));
  room->AddComponent<ShowroomFloor>()->Update();  // one floor from the first frame
  auto* turntable = room->AddComponent<ShowroomTurntable>();
  auto podium = WithCarInBounds(ModelFile::Load(art::ShowroomModelPath("Podium")));
  for (const Ref<Transform>& anchor : anchors) {
    if (!anchor) continue;
    Object* stand = Object::Create("Podium");
    stand->transform()->SetPositionAndRotation(anchor->position() - Vector3{0, kPodiumTop, 0}, anchor->rotation());
    auto* filter = stand->AddComponent<ModelFilter>();
    filter->model = podium;
    turntable->podiums.emplace_back(filter);
  }
}

}  // namespace game
