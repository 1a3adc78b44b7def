// The arithmetic of the garage screens: progress bars, challenge-index moves, help pages, the
// leaderboard lists around the player and under privacy, score texts and privacy-policy addresses.
#include "engine/localization/Localization.h"
#include "game/core/ChallengeType.h"
#include "game/frontend/GameLinks.h"
#include "game/garage/ChallengeSelectionPanel.h"
#include "game/garage/GarageProgress.h"
#include "game/garage/HelpPanel.h"
#include "game/garage/LeaderboardManager.h"
#include "game/garage/LeaderboardRows.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace game {
namespace {
using engine::LeaderboardScore;

// The car bar is owned / total * 100, so 3 of 12 gives 25, and a total of 0 gives an empty bar
// instead of a division by zero. The colour bar takes no total because its full count is 15: 6
// colours give 6 / 15 * 100 = 40.
TEST(GarageProgress, BarWidths) {
  EXPECT_FLOAT_EQ(OwnedCarsGaugeWidth(3, 12), 25.0f);
  EXPECT_FLOAT_EQ(OwnedCarsGaugeWidth(14, 14), 100.0f);
  EXPECT_FLOAT_EQ(OwnedCarsGaugeWidth(2, 0), 0.0f);
  EXPECT_FLOAT_EQ(ColorsGaugeWidth(6), 40.0f);
  EXPECT_FLOAT_EQ(ColorsGaugeWidth(1), 100.0f / 15.0f);
  struct Case {
    int completed, total, width;
  };
  // Whole units, rounded down; nothing to complete is an empty bar.
  const Case challenges[] = {{0, 0, 0}, {0, 84, 0}, {1, 3, 33}, {2, 3, 66}, {84, 84, 100}, {5, 84, 5}};
  // Integer widths separate rounding down from rounding to nearest: 2 of 3 is 66.67 and must give
  // 66, 5 of 84 is 5.95 and must give 5.
  for (const Case& c : challenges)
    EXPECT_EQ(ChallengesGaugeWidth(c.completed, c.total), c.width) << c.completed << "/" << c.total;
}

// An index of -1 means nothing is selected. From there, next enters the list at 0 and previous
// enters at the last entry, 5 of 6. With a count of 0 both moves stay at -1, and a single entry
// wraps onto itself.
TEST(ChallengeIndex, WrapsAtBothEndsAndStaysOffInAnEmptyList) {
  struct Case {
    int index, count, next, previous;
  };
  const Case cases[] = {{-1, 6, 0, 5}, {0, 6, 1, 5}, {5, 6, 0, 4}, {2, 6, 3, 1}, {-1, 0, -1, -1}, {0, 1, 0, 0}};
  for (const Case& c : cases) {
    EXPECT_EQ(NextChallengeIndex(c.index, c.count), c.next) << c.index << " of " << c.count;
    EXPECT_EQ(PreviousChallengeIndex(c.index, c.count), c.previous) << c.index << " of " << c.count;
  }
}

TEST(HelpPages, WrapAndClamp) {
  EXPECT_EQ(HelpPanel::PageAfter(4, 4), 1);
  EXPECT_EQ(HelpPanel::PageAfter(2, 4), 3);
  EXPECT_EQ(HelpPanel::PageBefore(1, 4), 4);
  EXPECT_EQ(HelpPanel::PageBefore(3, 4), 2);
  // Pages count from 1. A page outside 1 to 4 lands on the opposite end and is not taken modulo
  // the count: -3 gives 4, where a modulo would give 1.
  const std::pair<int, int> goTo[] = {{0, 4}, {-3, 4}, {9, 1}, {5, 1}, {4, 4}, {1, 1}, {2, 2}};
  for (auto [asked, page] : goTo) EXPECT_EQ(HelpPanel::PageAt(asked, 4), page) << asked;
}

TEST(LeaderboardRows, TheBlockAroundThePlayerIsCentredInTheAnswerAndTheRows) {
  struct Case {
    int scores, rows;
    CenteredBlock block;
  };
  // The block holds the first score, the first row and the number shown. The smaller side is
  // centred in the larger with the half rounded down: 3 scores in 5 rows start at row (5 - 3) / 2
  // = 1, and 5 scores in 3 rows start at score 1. For 4 scores in 3 rows the offset is 0, so the
  // last score is the one dropped.
  const Case cases[] = {
      {3, 5, {0, 1, 3}},  // rows 1 to 3
      {1, 5, {0, 2, 1}},  // the middle row
      {1, 3, {0, 1, 1}},
      {3, 3, {0, 0, 3}},
      {5, 3, {1, 0, 3}},  // the middle three of the answer
      {4, 3, {0, 0, 3}},
      {0, 3, {0, 1, 0}},
  };
  for (const Case& c : cases) EXPECT_EQ(CenterScores(c.scores, c.rows), c.block) << c.scores << " in " << c.rows;
}

std::vector<LeaderboardScore> SixWithThePlayerThird() {
  std::vector<LeaderboardScore> scores;
  const char* aliases[] = {"Rina", "Bayu", "Me", "Siti", "Adi", "Wan"};
  // The values run from 1000 to 1050 and the ranks from 1 to 6; the last field is true just for
  // "Me", at rank 3.
  for (int i = 0; i < 6; ++i) scores.push_back({1000 + i * 10, i + 1, aliases[i], i == 2});
  return scores;
}

TEST(LeaderboardRows, PrivacyLeavesThePlayerOutOfTheTopListAndTheRanksCloseUp) {
  // Starting at -1 shows that the call really writes the count, since both 0 and 1 are valid
  // results.
  int hidden = -1;
  const std::vector<TopRow> shown = VisibleTopRows(SixWithThePlayerThird(), 6, true, "Me", &hidden);
  ASSERT_EQ(shown.size(), 5u);
  EXPECT_EQ(hidden, 1);
  const char* expected[] = {"Rina", "Bayu", "Siti", "Adi", "Wan"};
  for (int k = 0; k < 5; ++k) {
    // The shown rank is the position in the filtered list: Siti is stored with rank 4 and is shown
    // as 3.
    EXPECT_EQ(shown[k].rank, k + 1);
    EXPECT_EQ(shown[k].score.userAlias, expected[k]);
  }
  const std::vector<TopRow> open = VisibleTopRows(SixWithThePlayerThird(), 6, false, "Me", &hidden);
  ASSERT_EQ(open.size(), 6u);
  // The variable still holds 1 from the call above, so a 0 here proves that the count is written
  // even when nobody is hidden.
  EXPECT_EQ(hidden, 0);
  EXPECT_EQ(open[2].score.userAlias, "Me");
  EXPECT_EQ(open[2].rank, 3);
  EXPECT_EQ(VisibleTopRows(SixWithThePlayerThird(), 4, false, "Me").size(), 4u) << "no more rows than the list has";
}

TEST(LeaderboardRows, ScoresReadAsTimesOrSpeeds) {
  struct Case {
    ChallengeType type;
    long long value;
    const char* text;
  };
  // Times are in hundredths of a second: 9545 is 95.45 s, or 1:35.45. Minutes do not roll over
  // into hours, so 360000 reads 60:00.00. Top speeds are whole km/h and are printed as they are.
  const Case cases[] = {
      {ChallengeType::RACE, 9545, "1:35.45"},      {ChallengeType::TIME_ATTACK, 599, "0:05.99"},
      {ChallengeType::DELIVERY, 0, "0:00.00"},     {ChallengeType::RACE, 360000, "60:00.00"},
      {ChallengeType::RACE, 6000, "1:00.00"},      {ChallengeType::TOP_SPEED, 287, "287 km/h"},
      {ChallengeType::TOP_SPEED, 0, "0 km/h"},
  };
  for (const Case& c : cases) EXPECT_EQ(LeaderboardScoreText(c.type, c.value), c.text) << c.value;
}

TEST(LeaderboardRows, AStoredPrivacyOfTwoMeansNotChosenAndHidden) {
  const std::pair<int, bool> cases[] = {{2, true}, {1, true}, {0, false}};
  for (auto [stored, on] : cases) EXPECT_EQ(PrivacyFromStored(stored), on) << stored;
}

TEST(LeaderboardPrivacyPolicy, TheStoredCountryChoosesThePage) {
  GameLinks& links = GameLinks::Current();
  // The links are shared by the whole process, so they are copied here and put back at the end.
  // The checks in between are EXPECTs, which carry on after a failure and so still reach the
  // restore.
  const GameLinks saved = links;
  links.privacyHostMY = "https://my.test";
  links.privacyHostID = "https://id.test";
  const std::string fallback = engine::Localize("Leaderboard.PrivacyPolicyLink");
  const std::pair<const char*, std::string> cases[] = {
      {"MY", "https://my.test/privacy/b2c-notice.html"},
      {"ID", "https://id.test/in_id/kebijakan-privasi/b2c-notice.html"},
      {"", fallback},
      {"NotFound", fallback},
  };
  for (const auto& [country, address] : cases) EXPECT_EQ(LeaderboardManager::PrivacyPolicyAddress(country), address) << country;
  // The fallback cases compare the localized text with itself and would pass for any text. This
  // starts-with check makes sure it is an address.
  EXPECT_EQ(fallback.rfind("https://", 0), 0u);
  links = saved;
}

}  // namespace
}  // namespace game
