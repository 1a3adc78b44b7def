#pragma once
// Records the player's run for the game server: from DRIVE on, the player car's inputs at every
// physics step, with the race's own random seed (drawn when the race scene is made, so the race's
// randomness does not depend on what happened before it) and the build. Until the race scene goes,
// the recording is what the game services post beside the challenge's score.
//
// With a replay set (`corsavia --replay FILE`), the race instead takes that seed and plays the
// recorded inputs back into the player's car, so the run happens again step for step.
#include "engine/core/CallbackList.h"
#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/vehicle/VehicleInputTape.h"

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace engine {
class VehiclePhysics;
}

namespace game {

class RunRecorder : public engine::Component {
 public:
  struct Replay {
    std::uint32_t seed = 0;
    std::vector<engine::VehicleInputs> steps;
  };
  // The replay the next races play; nothing to record instead.
  static std::optional<Replay>& replay();
  // Reads a replay file ({"seed": N, "tape": "..."}, as the game server writes it). False (with
  // *error) when it is not one.
  static bool LoadReplay(const std::filesystem::path& file, std::string* error);

  std::uint32_t seed() const { return seed_; }
  const engine::VehicleInputTape& tape() const { return tape_; }

  void Awake() override;
  void OnDestroy() override;

 private:
  void Attach();
  void Detach();

  std::uint32_t seed_ = 0;
  engine::VehicleInputTape tape_ = engine::VehicleInputTape::Recording();
  engine::Ref<engine::VehiclePhysics> car_;
  std::string challenge_;
  std::string carId_;
  engine::CallbackId onDrive_ = 0;
  engine::CallbackId onUnload_ = 0;
};

}  // namespace game
