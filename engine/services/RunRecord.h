#pragma once
// What a score was made with, posted beside it so the game server can run the race again and rank
// only a score it reproduces: the challenge, the car, the race's random seed, the build that drove it,
// the player car's inputs at every physics step, the frame times the race ran at and who drove the
// player's car (the car is set up differently for the game's AI than for a player's controls).
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace engine {

struct RunRecord {
  std::string challenge;
  std::string car;
  std::uint32_t seed = 0;
  std::string build;
  std::string tape;    // VehicleInputTape::Encode
  std::string frames;  // FrameTimeTape::Encode, from the countdown to the results
  bool aiDriven = false;

  // The JSON object posted beside the score and written for a replay.
  std::string ToJson() const;
};

// Where the game services find the run of a score they are given: the race that is showing its
// results publishes it here.
class RunRecords {
 public:
  using Source = std::function<std::optional<RunRecord>(std::string_view challenge)>;
  static void SetSource(Source source);
  static void ClearSource();
  static std::optional<RunRecord> For(std::string_view challenge);
};

}  // namespace engine
