#pragma once
// Records the player's run for the game server: from DRIVE on, the player car's inputs at every
// physics step, with the race's own random seed (drawn when the race scene is made, so the race's
// randomness does not depend on what happened before it), the build, who drove the car, and from the
// countdown to the results every frame's time (a window's frames are as long as the machine makes
// them, and the race clock and the countdown add frame times). Until the race scene goes, the
// recording is what the game services post beside the challenge's score.
//
// With a replay set (`corsavia --replay FILE`), the race instead takes that seed, runs the recorded
// frames and plays the recorded inputs back into the player's car, so the run happens again step for
// step on a machine of any speed.
#include "engine/core/CallbackList.h"
#include "engine/core/Component.h"
#include "engine/core/FrameTimeTape.h"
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
    // Nothing for a run recorded without its frames: it replays at the loop's own frame time.
    std::optional<engine::FrameTimeTape> frames;
    bool aiDriven = true;
  };
  // The replay the next races play; nothing to record instead.
  static std::optional<Replay>& replay();
  // Reads a replay file ({"seed": N, "tape": "...", "frames": "...", "driver": "ai" or "player"}, as
  // the game server writes it; frames and driver may be left out). False (with *error) when it is not
  // one.
  static bool LoadReplay(const std::filesystem::path& file, std::string* error);

  std::uint32_t seed() const { return seed_; }
  const engine::VehicleInputTape& tape() const { return tape_; }
  const engine::FrameTimeTape& frames() const { return frames_; }

  void Awake() override;
  void OnDestroy() override;

 private:
  void Attach();
  void Detach();
  void StartFrames();
  void StopFrames();

  std::uint32_t seed_ = 0;
  engine::VehicleInputTape tape_ = engine::VehicleInputTape::Recording();
  engine::FrameTimeTape frames_ = engine::FrameTimeTape::Recording();
  bool framesRunning_ = false;
  bool aiDriven_ = false;
  engine::Ref<engine::VehiclePhysics> car_;
  std::string challenge_;
  std::string carId_;
  engine::CallbackId onCountdown_ = 0;
  engine::CallbackId onDrive_ = 0;
  engine::CallbackId onResults_ = 0;
  engine::CallbackId onUnload_ = 0;
};

}  // namespace game
