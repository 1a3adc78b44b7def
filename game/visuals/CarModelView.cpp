/*
 * Puts a car's model on its object, whole or split. When split, one loaded model is shared by the
 * body's filter and the wheels' filters, and each filter lists the part indices it draws. Every
 * index goes either to a wheel or to the body, so no part is drawn twice. CarLights is added only
 * to a split car and later edits the overrides of that same body filter.
 */
#include "game/visuals/CarModelView.h"

#include "engine/core/Object.h"
#include "engine/core/Transform.h"
#include "engine/render/Drawing.h"
#include "engine/render/ModelFile.h"
#include "engine/render/ModelFilter.h"
#include "engine/vehicle/VehiclePhysics.h"
#include "game/art/ArtBuild.h"
#include "game/art/CarArt.h"

namespace game {
using namespace engine;

namespace {
const ModelFilter::Override kBrakeLightsOn{Color{1.0f, 0.08f, 0.05f, 1.0f}, 1.0f};
constexpr float kBrakingInput = 0.05f;
}  // namespace

void CarLights::LateUpdate() {
  const bool now = vehicle && vehicle->brakeInput > kBrakingInput;
  // Overrides are touched only when the braking state flips. With no body the method leaves before
  // braking_ changes, so the flip is still pending for a later frame.
  if (now == braking_ || !body) return;
  braking_ = now;
  if (braking_) {
    body->overrides["BrakeLight"] = kBrakeLightsOn;
  } else {
    body->overrides.erase("BrakeLight");
  }
}

ModelFilter* AttachCarModel(Object* body, const std::string& carID, VehiclePhysics* vehicle, bool separateWheels) {
  // A run that draws nothing reads no model, and makes no wheels that would only turn on screen.
  if (!Drawing::Active()) return body->AddComponent<ModelFilter>();
  auto* filter = body->AddComponent<ModelFilter>();
  if (!separateWheels) {
    // Shown whole: read when first drawn.
    filter->modelFile = art::CarModelPath(carID);
    return filter;
  }
  auto model = ModelFile::Load(art::CarModelPath(carID));
  filter->model = model;
  if (model->standIn) return filter;

  std::vector<int> wheelParts;
  for (int w = 0; w < 4; ++w) {
    const std::string name = art::kWheelNames[w];
    const int tyre = model->FindPart("Tyre_" + name), rim = model->FindPart("Rim_" + name);
    // A wheel needs both parts. If one is missing, neither index is recorded below, so the part
    // that was found stays with the body.
    if (tyre < 0 || rim < 0) continue;
    Object* wheel = Object::Create("Wheel_" + name);
    wheel->transform()->SetParent(body->transform(), false);
    // The tyre's first placement becomes the wheel object's position, so a tyre part must have at
    // least one.
    wheel->transform()->SetLocalPosition(model->parts[tyre].placements.front().position);
    auto* wheelFilter = wheel->AddComponent<ModelFilter>();
    wheelFilter->model = model;
    wheelFilter->parts = {tyre, rim};
    // The wheel object already carries the offset; placing the parts by the model as well would
    // count it twice.
    wheelFilter->partsAtOrigin = true;
    wheelParts.insert(wheelParts.end(), {tyre, rim});
    if (vehicle) vehicle->wheelModels[w] = wheel->transform();
  }
  for (int i = 0; i < static_cast<int>(model->parts.size()); ++i)
    if (std::find(wheelParts.begin(), wheelParts.end(), i) == wheelParts.end()) filter->parts.push_back(i);
  auto* lights = body->AddComponent<CarLights>();
  lights->vehicle = vehicle;
  lights->body = filter;
  return filter;
}

}  // namespace game
