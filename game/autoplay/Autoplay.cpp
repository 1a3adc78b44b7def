#include "game/autoplay/Autoplay.h"

#include "engine/core/Engine.h"
#include "engine/core/Object.h"
#include "engine/core/Scene.h"
#include "engine/core/SceneManager.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/image/ImageFile.h"
#include "engine/input/InputEvent.h"
#include "engine/input/InputSystem.h"
#include "engine/input/Screen.h"
#include "engine/log/Log.h"
#include "engine/services/Platform.h"
#include "engine/services/RunRecord.h"
#include "engine/ui/Button.h"
#include "engine/ui/Toggle.h"
#include "engine/vehicle/VehiclePhysics.h"
#include "game/core/CarDefinition.h"
#include "game/core/ChallengeDefinition.h"
#include "game/core/ChallengeType.h"
#include "game/core/PlayerData.h"
#include "game/core/RecordStore.h"
#include "game/core/TimeString.h"
#include "game/autoplay/DriverBot.h"
#include "game/autoplay/RacePathRecorder.h"
#include "game/devoptions/DebugOptions.h"
#include "game/driving/AICarController.h"
#include "game/driving/PlayerCarController.h"
#include "game/garage/CarCusto.h"
#include "game/garage/GameManager.h"
#include "game/loading/Loading.h"
#include "game/race/RaceSequenceManager.h"
#include "game/race/RunRecorder.h"
#include "game/race/RacingHudDisplay.h"
#include "game/scan/SplashPrivacyPopup.h"
#include "game/track/RaceMap.h"
#include "game/track/RaceTrackManager.h"
#include "game/track/TrackModelFile.h"

#include <nlohmann/json.hpp>

#include <chrono>
#include <cmath>
#include <cstdlib>
#include <ctime>
#include <cstdio>
#include <fstream>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <utility>
#include <vector>

