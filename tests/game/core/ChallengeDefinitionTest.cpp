/*
 * Checks how a challenge record turns its plain fields into what the player reads: the track
 * variant, target and best scores, times and description keys. The variant and time tests are
 * tables of inputs and expected texts, run once per row. The score tests share a fixture that
 * loads a tiny translation table, names the challenge and supplies a fake player record, from
 * which the challenge reads its best score by name. The remaining tests pin the defaults of a new
 * record and the names and numbers of the challenge types.
 */
#include "game/core/ChallengeDefinition.h"

#include "engine/localization/Localization.h"
#include "engine/log/Log.h"
#include "game/core/TimeString.h"
#include "tests/game/core/FakePlayerData.h"

#include <gtest/gtest.h>

namespace game {
namespace {

// One row: the track record's name, with the variant number and the display text expected from it.
struct VariantCase {
  const char* trackManager;
  int32_t variant;
  const char* text;
};

class TrackVariantTest : public ::testing::TestWithParam<VariantCase> {};

TEST_P(TrackVariantTest, ReadsTheVariantFromTheTrackRecordName) {
  ChallengeDefinition challenge;
  challenge.trackManager = GetParam().trackManager;
  EXPECT_EQ(challenge.trackVariant(), GetParam().variant);
  EXPECT_EQ(challenge.trackVariantString(), GetParam().text);
}

// A name without a known marker gives -1 and an empty text, so callers must be ready for both. The
// reversed track keeps the number of its forward layout, 2, and differs only in its text.
INSTANTIATE_TEST_SUITE_P(
    Names, TrackVariantTest,
    ::testing::Values(VariantCase{"Circuit_ManagerCRev", 2, "C (rev)"},  // contains ManagerC too
                      VariantCase{"Circuit_ManagerC", 2, "C"},
                      VariantCase{"Circuit_ManagerA", 0, "A"},
                      VariantCase{"CoastRoad_ManagerA", 0, "A"},
                      VariantCase{"Circuit_ManagerB", 1, "B"},
                      VariantCase{"Circuit_ManagerD", 3, "D"},
                      VariantCase{"Circuit_TestDrive", 4, "Test Drive"},
                      VariantCase{"Circuit_Managera", -1, ""},  // the markers are case-sensitive
                      VariantCase{"", -1, ""}));

struct TimeCase {
  float seconds;
  const char* text;
};

class TimeStringTest : public ::testing::TestWithParam<TimeCase> {};

// Every part is cut down, never rounded up: 83.456 seconds gives 1 minute, 23 seconds and 45
// hundredths, and 59.999 stays at 0:59.99 instead of turning into a minute. A negative time reads
// as zero.
TEST_P(TimeStringTest, FloorsMinutesSecondsAndHundredths) { EXPECT_EQ(TimeString(GetParam().seconds), GetParam().text); }

INSTANTIATE_TEST_SUITE_P(Values, TimeStringTest,
                         ::testing::Values(TimeCase{59.999f, "0:59.99"}, TimeCase{60.0f, "1:00.00"},
                                           TimeCase{0.0f, "0:00.00"}, TimeCase{83.456f, "1:23.45"},
                                           TimeCase{150.0f, "2:30.00"}, TimeCase{59.5f, "0:59.50"},
                                           // Minutes are not wrapped at 60 (the race timer adds hours itself).
                                           TimeCase{3725.5f, "62:05.50"},
                                           // Hundredths come from the single-precision product: 0.29 s reads 29.
                                           TimeCase{0.29f, "0:00.29"},
                                           TimeCase{-1.0f, "0:00.00"}));

class FormattedScoreTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The header names the key column and the languages, and the single row holds the word for a
    // won race. If loading fails, the assertion keeps the test's body from running.
    ASSERT_TRUE(engine::Localization::Instance().LoadTable("key,en,id,ms\nWIN,WIN,MENANG,MENANG\n", "test.csv"));
    engine::Localization::Instance().ChangeLanguage("en");
    // This name is also the key under which the best score is looked up, so the tests store scores
    // under it.
    challenge.name = "ALDA_TopSpeed_Coast";
  }
  // The localization is one instance for the whole program, so a language changed by a test must
  // be set back for those that follow.
  void TearDown() override { engine::Localization::Instance().ChangeLanguage("en"); }

  ChallengeDefinition challenge;
  // The tests never hand this to the challenge; they only fill its scores, and the challenge finds
  // them by itself.
  FakePlayerData playerData;
};

// The same 180.6 appears in two ways: as a target it is rounded to 181, as a best it keeps its
// decimal.
TEST_F(FormattedScoreTest, TopSpeedTargetIsWholeAndBestHasOneDecimal) {
  challenge.type = ChallengeType::TOP_SPEED;
  challenge.targetScore = 180.6f;
  playerData.scores[challenge.name] = 180.6f;
  EXPECT_EQ(challenge.FormattedTargetScore(), "181 KMH");
  EXPECT_EQ(challenge.FormattedHighScore(), "180.6 KMH");
  // Halves round away from zero, as the player expects.
  challenge.targetScore = 180.5f;
  // 180.5 is exact in a float, so this is a true half; rounding halves to the even number would
  // give 180.
  EXPECT_EQ(challenge.FormattedTargetScore(), "181 KMH");
}

