#pragma once
// A race scene for tests: a fresh engine stepping whole frames of 1/8 s, a racing HUD with every
// widget the race sequence writes, and the race's collaborators played by the test: the garage
// (selection, ways out), the player data (completion, best scores, recorded results, control mode)
// and the scene pieces not built yet (quality level, traffic). Cars, the audio listener and the
// analytics (into a memory sink) are the real engine's.
#include "engine/audio/AudioListener.h"
#include "engine/audio/AudioSystem.h"
#include "engine/core/Engine.h"
#include "engine/core/Object.h"
#include "engine/core/Time.h"
#include "engine/localization/Localization.h"
#include "engine/log/Log.h"
#include "engine/services/MemoryAnalyticsSink.h"
#include "engine/services/Platform.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "engine/vehicle/VehiclePhysics.h"
#include "game/core/CarDefinition.h"
#include "game/core/ChallengeDefinition.h"
#include "game/core/PlayerDataAccess.h"
#include "game/frontend/FaderManager.h"
#include "game/race/RaceGarage.h"
#include "game/race/RaceEnvironment.h"
#include "game/race/RaceProgress.h"
#include "game/race/RaceSequenceManager.h"
#include "game/race/RacingHudDisplay.h"
#include "game/race/ResultsPanel.h"
#include "game/race/TopLeftBlockLine.h"
#include "tests/support/TemporaryFolder.h"

#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

namespace game::testing {

using namespace engine;

// Registered for as long as it lives; the destructor puts null back, not a former garage. Keep one
// alive at a time: a second would take over the slot and leave it empty for the first.
class TestGarage : public RaceGarage {
 public:
  TestGarage() { RaceGarage::SetCurrent(this); }
  ~TestGarage() override { RaceGarage::SetCurrent(nullptr); }

  // Points at the field below, so a change to `car` shows through a pointer already handed out.
  // With `hasSelection` false, car and challenge are both null.
  const CarDefinition* SelectedCarDefinition() const override { return hasSelection ? &car : nullptr; }
  const ChallengeDefinition* SelectedChallenge() const override { return hasSelection ? &challenge : nullptr; }
  void LoadGarageSceneWithFader() override { ++garageLoads; }
  void StartLoadRace(const std::string& raceID) override { relaunches.push_back(raceID); }
  // Counts the call even with no `playerSpawn` set; the check is needed because calling an empty
  // std::function throws.
  void AddPlayerSpawn(RaceSequenceManager& sequence) override {
    ++spawnHooks;
    if (playerSpawn) playerSpawn(sequence);
  }

  CarDefinition car;
  ChallengeDefinition challenge;
  bool hasSelection = true;
  int garageLoads = 0;
  std::vector<std::string> relaunches;
  int spawnHooks = 0;
  std::function<void(RaceSequenceManager&)> playerSpawn;
};

struct RecordedResult {
  std::string challenge;
  float score;
  bool timeValue;
};

class TestProgress : public RaceProgress, public PlayerDataAccess {
 public:
  TestProgress() {
    RaceProgress::SetCurrent(this);
    PlayerDataAccess::SetCurrent(this);
  }
  ~TestProgress() override {
    RaceProgress::SetCurrent(nullptr);
    PlayerDataAccess::SetCurrent(nullptr);
  }

  bool IsChallengeCompleted(const ChallengeDefinition& challenge) const override {
    return completed.count(challenge.name) > 0;
  }
  // Only logs the call: neither `scores` nor `completed` changes, so a test that wants a previous
  // best or a completed challenge has to fill those itself.
  void AddChallengeScore(const ChallengeDefinition& challenge, float score, bool timeValue) override {
    recorded.push_back({challenge.name, score, timeValue});
  }
  int32_t ControlMode() override { return controlMode; }
  // Hands back the caller's default for each key, so settings read as never stored; the control
  // mode has its own field.
  int32_t GetInt(const std::string&, int32_t defaultValue) override { return defaultValue; }
  std::string GetString(const std::string&, const std::string& defaultValue) override { return defaultValue; }
  const std::map<std::string, float>& ChallengeScores() const override { return scores; }

