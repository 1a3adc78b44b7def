#pragma once
// The garage showroom: a dark polished floor, a curved back wall with light bands, and a podium model
// that stands under each car's place. The floor comes twice: with its picture ("Floor"), and as the
// same floor in one flat colour ("PlainFloor") for the lowest quality; a view draws one of them.
#include "engine/render/Model.h"

namespace game::art {

engine::Model BuildShowroom(const std::string& texturesFolder);
engine::Model BuildPodium();

}  // namespace game::art
