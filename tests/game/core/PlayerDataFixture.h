#pragma once
// A player data store on the real services of a temporary data folder (stored settings, cloud store,
// remote settings, embedded leaderboards) in a fresh engine world, with a small garage: LUMA, GOLA
// and ALDA in that list order, the bonus car OSKA, and two regions.
#include "engine/core/Engine.h"
#include "engine/core/MainThreadQueue.h"
#include "engine/core/Object.h"
#include "engine/log/Log.h"
#include "engine/services/Platform.h"
#include "game/core/CarDefinition.h"
#include "game/core/ChallengeDefinition.h"
#include "game/core/GlobalGameParams.h"
#include "game/core/PlayerData.h"
#include "tests/support/TemporaryFolder.h"

#include <gtest/gtest.h>

#include <fstream>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

namespace game {

class PlayerDataFixture : public ::testing::Test {
 protected:
  PlayerDataFixture() {
    engine::Log::SetConsole(false);
    engine::MainThreadQueue::Clear();
    MakeChallenge(luma, "LUMA_Race", ChallengeType::RACE, false);
    MakeChallenge(gola, "GOLA_TopSpeed", ChallengeType::TOP_SPEED, true);
    MakeChallenge(alda, "ALDA_TimeAttack", ChallengeType::TIME_ATTACK, false);
    MakeChallenge(alda, "ALDA_Delivery", ChallengeType::DELIVERY, false);
    MakeChallenge(alda, "ALDA_TestDrive", ChallengeType::TEST_DRIVE, true);
    luma.ID = "LUMA";
    gola.ID = "GOLA";
    alda.ID = "ALDA";
    oska.ID = "OSKA";

    myParams.name = "Params_MY";
    myParams.unlocks = {{100, "C1"}, {300, "C2"}, {300, "Bonus_Car"}, {600, "C3"}};
    myParams.defaultUnlockedCarIDs = {"ALDA", "LUMA"};
    myParams.bonusCarID = "OSKA";
    idParams.name = "Params_ID";
    idParams.unlocks = {{50, "C1"}, {200, "Bonus_Car"}};
    idParams.defaultUnlockedCarIDs = {"GOLA"};
    idParams.bonusCarID = "OSKA";
  }

  ~PlayerDataFixture() override {
    engine_.reset();
    engine::MainThreadQueue::Clear();
  }

  const ChallengeDefinition& Challenge(const std::string& name) const {
    for (const auto& challenge : challenges_) {
      if (challenge->name == name) return *challenge;
    }
    throw std::runtime_error("no challenge " + name);
  }

  // Creates the store inactive, wires it, then activates it: Awake, then Load and the remote dates,
  // which wait for the cloud store's answer (awaitCloud: it arrives at once; else it is still due).
  PlayerData* StartPlayerData(bool awaitCloud = true) {
    engine::Object* object = engine::Object::Create("PlayerData");
    object->SetActive(false);
    PlayerData* playerData = object->AddComponent<PlayerData>();
    playerData->myParams = &myParams;
    playerData->idParams = &idParams;
    playerData->links.validCarDefinitions = [this] { return cars; };
    playerData->links.validateCarScanned = [this](const std::string& carID, int32_t anchor) {
      grants.emplace_back(carID, anchor);
    };
    playerData->links.playerVictory = [this] { return playerVictory; };
    playerData->links.alwaysCreateGhost = [this] { return alwaysCreateGhost; };
    playerData->links.setMobileControllerType = [this](int32_t type) { mobileControllerType = type; };
    playerData->links.setControllerType = [this](VehicleControllerType type) { controllerType = type; };
    object->SetActive(true);
    if (awaitCloud) engine::MainThreadQueue::Drain();
    return playerData;
  }

  // Ends this run of the game: the world goes, the stored data stays. The next StartPlayerData is
  // the next start.
  void Restart() {
    engine_.reset();
    engine::MainThreadQueue::Clear();
    engine_ = std::make_unique<engine::Engine>();
  }

  // A new player on both copies: the run ends, then no stored settings and an empty cloud.
  void ForgetEverything() {
    Restart();
    settings().DeleteAll();
    if (platform.cloud().IsInitialized()) platform.cloud().RemoveAllKeys();
  }

  void InitializeCloud() {
    platform.cloud().InitializeAsync();
    engine::MainThreadQueue::Drain();
    ASSERT_TRUE(platform.cloud().IsInitialized());
  }

  void SignIn() {
    platform.gameServices().Authenticate(nullptr);
    engine::MainThreadQueue::Drain();
    ASSERT_TRUE(platform.gameServices().IsAuthenticated());
  }

  // The local player's score on a board, or -1.
  int64_t ReportedScore(const std::string& board) {
    int64_t value = -1;
    platform.gameServices().LoadTopScores(board, 1, [&](const engine::LeaderboardResult& result) {
      if (result.localUserScore) value = result.localUserScore->value;
    });
    engine::MainThreadQueue::Drain();
    return value;
  }

  engine::StoredSettings& settings() { return platform.settings(); }

  testing_support::TemporaryFolder folder;
  bool remoteFileWritten_ = static_cast<bool>(std::ofstream(folder / "remote.json") << "{}");
  engine::Platform platform{Options(folder)};
  std::unique_ptr<engine::Engine> engine_ = std::make_unique<engine::Engine>();

  CarDefinition luma, gola, alda, oska;
  std::vector<const CarDefinition*> cars{&luma, &gola, &alda, &oska};
  GlobalGameParams myParams, idParams;

  bool playerVictory = false;
  bool alwaysCreateGhost = false;
  int32_t mobileControllerType = -1;
  std::optional<VehicleControllerType> controllerType;
  std::vector<std::pair<std::string, int32_t>> grants;

 private:
  static engine::PlatformOptions Options(const testing_support::TemporaryFolder& folder) {
    engine::PlatformOptions options;
    options.dataFolder = folder / "data";
    options.cloudFolder = folder / "cloud";
    options.remoteSettingsSource = (folder / "remote.json").string();
    return options;
  }

  void MakeChallenge(CarDefinition& car, const std::string& name, ChallengeType type, bool higherIsBetter) {
    auto challenge = std::make_unique<ChallengeDefinition>();
    challenge->name = name;
    challenge->type = type;
    challenge->higherScoreIsBetter = higherIsBetter;
    challenge->carDefRef = &car;
    car.challenges.push_back(challenge.get());
    challenges_.push_back(std::move(challenge));
  }

  std::vector<std::unique_ptr<ChallengeDefinition>> challenges_;
};

}  // namespace game
