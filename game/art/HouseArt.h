#pragma once
// The houses of the hamlets beside the coast road, from a short description each (footprint, wall
// height, roof pitch, storeys, colours): rendered walls with gables, a pitched roof with eaves, a door,
// framed windows on every side and a chimney. Each house kind is a few parts named "<kind>_<layer>",
// standing on the origin with its door towards -z (the walls reach a footing below the ground, for a
// slope), so a hamlet can place every kind many times.
#include "engine/render/Model.h"

#include <nlohmann/json.hpp>

#include <optional>
#include <string>
#include <vector>

namespace game::art {

// Every kind of the list, in its order; nullopt with the reason (naming the kind) when one is broken.
std::optional<engine::Model> BuildHouses(const nlohmann::json& kinds, std::string& error);

// The house kinds' names in a model made by BuildHouses, and the parts of one of them.
std::vector<std::string> HouseKinds(const engine::Model& houses);
std::vector<int> HouseParts(const engine::Model& houses, const std::string& kind);

}  // namespace game::art
