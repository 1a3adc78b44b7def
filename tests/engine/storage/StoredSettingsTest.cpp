#include "engine/storage/StoredSettings.h"

#include "engine/log/Log.h"
#include "tests/support/TemporaryFolder.h"

#include <gtest/gtest.h>
#include <sqlite3.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <fstream>
#include <sstream>

namespace engine {
namespace {

using testing_support::TemporaryFolder;

class StoredSettingsTest : public ::testing::Test {
 protected:
  void SetUp() override { Log::SetConsole(false); }
  std::filesystem::path DatabaseFile() const { return folder_ / "settings.db"; }
  TemporaryFolder folder_;
};

TEST_F(StoredSettingsTest, ValuesSurviveAKillOfTheWritingProcess) {
  pid_t child = ::fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    StoredSettings settings(DatabaseFile());
    settings.SetString("ALDA", "OWNED");
    settings.SetInt("Points", 350);
    settings.SetFloat("ALDA_TimeAttack_1", 95.456f);
    settings.SetInt("Points", 420);  // the last write before the kill wins
    ::raise(SIGKILL);
    ::_exit(0);  // not reached
  }
  int status = 0;
  ASSERT_EQ(::waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL);

  StoredSettings settings(DatabaseFile());
  EXPECT_TRUE(settings.IsPersistent());
  EXPECT_EQ(settings.GetString("ALDA"), "OWNED");
  EXPECT_EQ(settings.GetInt("Points"), 420);
  EXPECT_EQ(settings.GetFloat("ALDA_TimeAttack_1"), 95.456f);
}

TEST_F(StoredSettingsTest, MissingOrWrongTypeReadsGiveTheDefault) {
  StoredSettings settings(DatabaseFile());
  settings.SetString("Country", "MY");
  settings.SetInt("ControlMode", 3);
  settings.SetFloat("BrakeAssist", 0.8f);

  EXPECT_EQ(settings.GetString("LanguageCode", "en"), "en");
  EXPECT_EQ(settings.GetInt("CameraMode", 2), 2);
  EXPECT_EQ(settings.GetFloat("SteerAssist", 0.25f), 0.25f);

  EXPECT_EQ(settings.GetInt("Country", 7), 7);
  EXPECT_EQ(settings.GetFloat("Country", 1.5f), 1.5f);
  EXPECT_EQ(settings.GetString("ControlMode", "none"), "none");
  EXPECT_EQ(settings.GetFloat("ControlMode", -1.0f), -1.0f);
  EXPECT_EQ(settings.GetInt("BrakeAssist", -1), -1);
  EXPECT_EQ(settings.GetString("BrakeAssist"), "");

  // The type goes with the latest write.
  settings.SetFloat("ControlMode", 2.0f);
  EXPECT_EQ(settings.GetInt("ControlMode", 0), 0);
  StoredSettings reopened(DatabaseFile());
  EXPECT_EQ(reopened.GetFloat("ControlMode"), 2.0f);
  EXPECT_EQ(reopened.GetInt("ControlMode", 9), 9);
}

TEST_F(StoredSettingsTest, ValuesAreStoredInThePrefsTableWithTheirTypes) {
  {
    StoredSettings settings(DatabaseFile());
    settings.SetString("it's \"quoted\"; DROP TABLE prefs; --", "O'Brien");
    settings.SetInt("Points", -5);
    settings.SetFloat("SfxVolume", 0.1f);
  }
  sqlite3* db = nullptr;
  ASSERT_EQ(sqlite3_open(DatabaseFile().c_str(), &db), SQLITE_OK);
  sqlite3_stmt* select = nullptr;
  ASSERT_EQ(sqlite3_prepare_v2(db, "SELECT key, type, typeof(value) FROM prefs ORDER BY key", -1, &select, nullptr),
            SQLITE_OK);
  std::vector<std::string> rows;
  while (sqlite3_step(select) == SQLITE_ROW) {
    std::ostringstream row;
    row << sqlite3_column_text(select, 0) << "|" << sqlite3_column_text(select, 1) << "|"
        << sqlite3_column_text(select, 2);
    rows.push_back(row.str());
  }
  sqlite3_finalize(select);
  sqlite3_close(db);
  EXPECT_EQ(rows, (std::vector<std::string>{"Points|int|integer", "SfxVolume|float|real",
                                            "it's \"quoted\"; DROP TABLE prefs; --|string|text"}));

  StoredSettings reopened(DatabaseFile());
  EXPECT_EQ(reopened.GetString("it's \"quoted\"; DROP TABLE prefs; --"), "O'Brien");
  EXPECT_EQ(reopened.GetInt("Points"), -5);
  EXPECT_EQ(reopened.GetFloat("SfxVolume"), 0.1f);
}

TEST_F(StoredSettingsTest, DeletionsAreStoredToo) {
  {
    StoredSettings settings(DatabaseFile());
    settings.SetString("WelcomeShown", "true");
    settings.SetString("ChallengeShown", "true");
    settings.SetInt("DevMode", 1);
    settings.DeleteKey("WelcomeShown");
    EXPECT_FALSE(settings.HasKey("WelcomeShown"));
    EXPECT_TRUE(settings.HasKey("ChallengeShown"));
    settings.DeleteKey("NeverSet");
  }
  {
    StoredSettings settings(DatabaseFile());
    EXPECT_FALSE(settings.HasKey("WelcomeShown"));
    EXPECT_EQ(settings.GetString("ChallengeShown"), "true");
    settings.DeleteAll();
    EXPECT_FALSE(settings.HasKey("DevMode"));
    settings.SetInt("Points", 10);  // the store keeps working after a delete-all
  }
  StoredSettings settings(DatabaseFile());
  EXPECT_FALSE(settings.HasKey("ChallengeShown"));
  EXPECT_FALSE(settings.HasKey("DevMode"));
  EXPECT_EQ(settings.GetInt("Points"), 10);
}

TEST_F(StoredSettingsTest, CorruptFileIsLoggedKeptAndSettingsWorkInMemory) {
  const std::string garbage(4096, '\x5a');
  std::ofstream(DatabaseFile(), std::ios::binary) << garbage;
  LogCapture log;
  {
    StoredSettings settings(DatabaseFile());
    EXPECT_FALSE(settings.IsPersistent());
    EXPECT_TRUE(log.Contains("Cannot open the stored settings " + DatabaseFile().string() +
                             ": file is not a database; settings are kept in memory for this run"));
    settings.SetInt("Points", 12);
    EXPECT_EQ(settings.GetInt("Points"), 12);
    EXPECT_EQ(settings.GetString("Country", "NotFound"), "NotFound");
  }
  std::ifstream stream(DatabaseFile(), std::ios::binary);
  std::string after((std::istreambuf_iterator<char>(stream)), std::istreambuf_iterator<char>());
  EXPECT_EQ(after, garbage) << "the damaged file is kept as it was";
}

TEST_F(StoredSettingsTest, UnopenableLocationWorksInMemory) {
  std::ofstream(folder_ / "plain") << "a file where a folder should be";
  LogCapture log;
  StoredSettings settings(folder_ / "plain" / "settings.db");
  EXPECT_FALSE(settings.IsPersistent());
  ASSERT_EQ(log.Lines().size(), 1u);
  EXPECT_EQ(log.Lines()[0].level, LogLevel::Error);
  settings.SetString("Country", "ID");
  EXPECT_EQ(settings.GetString("Country"), "ID");
}

}  // namespace
}  // namespace engine
