#pragma once
// A hamlet's houses, drawn from the art's house kinds (art/models/scenery/Houses.glb): one model per
// hamlet whose parts are the kinds' parts, each placed at every house of its kind, so a hamlet costs a
// draw per part rather than per house. A house kind that is not in the file is skipped; a file that
// cannot be read shows its stand-in (logged by the model loader).
#include "engine/math/Quaternion.h"
#include "engine/math/Vector3.h"

#include <string>
#include <vector>

namespace engine {
class Object;
class Transform;
}

namespace game {

struct HouseSpot {
  engine::Vector3 position;  // the middle of its ground floor, in the hamlet's frame
  float yawDegrees = 0;      // 0: the door faces -z
  int kind = 0;              // which of the kinds (counted round)
};

// An object under `parent` (nullptr: at the top) drawing the houses.
engine::Object* BuildHamletHouses(engine::Transform* parent, const std::vector<HouseSpot>& spots);

}  // namespace game
