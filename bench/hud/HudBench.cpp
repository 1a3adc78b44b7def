// The racing HUD's cost for a race, on the real race scene's HUD with a rev counter on its dial and the
// player's car driving: one refresh (engine speed, speed digits, gear, countdown, clock, panels, reverse
// hint), which runs every 0.04 s of game time, and the HUD's every-frame work (the driving controls'
// frame step with its input feed, the rev counter's needle, the widgets shown only while driving, and
// the minimap camera following the player with a marker for each of the two cars, as in a run that
// draws). The figure that matters is the HUD's share of a 33 ms frame: the every-frame work plus the
// refreshes that fall in one frame. Drawing the HUD is the renderer's and is not counted here.
#include "engine/audio/AudioSystem.h"
#include "engine/core/Engine.h"
#include "engine/core/MainThreadQueue.h"
#include "engine/core/Object.h"
#include "engine/core/SceneManager.h"
#include "engine/core/Transform.h"
#include "engine/log/Log.h"
#include "engine/services/Platform.h"
#include "engine/vehicle/VehiclePhysics.h"
#include "engine/vehicle/VehicleSceneManager.h"
#include "engine/render/Drawing.h"
#include "game/driving/MobileButtons.h"
#include "game/race/HudGadgets.h"
#include "game/race/NeedleRotation.h"
#include "game/race/RaceSequenceManager.h"
#include "game/race/RacingHudDisplay.h"
#include "game/scenes/GameScenes.h"
#include "game/scenes/RevCounter.h"
#include "tests/support/TemporaryFolder.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <fstream>
#include <memory>

namespace game {
namespace {

using namespace engine;

constexpr double kFrameMs = 33.0;
constexpr double kRefreshInterval = RacingHudDisplay::kRefreshInterval;

struct HudRace {
  HudRace() {
    Log::SetConsole(false);
    std::ofstream(folder.Path() / "remote.json") << "{}";
    PlatformOptions options;
    options.dataFolder = folder.Path() / "data";
    options.cloudFolder = folder.Path() / "cloud";
    options.remoteSettingsSource = (folder.Path() / "remote.json").string();
    options.offline = true;
    platform = std::make_unique<Platform>(options);
    engine = std::make_unique<Engine>();
    AudioSystem::Install(*engine, AudioOutput::Silent);
    RegisterGameScenes();
    SceneManager::LoadScene(kCircuitSceneName);
    engine->loop().RunFrames(1);
    hud = RaceSequenceManager::Hud();
    buttons = hud ? hud->GetComponent<MobileButtons>() : nullptr;
    Object* car = Object::Create("Player");
    vehicle = car->AddComponent<VehiclePhysics>();
    VehicleSceneManager::Instance().RegisterPlayerVehicle(vehicle);
    Object::Create("Opponent")->AddComponent<VehiclePhysics>()->transform()->SetPosition({3, 0, 20});
    // The minimap works only in a run that draws.
    Drawing::SetActive(true);
    minimap = Object::FindObjectOfType<MinimapCamera>();
    enabler = Object::FindObjectOfType<HudEnabler>();
    if (hud && hud->TachometerParent) {
      Object* dial = BuildRevCounter("BenchTachometer");
      dial->transform()->SetParent(hud->TachometerParent->transform(), false);
      needle = dial->GetComponent<NeedleRotation>();
    }
    sequence = RaceSequenceManager::instance;
    if (sequence) {
      sequence->current(RaceSequence::COUNTDOWN);
      sequence->current(RaceSequence::DRIVE);
    }
    engine->loop().RunFrames(10);
  }
  ~HudRace() {
    Drawing::SetActive(false);
    MainThreadQueue::Clear();
  }

  void Refresh() {
    hud->RefreshEngine(*vehicle);
    hud->RefreshSpeed(*vehicle);
    hud->RefreshCountdown(*sequence);
    hud->RefreshRaceClock(*sequence);
    hud->RefreshPanels(*sequence);
    hud->RefreshReverseHint(sequence->current(), vehicle->gearDirection(), vehicle->speed(), 1.0f / 60.0f);
  }
  void Frame() {
    if (buttons) buttons->Update();
    if (needle) needle->Update();
    if (enabler) enabler->Update();
    if (minimap) minimap->LateUpdate();
  }

  testing_support::TemporaryFolder folder;
  std::unique_ptr<Platform> platform;
  std::unique_ptr<Engine> engine;
  RacingHudDisplay* hud = nullptr;
  MobileButtons* buttons = nullptr;
  NeedleRotation* needle = nullptr;
  MinimapCamera* minimap = nullptr;
  HudEnabler* enabler = nullptr;
  VehiclePhysics* vehicle = nullptr;
  RaceSequenceManager* sequence = nullptr;
};

HudRace& Race() {
  static HudRace race;
  return race;
}

void BM_HudRefresh(benchmark::State& state) {
  HudRace& race = Race();
  if (!race.hud || !race.sequence) {
    state.SkipWithError("no race HUD");
    return;
  }
  for (auto _ : state) race.Refresh();
}
BENCHMARK(BM_HudRefresh);

void BM_HudFrame(benchmark::State& state) {
  HudRace& race = Race();
  if (!race.hud || !race.minimap) {
    state.SkipWithError("no race HUD or minimap");
    return;
  }
  for (auto _ : state) race.Frame();
}
BENCHMARK(BM_HudFrame);

// The HUD's share of a 33 ms frame, measured over many frames: the frame's work and the refreshes a
// frame holds on average (33 / 40 of one).
void BM_HudPerRaceFrame(benchmark::State& state) {
  HudRace& race = Race();
  if (!race.hud || !race.sequence) {
    state.SkipWithError("no race HUD");
    return;
  }
  constexpr int kFrames = 600;
  double totalMs = 0;
  int rounds = 0;
  for (auto _ : state) {
    double sinceRefresh = 0;
    const auto start = std::chrono::steady_clock::now();
    for (int frame = 0; frame < kFrames; ++frame) {
      race.Frame();
      sinceRefresh += kFrameMs / 1000.0;
      if (sinceRefresh >= kRefreshInterval) {
        sinceRefresh -= kRefreshInterval;
        race.Refresh();
      }
    }
    totalMs += std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
    ++rounds;
  }
  const double perFrame = totalMs / (rounds * kFrames);
  state.counters["hud_ms_per_frame"] = perFrame;
  state.counters["share_of_33ms_frame_pct"] = 100.0 * perFrame / kFrameMs;
}
BENCHMARK(BM_HudPerRaceFrame)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace game
