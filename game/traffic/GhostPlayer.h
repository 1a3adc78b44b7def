#pragma once
// Replays a recorded run on a ghost car. Declared here so templates and the garage can carry and
// switch it; the replay itself comes with the ghosts.
#include "engine/core/Component.h"

#include <string>

namespace game {

class GhostPlayer : public engine::Component {
 public:
  std::string ghostName;  // the challenge whose run is replayed; empty: the selected challenge's
};

}  // namespace game