namespace game {
using namespace engine;

namespace {
bool gFailed = false;
bool gFinished = false;
std::string gLastStep = "none yet";
// The process's CPU time when each step happened, for the session's summary line.
std::vector<std::pair<std::string, double>> gStepTimes;

double ProcessCpuMilliseconds() { return 1000.0 * static_cast<double>(std::clock()) / CLOCKS_PER_SEC; }

// Not inlined: bench/session/count-instructions splits a session's instructions at its calls.
[[gnu::noinline]] void Reached(const std::string& step) {
  gLastStep = step;
  gStepTimes.emplace_back(step, ProcessCpuMilliseconds());
}

bool HasChallenge(const CarCusto& car, const std::string& name) {
  for (const ChallengeDefinition* c : car.carDefRef->challenges) {
    if (c && c->name == name) return true;
  }
  return false;
}

// The car asked for, else one that has the challenge asked for, else the preferred car, else the first.
CarCusto* ChooseCar(GameManager& manager) {
  const Autoplay::Options& wanted = Autoplay::options();
  CarCusto* first = nullptr;
  CarCusto* preferred = nullptr;
  for (const auto& car : manager.ownedCars) {
    if (!car || !car->playable || !car->carDefRef) continue;
    if (!wanted.car.empty()) {
      if (car->carDefRef->ID == wanted.car) return car.get();
      continue;
    }
    if (!wanted.challenge.empty() && HasChallenge(*car, wanted.challenge)) return car.get();
    if (car->carDefRef->ID == Autoplay::kPreferredCar) preferred = car.get();
    if (!first) first = car.get();
  }
  if (!wanted.car.empty() || !wanted.challenge.empty()) return nullptr;
  return preferred ? preferred : first;
}

// A car asked for (by ID or by one of its challenges) that the garage does not hold is scanned in, as
// the player would scan the toy.
bool ScanWantedCar(GameManager& manager) {
  const Autoplay::Options& wanted = Autoplay::options();
  if (wanted.car.empty() && wanted.challenge.empty()) return false;
  for (const CarDefinition* definition : RecordStore::Game().Cars()) {
    if (!definition) continue;
    bool match = !wanted.car.empty() && definition->ID == wanted.car;
    if (wanted.car.empty()) {
      for (const ChallengeDefinition* c : definition->challenges) match |= c && c->name == wanted.challenge;
    }
    if (!match) continue;
    Log::Info("Autoplay: scanning car {}", definition->ID);
    manager.carScanned = definition->ID;
    manager.ValidateCarScanned();
    return true;
  }
  return false;
}

// The challenge asked for, else the first RACE of the car (a race brings the opponent to check), else
// its first challenge.
int ChooseChallenge(const std::vector<const ChallengeDefinition*>& challenges) {
  const std::string& wanted = Autoplay::options().challenge;
  for (std::size_t i = 0; i < challenges.size(); ++i) {
    if (!challenges[i]) continue;
    if (wanted.empty() ? challenges[i]->type == ChallengeType::RACE : challenges[i]->name == wanted) {
      return static_cast<int>(i);
    }
  }
  if (!wanted.empty()) return -1;
  return challenges.empty() ? -1 : 0;
}

bool LooksAlike(Color32 a, Color32 b) {
  return std::abs(a.r - b.r) + std::abs(a.g - b.g) + std::abs(a.b - b.b) < 120;
}

// The car's paint as the garage shows it (the minimap marker's tint), else `fallback`.
Color32 PaintOf(Object* car, Color32 fallback) {
  const CarCusto* custo = car ? car->GetComponentInChildren<CarCusto>(true) : nullptr;
  if (!custo || !custo->carDefRef) return fallback;
  const auto& paints = custo->carDefRef->carPaints;
  const int index = custo->currentColor();
  if (index < 0 || index >= static_cast<int>(paints.size())) return fallback;
  return Color32::FromColor(paints[static_cast<std::size_t>(index)].uiColor);
}
}  // namespace

Autoplay* Autoplay::Begin() {
  Object* object = Object::Create("Autoplay");
  Object::DontDestroyOnLoad(object);
  return object->AddComponent<Autoplay>();
}

bool Autoplay::succeeded() { return !gFailed; }

bool Autoplay::finished() { return gFinished; }

const std::string& Autoplay::lastStep() { return gLastStep; }

float Autoplay::ShareOf(Skill skill) {
  switch (skill) {
    case Skill::expert: return kExpertShare;
    case Skill::novice: return kNoviceShare;
    case Skill::normal: break;
  }
  return kNormalShare;
}

Autoplay::Options& Autoplay::options() {
  static Options options;
  return options;
}

void Autoplay::Start() {
  gFailed = false;
  gFinished = false;
  gStepTimes.clear();
  Reached("started");
  Log::Info("Autoplay: started");
  StartRoutine(Play());
}

void Autoplay::Fail(const char* what) {
  failed_ = true;
  gFailed = true;
  Log::Error("Autoplay: {} did not happen; stopping", what);
  Engine::Quit();
}

Routine Autoplay::WaitFor(const char* what, std::function<bool()> condition) {
  // Late only once the step's time has passed in the game and on the wall clock too: a headless session
  // plays its frames far faster than the services it waits on (a game server on a busy machine) answer.
  // Past the game's time it waits for the wall clock only, so its frames give the core up meanwhile
  // rather than spending the session's frame budget.
  const float deadline = Time::time() + kStepTimeout;
  const auto wallDeadline = std::chrono::steady_clock::now() + std::chrono::duration<float>(kStepTimeout);
  std::function<bool()> doneOrLate = [condition, deadline, wallDeadline] {
    if (condition()) return true;
    if (Time::time() <= deadline) return false;
    if (std::chrono::steady_clock::now() > wallDeadline) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(4));
    return false;
  };
  co_await WaitUntil(doneOrLate);
  if (!condition()) {
    Fail(what);
  } else {
    Log::Info("Autoplay: {}", what);
    Reached(what);
  }
}

