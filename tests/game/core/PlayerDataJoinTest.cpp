// The two copies of the progress (the stored settings and the cloud store) joined at start, and the
// store's behaviour when a copy is lost, damaged or cannot be written.
#include "engine/core/Engine.h"
#include "engine/log/Log.h"
#include "engine/storage/SqliteCloudStore.h"
#include "engine/storage/StoredSettings.h"
#include "tests/game/core/SmallGarage.h"
#include "tests/support/TemporaryFolder.h"

#include <gtest/gtest.h>
#include <sqlite3.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <csignal>
#include <fstream>
#include <optional>

namespace game {
namespace {

// Each test plays one or more runs of the game on a temporary folder and compares the progress in
// memory with what the two copies hold. A run builds an engine and a platform, starts the player
// data and hands both to the test's lambda; only the files under the root carry progress to the
// next run. Between runs the tests damage a file, share the cloud folder with a second root or
// seed each copy directly. The main thread queue outlives the runs, so it is cleared around them.
class PlayerDataJoinTest : public ::testing::Test {
 protected:
  PlayerDataJoinTest() {
    engine::Log::SetConsole(false);
    engine::MainThreadQueue::Clear();
    std::filesystem::create_directories(folder.Path());
    std::ofstream(folder / "remote.json") << "{}";
  }
  ~PlayerDataJoinTest() override { engine::MainThreadQueue::Clear(); }

  // One run of the game on `root`: `play` gets the loaded store.
  void Run(const std::filesystem::path& root, const std::function<void(PlayerData&, engine::Platform&)>& play) {
    // Locals are destroyed in reverse order, so the platform goes before the engine, and both are
    // gone when Run returns. The next run therefore has to read its progress from the files.
    engine::Engine engine;
    engine::Platform platform(FolderOptions(root));
    play(*StartPlayerDataOn(garage), platform);
    // Callbacks still queued are dropped while the engine and platform exist; left in the queue,
    // they could run during a later run, after the objects they refer to are gone.
    engine::MainThreadQueue::Clear();
  }

  static bool OwnsBonusCar(const PlayerData& data) {
    return std::any_of(data.unlockedCars.begin(), data.unlockedCars.end(),
                       [](const CarPlayerValues& car) { return car.carID == "OSKA"; });
  }

  // The first run completes LUMA_Race from 250 points: 350, the bonus car, best 95.5.
  void EarnProgress() {
    Run(folder.Path(), [&](PlayerData& data, engine::Platform&) {
      // The total is set both in the live field and under its stored key, so memory and storage
      // start equal. The completion adds 100: 250 + 100 = 350, which passes the bonus car's
      // threshold of 300.
      data.totalPoints = 250;
      data.SetInt("Points", 250);
      data.AddChallengeScore(garage.lumaRace, 95.5f, true);
      // A fatal assertion inside a lambda returns from the lambda only; the calling test still
      // goes on.
      ASSERT_EQ(data.totalPoints, 350);
    });
  }

