#pragma once
// Rival scores that populate the embedded leaderboards, so a new player does not face empty boards.
// Read from a JSON file (assets/leaderboards/rivals.json):
//   {
//     "rivals": ["Hafiz_R", "DewiKencana", ...],            // aliases, best first
//     "default": {                                           // boards without their own list
//       "lowerIsBetter":  {"best": 9000, "step": 450},       // rival i: best + i * step
//       "higherIsBetter": {"best": 265,  "step": 6}          // rival i: best - i * step
//     },
//     "leaderboards": {"<global ID>": {"Hafiz_R": 8420, "MeiLing88": 8911}}
//   }
#include "engine/services/Leaderboard.h"

#include <cstdint>
#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace engine {

class RivalSeeds {
 public:
  struct DefaultRule {
    std::int64_t best = 0;
    std::int64_t step = 0;
  };

  RivalSeeds() = default;
  // Reads a seed file; a missing or malformed file is logged and gives no rivals.
  static RivalSeeds FromFile(const std::filesystem::path& file);
  // The same from the file's text; `origin` names it in log lines.
  static std::optional<RivalSeeds> FromJson(std::string_view text, std::string_view origin);

  // The rivals of one board: its own list when the file has one, else every rival by the default rule.
  std::vector<std::pair<std::string, std::int64_t>> ScoresFor(std::string_view leaderboardId,
                                                              LeaderboardOrder order) const;

 private:
  std::vector<std::string> rivals_;
  DefaultRule lowerIsBetter_;
  DefaultRule higherIsBetter_;
  std::map<std::string, std::vector<std::pair<std::string, std::int64_t>>, std::less<>> boards_;
};

}  // namespace engine