TEST_F(FormattedScoreTest, TimesUseTheTimeString) {
  // Both types are scored by time and must share one format: 95 seconds reads 1:35.00.
  for (ChallengeType type : {ChallengeType::TIME_ATTACK, ChallengeType::DELIVERY}) {
    challenge.type = type;
    challenge.targetScore = 95.0f;
    playerData.scores[challenge.name] = 83.456f;
    EXPECT_EQ(challenge.FormattedTargetScore(), "1:35.00");
    EXPECT_EQ(challenge.FormattedHighScore(), "1:23.45");
  }
}

// A race has no figure to show, so target and best are the same translated word, whatever the
// scores hold.
TEST_F(FormattedScoreTest, RaceShowsTheLocalisedWinAndTestDriveNone) {
  challenge.type = ChallengeType::RACE;
  engine::Localization::Instance().ChangeLanguage("id");
  EXPECT_EQ(challenge.FormattedTargetScore(), "MENANG");
  EXPECT_EQ(challenge.FormattedHighScore(), "MENANG");
  challenge.type = ChallengeType::TEST_DRIVE;
  // The language is still "id" here, and the table has no row for this word, so it appears as it
  // stands.
  EXPECT_EQ(challenge.FormattedTargetScore(), "NONE");
  EXPECT_EQ(challenge.FormattedHighScore(), "NONE");
}

// The second score belongs to another challenge and must not be picked up, although it too is a
// top speed.
TEST_F(FormattedScoreTest, HighScoreIsLookedUpByRecordName) {
  playerData.scores["ALDA_TopSpeed_Coast"] = 201.5f;
  playerData.scores["BREN_TopSpeed_CircuitA"] = 150.0f;
  EXPECT_FLOAT_EQ(challenge.HighScore(), 201.5f);
}

TEST_F(FormattedScoreTest, HighScoreWithoutAScoreIsZeroAndLogged) {
  // The capture has to exist before the lookup, or the message would be missed.
  engine::LogCapture log;
  EXPECT_EQ(challenge.HighScore(), 0.0f);
  EXPECT_TRUE(log.Contains("Challenge ALDA_TopSpeed_Coast has no best score"));
}

TEST(ChallengeDefinitionTest, NewRecordHasNoOpponentOneLapForwardHigherIsBetterAndHundredPoints) {
  ChallengeDefinition challenge;
  // Section numbers start at 0, so -1 can mean that none is set, while the player's 0 is a real
  // section.
  EXPECT_EQ(challenge.aiSpawnInterface, -1);
  EXPECT_EQ(challenge.endChallengeInterface, -1);
  EXPECT_EQ(challenge.playerSpawnInterface, 0);
  EXPECT_EQ(challenge.lapNumber, 1);
  EXPECT_TRUE(challenge.directWay);
  EXPECT_TRUE(challenge.higherScoreIsBetter);
  EXPECT_EQ(challenge.pointsOnCompletion, 100);
  EXPECT_EQ(challenge.type, ChallengeType::RACE);
  EXPECT_FALSE(challenge.hasTraffic);
  EXPECT_EQ(challenge.targetScore, 0.0f);
  EXPECT_EQ(challenge.carDefRef, nullptr);
  EXPECT_TRUE(challenge.trackName.empty() && challenge.challengeName.empty() && challenge.sceneName.empty());
}

TEST(ChallengeDefinitionTest, DescriptionKeyByType) {
  const std::pair<ChallengeType, const char*> cases[] = {
      {ChallengeType::RACE, "ChallengeDescription.Race"},
      {ChallengeType::TIME_ATTACK, "ChallengeDescription.TimeTrial"},
      {ChallengeType::TOP_SPEED, "ChallengeDescription.TopSpeed"},
      {ChallengeType::DELIVERY, "ChallengeDescription.Delivery"},
      {ChallengeType::TEST_DRIVE, "ChallengeDescription.TestDrive"},
  };
  for (const auto& [type, key] : cases) {
    ChallengeDefinition challenge;
    challenge.type = type;
    EXPECT_EQ(challenge.DescriptionKey(), key);
  }
}

TEST(ChallengeTypeTest, NamesRoundTripAndKeepTheirNumbers) {
  // The loop below runs to 4, so this line also guards its bound: a type inserted before the last
  // one would shift the number and fail here.
  EXPECT_EQ(static_cast<int>(ChallengeType::TEST_DRIVE), 4);
  for (int value = 0; value <= 4; ++value) {
    auto type = static_cast<ChallengeType>(value);
    // The lookup returns an optional, so the comparison fails for an unknown name as well as for a
    // wrong type.
    EXPECT_EQ(ChallengeTypeFromName(ChallengeTypeName(type)), type);
  }
  // Names are case-sensitive, and an unknown one gives an empty result instead of some default
  // type.
  EXPECT_EQ(ChallengeTypeFromName("race"), std::nullopt);
}

}  // namespace
}  // namespace game