namespace {
// The robot player's controls, or none when the AI drives.
bool BotControls(DriverBot::Controls& controls) { return DriverBot::Parse(Autoplay::options().driver, controls); }

// The control choice's button for the session's driver: the robot's own mode, tilt for the AI.
const char* ChoiceButton() {
  DriverBot::Controls controls;
  if (!BotControls(controls)) return Autoplay::kControlChoiceButton;
  switch (controls) {
    case DriverBot::Controls::Tilt: return "TiltChoice";
    case DriverBot::Controls::Wheel: return "SteeringWheelChoice";
    default: return "TouchButtonsChoice";
  }
}
}  // namespace

// A first race asks once, in its countdown, which controls the player wants (the game waits paused
// until then); answered as a player would, with the button of the session's controls (tilt for the
// AI). A later race does not ask; a robot player then sets its mode as the settings panel would.
Routine Autoplay::AnswerControlChoice() {
  auto panel = []() -> Object* {
    RacingHudDisplay* hud = RaceSequenceManager::Hud();
    Object* shown = hud ? hud->oneTimeControlPanel.get() : nullptr;
    return shown && shown->activeInHierarchy() ? shown : nullptr;
  };
  std::function<bool()> askedOrChosen = [panel] {
    return panel() || (PlayerData::instance && PlayerData::instance->GetInt("ControlMode", 2) > 0);
  };
  co_await WaitFor("the control choice is asked or made before", askedOrChosen);
  if (failed_) co_return;
  Object* asking = panel();
  DriverBot::Controls controls;
  if (!asking) {
    if (BotControls(controls) && PlayerData::instance) PlayerData::instance->SetControlMode(DriverBot::ControlModeFor(controls));
    co_return;
  }
  const char* answer = ChoiceButton();
  Transform* choice = asking->transform()->Find(answer);
  Button* button = choice ? choice->gameObject()->GetComponent<Button>() : nullptr;
  if (!button || !button->Press()) {
    Fail("a control choice button to press");
    co_return;
  }
  Log::Info("Autoplay: chose the controls ({})", answer);
  co_await NextFrame();
}

// The first start asks for the age check and privacy consent; answered as a player would, every box
// ticked, then the confirm button.
Routine Autoplay::AcceptPrivacy() {
  auto popup = []() -> SplashPrivacyPopup* {
    SplashPrivacyPopup* shown = Object::FindObjectOfType<SplashPrivacyPopup>();
    return shown && shown->isActiveAndEnabled() ? shown : nullptr;
  };
  std::function<bool()> askedOrGone = [popup] {
    Scene* active = SceneManager::GetActiveScene();
    return popup() || (active && active->name() == GameManager::kGarageSceneName);
  };
  co_await WaitFor("the privacy popup is shown or the garage loads", askedOrGone);
  SplashPrivacyPopup* asking = popup();
  if (failed_ || !asking) co_return;
  for (const Ref<Toggle>& toggle : asking->toggles)
    if (toggle && !toggle->isOn()) toggle->Press();
  co_await NextFrame();
  if (!asking->confirmButton || !asking->confirmButton->Press()) {
    Fail("the privacy popup's confirm button to press");
    co_return;
  }
  Log::Info("Autoplay: accepted the privacy popup");
}

