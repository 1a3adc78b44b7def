// The committed text table: every key the game looks up has a text in each shipped language, composite
// texts keep their placeholders in every translation, and link texts are web addresses.
#include "SourceDir.h"
#include "engine/localization/Localization.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

namespace game {
namespace {

// The table is loaded once for the whole suite and shared through static members, since the
// suite-level hooks are static. The tests just read it, so their order does not matter.
class LocalizationTableTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    // The path starts from the source directory, so the result does not depend on the directory
    // the tests are run from.
    std::ifstream file(std::filesystem::path(CORSAVIA_SOURCE_DIR) / "assets/Resources/localization.csv");
    std::stringstream text;
    text << file.rdbuf();
    table = new engine::Localization();
    // The result is kept for the first test to assert, because this hook belongs to no single
    // test.
    loaded = table->LoadTable(text.str(), "localization.csv");
  }
  static void TearDownTestSuite() { delete table; }
  static engine::Localization* table;
  static bool loaded;
};
engine::Localization* LocalizationTableTest::table = nullptr;
bool LocalizationTableTest::loaded = false;

TEST_F(LocalizationTableTest, ShipsEnglishIndonesianAndMalay) {
  ASSERT_TRUE(loaded);
  // Vector equality also fixes the order of the languages. The other tests loop over Languages(),
  // so this check is what ensures that those loops cover all three.
  EXPECT_EQ(table->Languages(), (std::vector<std::string>{"en", "id", "ms"}));
}

TEST_F(LocalizationTableTest, EveryKeyTheGameLooksUpHasATextInEachLanguage) {
  // Kept by hand: a key newly looked up by the game has to be added here to be covered.
  std::vector<std::string> keys = {
      "CarScan.Loading", "ChallengeDescription.Race", "ChallengeDescription.TimeTrial", "ChallengeDescription.TopSpeed",
      "ChallengeDescription.Delivery", "ChallengeDescription.TestDrive", "ChallengeSelection.Best",
      "ChallengeSelection.Objective", "GarageUI.Garage", "GarageUI.CarHistory", "GarageUI.Challenge.ChooseChallenge",
      "GarageUI.NovaLocked", "GarageUI.NovaUnlocked", "GarageUI.CarAvailable", "GarageUI.CarAvailableIn",
      "GarageUI.NewColorUnlocked", "GarageUI.NewColorUnlockedFirstTime", "GarageUI.Settings.TermsConditionsLink",
      "GarageUI.WelcomePopup.Text", "GarageUI.WelcomePopup.Title", "GarageUI.ChallengePopup.Text",
      "GarageUI.ChallengePopup.Title", "Leaderboard.NotSelected", "Leaderboard.Retrieving", "Leaderboard.ErrorNoScores",
      "Leaderboard.PrivacyPolicyLink", "Loading.BestTime", "Loading.BestSpeed", "RacingHUD.Win", "RacingHUD.Lose",
      "RacingHUD.NewHighScore", "RacingHUD.PreviousBest", "RacingHUD.CarDestroyed", "RacingHUD.Early", "RacingHUD.Late",
      "RacingHUD.Fast", "RacingHUD.Slow", "RacingHUD.YourTime", "RacingHUD.Results.GhostTime",
      "RacingHUD.Results.OpponentTime", "RacingHUD.Results.SlowerTime", "RacingHUD.Results.SlowerSpeed",
      "RacingHUD.TopLeft.Best", "RacingHUD.TopLeft.Distance", "RacingHUD.TopLeft.Gap", "RacingHUD.TopLeft.Objective",
      "RacingHUD.TopLeft.Position", "RacingHUD.TopLeft.Time", "RacingHUD.TopLeft.YourSpeed", "SaveProblem.NotSaved",
      "Sharesheet.DefaultText",
      "Sharesheet.DefaultURL", "TrackName.Section", "Nova_Hidden", "WIN", "PrivacyPopup.PrivacyPolicyLink",
      "PrivacyPopup.TermsLink", "GarageKeys.ChooseCar", "GarageKeys.Hint", "GarageKeys.Locked",
      "GarageKeys.NoChallenge", "GarageKeys.Type.Race", "GarageKeys.Type.TimeAttack", "GarageKeys.Type.TopSpeed",
      "GarageKeys.Type.Delivery", "GarageKeys.Type.TestDrive"};
  // Adds eight numbered keys, from HelpPanel.Title1 and HelpPanel.Page1 up to HelpPanel.Title4 and
  // HelpPanel.Page4.
  for (int page = 1; page <= 4; ++page) {
    keys.push_back("HelpPanel.Title" + std::to_string(page));
    keys.push_back("HelpPanel.Page" + std::to_string(page));
  }
  for (const std::string& key : keys) {
    for (const std::string& language : table->Languages()) {
      // The message names key and language, and the loop goes on after a failure, so one run lists
      // all the gaps.
      EXPECT_FALSE(table->TextIn(key, language).empty()) << key << " in " << language;
    }
  }
}

TEST_F(LocalizationTableTest, CompositeTextsKeepTheirPlaceholdersInEveryLanguage) {
  // Each key is paired with the placeholders its text must contain. Five placeholders in three
  // languages make fifteen checks.
  const std::pair<const char*, std::vector<std::string>> composites[] = {
      {"GarageUI.NovaLocked", {"{0}"}},
      {"GarageUI.CarAvailableIn", {"{0}", "{1}"}},
      {"GarageUI.NewColorUnlocked", {"{0}"}},
      {"GarageUI.NovaUnlocked", {"{0}"}},
  };
  for (const auto& [key, placeholders] : composites) {
    for (const std::string& language : table->Languages()) {
      std::string text = table->TextIn(key, language);
      for (const std::string& placeholder : placeholders) {
        // Just the presence of a placeholder is tested, not its position, so a translation may put
        // {1} before {0} where its grammar asks for it.
        EXPECT_NE(text.find(placeholder), std::string::npos) << key << " in " << language << ": " << text;
      }
    }
  }
  // Formatted without arguments: a brace would read as a placeholder with nothing to fill it.
  for (const std::string& language : table->Languages()) {
    // Finds the first brace of either kind, so a lone "{" or "}" fails too. An empty text would
    // pass here, but this key is also in the list of keys that need a text.
    EXPECT_EQ(table->TextIn("GarageUI.NewColorUnlockedFirstTime", language).find_first_of("{}"), std::string::npos);
  }
}

TEST_F(LocalizationTableTest, LinkTextsAreWebAddresses) {
  for (const char* key : {"Sharesheet.DefaultURL", "Leaderboard.PrivacyPolicyLink", "GarageUI.Settings.TermsConditionsLink",
                          "PrivacyPopup.PrivacyPolicyLink", "PrivacyPopup.TermsLink"}) {
    for (const std::string& language : table->Languages()) {
      EXPECT_EQ(table->TextIn(key, language).rfind("https://", 0), 0u) << key << " in " << language;
    }
  }
}

// Starts from the keys in the table and so reaches those the hand-kept list does not name. A key
// missing from the table altogether is invisible here and is caught by that list.
TEST_F(LocalizationTableTest, NoKeyLacksAText) {
  for (const std::string& key : table->Keys()) {
    for (const std::string& language : table->Languages()) {
      EXPECT_FALSE(table->TextIn(key, language).empty()) << key << " in " << language;
    }
  }
}

}  // namespace
}  // namespace game
