#pragma once
// The pictures models wear, made from a line of description each (assets/art/sources/textures.json):
// "noise" (asphalt, grass, sand, rock: a base colour with grain and patches at two scales, tiling
// seamlessly), "stripes" (kerbs: two colours across), "checker" (the start line) and "planks".
#include "engine/image/Picture.h"

#include <nlohmann/json.hpp>

#include <optional>
#include <string>

namespace game::art {

std::optional<engine::Picture> BuildTexture(const nlohmann::json& description, std::string& error);

}  // namespace game::art
