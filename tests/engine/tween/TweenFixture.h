#pragma once
// An engine with 1/16 s frames (exact in binary, so times add up exactly) and an object to move.
#include "engine/core/Engine.h"
#include "engine/core/Object.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/tween/TweenSystem.h"
#include "engine/tween/Tweens.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace engine::testing {

class TweenFixture : public ::testing::Test {
 protected:
  static constexpr double kFrame = 1.0 / 16.0;

  void SetUp() override {
    engine = std::make_unique<Engine>(GameLoopSettings{kFrame, false});
    Time::SetFixedDeltaTime(1000.0f);  // no fixed steps needed
    TweenSystem::Install(*engine);
    mover = Object::Create("mover")->transform();
  }

  // Runs frames for `seconds` of frame time.
  void Run(double seconds) { engine->loop().RunFrames(static_cast<int>(seconds / kFrame + 0.5)); }
  float X() const { return mover->position().x; }

  std::unique_ptr<Engine> engine;
  Transform* mover = nullptr;
  std::vector<std::string> log;
};

}  // namespace engine::testing