  testing_support::TemporaryFolder folder;
  SmallGarage garage;
};

TEST_F(PlayerDataJoinTest, ADamagedSettingsFileIsKeptAsideAndTheCloudsProgressIsKept) {
  EarnProgress();
  // The first run has ended, so nothing holds the file open. Truncating replaces the whole
  // database with 2048 equal bytes, which lack the header SQLite expects.
  std::ofstream(folder / "data" / "settings.db", std::ios::binary | std::ios::trunc) << std::string(2048, '\x13');

  Run(folder.Path(), [&](PlayerData& data, engine::Platform& platform) {
    ASSERT_TRUE(platform.settings().SetAsideFile().has_value());
    // The size matches the bytes written above, which shows that the damaged file itself was kept
    // and not a fresh database.
    EXPECT_EQ(std::filesystem::file_size(*platform.settings().SetAsideFile()), 2048u);
    EXPECT_EQ(data.totalPoints, 350);
    EXPECT_TRUE(data.IsChallengeCompleted(garage.lumaRace));
    EXPECT_EQ(data.challengeScores.at("LUMA_Race"), 95.5f);
    EXPECT_TRUE(OwnsBonusCar(data));
    // The fresh local copy has the progress again, and the cloud was not lowered.
    EXPECT_EQ(platform.settings().GetInt("Points"), 350);
    EXPECT_EQ(platform.settings().GetInt("LUMA_Race_completed"), 1);
    EXPECT_EQ(platform.cloud().GetLong("Points"), 350);
  });
}

TEST_F(PlayerDataJoinTest, ASecondInstallationStartsFromTheCloudsProgress) {
  EarnProgress();
  // Another data folder sharing the cloud folder: a new device of the same player.
  testing_support::TemporaryFolder device;
  std::ofstream(device / "remote.json") << "{}";
  // Both roots now reach the same cloud database, while the device's own data folder has no
  // settings from the first run.
  std::filesystem::create_symlink(folder / "cloud", device / "cloud");
  Run(device.Path(), [&](PlayerData& data, engine::Platform& platform) {
    EXPECT_EQ(data.totalPoints, 350);
    EXPECT_TRUE(data.IsChallengeCompleted(garage.lumaRace));
    EXPECT_TRUE(OwnsBonusCar(data));
    EXPECT_EQ(platform.cloud().GetLong("Points"), 350) << "never lowered by the new device's nothing";
  });
}

TEST_F(PlayerDataJoinTest, JoiningOnlyMovesProgressForward) {
  using Local = std::function<void(engine::StoredSettings&)>;
  using Cloud = std::function<void(engine::CloudStore&)>;
  // Each case seeds the two copies separately and gives the joined result expected from them. An
  // empty lambda leaves its copy without progress. Points follow the larger usable total: 100
  // against 250 gives 250, while 5,000,000,000 does not fit 32 bits and is ignored rather than
  // clamped, so the local 90 stays.
  const struct {
    const char* what;
    Local local;
    Cloud cloud;
    // A completion missing from one copy is worth 100 there before the totals are compared: local
    // 40 + 100 = 140 beats the cloud's 60. With 900 local and 50 in the cloud, 50 + 100 = 150
    // loses and 900 stays.
    int32_t points;
    bool completed;
    float best;  // 0: none
    bool bonusCar;
  } cases[] = {
      {"the cloud is ahead", [](auto& s) { s.SetInt("Points", 100); },
       [](auto& c) { c.SetLong("Points", 250); }, 250, false, 0, false},
      {"the local copy is ahead", [](auto& s) { s.SetInt("Points", 250); },
       [](auto& c) { c.SetLong("Points", 100); }, 250, false, 0, false},
      {"a local value of the wrong type", [](auto& s) { s.SetString("Points", "lots"); },
       [](auto& c) { c.SetLong("Points", 120); }, 120, false, 0, false},
      {"a cloud value beyond 32 bits", [](auto& s) { s.SetInt("Points", 90); },
       [](auto& c) { c.SetLong("Points", 5'000'000'000LL); }, 90, false, 0, false},
      {"a completion on one side",
       [](auto& s) { s.SetFloat("LUMA_Race", 80.0f); },
       [](auto& c) { c.SetLong("LUMA_Race_completed", 1); c.SetDouble("LUMA_Race", 85.0); c.SetLong("Points", 100); },
       100, true, 80.0f, false},
      // A completion one copy lacks brings its points to that copy's total.
      {"a completion the local copy lacks brings its points",
       [](auto& s) { s.SetInt("Points", 40); },
       [](auto& c) { c.SetLong("LUMA_Race_completed", 1); c.SetDouble("LUMA_Race", 85.0); c.SetLong("Points", 60); },
       140, true, 85.0f, false},
      {"the same completion on both sides counts once",
       [](auto& s) { s.SetInt("LUMA_Race_completed", 1); s.SetFloat("LUMA_Race", 88.0f); s.SetInt("Points", 100); },
       [](auto& c) { c.SetLong("LUMA_Race_completed", 1); c.SetDouble("LUMA_Race", 85.0); c.SetLong("Points", 100); },
       100, true, 85.0f, false},
      {"points beyond the completions stay with the copy that holds them",
       [](auto& s) { s.SetInt("LUMA_Race_completed", 1); s.SetFloat("LUMA_Race", 88.0f); s.SetInt("Points", 900); },
       [](auto& c) { c.SetLong("Points", 50); }, 900, true, 88.0f, false},
      {"the better best wins (lower is better)",
       [](auto& s) { s.SetFloat("LUMA_Race", 91.0f); },
       [](auto& c) { c.SetDouble("LUMA_Race", 90.0); }, 0, false, 90.0f, false},
      {"a cloud best that is not finite",
       [](auto& s) { s.SetFloat("LUMA_Race", 91.0f); },
       [](auto& c) { c.SetString("LUMA_Race", "fast"); }, 0, false, 91.0f, false},
      {"an owned car on either side", [](auto& s) { s.SetString("OSKA", "OWNED"); },
       [](auto&) {}, 0, false, 0, true},
      {"an owned car in the cloud only", [](auto&) {},
       [](auto& c) { c.SetString("OSKA", "OWNED"); }, 0, false, 0, true},
  };
  for (const auto& c : cases) {
    testing_support::TemporaryFolder root;
    std::ofstream(root / "remote.json") << "{}";
    std::filesystem::create_directories(root / "data");
    {
      // The inner scope closes this connection before the game opens the same file; the cloud
      // store below is scoped for the same reason.
      engine::StoredSettings local(root / "data" / "settings.db");
      c.local(local);
    }
    {
      std::filesystem::create_directories(root / "cloud");
      engine::SqliteCloudStore cloud(root / "cloud");
      cloud.InitializeAsync();
      // The initialization answer arrives through the main thread queue, so it has to be drained
      // before the case writes to the cloud.
      engine::MainThreadQueue::Drain();
      c.cloud(cloud);
    }
    Run(root.Path(), [&](PlayerData& data, engine::Platform& platform) {
      EXPECT_EQ(data.totalPoints, c.points) << c.what;
      EXPECT_EQ(data.IsChallengeCompleted(garage.lumaRace), c.completed) << c.what;
      const auto best = data.challengeScores.find("LUMA_Race");
      // A missing best is mapped to 0 to match the table. The bests used are whole numbers, exact
      // as float and as double, so plain equality holds in both copies.
      EXPECT_EQ(best == data.challengeScores.end() ? 0.0f : best->second, c.best) << c.what;
      EXPECT_EQ(OwnsBonusCar(data), c.bonusCar) << c.what;
      // Both copies agree afterwards.
      EXPECT_EQ(platform.settings().GetInt("Points"), c.points) << c.what;
      EXPECT_EQ(platform.cloud().GetLong("Points"), c.points) << c.what;
      if (c.best > 0) {
        EXPECT_EQ(platform.settings().GetFloat("LUMA_Race"), c.best) << c.what;
        EXPECT_EQ(platform.cloud().GetDouble("LUMA_Race"), c.best) << c.what;
      }
    });
  }
}

// SQLite's data_version changes when another connection commits to the file.
int64_t CloudVersion(sqlite3* db) {
  sqlite3_stmt* statement = nullptr;
  sqlite3_prepare_v2(db, "PRAGMA data_version", -1, &statement, nullptr);
  sqlite3_step(statement);
  // The value is copied out before finalizing, which frees the row. Versions are comparable only
  // when read through the same connection, so the caller keeps one open throughout.
  const int64_t version = sqlite3_column_int64(statement, 0);
  sqlite3_finalize(statement);
  return version;
}

TEST_F(PlayerDataJoinTest, AReadEveryFrameMigratesIntoTheCloudOnceAndThenWritesNothing) {
  Run(folder.Path(), [&](PlayerData& data, engine::Platform& platform) {
    // Written straight to the stored settings, past the player data, so the cloud has no such key
    // yet.
    platform.settings().SetInt("CameraMode", 2);  // only local so far
    sqlite3* db = nullptr;
    // A second connection is needed because data_version does not change for commits made through
    // the connection that asks.
    ASSERT_EQ(sqlite3_open((folder / "cloud" / "cloud.db").c_str(), &db), SQLITE_OK);
    const int64_t before = CloudVersion(db);
    // The local value answers the read at once; only its copy into the cloud is put off until
    // FlushMigrations.
    EXPECT_EQ(data.GetInt("CameraMode", 0), 2);
    EXPECT_EQ(data.GetInt("LastSelectedCar", 0), 0);
    EXPECT_EQ(CloudVersion(db), before) << "copies wait for the end of the frame";
    data.FlushMigrations();
    const int64_t migrated = CloudVersion(db);
    EXPECT_NE(migrated, before) << "the local value went into the cloud";
    data.SetControlMode(2);  // equals the read's default: the cloud holds the default itself
    // Keys absent everywhere migrate their default once, on their first read.
    data.GetFloat("SteerAssist", 0.0f);
    data.GetString("LanguageCode", "");
    data.FlushMigrations();
    const int64_t settled = CloudVersion(db);
    EXPECT_NE(settled, migrated);
    for (int frame = 0; frame < 100; ++frame) {
      EXPECT_EQ(data.GetInt("ControlMode", 2), 2);
      EXPECT_EQ(data.GetInt("CameraMode", 0), 2);
      EXPECT_EQ(data.GetFloat("SteerAssist", 0.0f), 0.0f);
      EXPECT_EQ(data.GetString("LanguageCode", ""), "");
      data.FlushMigrations();
    }
    EXPECT_EQ(CloudVersion(db), settled) << "reads of values the cloud holds write nothing";
    sqlite3_close(db);
  });
}

// A file-size limit makes the disk refuse every write, as a full disk does.
TEST_F(PlayerDataJoinTest, WithTheDiskFullTheRunGoesOnWithItsValuesInMemory) {
  // The write limit and the ignored signal belong to the process, so a child takes them and the
  // parent can still write. The child leaves through _exit, which skips the fixture's destructors
  // and so leaves the folder to the parent.
  pid_t child = ::fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    // Exceeding the file-size limit raises SIGXFSZ, which ends the process by default. Once it is
    // ignored, the write returns an error that the storage code can handle.
    std::signal(SIGXFSZ, SIG_IGN);
    // Test failures recorded in the child would not reach the parent, so each check sets one bit
    // of the exit status; all four passing gives 1 + 2 + 4 + 8 = 15.
    int result = 0;
    Run(folder.Path(), [&](PlayerData& data, engine::Platform&) {
      data.totalPoints = 250;
      data.SetInt("Points", 250);
      // Set only after the 250 points are saved, since the last run expects to find them. The
      // limit of 0 bytes applies from here to the child's end.
      rlimit full{0, RLIM_INFINITY};
      ::setrlimit(RLIMIT_FSIZE, &full);
      data.SetControlMode(2);
      // The countdown's question: a choice that could not be saved still counts as made.
      if (data.GetInt("ControlMode", 2) == 2) result |= 1;
      data.AddChallengeScore(garage.lumaRace, 95.5f, true);
      if (data.totalPoints == 350 && data.IsChallengeCompleted(garage.lumaRace)) result |= 2;
      if (!data.saveProblem().empty()) result |= 4;
      // The default of 0 differs from 350, so a read that fell back to it would leave the bit
      // unset.
      if (data.GetInt("Points", 0) == 350) result |= 8;
    });
    ::_exit(result);
  }
  int status = 0;
  ASSERT_EQ(::waitpid(child, &status, 0), child);
  // The exit status has a meaning only after a normal exit, so a child ended by a signal stops the
  // test here.
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_TRUE(WEXITSTATUS(status) & 1) << "the control choice reads back";
  EXPECT_TRUE(WEXITSTATUS(status) & 2) << "the result is kept in memory";
  EXPECT_TRUE(WEXITSTATUS(status) & 4) << "the failed save is reported";
  EXPECT_TRUE(WEXITSTATUS(status) & 8) << "the points read back, not the cloud's older value";
  // Nothing was half saved: the next start has the points from before the full disk.
  Run(folder.Path(), [](PlayerData& data, engine::Platform&) { EXPECT_EQ(data.totalPoints, 250); });
}

}  // namespace
}  // namespace game
