// A race result is saved whole or not at all, whatever moment a kill comes at: a child process
// records a won first completion (best, completion, points crossing the bonus car's threshold, the
// bonus car) and is killed at its 1st, 2nd, 3rd ... file operation until one run gets through.
#include "engine/core/Engine.h"
#include "engine/core/MainThreadQueue.h"
#include "engine/core/Object.h"
#include "engine/log/Log.h"
#include "engine/services/Platform.h"
#include "engine/storage/SqliteCloudStore.h"
#include "engine/storage/StoredSettings.h"
#include "game/core/CarDefinition.h"
#include "game/core/ChallengeDefinition.h"
#include "game/core/GlobalGameParams.h"
#include "game/core/PlayerData.h"
#include "tests/game/core/SmallGarage.h"
#include "tests/support/KillingVfs.h"
#include "tests/support/TemporaryFolder.h"

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <csignal>
#include <fstream>

namespace game {
namespace {

constexpr int32_t kPointsBefore = 250;  // the bonus car comes at 300
constexpr float kScore = 95.5f;

struct Progress {
  int32_t completed = 0;
  float best = 0;
  int32_t points = 0;
  bool bonusCar = false;
  // The leaderboard report queued with the result (the stored settings only); "-" where not kept.
  std::string queuedReport = "-";
  bool Whole() const {
    return completed == 1 && best == kScore && points == kPointsBefore + 100 && bonusCar &&
           (queuedReport == "-" || queuedReport == "9550");
  }
  bool Absent() const {
    return completed == 0 && best == 0 && points == kPointsBefore && !bonusCar &&
           (queuedReport == "-" || queuedReport.empty());
  }
};

std::ostream& operator<<(std::ostream& out, const Progress& p) {
  return out << "completed=" << p.completed << " best=" << p.best << " points=" << p.points
             << " bonusCar=" << p.bonusCar << " queuedReport=" << p.queuedReport;
}

Progress ReadLocal(const std::filesystem::path& root) {
  engine::StoredSettings settings(root / "data" / "settings.db");
  return {settings.GetInt("LUMA_Race_completed"), settings.GetFloat("LUMA_Race"), settings.GetInt("Points"),
          settings.GetString("OSKA") == "OWNED", settings.GetString("LUMA_Race_pendingReport")};
}

Progress ReadCloud(const std::filesystem::path& root) {
  engine::SqliteCloudStore cloud(root / "cloud");
  cloud.InitializeAsync();
  engine::MainThreadQueue::Drain();
  return {static_cast<int32_t>(cloud.GetLong("LUMA_Race_completed")), static_cast<float>(cloud.GetDouble("LUMA_Race")),
          static_cast<int32_t>(cloud.GetLong("Points")), cloud.GetString("OSKA") == "OWNED"};
}

void Copy(const std::filesystem::path& from, const std::filesystem::path& to) {
  std::filesystem::remove_all(to);
  std::filesystem::copy(from, to, std::filesystem::copy_options::recursive);
}

TEST(PlayerDataKillTest, AResultKilledAtAnyMomentIsWholeOrAbsentInEachCopyAndNeverLowersThePoints) {
  engine::Log::SetConsole(false);
  testing_support::TemporaryFolder folder;
  const std::filesystem::path pristine = folder / "pristine";
  const std::filesystem::path work = folder / "work";
  std::filesystem::create_directories(pristine);
  std::ofstream(pristine / "remote.json") << "{}";
  SmallGarage garage;
  {
    engine::Engine engine;
    engine::Platform platform(FolderOptions(pristine));
    StartPlayerDataOn(garage)->SetInt("Points", kPointsBefore);
  }
  engine::MainThreadQueue::Clear();

  int kills = 0;
  for (int moment = 1; moment < 2000; ++moment) {
    Copy(pristine, work);
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      testing_support::KillingVfs::Install();
      engine::Engine engine;
      engine::Platform platform(FolderOptions(work));
      PlayerData* data = StartPlayerDataOn(garage);
      testing_support::KillingVfs::Arm(moment);
      data->AddChallengeScore(garage.lumaRace, kScore, true);
      ::_exit(data->totalPoints == kPointsBefore + 100 ? 0 : 1);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    const bool killed = WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL;
    ASSERT_TRUE(killed || (WIFEXITED(status) && WEXITSTATUS(status) == 0)) << "moment " << moment;

    const Progress local = ReadLocal(work);
    const Progress cloud = ReadCloud(work);
    EXPECT_TRUE(local.Whole() || local.Absent()) << "moment " << moment << ", stored settings: " << local;
    EXPECT_TRUE(cloud.Whole() || cloud.Absent()) << "moment " << moment << ", cloud: " << cloud;
    EXPECT_FALSE(local.Whole() && !cloud.Whole()) << "moment " << moment << ": the cloud is committed first";
    if (!killed) {
      EXPECT_TRUE(local.Whole() && cloud.Whole()) << local << " / " << cloud;
    }

    // The next start joins the copies: the result is kept when either copy has it.
    {
      engine::Engine engine;
      engine::Platform platform(FolderOptions(work));
      PlayerData* data = StartPlayerDataOn(garage);
      EXPECT_GE(data->totalPoints, kPointsBefore) << "moment " << moment;
      // A queued report goes out at this start, and its answer (on a later frame) clears it.
      engine::MainThreadQueue::Drain();
      EXPECT_FALSE(platform.settings().HasKey("LUMA_Race_pendingReport")) << "moment " << moment;
      if (cloud.Whole()) {
        EXPECT_EQ(data->totalPoints, kPointsBefore + 100) << "moment " << moment;
        EXPECT_TRUE(data->IsChallengeCompleted(garage.lumaRace)) << "moment " << moment;
        EXPECT_TRUE(std::any_of(data->unlockedCars.begin(), data->unlockedCars.end(),
                                [](const CarPlayerValues& car) { return car.carID == "OSKA"; }))
            << "moment " << moment;
      }
    }
    engine::MainThreadQueue::Clear();
    if (!killed) break;
    ++kills;
  }
  // Each copy's commit has several moments (journal written, flushed, database written, journal gone).
  EXPECT_GE(kills, 8);
}

}  // namespace
}  // namespace game
