#pragma once
// The three inputs a car's physics took at each of its steps, exactly as taken: recorded while a run
// is driven, then played back into the same car of the same race so the run happens again step for
// step (how the game server checks a score). The car passes its inputs through the tape at every
// physics step while the tape is attached (VehiclePhysics::inputTape).
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

struct VehicleInputs {
  float throttle = 0;
  float brake = 0;
  float steer = 0;
  bool operator==(const VehicleInputs&) const = default;
};

class VehicleInputTape {
 public:
  static VehicleInputTape Recording() { return VehicleInputTape(false, {}); }
  static VehicleInputTape Playing(std::vector<VehicleInputs> steps) { return VehicleInputTape(true, std::move(steps)); }

  // Recording: keeps the inputs. Playing: replaces them with the next step's; past the end of the tape
  // the car coasts on the brakes.
  void Pass(float& throttle, float& brake, float& steer);

  bool IsPlaying() const { return playing_; }
  const std::vector<VehicleInputs>& Steps() const { return steps_; }
  std::size_t Position() const { return position_; }

  // Text form for a file or a request: the floats' exact bits, compressed and in base64.
  std::string Encode() const;
  // Nothing when the text is not a tape (or holds more than `maxSteps`).
  static std::optional<std::vector<VehicleInputs>> Decode(std::string_view text, std::size_t maxSteps = 1u << 20);

 private:
  VehicleInputTape(bool playing, std::vector<VehicleInputs> steps) : playing_(playing), steps_(std::move(steps)) {}

  bool playing_;
  std::vector<VehicleInputs> steps_;
  std::size_t position_ = 0;
};

}  // namespace engine
