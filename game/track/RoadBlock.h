#pragma once
// On a road block (a child of "Blockers_Race"): the track interface across which it closes the road,
// so a race can tell which blocks stand off its route and the traffic where the road ends.
#include "engine/core/Component.h"

namespace game {

class RoadBlock : public engine::Component {
 public:
  int interfaceIndex = -1;  // -1: not placed on the track model
};

}  // namespace game
