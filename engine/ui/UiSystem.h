#pragma once
// Runs the current event system once a frame, right after input, so that clicks are handled before any
// component's fixed step or Update sees the frame. Installed by the first EventSystem.
#include "engine/core/EngineSystem.h"

namespace engine {

class Engine;

class UiSystem final : public EngineSystem {
 public:
  static UiSystem* Install(Engine& engine);
  void OnFrameStart() override;
};

}  // namespace engine
