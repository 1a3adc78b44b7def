#pragma once
// The records of the game services' leaderboards.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace engine {

// Which end of a leaderboard is first: times rank lowest first, speeds highest first.
enum class LeaderboardOrder { LowerIsBetter, HigherIsBetter };

struct LeaderboardScore {
  std::int64_t value = 0;
  int rank = 0;  // 1 for the best score of the board
  std::string userAlias;
  bool isLocalPlayer = false;
  bool operator==(const LeaderboardScore&) const = default;
};

struct LeaderboardResult {
  bool success = false;
  std::string error;  // empty on success
  std::vector<LeaderboardScore> scores;
  // The local player's own record on the board, when there is one, whether or not it is in `scores`.
  std::optional<LeaderboardScore> localUserScore;
};

}  // namespace engine