Routine Autoplay::Play() {
  co_await AcceptPrivacy();
  if (failed_) co_return;
  std::function<bool()> garageReady = [] {
    Scene* active = SceneManager::GetActiveScene();
    return GameManager::instance && active && active->name() == GameManager::kGarageSceneName &&
           !GameManager::instance->ownedCars.empty();
  };
  co_await WaitFor("garage ready with its cars", garageReady);
  if (failed_) co_return;
  if (options().scan) {
    co_await ScanToy();
    if (failed_) co_return;
  }

  GameManager& manager = *GameManager::instance;
  CarCusto* car = ChooseCar(manager);
  if (!car && ScanWantedCar(manager)) {
    co_await NextFrame();
    car = ChooseCar(manager);
  }
  if (!car) {
    Fail(options().car.empty() && options().challenge.empty() ? "a playable car in the garage"
                                                                : "an owned car with the asked-for car ID or challenge");
    co_return;
  }
  manager.SelectCar(car);
  manager.validChallenges = car->carDefRef->challenges;
  manager.challengeSelectedIndex = ChooseChallenge(manager.validChallenges);
  const ChallengeDefinition* challenge = manager.SelectedChallenge();
  if (!challenge) {
    Fail("a challenge for the selected car");
    co_return;
  }
  Log::Info("Autoplay: selected car {} and challenge {} ({})", car->carDefRef->ID, challenge->name,
            challenge->sceneName);
  co_await Seconds(1.0f);  // the camera's move to the car

  // The AI drives the player's car, or a robot player does through the controls.
  DriverBot::Controls botControls = DriverBot::Controls::Touch;
  // A replay's car is set up as it was when the run was recorded, and only the recording drives it.
  const std::optional<RunRecorder::Replay>& replay = RunRecorder::replay();
  const bool bot = !replay && BotControls(botControls);
  DebugOptions::Current().playerIsAi = replay ? replay->aiDriven : !bot;
  Log::Info("Autoplay: the player's car is driven by {}", bot ? "a robot player through the " + options().driver + " controls"
                                                              : std::string("the AI"));
  Log::Info("Autoplay: launching {}", challenge->sceneName);
  manager.StartLoadRace(challenge->sceneName);
  std::function<bool()> invited = [] {
    return Loading::instance && Loading::instance->pressToStart && Loading::instance->pressToStart->activeSelf();
  };
  co_await WaitFor("loading screen invites to touch", invited);
  if (failed_) co_return;

  const Vector2 centre(Screen::width() * 0.5f, Screen::height() * 0.5f);
  if (InputSystem* input = InputSystem::Current()) {
    Log::Info("Autoplay: touching the screen");
    input->Push(InputEvent::TouchDown(0, centre));
    co_await NextFrame();
    input->Push(InputEvent::TouchUp(0, centre));
  } else {
    Fail("an input system to touch");
    co_return;
  }

  std::function<bool()> countdown = [] {
    return RaceSequenceManager::instance && RaceSequenceManager::instance->current() == RaceSequence::COUNTDOWN;
  };
  co_await WaitFor("race reaches COUNTDOWN", countdown);
  if (failed_) co_return;
  co_await AnswerControlChoice();
  if (failed_) co_return;
  co_await Seconds(kSettleTime);
  if (!CheckCarsOnRoad()) {
    Fail("both cars standing on the road");
    co_return;
  }
  RecordPaths();
  if (bot) {
    gameObject()->AddComponent<DriverBot>()->controls = botControls;
  } else if (Object* playerCar = manager.playerCar()) {
    // The AI drives, as well as the skill asks; the player's own driver tracks the laps, the finish and
    // the victory as in a race.
    if (PlayerCarController* driver = playerCar->GetComponent<PlayerCarController>()) driver->SetEnabled(true);
    if (AICarController* ai = playerCar->GetComponent<AICarController>()) ai->raceLineShare = ShareOf(options().skill);
    // The opponent drives as it does against a person, not at the share the race gives every AI while
    // one drives the player's car: the session measures the challenge a player meets.
    if (Object* opponent = manager.opponentCar()) {
      if (AICarController* ai = opponent->GetComponent<AICarController>()) ai->raceLineShare = AICarController::kRaceShare;
    }
  }

  std::function<bool()> driving = [] {
    return RaceSequenceManager::instance && RaceSequenceManager::instance->current() == RaceSequence::DRIVE;
  };
  co_await WaitFor("race reaches DRIVE", driving);
  if (failed_) co_return;
  if (challenge->type == ChallengeType::TEST_DRIVE) {
    co_await Seconds(kTestDriveLength);
    Log::Info("Autoplay: leaving the test drive through the pause menu");
    PrintResult();
    WriteRaceMap();
    RaceSequenceManager::instance->BackToGarage();
  } else {
    const float deadline = Time::time() + kDriveTimeout;
    std::function<bool()> resultsOrLate = [deadline] {
      return !RaceSequenceManager::instance || RaceSequenceManager::instance->current() != RaceSequence::DRIVE ||
             Time::time() > deadline;
    };
    co_await WaitUntil(resultsOrLate);
    if (!RaceSequenceManager::instance || RaceSequenceManager::instance->current() != RaceSequence::RESULTS) {
      Fail("race reaches RESULTS");
      co_return;
    }
    Log::Info("Autoplay: race reaches RESULTS");
    Reached("race reaches RESULTS");
    PrintResult();
    WriteRaceMap();
  }
  // Results, then the garage again (after the results clock, or at once from the pause menu).
  std::function<bool()> backInGarage = [] {
    Scene* active = SceneManager::GetActiveScene();
    return active && active->name() == GameManager::kGarageSceneName && !RaceSequenceManager::instance;
  };
  const float deadline = Time::time() + RaceSequenceManager::kResultsLength + kStepTimeout;
  std::function<bool()> garageOrLate = [backInGarage, deadline] { return backInGarage() || Time::time() > deadline; };
  co_await WaitUntil(garageOrLate);
  if (!backInGarage()) {
    Fail("back in the garage");
    co_return;
  }
  FinishRaceMap();
  Log::Info("Autoplay: back in the garage");
  Reached("back in the garage");
  // Where the session's time went (bench/session reads it).
  std::string steps;
  for (const auto& [step, milliseconds] : gStepTimes) steps += fmt::format("{}{}={:.1f}", steps.empty() ? "" : "; ", step, milliseconds);
  Log::Info("Autoplay: process CPU ms at each step: {}", steps);
  Log::Info("Autoplay: done");
  gFinished = true;
  Engine::Quit();
}

