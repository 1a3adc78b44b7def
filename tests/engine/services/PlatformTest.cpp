/*
 * Starts the whole set of services through Platform and checks that they are connected and keep
 * their files in the chosen data folder. Services that answer later need their call followed by a
 * drain of MainThreadQueue. The current instance and the persistent data path are shared by the
 * process, so platforms are built one after another and the path is set back at the end.
 */
#include "engine/services/Platform.h"

#include "engine/core/MainThreadQueue.h"
#include "engine/log/Log.h"
#include "engine/storage/Folders.h"
#include "tests/support/ScopedEnvironment.h"
#include "tests/support/TemporaryFolder.h"

#include <gtest/gtest.h>
#include <sqlite3.h>

namespace engine {
namespace {

using testing_support::TemporaryFolder;

// Looks into the file through its own read-only connection, so a missing database gives false and
// is not created by the question.
bool HasPrefsTable(const std::filesystem::path& database) {
  sqlite3* db = nullptr;
  if (sqlite3_open_v2(database.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK) {
    sqlite3_close(db);
    return false;
  }
  sqlite3_stmt* select = nullptr;
  sqlite3_prepare_v2(db, "SELECT count(*) FROM sqlite_master WHERE type = 'table' AND name = 'prefs'", -1, &select,
                     nullptr);
  // The count query yields one row even when the table is absent, so the value itself has to be
  // checked.
  const bool found = select != nullptr && sqlite3_step(select) == SQLITE_ROW && sqlite3_column_int(select, 0) == 1;
  sqlite3_finalize(select);
  sqlite3_close(db);
  return found;
}

TEST(Platform, ServicesLiveInTheChosenDataFolder) {
  Log::SetConsole(false);
  MainThreadQueue::Clear();
  TemporaryFolder folder;
  {
    PlatformOptions options;
    options.dataFolder = folder / "data";
    Platform platform(options);
    EXPECT_EQ(Platform::Current(), &platform);
    EXPECT_EQ(platform.dataFolder(), folder / "data");
    // Checked before any setting is stored: building the Platform is enough to create the table.
    EXPECT_TRUE(HasPrefsTable(folder / "data" / "settings.db"));
    platform.settings().SetString("Country", "ID");

    bool cloudReady = false;
    platform.cloud().initialized.Add([&](bool success) { cloudReady = success; });
    platform.cloud().InitializeAsync();
    MainThreadQueue::Drain();
    EXPECT_TRUE(cloudReady);
    EXPECT_TRUE(std::filesystem::exists(folder / "data" / "cloud" / "cloud.db"));

    EXPECT_TRUE(platform.analytics().CustomEvent("Boot"));
    EXPECT_TRUE(std::filesystem::exists(folder / "data" / "analytics.jsonl"));
    EXPECT_TRUE(platform.remoteSettings().Count() > 0) << "the shipped remote settings are read at start";
    EXPECT_EQ(platform.gameServices().LocalPlayer().id, platform.application().DeviceUniqueIdentifier());
  }
  EXPECT_EQ(Platform::Current(), nullptr);
  PlatformOptions options;
  options.dataFolder = folder / "data";
  // A second Platform on the same folder, built after the first has ended, must find the country
  // on disk.
  Platform again(options);
  EXPECT_EQ(again.settings().GetString("Country"), "ID");
  // The path outlives the Platform and would otherwise still name this test's temporary folder in
  // later tests.
  Folders::SetPersistentDataPath({});
}

TEST(Platform, EnvironmentChoosesTheCloudFolderAndOfflineMode) {
  Log::SetConsole(false);
  MainThreadQueue::Clear();
  TemporaryFolder folder;
  // Both variables are set before the Platform is built. The cloud folder lies outside data, so
  // finding cloud.db there shows that the variable replaced the usual place.
  testing_support::ScopedEnvironment cloud("CORSAVIA_CLOUD_DIR", (folder / "shared-cloud").string());
  testing_support::ScopedEnvironment offline("CORSAVIA_OFFLINE", "1");
  PlatformOptions options;
  options.dataFolder = folder / "data";
  Platform platform(options);
  platform.cloud().InitializeAsync();
  // Comparing with false fails for an empty optional too, so this also proves that the completion
  // ran.
  std::optional<bool> signedIn;
  platform.gameServices().Authenticate([&](bool success, const std::string&) { signedIn = success; });
  MainThreadQueue::Drain();
  EXPECT_TRUE(std::filesystem::exists(folder / "shared-cloud" / "cloud.db"));
  EXPECT_EQ(signedIn, false);
  Folders::SetPersistentDataPath({});
}

}  // namespace
}  // namespace engine
