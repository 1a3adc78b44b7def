// The player is told when progress cannot be saved: on the real scenes, a race result recorded on a
// full disk or a data folder gone read-only shows the warning under the results, and a change in the
// garage shows it there; once the disk takes writes again the retry saves everything and the warning
// goes. The next start has the result.
#include "engine/audio/AudioSystem.h"
#include "engine/core/Engine.h"
#include "engine/core/MainThreadQueue.h"
#include "engine/core/Object.h"
#include "engine/core/Scene.h"
#include "engine/core/SceneManager.h"
#include "engine/core/Transform.h"
#include "engine/localization/Localization.h"
#include "engine/log/Log.h"
#include "engine/storage/StoredSettings.h"
#include "engine/ui/Text.h"
#include "game/core/PlayerData.h"
#include "game/frontend/SaveProblemNotice.h"
#include "game/race/RaceSequenceManager.h"
#include "game/race/RacingHudDisplay.h"
#include "game/race/ResultsPanel.h"
#include "engine/services/Platform.h"
#include "game/core/ChallengeDefinition.h"
#include "tests/game/scenes/RaceLaunch.h"
#include "tests/game/scenes/FirstRunPlatform.h"
#include "tests/support/TemporaryFolder.h"

#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>

namespace game {
namespace {
using namespace engine;

// Ways the disk stops taking writes in the middle of a run, and comes back.
struct Refusal {
  const char* what;
  std::function<void(const std::filesystem::path& root)> block;
  std::function<void(const std::filesystem::path& root)> unblock;
};

void SetFileSizeLimit(rlim_t bytes) {
  const rlimit limit{bytes, RLIM_INFINITY};
  ::setrlimit(RLIMIT_FSIZE, &limit);
}

// Read-only for everyone but the owner, and the process no longer the owner: as a folder remounted
// read-only, the open files stay readable and nothing new can be made.
void ReadOnly(const std::filesystem::path& root, bool readOnly) {
  if (!readOnly) ::seteuid(0);
  for (const char* folder : {"data", "cloud"}) ::chmod((root / folder).c_str(), readOnly ? 0555 : 0755);
  ::chmod(root.c_str(), 0755);
  if (readOnly) ::seteuid(65534);
}

const Refusal kRefusals[] = {
    {"a full disk", [](const auto&) { SetFileSizeLimit(0); }, [](const auto&) { SetFileSizeLimit(RLIM_INFINITY); }},
    {"a read-only data folder", [](const auto& root) { ReadOnly(root, true); },
     [](const auto& root) { ReadOnly(root, false); }},
};

// The banner under `holderPath` (a path of names from a root object): shown, and its text.
struct Banner {
  bool shown = false;
  std::string text;
};
Banner BannerAt(const std::string& root, const std::string& below) {
  Object* top = Object::Find(root);
  Transform* holder = top ? top->transform()->Find(below) : nullptr;
  Transform* strip = holder ? holder->Find("SaveProblemBanner") : nullptr;
  if (!strip) return {false, "<no banner under " + root + "/" + below + ">"};
  Transform* message = strip->Find("Message");
  Text* text = message ? message->gameObject()->GetComponent<Text>() : nullptr;
  return {strip->gameObject()->activeInHierarchy(), text ? text->text : "<no text>"};
}

// The whole run on `root` in a child process (a file-size limit and a changed user stay with the
// process); every check that fails is written to root/report.txt, one line each, then "played
// through" when the run got to its end; the challenge raced goes to root/challenge.txt.
void PlayThrough(const Refusal& refusal, const std::filesystem::path& root) {
  std::ofstream out(root / "report.txt");
  auto check = [&](bool ok, const std::string& what) {
    if (!ok) out << what << std::endl;
  };
  std::signal(SIGXFSZ, SIG_IGN);
  Log::SetConsole(false);
  MainThreadQueue::Clear();
  Platform platform(game::FirstRunOptions(root));
  platform.settings().SetString("PrivacyOK", "true");
  platform.settings().SetString("Country", "MY");
  Engine engine;
  AudioSystem::Install(engine, AudioOutput::Silent);
  RegisterGameScenes();
  if (!SceneManager::LoadScene(kBootSceneIndex)) return check(false, "no boot scene");
  for (int i = 0; i < 600 && SceneManager::GetActiveScene()->name() != kGarageSceneName; ++i) engine.loop().RunFrames(1);
  engine.loop().RunFrames(2);
  PlayerData& data = *PlayerData::instance;
  data.retryInterval = std::chrono::milliseconds(0);  // every frame, so the test needs no waiting
  const std::string warning = Localize(SaveProblemNotice::kTextKey);
  check(warning != SaveProblemNotice::kTextKey && !warning.empty(), "the warning has no English text");
  check(!BannerAt("GarageScreen", "SaveProblem").shown, "garage: a warning with nothing wrong");

  CarCusto* alda = nullptr;
  LaunchAldaRace(engine, alda);
  RaceSequenceManager* sequence = RaceSequenceManager::instance;
  if (!sequence) return check(false, "no race");
  std::ofstream(root / "challenge.txt") << GameManager::instance->SelectedChallenge()->name;
  const std::string results = RaceSequenceManager::Hud()->resultsPanel->gameObject()->name();

  // A won race's results on a disk that refuses them.
  refusal.block(root);
  sequence->playerVictory = true;
  sequence->raceTimer = 95.5f;
  sequence->current(RaceSequence::RESULTS);
  engine.loop().RunFrames(3);
  check(data.HasSaveProblem(), "results: the failed save is not known");
  check(data.totalPoints > 0 && !data.challengeCompletion.empty(), "results: the result is not kept in memory");
  const Banner atResults = BannerAt(RaceSequenceManager::Hud()->gameObject()->name(), results + "/SaveProblem");
  check(atResults.shown, "results: no warning (" + atResults.text + ")");
  check(atResults.text == warning, "results: the warning reads \"" + atResults.text + "\"");

  refusal.unblock(root);
  engine.loop().RunFrames(2);
  check(!data.HasSaveProblem(), "results: the retry did not save (" + data.saveProblem() + ")");
  check(!BannerAt(RaceSequenceManager::Hud()->gameObject()->name(), results + "/SaveProblem").shown,
        "results: the warning stays after the retry saved");

  // Back in the garage, a change the disk refuses.
  GameManager::instance->LoadGarageSceneWithFader();
  for (int i = 0; i < 600 && SceneManager::GetActiveScene()->name() != kGarageSceneName; ++i) engine.loop().RunFrames(1);
  engine.loop().RunFrames(30);
  refusal.block(root);
  data.SetInt("CameraMode", 2);
  engine.loop().RunFrames(2);
  const Banner inGarage = BannerAt("GarageScreen", "SaveProblem");
  check(inGarage.shown, "garage: no warning (" + inGarage.text + ")");
  check(inGarage.text == warning, "garage: the warning reads \"" + inGarage.text + "\"");
  refusal.unblock(root);
  engine.loop().RunFrames(2);
  check(!BannerAt("GarageScreen", "SaveProblem").shown, "garage: the warning stays after the retry saved");
  out << "played through" << std::endl;
  MainThreadQueue::Clear();
}

TEST(SaveProblemBannerTest, AFailedSaveIsShownAtTheResultsAndInTheGarageUntilARetrySavesIt) {
  for (const Refusal& refusal : kRefusals) {
    testing_support::TemporaryFolder root;
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      PlayThrough(refusal, root.Path());
      ::_exit(0);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << refusal.what << ": the run did not end well";
    std::ifstream report(root / "report.txt");
    std::stringstream failures;
    failures << report.rdbuf();
    EXPECT_EQ(failures.str(), "played through\n") << refusal.what;

    // Everything the retries saved is there at the next start.
    std::string challenge;
    std::ifstream(root / "challenge.txt") >> challenge;
    ASSERT_FALSE(challenge.empty()) << refusal.what;
    StoredSettings settings(root / "data" / "settings.db");
    EXPECT_EQ(settings.GetInt(challenge + "_completed"), 1) << refusal.what;
    EXPECT_GT(settings.GetInt("Points"), 0) << refusal.what;
    EXPECT_EQ(settings.GetInt("CameraMode"), 2) << refusal.what;
  }
}

}  // namespace
}  // namespace game