void Autoplay::PrintResult() {
  GameManager* manager = GameManager::instance;
  const ChallengeDefinition* challenge = manager ? manager->SelectedChallenge() : nullptr;
  RaceSequenceManager* sequence = RaceSequenceManager::instance;
  if (!challenge || !sequence) return;
  std::string best = "none";
  if (PlayerData* data = PlayerData::instance) {
    auto it = data->challengeScores.find(challenge->name);
    if (it != data->challengeScores.end()) best = data->FormattedScore(*challenge, it->second);
  }
  const bool victory = challenge->type == ChallengeType::TEST_DRIVE || sequence->playerVictory;
  const std::string line =
      fmt::format("RESULT challenge={} type={} victory={} time={} best={} points={} speed={:.1f}", challenge->name,
                  ChallengeTypeName(challenge->type), victory ? "true" : "false", TimeString(sequence->raceTimer), best,
                  PlayerData::instance ? PlayerData::instance->totalPoints : 0, sequence->maxSpeed);
  Log::Info(line);
  std::printf("%s\n", line.c_str());
  if (challenge->type != ChallengeType::TEST_DRIVE) {
    // The value the leaderboard gets, as the results report it: hundredths toward zero, or whole km/h.
    const bool time = challenge->type != ChallengeType::TOP_SPEED;
    const auto value = static_cast<std::int64_t>(time ? static_cast<double>(sequence->raceTimer) * 100.0
                                                      : static_cast<double>(sequence->maxSpeed));
    std::printf("LEADERBOARD challenge=%s value=%lld\n", challenge->name.c_str(), static_cast<long long>(value));
  }
  std::fflush(stdout);
  WriteRun(*challenge);
}

void Autoplay::WriteRun(const ChallengeDefinition& challenge) {
  // The run the score would be posted with, for replaying it (corsavia --replay).
  std::optional<RunRecord> run = RunRecords::For(challenge.name);
  Platform* platform = Platform::Current();
  if (!run || !platform) return;
  const std::filesystem::path path = platform->dataFolder() / kRunFile;
  std::ofstream out(path);
  out << run->ToJson();
  if (!out) Log::Error("Autoplay: the run could not be written to {}", path.string());
}

