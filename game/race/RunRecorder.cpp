/*
 * Ties one race's seed, inputs and frame times to the events of the race sequence, either
 * recording them or playing them back. Awake seeds the random generator and subscribes; the
 * countdown hands the frame tape to the game loop, DRIVE hands the input tape to the player's car,
 * the results end the frames and the unload ends both. The loop and the car are given pointers to
 * tapes that live in this component, so those pointers must be taken back before it goes.
 */
#include "game/race/RunRecorder.h"

#include "engine/core/BuildIdentity.h"
#include "engine/core/Engine.h"
#include "engine/core/GameLoop.h"
#include "engine/log/Log.h"
#include "engine/math/Random.h"
#include "engine/services/RunRecord.h"
#include "engine/vehicle/VehiclePhysics.h"
#include "engine/vehicle/VehicleSceneManager.h"
#include "game/core/CarDefinition.h"
#include "game/core/ChallengeDefinition.h"
#include "game/devoptions/DebugOptions.h"
#include "game/race/RaceGarage.h"
#include "game/race/RaceSequenceManager.h"

#include <nlohmann/json.hpp>

#include <fstream>
#include <limits>
#include <sstream>

namespace game {

// A function-local static, so the replay outlives the race scene. Awake does not clear it, so it
// stays set for later races too.
std::optional<RunRecorder::Replay>& RunRecorder::replay() {
  static std::optional<Replay> replay;
  return replay;
}

// Stores the replay only after every check has passed, so a failed load leaves an earlier one in
// place. The failure paths write through error, which must not be null.
bool RunRecorder::LoadReplay(const std::filesystem::path& file, std::string* error) {
  std::ifstream in(file);
  if (!in) {
    *error = file.string() + ": cannot be read";
    return false;
  }
  std::stringstream text;
  text << in.rdbuf();
  // With exceptions turned off, malformed text gives a discarded value, which the is_object test
  // below turns away.
  nlohmann::json document = nlohmann::json::parse(text.str(), nullptr, false);
  // The seed must be a non-negative whole number: -1, 1.5 and "7" are all refused.
  if (!document.is_object() || !document.contains("seed") || !document["seed"].is_number_unsigned() ||
      !document.contains("tape") || !document["tape"].is_string()) {
    *error = file.string() + ": expected {\"seed\": N, \"tape\": \"...\"}";
    return false;
  }
  std::optional<std::vector<engine::VehicleInputs>> steps = engine::VehicleInputTape::Decode(document["tape"].get<std::string>());
  if (!steps) {
    *error = file.string() + ": tape: not a recording of inputs";
    return false;
  }
  Replay loaded{document["seed"].get<std::uint32_t>(), std::move(*steps), std::nullopt, true};
  // An empty frames string counts as no frames at all; any other value must be a string that
  // decodes.
  if (document.contains("frames") && !(document["frames"].is_string() && document["frames"].get<std::string>().empty())) {
    if (!document["frames"].is_string()) {
      *error = file.string() + ": frames: expected the text of a frame recording";
      return false;
    }
    loaded.frames = engine::FrameTimeTape::Decode(document["frames"].get<std::string>());
    if (!loaded.frames) {
      *error = file.string() + ": frames: not a recording of frame times";
      return false;
    }
  }
  // Without a driver entry, the true given to loaded above stands and the run counts as driven by
  // the AI.
  if (document.contains("driver")) {
    if (document["driver"] != "ai" && document["driver"] != "player") {
      *error = file.string() + ": driver: expected \"ai\" or \"player\"";
      return false;
    }
    loaded.aiDriven = document["driver"] == "ai";
  }
  replay() = std::move(loaded);
  return true;
}

void RunRecorder::Awake() {
  RaceSequenceManager* sequence = RaceSequenceManager::instance;
  if (!sequence) {
    engine::Log::Warning("RunRecorder on {}: no race sequence, no run is recorded", gameObject()->name());
    return;
  }
  // The race's randomness (traffic, say) starts from a seed of its own, which the replay takes again.
  seed_ = replay() ? replay()->seed
                   : static_cast<std::uint32_t>(engine::Random::Default().Range(0, std::numeric_limits<int>::max()));
  // Seeding the shared generator makes its draws from here on repeatable, so a replay has to seed
  // at this same point.
  engine::Random::Default().Seed(seed_);
  if (const ChallengeDefinition* challenge = RaceGarage::CurrentChallenge()) challenge_ = challenge->name;
  if (RaceGarage* garage = RaceGarage::Current()) {
    if (const CarDefinition* car = garage->SelectedCarDefinition()) carId_ = car->ID;
  }
  aiDriven_ = DebugOptions::Current().playerIsAi;
  if (replay()) {
    tape_ = engine::VehicleInputTape::Playing(replay()->steps);
    if (replay()->frames) frames_ = *replay()->frames;
  }
  onCountdown_ = sequence->onCountdownEvent.Add([this] { StartFrames(); });
  onDrive_ = sequence->onDriveEvent.Add([this] { Attach(); });
  onResults_ = sequence->onResultsEvent.Add([this] { StopFrames(); });
  // The input tape stays on the car past the results and comes off only here, while the frame tape
  // has normally stopped already.
  onUnload_ = sequence->onUnloadEvent.Add([this] {
    StopFrames();
    Detach();
  });

  engine::RunRecords::SetSource([this](std::string_view challenge) -> std::optional<engine::RunRecord> {
    // No record is offered during a replay, for another challenge, or before the first step is on
    // the tape.
    if (tape_.IsPlaying() || challenge != challenge_ || tape_.Steps().empty()) return std::nullopt;
    return engine::RunRecord{challenge_, carId_, seed_, engine::BuildIdentity(), tape_.Encode(), frames_.Encode(), aiDriven_};
  });
}

// Runs at DRIVE, when the player's car is looked up. The same call serves recording and replay,
// since the mode lies in the tape itself.
void RunRecorder::Attach() {
  engine::VehiclePhysics* car = engine::VehicleSceneManager::Instance().activePlayerVehicle();
  if (!car) {
    engine::Log::Warning("RunRecorder on {}: no player car at DRIVE, no run is recorded", gameObject()->name());
    return;
  }
  car_ = engine::Ref<engine::VehiclePhysics>(car);
  car->inputTape = &tape_;
  if (tape_.IsPlaying()) engine::Log::Info("Replaying a run of {} steps (seed {})", tape_.Steps().size(), seed_);
}

void RunRecorder::StartFrames() {
  // A replay without recorded frames runs at the loop's own frame time, as before frames were kept.
  if (replay() && !replay()->frames) return;
  engine::Engine* engine = engine::Engine::Current();
  if (!engine) return;
  engine->loop().SetFrameTimeTape(&frames_);
  framesRunning_ = true;
  if (frames_.IsPlaying()) engine::Log::Info("Replaying the race's {} frames", frames_.Frames().size());
}

// Reached from the results, the unload and OnDestroy; the flag lets only the first call after a
// start touch the loop.
void RunRecorder::StopFrames() {
  if (!framesRunning_) return;
  framesRunning_ = false;
  if (engine::Engine* engine = engine::Engine::Current()) engine->loop().SetFrameTimeTape(nullptr);
}

void RunRecorder::Detach() {
  // The car is cleared only if it still points at this recorder's tape, so a tape set by someone
  // else stays.
  if (engine::VehiclePhysics* car = car_.get(); car && car->inputTape == &tape_) car->inputTape = nullptr;
  car_ = engine::Ref<engine::VehiclePhysics>();
}

// Takes the tape pointers back first, then removes the callbacks and the record source, whose
// lambdas capture this.
void RunRecorder::OnDestroy() {
  StopFrames();
  Detach();
  if (RaceSequenceManager* sequence = RaceSequenceManager::instance) {
    sequence->onCountdownEvent.Remove(onCountdown_);
    sequence->onDriveEvent.Remove(onDrive_);
    sequence->onResultsEvent.Remove(onResults_);
    sequence->onUnloadEvent.Remove(onUnload_);
  }
  engine::RunRecords::ClearSource();
}

}  // namespace game