  std::set<std::string> completed;
  std::map<std::string, float> scores;
  std::vector<RecordedResult> recorded;
  int32_t controlMode = 2;
};

class TestEnvironment : public RaceEnvironment {
 public:
  TestEnvironment() { RaceEnvironment::SetCurrent(this); }
  ~TestEnvironment() override { RaceEnvironment::SetCurrent(nullptr); }

  int32_t QualityLevel() const override { return quality; }
  bool SetTrafficEnabled(bool enabled) override {
    traffic = enabled;
    return true;
  }

  int32_t quality = 3;
  // Empty until the race first sets the traffic, which tells a call with false apart from no call
  // at all.
  std::optional<bool> traffic;
};

// Puts the data, cloud and remote settings paths below `folder`, so tests with folders of their
// own share no files.
inline PlatformOptions OfflineIn(const std::filesystem::path& folder) {
  PlatformOptions options;
  options.dataFolder = folder / "data";
  options.cloudFolder = folder / "cloud";
  options.remoteSettingsSource = (folder / "remote_settings.json").string();
  options.offline = true;
  return options;
}

// A text or image on an object of its own below `parent`.
template <typename T>
T* Widget(Object* parent, const std::string& name) {
  Object* object = Object::Create(name);
  object->transform()->SetParent(parent->transform());
  return object->AddComponent<T>();
}

inline TopLeftBlockLine* MakeLine(Object* parent, const std::string& name) {
  Object* object = Object::Create(name);
  object->transform()->SetParent(parent->transform());
  auto* line = object->AddComponent<TopLeftBlockLine>();
  line->BackGround = Widget<Image>(object, name + "BG");
  line->Title = Widget<Text>(object, name + "Title");
  line->Info = Widget<Text>(object, name + "Info");
  // Differs from the results panel's colours (0.5 channels, full alpha), so a check on a colour
  // also shows whose setting was used.
  line->GoodColor = Color(0, 1, 0, 0.8f);
  line->BadColor = Color(1, 0, 0, 0.8f);
  return line;
}

inline RacingHudDisplay* MakeHud() {
  Object* root = Object::Create("RacingHud");
  auto* hud = root->AddComponent<RacingHudDisplay>();
  hud->ChallengeText = Widget<Text>(root, "ChallengeText");
  hud->firstLine = MakeLine(root, "FirstLine");
  hud->secondLine = MakeLine(root, "SecondLine");
  hud->thirdLine = MakeLine(root, "ThirdLine");
  // The gap has no line of its own: both pointers name one object, so a text set through `GapTime`
  // replaces what stood in `thirdLine`.
  hud->GapTime = hud->thirdLine;
  hud->pausePanel = Object::Create("PausePanel");
  hud->pausePanel->transform()->SetParent(root->transform());
  // Both overlay panels start hidden, so finding one active later means that it was opened during
  // the test.
  hud->pausePanel->SetActive(false);
  hud->oneTimeControlPanel = Object::Create("ControlPanel");
  hud->oneTimeControlPanel->transform()->SetParent(root->transform());
  hud->oneTimeControlPanel->SetActive(false);

  Object* panelObject = Object::Create("ResultsPanel");
  panelObject->transform()->SetParent(root->transform());
  auto* panel = panelObject->AddComponent<ResultsPanel>();
  panel->resultTitle = Widget<Text>(panelObject, "ResultTitle");
  panel->yourScoreTitle = Widget<Text>(panelObject, "YourScoreTitle");
  panel->scoreBG = Widget<Image>(panelObject, "ScoreBG");
  panel->scoreText = Widget<Text>(panelObject, "ScoreText");
  panel->objectiveTitle = Widget<Text>(panelObject, "ObjectiveTitle");
  panel->objectiveText = Widget<Text>(panelObject, "ObjectiveText");
  panel->gapBG = Widget<Image>(panelObject, "GapBG");
  panel->gapText = Widget<Text>(panelObject, "GapText");
  panel->leaderboardPositionText = Widget<Text>(panelObject, "LeaderboardPosition");
  panel->GoodColor = Color(0, 0.5f, 0, 1);
  panel->BadColor = Color(0.5f, 0, 0, 1);
  hud->resultsPanel = panel;
  return hud;
}

// A screen fader with its three layers, as the garage brings it.
inline FaderManager* MakeFader() {
  Object* root = Object::Create("Fader");
  Object::DontDestroyOnLoad(root);
  auto* fader = root->AddComponent<FaderManager>();
  fader->fadeImageFront = Widget<Image>(root, "Front");
  fader->fadeImageBack = Widget<Image>(root, "Back");
  fader->whiteImage = Widget<Image>(root, "White");
  fader->fadeImageFront->color = fader->fadeImageBack->color = Color::black;
  return fader;
}

// An unset layer counts as not shown. Only the object's own active flag is read, so a hidden
// parent or a transparent colour makes no difference.
inline bool Shown(const Ref<Image>& layer) { return layer && layer->gameObject()->activeSelf(); }

// English texts that differ from their keys, so a test sees that each text was looked up.
inline void LoadRaceTexts() {
  static const char* kKeys[] = {
      "RacingHUD.Win", "RacingHUD.Lose", "RacingHUD.NewHighScore", "RacingHUD.PreviousBest",
      "RacingHUD.CarDestroyed", "RacingHUD.Early", "RacingHUD.Late", "RacingHUD.Fast", "RacingHUD.Slow",
      "RacingHUD.Results.GhostTime", "RacingHUD.Results.OpponentTime", "RacingHUD.Results.SlowerTime",
      "RacingHUD.Results.SlowerSpeed", "RacingHUD.TopLeft.Objective", "RacingHUD.TopLeft.Gap",
      "RacingHUD.TopLeft.YourSpeed", "RacingHUD.TopLeft.Position", "RacingHUD.TopLeft.Time",
      "RacingHUD.TopLeft.Best", "RacingHUD.TopLeft.Distance", "RacingHUD.YourTime", "Challenge.Title", "WIN"};
  std::string csv = "key,en\n";
  // One row per key, such as `WIN,<WIN>`. Nothing is quoted, so a key with a comma would split its
  // row into more columns.
  for (const char* key : kKeys) csv += std::string(key) + ",<" + key + ">\n";
  Localization::Instance().LoadTable(csv, "race test texts");
  Localization::Instance().ChangeLanguage("en");
}

// loc(key) as the test table has it.
inline std::string L(const std::string& key) { return "<" + key + ">"; }

class RaceTestWorld {
 public:
  // 1/8 is exact in binary, so frame times add up without rounding error: 8 frames make exactly
  // one second.
  static constexpr float kFrame = 0.125f;

