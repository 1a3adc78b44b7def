/*
 * Checks how CSV text becomes a grid of cells and how the component that holds the grid behaves in
 * the frame loop. The grid is indexed by column first and line second, and has one empty column
 * and one empty row beyond the text. The component tests write a table into a temporary assets
 * folder, named by an environment variable, and then run a frame, since table and language are
 * read in the first active frame. The last tests cover tables whose shape does not fit.
 */
#include "game/frontend/LocManager.h"

#include "engine/core/Engine.h"
#include "engine/core/Object.h"
#include "engine/log/Log.h"
#include "game/core/PlayerDataAccess.h"
#include "tests/support/ScopedEnvironment.h"
#include "tests/support/TemporaryFolder.h"

#include <gtest/gtest.h>

#include <fstream>

namespace game {
namespace {

TEST(LocManagerGridTest, QuotedCellsKeepCommasAndUndoubleQuotes) {
  auto grid = LocManager::BuildGrid("key,\"a \"\"quoted\"\", text\",,last");
  ASSERT_EQ(grid.size(), 5u);     // four fields + 1
  ASSERT_EQ(grid[0].size(), 2u);  // one line + 1
  EXPECT_EQ(grid[0][0], "key");
  EXPECT_EQ(grid[1][0], "a \"quoted\", text");
  EXPECT_EQ(grid[2][0], "");
  EXPECT_EQ(grid[3][0], "last");
  EXPECT_EQ(grid[4][0], "");
}

TEST(LocManagerGridTest, TenLinesWithAtMostFourFieldsGiveFiveColumnsAndElevenRows) {
  std::string text = "a,b,c,d";
  for (int line = 2; line <= 10; ++line) text += "\nk" + std::to_string(line) + ",x";
  auto grid = LocManager::BuildGrid(text);
  ASSERT_EQ(grid.size(), 5u);
  for (const auto& column : grid) EXPECT_EQ(column.size(), 11u);
  EXPECT_EQ(grid[3][0], "d");
  EXPECT_EQ(grid[0][9], "k10");
  EXPECT_EQ(grid[2][9], "");   // short line: no field there
  EXPECT_EQ(grid[0][10], "");  // the extra row
}

TEST(LocManagerGridTest, CrLfLinesGiveTheSameGridAsLfLines) {
  // A carriage return left in place would end up in the last cell of each line, as in "id\r", and
  // the grids would differ.
  EXPECT_EQ(LocManager::BuildGrid("key,en,id\r\nA,a,b\r\n"), LocManager::BuildGrid("key,en,id\nA,a,b\n"));
}

// Stands in as the current player data from construction to destruction, so a test must keep it
// alive while frames run.
class LanguageIdSource : public PlayerDataAccess {
 public:
  LanguageIdSource() { SetCurrent(this); }
  ~LanguageIdSource() override { SetCurrent(nullptr); }
  int32_t GetInt(const std::string&, int32_t defaultValue) override { return defaultValue; }
  std::string GetString(const std::string& key, const std::string& defaultValue) override {
    // An empty languageID counts as not stored, and the caller's own default is returned.
    return key == "LanguageID" && !languageID.empty() ? languageID : defaultValue;
  }
  const std::map<std::string, float>& ChallengeScores() const override { return scores; }
  std::string languageID;
  std::map<std::string, float> scores;
};

class LocManagerTest : public ::testing::Test {
 protected:
  // Must run before the first frame, when the manager loads the table. The temporary stream closes
  // at the end of its statement, so the text is on disk by then.
  void WriteTable(const std::string& text) {
    std::filesystem::create_directories(assets / "Resources");
    std::ofstream(assets / "Resources" / "localization.csv") << text;
  }
  // Declared before assetsVariable, whose initialiser reads this folder's path. The engine comes
  // last and is therefore destroyed first, while the folder still exists.
  testing_support::TemporaryFolder assets;
  testing_support::ScopedEnvironment assetsVariable{"CORSAVIA_ASSETS", assets.Path().string()};
  engine::Engine engine;
};

TEST_F(LocManagerTest, FirstInstanceLoadsTheTableAndLanguageWhenFirstActive) {
  WriteTable("key,en,id,ms\nGarageUI.Garage,Garage,Garasi,Garaj\n");
  LanguageIdSource playerData;
  playerData.languageID = "id";
  auto* manager = engine::Object::Create("LocManager")->AddComponent<LocManager>();
  EXPECT_EQ(LocManager::instance, manager);
  EXPECT_TRUE(manager->locValues.empty());  // nothing before its first active frame
  engine.loop().RunFrames(1);
  EXPECT_EQ(manager->currentLanguageID, "id");
  ASSERT_EQ(manager->locValues.size(), 5u);
  EXPECT_EQ(manager->locValues[0][1], "GarageUI.Garage");
  EXPECT_EQ(manager->locValues[3][1], "Garaj");
}

TEST_F(LocManagerTest, LanguageIdDefaultsToEnglish) {
  WriteTable("key,en\n");
  LanguageIdSource playerData;
  auto* manager = engine::Object::Create("LocManager")->AddComponent<LocManager>();
  engine.loop().RunFrames(1);
  // The source has no language set and hands back the default it is given, so "en" is the
  // manager's own choice.
  EXPECT_EQ(manager->currentLanguageID, "en");
}

TEST_F(LocManagerTest, ALaterInstanceDestroysItsObject) {
  WriteTable("key,en\n");
  auto* first = engine::Object::Create("First")->AddComponent<LocManager>();
  // A Ref turns false once its object is destroyed, whereas a raw pointer could not be tested
  // after the frame.
  engine::Ref<engine::Object> second = engine::Object::Create("Second");
  second->AddComponent<LocManager>();
  engine.loop().RunFrames(1);
  EXPECT_EQ(LocManager::instance, first);
  EXPECT_FALSE(second);
}

// No table is written and no player data is registered, so this also covers the language default
// without a data source.
TEST_F(LocManagerTest, MissingTableLeavesTheGridEmpty) {
  engine::LogCapture log;
  auto* manager = engine::Object::Create("LocManager")->AddComponent<LocManager>();
  engine.loop().RunFrames(1);
  EXPECT_TRUE(manager->locValues.empty());
  EXPECT_EQ(manager->currentLanguageID, "en");
  EXPECT_TRUE(log.Contains("No resource named \"localization.csv\""));
}

TEST_F(LocManagerTest, DestroyedManagerClearsTheInstance) {
  auto* manager = engine::Object::Create("LocManager")->AddComponent<LocManager>();
  // Destroys at once, without a frame, so the instance must be cleared by the destruction itself.
  engine::Object::DestroyImmediate(manager->gameObject());
  EXPECT_EQ(LocManager::instance, nullptr);
}

}  // namespace
}  // namespace game

