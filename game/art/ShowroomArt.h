#pragma once
// The garage showroom: a dark polished floor, a curved back wall with light bands, and a podium model
// that stands under each car's place.
#include "engine/render/Model.h"

namespace game::art {

engine::Model BuildShowroom(const std::string& texturesFolder);
engine::Model BuildPodium();

}  // namespace game::art
