#pragma once
// The screens' small pictures (challenge-type badges, the trophy, the lock, the region flags), each
// drawn from a list of shapes in assets/art/sources/icons.json, in coordinates from 0 to 1 across the
// picture (y down) on a clear background:
//   {"name": "Icon_Trophy", "size": 64, "shapes": [
//     {"circle": [0.5, 0.4, 0.25], "color": [1, 0.8, 0.2]},
//     {"triangle": [0.3, 0.9, 0.7, 0.9, 0.5, 0.6], "color": [1, 0.8, 0.2]},
//     {"line": [0.2, 0.2, 0.8, 0.2, 0.05], "color": [1, 1, 1]},     // from, to, thickness
//     {"rect": [0.1, 0.1, 0.8, 0.3], "color": [1, 1, 1, 0.5]},      // left, top, width, height
//     {"roundrect": [0, 0, 1, 1, 0.25], "color": [1, 1, 1]}]}        // the same and the corner radius
// Colours are RGB or RGBA from 0 to 1; later shapes cover earlier ones.
#include "engine/image/Picture.h"

#include <nlohmann/json.hpp>

#include <optional>
#include <string>

namespace game::art {

std::optional<engine::Picture> BuildIcon(const nlohmann::json& description, std::string& error);

}  // namespace game::art
