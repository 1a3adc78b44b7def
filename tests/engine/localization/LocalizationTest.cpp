/*
 * Loads small CSV tables into a Localization and checks the texts it gives for keys as the
 * language changes. A lookup goes from the current language to English and at last to the key
 * itself, with a log line for each fallback. Changing the language runs the registered listeners,
 * and LocalizedText uses this to keep a bound text up to date. The fixture loads kTable before
 * each of its tests; the table tests at the end load their own.
 */
#include "engine/localization/Localization.h"

#include "engine/localization/LocalizedText.h"
#include "engine/log/Log.h"

#include <gtest/gtest.h>

namespace engine {
namespace {

// Has a row without Indonesian and Malay texts, for the fallback to English, and a quoted row
// whose texts contain commas.
constexpr const char* kTable =
    "key,en,id,ms\n"
    "GarageUI.Garage,Garage,Garasi,Garaj\n"
    "RacingHUD.Win,You win!,Kamu menang!,Anda menang!\n"
    "Only.English,Plain,,\n"
    "\"Quoted.Key\",\"One, two\",\"Satu, dua\",\"Satu, dua\"\n";

class LocalizationTest : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_TRUE(localization.LoadTable(kTable, "test.csv")); }
  Localization localization;
  LogCapture log;
};

TEST_F(LocalizationTest, GivesTheTextOfTheCurrentLanguage) {
  EXPECT_EQ(localization.CurrentLanguageCode(), "en");
  EXPECT_EQ(localization.Text("GarageUI.Garage"), "Garage");
  localization.ChangeLanguage("id");
  EXPECT_EQ(localization.Text("GarageUI.Garage"), "Garasi");
  localization.ChangeLanguage("ms");
  EXPECT_EQ(localization.Text("RacingHUD.Win"), "Anda menang!");
  EXPECT_EQ(localization.Text("Quoted.Key"), "Satu, dua");
}

TEST_F(LocalizationTest, MissingKeyShowsTheKeyAndIsLoggedOnce) {
  // Asked twice on purpose: the key comes back both times, but the log line is written once.
  EXPECT_EQ(localization.Text("HelpPanel.Title9"), "HelpPanel.Title9");
  EXPECT_EQ(localization.Text("HelpPanel.Title9"), "HelpPanel.Title9");
  EXPECT_EQ(log.Count("Missing localisation key HelpPanel.Title9"), 1);
}

TEST_F(LocalizationTest, KeysAreCaseSensitive) {
  // A key in the wrong case counts as missing, so the key itself comes back.
  EXPECT_EQ(localization.Text("garageui.garage"), "garageui.garage");
  EXPECT_FALSE(localization.HasKey("garageui.garage"));
}

TEST_F(LocalizationTest, EmptyTextFallsBackToEnglish) {
  localization.ChangeLanguage("id");
  EXPECT_EQ(localization.Text("Only.English"), "Plain");
  EXPECT_EQ(log.Count("Localisation key Only.English has no id text; showing the English one"), 1);
}

TEST_F(LocalizationTest, UnknownLanguageIsRefusedAndListenersDoNotRun) {
  int runs = 0;
  localization.AddLanguageListener([&] { ++runs; });
  localization.ChangeLanguage("fr");
  EXPECT_EQ(localization.CurrentLanguageCode(), "en");
  EXPECT_EQ(runs, 0);
  EXPECT_TRUE(log.Contains("Unknown language code fr; the language stays en"));
}

TEST_F(LocalizationTest, ListenersRunInOrderOncePerChange) {
  std::vector<int> order;
  localization.AddLanguageListener([&] { order.push_back(1); });
  auto second = localization.AddLanguageListener([&] { order.push_back(2); });
  localization.AddLanguageListener([&] { order.push_back(3); });
  localization.ChangeLanguage("id");
  localization.ChangeLanguage("id");  // already current: nothing runs
  // Removal goes by the id that AddLanguageListener returned. The order so far is 1, 2, 3 from the
  // change to id; the change to ms then adds 1 and 3.
  localization.RemoveLanguageListener(second);
  localization.ChangeLanguage("ms");
  EXPECT_EQ(order, (std::vector<int>{1, 2, 3, 1, 3}));
}

TEST_F(LocalizationTest, ListenerMayRemoveAnotherWhileTheListRuns) {
  std::vector<int> order;
  // Declared before the first listener, which captures it by reference; the real id is filled in
  // below, before the change that runs the listener. A listener removed during a round no longer
  // runs in that round.
  Localization::ListenerId second = 0;
  localization.AddLanguageListener([&] {
    order.push_back(1);
    localization.RemoveLanguageListener(second);
  });
  second = localization.AddLanguageListener([&] { order.push_back(2); });
  localization.ChangeLanguage("ms");
  EXPECT_EQ(order, (std::vector<int>{1}));
}

TEST_F(LocalizationTest, BoundTextFollowsTheLanguageUntilDestroyed) {
  std::string shown;
  {
    // SetKey shows the text at once, and later language changes show it again. The block ends the
    // widget's life before the last change, when its callback may not run any more.
    LocalizedText widget([&](const std::string& text) { shown = text; }, localization);
    widget.SetKey("GarageUI.Garage");
    EXPECT_EQ(shown, "Garage");
    localization.ChangeLanguage("ms");
    EXPECT_EQ(shown, "Garaj");
    widget.SetKey("RacingHUD.Win");
    EXPECT_EQ(shown, "Anda menang!");
  }
  shown.clear();
  localization.ChangeLanguage("id");  // the widget is gone: nothing may call it
  EXPECT_TRUE(shown.empty());
}

TEST(LocalizationTableTest, MalformedHeaderKeepsThePreviousTexts) {
  Localization localization;
  LogCapture log;
  ASSERT_TRUE(localization.LoadTable(kTable, "good.csv"));
  // The first column must be headed "key". A refused table does not clear the one loaded before
  // it.
  EXPECT_FALSE(localization.LoadTable("name,en\nA,B\n", "bad.csv"));
  EXPECT_TRUE(log.Contains("bad.csv: the first line must be \"key\" followed by the language codes"));
  EXPECT_EQ(localization.Text("GarageUI.Garage"), "Garage");
}

TEST(LocalizationTableTest, RepeatedKeyKeepsItsFirstTextAndIsReported) {
  Localization localization;
  LogCapture log;
  ASSERT_TRUE(localization.LoadTable("key,en\nA,first\nA,second\n", "twice.csv"));
  EXPECT_EQ(localization.Text("A"), "first");
  EXPECT_TRUE(log.Contains("twice.csv: line 3: key A appears twice; the first text is kept"));
}

TEST(LocalizationTableTest, AnyLanguageIsTakenBeforeATableIsLoaded) {
  Localization localization;
  // With no table there is no list of languages to check against, so the code is accepted as it
  // is, and the table loaded next is read in that language.
  localization.ChangeLanguage("ms");
  EXPECT_EQ(localization.CurrentLanguageCode(), "ms");
  ASSERT_TRUE(localization.LoadTable(kTable, "test.csv"));
  EXPECT_EQ(localization.Text("GarageUI.Garage"), "Garaj");
}

}  // namespace
}  // namespace engine
