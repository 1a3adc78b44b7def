/*
 * Holds the leaderboard arithmetic apart from the screen: these functions work on their arguments
 * alone and touch no interface objects or shared state.
 */
#include "game/garage/LeaderboardRows.h"

#include "engine/text/CompositeFormat.h"
#include "engine/text/NumberFormat.h"
#include "game/core/ChallengeType.h"

#include <algorithm>

namespace game {

CenteredBlock CenterScores(int scores, int rows) {
  const int c = std::max(0, std::min(rows, scores));
  // With 10 scores and 5 rows, scores 2 to 6 fill rows 0 to 4; with 2 scores and 5 rows, both go
  // into rows 1 and 2.
  return {(scores - c) / 2, (rows - c) / 2, c};
}

std::vector<TopRow> VisibleTopRows(const std::vector<engine::LeaderboardScore>& scores, int rows, bool privacy,
                                   const std::string& localAlias, int* hidden) {
  std::vector<TopRow> shown;
  int skipped = 0;
  for (const engine::LeaderboardScore& score : scores) {
    if (privacy && score.userAlias == localAlias) {
      ++skipped;
      continue;
    }
    // The loop goes on after the rows are full so that the hidden count covers the whole answer.
    if (static_cast<int>(shown.size()) < rows) shown.push_back({static_cast<int>(shown.size()) + 1, score});
  }
  if (hidden) *hidden = skipped;
  return shown;
}

std::string LeaderboardScoreText(ChallengeType type, std::int64_t value) {
  if (type == ChallengeType::TOP_SPEED) return engine::FormatNumber(static_cast<double>(value), "0.#") + " km/h";
  // The value is a whole number of hundredths: worked out in integers, so 9545 reads 1:35.45 rather
  // than losing a hundredth to the rounding of 95.45 x 100.
  const std::int64_t wholeSeconds = value >= 0 ? value / 100 : -((-value + 99) / 100);
  // Both divisions round down, not towards zero, which keeps seconds in 0 to 59 and hundredths in
  // 0 to 99 for negative values: -50 gives whole second -1, minute -1, second 59, hundredth 50.
  const std::int64_t minutes = wholeSeconds >= 0 ? wholeSeconds / 60 : -((-wholeSeconds + 59) / 60);
  const std::int64_t seconds = wholeSeconds - minutes * 60;
  const std::int64_t hundredths = value - wholeSeconds * 100;
  return engine::Format("{0:0}:{1:00}.{2:00}", minutes, seconds, hundredths);
}

// Any stored value other than 1 and 2 reads as privacy off.
bool PrivacyFromStored(int32_t stored) { return stored == kPrivacyNotChosen || stored == 1; }

}  // namespace game
