#pragma once
// A car's model from its short description (assets/art/sources/cars/<ID>.json): body proportions, the
// cabin's glass and roof, bonnet and tail, wheel arches, bumpers, lights, a spoiler where the car has
// one, and four wheels with tyres and rims. The frame is the car's own: origin on the road between the
// wheels, x right, y up, z forward; the wheels stand where the car's physics puts them.
//
// Parts: "Body", "Glass", "Roof", "Trim", "Grille", "HeadLights", "BrakeLights", "Spoiler" (some cars),
// and per wheel "Tyre_FL"/"Rim_FL" (FL, FR, RL, RR) with their mesh centred on the wheel's hub.
// Materials: "Paint" (the records' paint replaces it), "Trim", "Glass", "Tyre", "Rim", "Grille",
// "HeadLight", "BrakeLight".
#include "engine/render/Model.h"

#include <nlohmann/json.hpp>

#include <optional>
#include <string>

namespace game::art {

// Where a car's wheels are, the same for every car: what its physics drives on.
inline constexpr float kWheelbase = 2.6f;
inline constexpr float kTrackWidth = 1.56f;
inline constexpr float kWheelRadius = 0.33f;
inline constexpr const char* kWheelNames[4] = {"FL", "FR", "RL", "RR"};

// Nothing (with the reason) for a description missing a measure or with one out of its range.
std::optional<engine::Model> BuildCar(const nlohmann::json& description, std::string& error);

}  // namespace game::art