namespace game {
namespace {

TEST(LocManagerGridTest, ALineWiderThanTheHeaderIsLeftOutAndLogged) {
  engine::LogCapture log;
  auto grid = LocManager::BuildGrid("key,en\nA,a\nB,b,extra,more\nC,c");
  ASSERT_EQ(grid.size(), 3u);
  EXPECT_EQ(grid[1][1], "a");
  EXPECT_EQ(grid[0][2], "") << "the wide line is left out";
  EXPECT_EQ(grid[1][3], "c");
  EXPECT_TRUE(log.Contains("localization.csv: line 3 has 4 fields, more than the header's 2; the line is left out"));
}

TEST(LocManagerGridTest, AWideHeaderOverManyLinesIsRefusedInsteadOfFillingMemory) {
  // The smallest shape of the 83 KB table that aborted: a header of thousands of fields over
  // thousands of short lines.
  std::string text = "key";
  // The header gets 4001 fields and the text 4001 lines in 16,003 bytes. With the spare row and
  // column, the grid would need 4002 × 4002 cells, about 16 million.
  for (int i = 0; i < 4000; ++i) text += ",x";
  for (int i = 0; i < 4000; ++i) text += "\nk";
  engine::LogCapture log;
  EXPECT_TRUE(LocManager::BuildGrid(text).empty());
  EXPECT_TRUE(log.Contains("localization.csv: 4001 columns for 4001 lines in " + std::to_string(text.size()) +
                           " bytes is not a text table; it is not loaded"));
}

}  // namespace
}  // namespace game