void Autoplay::RecordPaths() {
  GameManager* manager = GameManager::instance;
  if (!manager) return;
  recorder_ = gameObject()->AddComponent<RacePathRecorder>();
  const Color32 player = PaintOf(manager->playerCar(), Color32{255, 140, 0, 255});
  Color32 opponent = PaintOf(manager->opponentCar(), Color32{40, 120, 255, 255});
  // The opponent wears the next paint of the same car, often a near twin (cream and off-white): its
  // path then takes a colour that tells it apart from the player's.
  if (LooksAlike(opponent, player)) {
    opponent = LooksAlike(player, Color32{40, 120, 255, 255}) ? Color32{230, 30, 200, 255} : Color32{40, 120, 255, 255};
    Log::Info("Autoplay: the opponent's path is drawn in ({}, {}, {}): its paint looks like the player's", opponent.r,
              opponent.g, opponent.b);
  }
  recorder_->Follow(manager->playerCar(), player);
  recorder_->Follow(manager->opponentCar(), opponent);
}

void Autoplay::WriteRaceMap() {
  RaceTrackManager* track = RaceTrackManager::instance();
  Platform* platform = Platform::Current();
  if (!recorder_ || !track || !platform) {
    Log::Error("Autoplay: no race map: {}", !recorder_ ? "no paths recorded" : !track ? "no track model" : "no data folder");
    return;
  }
  auto model = std::make_shared<RaceTrackManager>();
  TrackModelFile::CopyModel(*track, *model);
  std::vector<CarPath> paths = recorder_->paths();
  Object::Destroy(recorder_);
  recorder_ = nullptr;
  FinishRaceMap();
  raceMapWriter_ = std::jthread([model = std::move(model), paths = std::move(paths),
                                path = platform->dataFolder() / kRaceMapFile] {
    if (ImageFile::WritePng(path, DrawRaceMap(*model, paths, kRaceMapSize), ImageFile::PngCompression::Fast)) {
      Log::Info("Autoplay: race map written to {}", path.string());
    }
  });
}

void Autoplay::FinishRaceMap() {
  if (raceMapWriter_.joinable()) raceMapWriter_.join();
}

void Autoplay::OnDestroy() { FinishRaceMap(); }

bool Autoplay::CheckCarsOnRoad() {
  GameManager* manager = GameManager::instance;
  const ChallengeDefinition* challenge = manager ? manager->SelectedChallenge() : nullptr;
  RaceTrackManager* track = RaceTrackManager::instance();
  if (!challenge || !track) return false;
  struct Entry {
    const char* who;
    Object* car;
    int spawn;
  };
  bool good = true;
  for (const Entry& entry : {Entry{"player", manager->playerCar(), challenge->playerSpawnInterface},
                             Entry{"opponent", manager->opponentCar(), challenge->aiSpawnInterface}}) {
    if (entry.spawn < 0) continue;
    if (!entry.car) {
      Log::Error("Autoplay: no {} car", entry.who);
      good = false;
      continue;
    }
    // Standing on the road: all four wheels on the ground, inside a section of the track model (whose
    // road is the only ground there), the one ending at its spawn interface or next to it (the set-back).
    const Vector3 at = entry.car->transform()->position();
    const VehiclePhysics* physics = entry.car->GetComponent<VehiclePhysics>();
    const int wheels = physics ? physics->groundedWheels() : 0;
    const int section = track->GetInterface(at);
    const int count = track->GetInterfaceCount();
    const int apart = section < 0 ? count : std::min((section - entry.spawn + count) % count, (entry.spawn - section + count) % count);
    Log::Info("Autoplay: {} car {} at ({:.2f}, {:.2f}, {:.2f}): {} wheels down, section {} (spawn {})", entry.who,
              entry.car->name(), at.x, at.y, at.z, wheels, section, entry.spawn);
    if (wheels < 4 || apart > 1) good = false;
  }
  return good;
}

}  // namespace game
