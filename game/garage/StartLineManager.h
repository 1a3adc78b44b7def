#pragma once
// Shows the start line that belongs to the running challenge's track variant, in the race scene.
#include "engine/core/Component.h"
#include "engine/core/Ref.h"

#include <array>
#include <string_view>

namespace engine {
class Object;
}

namespace game {

class StartLineManager : public engine::Component {
 public:
  // The start line of each variant: A, B, C, D, C reverse.
  std::array<engine::Ref<engine::Object>, 5> startLines;

  // The index of the start line of a track record name.
  static int StartLineIndex(std::string_view trackManager);

  void Start() override;
};

}  // namespace game
