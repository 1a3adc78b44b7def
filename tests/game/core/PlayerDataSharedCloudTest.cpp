// Two installations of one player playing at the same moment on one cloud folder (two devices on a
// synced folder): each records its results as fast as it can, and the cloud must end with every
// completion, every completion's points counted once and the better best of each challenge.
#include "engine/core/Engine.h"
#include "engine/core/MainThreadQueue.h"
#include "engine/core/Object.h"
#include "engine/log/Log.h"
#include "engine/services/Platform.h"
#include "engine/storage/SqliteCloudStore.h"
#include "game/core/CarDefinition.h"
#include "game/core/ChallengeDefinition.h"
#include "game/core/GlobalGameParams.h"
#include "game/core/PlayerData.h"
#include "tests/game/core/SmallGarage.h"
#include "tests/support/TemporaryFolder.h"

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

namespace game {
namespace {

constexpr int kChallenges = 24;
// Installation 0 plays challenges [0, 16), installation 1 plays [8, 24): the middle third is won on
// both, and its points must count once.
constexpr std::array<std::pair<int, int>, 2> kPlayed{{{0, 16}, {8, 24}}};
constexpr int kRounds = 3;  // results per challenge and installation: a worse one, then better ones

// Distinct powers of two: the points total names exactly which completions it counts.
int32_t PointsOf(int challenge) { return int32_t{1} << challenge; }
// Installation i's score in round r (lower is better): the two interleave, so the better best of a
// shared challenge comes from either.
float ScoreOf(int installation, int round, int challenge) {
  return 200.0f - static_cast<float>(round) * 20.0f - static_cast<float>(installation) * 7.0f +
         static_cast<float>((challenge * 13 + installation * 5) % 11);
}

struct WideGarage {
  CarDefinition car;
  std::vector<std::unique_ptr<ChallengeDefinition>> challenges;
  GlobalGameParams params;
  WideGarage() {
    car.ID = "LUMA";
    for (int i = 0; i < kChallenges; ++i) {
      auto challenge = std::make_unique<ChallengeDefinition>();
      challenge->name = "LUMA_Race" + std::to_string(i);
      challenge->type = ChallengeType::RACE;
      challenge->pointsOnCompletion = PointsOf(i);
      challenge->higherScoreIsBetter = false;
      challenge->carDefRef = &car;
      car.challenges.push_back(challenge.get());
      challenges.push_back(std::move(challenge));
    }
    params.defaultUnlockedCarIDs = {"LUMA"};
  }
};

PlayerData* StartOn(WideGarage& garage) {
  engine::Object* object = engine::Object::Create("PlayerData");
  object->SetActive(false);
  PlayerData* data = object->AddComponent<PlayerData>();
  data->myParams = &garage.params;
  data->idParams = &garage.params;
  data->links.validCarDefinitions = [&garage] { return std::vector<const CarDefinition*>{&garage.car}; };
  data->links.playerVictory = [] { return true; };
  object->SetActive(true);
  engine::MainThreadQueue::Drain();
  return data;
}

// One installation: its own data folder, the shared cloud folder. Waits at `startGate` so both
// begin together, then records its results round by round. Exits with 0 when every result of its
// own was in its memory at the end.
[[noreturn]] void Play(int installation, const std::filesystem::path& root, int startGate) {
  engine::Log::SetConsole(false);
  WideGarage garage;
  int ok = 0;
  {
    engine::Engine engine;
    engine::Platform platform(FolderOptions(root));
    PlayerData& data = *StartOn(garage);
    char go = 0;
    if (::read(startGate, &go, 1) != 1) ::_exit(3);
    const auto [first, last] = kPlayed[installation];
    for (int round = 0; round < kRounds; ++round) {
      for (int i = first; i < last; ++i) {
        data.AddChallengeScore(*garage.challenges[i], ScoreOf(installation, round, i), true);
      }
    }
    for (int i = first; i < last; ++i) {
      if (!data.IsChallengeCompleted(*garage.challenges[i])) ok = 1;
      if (!data.saveProblem().empty()) ok = 2;
    }
    engine::MainThreadQueue::Clear();
  }
  ::_exit(ok);
}

TEST(PlayerDataSharedCloudTest, TwoInstallationsPlayingAtOnceLoseNoResult) {
  engine::Log::SetConsole(false);
  testing_support::TemporaryFolder folder;
  std::filesystem::create_directories(folder / "cloud");
  std::array<std::filesystem::path, 2> roots{folder / "device0", folder / "device1"};
  for (const auto& root : roots) {
    std::filesystem::create_directories(root);
    std::ofstream(root / "remote.json") << "{}";
    std::filesystem::create_symlink(folder / "cloud", root / "cloud");
  }

  int gate[2];
  ASSERT_EQ(::pipe(gate), 0);
  std::array<pid_t, 2> children{};
  for (int i = 0; i < 2; ++i) {
    children[i] = ::fork();
    ASSERT_GE(children[i], 0);
    if (children[i] == 0) {
      ::close(gate[1]);
      Play(i, roots[i], gate[0]);
    }
  }
  ::close(gate[0]);
  // Both are loaded (or loading) by now or soon; one byte each opens the gate at once.
  ASSERT_EQ(::write(gate[1], "gg", 2), 2);
  ::close(gate[1]);
  for (int i = 0; i < 2; ++i) {
    int status = 0;
    ASSERT_EQ(::waitpid(children[i], &status, 0), children[i]);
    ASSERT_TRUE(WIFEXITED(status)) << "installation " << i;
    EXPECT_EQ(WEXITSTATUS(status), 0) << "installation " << i << ": a result missing from its memory or unsaved";
  }

  int32_t allPoints = 0;
  for (int i = 0; i < kChallenges; ++i) allPoints += PointsOf(i);
  {
    engine::SqliteCloudStore cloud(folder / "cloud");
    cloud.InitializeAsync();
    engine::MainThreadQueue::Drain();
    EXPECT_EQ(cloud.GetLong("Points"), allPoints) << "each completion's points exactly once";
    for (int i = 0; i < kChallenges; ++i) {
      const std::string name = "LUMA_Race" + std::to_string(i);
      EXPECT_EQ(cloud.GetLong(name + "_completed"), 1) << name;
      float best = 1e9f;
      for (int installation = 0; installation < 2; ++installation) {
        if (i < kPlayed[installation].first || i >= kPlayed[installation].second) continue;
        for (int round = 0; round < kRounds; ++round) best = std::min(best, ScoreOf(installation, round, i));
      }
      EXPECT_EQ(cloud.GetDouble(name), best) << name << ": the better best of the two";
    }
  }

  // A third device starts from the cloud with all of it.
  const std::filesystem::path third = folder / "device2";
  std::filesystem::create_directories(third);
  std::ofstream(third / "remote.json") << "{}";
  std::filesystem::create_symlink(folder / "cloud", third / "cloud");
  WideGarage garage;
  engine::Engine engine;
  engine::Platform platform(FolderOptions(third));
  PlayerData& data = *StartOn(garage);
  EXPECT_EQ(data.totalPoints, allPoints);
  EXPECT_EQ(data.completedChallenges, kChallenges);
  engine::MainThreadQueue::Clear();
}

}  // namespace
}  // namespace game
