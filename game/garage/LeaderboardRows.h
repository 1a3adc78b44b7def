#pragma once
// The arithmetic of the leaderboard screen's lists: which answers fill which rows, and how a score
// reads.
#include "engine/services/Leaderboard.h"

#include <cstdint>
#include <string>
#include <vector>

namespace game {

enum class ChallengeType;

// The block of scores shown around the player: `count` answers from answer index `firstScore` go into
// rows from `firstRow` on, centred both in the answer and in the rows.
struct CenteredBlock {
  int firstScore = 0;
  int firstRow = 0;
  int count = 0;
  bool operator==(const CenteredBlock&) const = default;
};
CenteredBlock CenterScores(int scores, int rows);

// The top list as shown: the scores in their order, without the local player's own while privacy is
// on (ranks close up behind a hidden score), at most `rows` of them. Each entry is (rank shown, score).
struct TopRow {
  int rank = 0;
  engine::LeaderboardScore score;
};
std::vector<TopRow> VisibleTopRows(const std::vector<engine::LeaderboardScore>& scores, int rows, bool privacy,
                                   const std::string& localAlias, int* hidden = nullptr);

// A leaderboard value as text: whole km/h with at most one decimal for TOP_SPEED, else hundredths of a
// second as "m:ss.hh" (minutes not wrapped).
std::string LeaderboardScoreText(ChallengeType type, std::int64_t value);

// The privacy a stored "leaderboardPrivacy" gives: 1 on, 0 off, 2 (never chosen, the default) on
// until the player answers.
bool PrivacyFromStored(int32_t stored);
inline constexpr int32_t kPrivacyNotChosen = 2;

}  // namespace game
