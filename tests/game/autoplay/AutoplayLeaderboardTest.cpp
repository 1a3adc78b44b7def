// An autoplay session signed in to the game services: its race's score reaches the challenge's
// leaderboard, where it stands at the rank its time earns among the seeded rivals, and the garage's
// leaderboard screen shows it there.
#include "engine/core/Engine.h"
#include "engine/core/MainThreadQueue.h"
#include "engine/core/Object.h"
#include "engine/core/Scene.h"
#include "engine/core/SceneManager.h"
#include "engine/log/Log.h"
#include "engine/services/Platform.h"
#include "engine/services/RivalSeeds.h"
#include "engine/storage/Folders.h"
#include "engine/ui/Text.h"
#include "game/autoplay/Autoplay.h"
#include "game/core/CarDefinition.h"
#include "game/core/PlayerData.h"
#include "game/garage/GameManager.h"
#include "game/garage/GarageUIManager.h"
#include "game/garage/LeaderboardManager.h"
#include "game/scenes/EngineSystems.h"
#include "game/scenes/GameScenes.h"
#include "tests/support/TemporaryFolder.h"

#include <gtest/gtest.h>

#include <fstream>
#include <memory>
#include <optional>
#include <string>

namespace game {
namespace {
using namespace engine;

constexpr const char* kChallenge = "ALDA_Race_CircuitA";

// Runs in two engine lifetimes over one platform. The first races and reports the score, the
// second starts the game again and reads the garage screen, so the platform and the expected rank
// are declared outside both blocks.
TEST(AutoplayLeaderboard, TheRacesScoreStandsAtItsRankAmongTheRivals) {
  Log::SetConsole(false);
  // The queue is shared by the whole program, so work left by an earlier test must not run in this
  // one.
  MainThreadQueue::Clear();
  LogCapture log;
  testing_support::TemporaryFolder folder;
  std::ofstream(folder / "remote.json") << "{}";
  PlatformOptions options;
  // Data, cloud and remote settings all point into the temporary folder, so the session starts
  // from a known state and leaves the user's own files alone.
  options.dataFolder = folder / "data";
  options.cloudFolder = folder / "cloud";
  options.remoteSettingsSource = (folder / "remote.json").string();
  Platform platform(options);
  platform.settings().SetString("Country", "MY");
  int expectedRank = 0;
  {
    Engine engine{GameLoopSettings{1.0 / 60.0, false}};
    InstallEngineSystems(engine, /*headless=*/true);
    RegisterGameScenes();
    ASSERT_TRUE(SceneManager::LoadScene(kBootSceneIndex));
    Autoplay::options() = {kChallenge, ""};
    Autoplay::Begin();
    const std::string reported = std::string("Request to report score to leaderboard with GID= ") + kChallenge +
                                 " finished successfully.";
    // Steps one frame at a time until the report is logged. The cap is 120000 frames, or 2000
    // seconds of game time at 1/60 each, and the loop also ends if the engine runs no frame.
    for (int frame = 0; frame < 120000 && !log.Contains(reported); ++frame)
      if (engine.loop().RunFrames(1) == 0) break;
    ASSERT_TRUE(log.Contains("Sign-In Successfully"));
    ASSERT_TRUE(log.Contains(reported));
    const float best = PlayerData::instance->challengeScores.at(kChallenge);
    // The board holds whole hundredths of a second: a best time of 95.5 becomes 9550. Any
    // remaining fraction is cut off, not rounded, and the expected value must be made the same way
    // as the reported one.
    const auto value = static_cast<std::int64_t>(static_cast<double>(best) * 100.0);

    // The rank the time earns: one behind every rival who was faster.
    expectedRank = 1;
    // Adds one for each strictly faster rival. With rivals at 9000, 9200 and 9700, a value of 9550
    // earns rank 3; a rival with an equal time does not push the player down.
    for (const auto& [alias, rival] : RivalSeeds::FromFile(Folders::AssetsPath() / "leaderboards" / "rivals.json")
                                          .ScoresFor(kChallenge, LeaderboardOrder::LowerIsBetter))
      expectedRank += rival < value;

    std::optional<LeaderboardResult> board;
    platform.gameServices().LoadTopScores(kChallenge, 50, [&](const LeaderboardResult& result) { board = result; });
    // The answer may arrive through a later frame, so up to 10 are run while the callback has not
    // filled the board.
    for (int i = 0; i < 10 && !board; ++i) engine.loop().RunFrames(1);
    ASSERT_TRUE(board && board->success) << (board ? board->error : "no answer");
    ASSERT_TRUE(board->localUserScore.has_value());
    EXPECT_EQ(board->localUserScore->value, value);
    EXPECT_EQ(board->localUserScore->rank, expectedRank);
    EXPECT_GT(board->scores.size(), 1u) << "the rivals are on the board too";

    EXPECT_TRUE(log.Contains("Autoplay: race reaches RESULTS"));
  }
  // The next start: the garage's leaderboard screen shows the player's row at that rank.
  MainThreadQueue::Clear();
  {
    Engine engine{GameLoopSettings{1.0 / 60.0, false}};
    InstallEngineSystems(engine, /*headless=*/true);
    RegisterGameScenes();
    ASSERT_TRUE(SceneManager::LoadScene(kBootSceneIndex));
    // The order of the conditions matters: the manager's instance is tested before its selected
    // car is read.
    auto ready = [] {
      return SceneManager::GetActiveScene()->name() == kGarageSceneName && GameManager::instance &&
             GameManager::instance->SelectedCarDefinition() && Object::FindObjectOfType<GarageUIManager>();
    };
    for (int i = 0; i < 1200 && !ready(); ++i) engine.loop().RunFrames(1);
    ASSERT_TRUE(ready()) << "the car raced last is selected again";
    EXPECT_EQ(GameManager::instance->SelectedCarDefinition()->ID, "ALDA");
    GarageUIManager* ui = Object::FindObjectOfType<GarageUIManager>();
    // Forgets earlier messages, so the wait below can only end on a line logged after the screen
    // was opened.
    log.Clear();
    ui->OpenLeaderBoard();
    ui->LeaderBoardPanel->SetActive(true);
    for (int i = 0; i < 300 && !log.Contains("displaying centered scores ..."); ++i) engine.loop().RunFrames(1);
    auto* screen = ui->LeaderBoardPanel->GetComponent<LeaderboardManager>();
    ASSERT_EQ(screen->selectedChallenge(), kChallenge);
    // A row reads as rank, full stop, space and alias, and must match this text exactly.
    const std::string own = std::to_string(expectedRank) + ". " + platform.gameServices().LocalPlayer().alias;
    std::string rows;
    bool shown = false;
    // A row's reference may be null; it then counts as no match and appears as a dash in the
    // failure message.
    for (const Ref<Text>& row : screen->playerCenteredScoresNames) {
      shown |= row && row->text == own;
      rows += (row ? row->text : "-") + " | ";
    }
    EXPECT_TRUE(shown) << own << " among " << rows;
  }
  MainThreadQueue::Clear();
}

}  // namespace
}  // namespace game