  RaceTestWorld() : platform(OfflineIn(folder.Path())), engine(GameLoopSettings{kFrame, false}) {
    Log::SetConsole(false);
    // 8000 frames of 1/8 s would have to pass before they added up to one fixed step.
    Time::SetFixedDeltaTime(1000.0f);  // no fixed steps: nothing here simulates physics
    AudioSystem::Install(engine, AudioOutput::Silent);
    platform.analytics().AddSink(analytics);
    LoadRaceTexts();
    garage.car.ID = "ALDA";
    garage.challenge.name = "ALDA_Race_1";
    garage.challenge.challengeName = "Challenge.Title";
    garage.challenge.sceneName = "Race_Circuit";
    garage.challenge.type = ChallengeType::RACE;
  }

  // Runs frames of 1/8 s (scaled by the time scale).
  void Frames(int n) { engine.loop().RunFrames(n); }

  VehiclePhysics* MakeCar(const std::string& name) { return Object::Create(name)->AddComponent<VehiclePhysics>(); }

  // Not called by the constructor, so a test can prepare the garage, cars and HUD before the
  // manager exists.
  RaceSequenceManager* MakeSequence() {
    Object* object = Object::Create("RaceSequence");
    return object->AddComponent<RaceSequenceManager>();
  }

  // Declared first so that they outlive the engine, whose shutdown destroys the manager.
  testing_support::TemporaryFolder folder;
  TestGarage garage;
  TestProgress progress;
  TestEnvironment environment;
  std::shared_ptr<MemoryAnalyticsSink> analytics = std::make_shared<MemoryAnalyticsSink>();
  Platform platform;
  Engine engine;
};

}  // namespace game::testing
