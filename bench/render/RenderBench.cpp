// Frames drawn in a real window at 1280x720 (software rendering under a virtual display): the game's
// garage screen over its showroom with every car of the roster on its podium; a race on the circuit
// seen by the chase camera, both cars driving along the racing line past the full scenery (the track
// and cars alone, "race"); and the
// race as the player sees it ("race played": the game's own session from its boot through the garage
// into a race on the circuit, the AI driving the player's car against the opponent, with the racing
// HUD and the minimap, timed from the start of the drive); at each quality level. Prints frames per
// second, frame time p50/p99, CPU time a frame (every thread's: steadier than frame time on a busy
// machine; and this thread's alone, the part the drawing threads cannot share), the page faults a
// frame (memory handed back and taken again each frame), draw calls and
// triangles a frame, and the fragments shaded for the 3D view and the UI (in screens of 1280x720,
// counted in one more frame: load-independent), with the 3D view's that passed the depth test (the
// rest are tested and dropped before shading, which costs far less). Needs a display: scripts/bench
// runs it under xvfb-run when there is none. With CORSAVIA_BENCH_PICTURES=<folder> each case leaves a
// picture there.
#include "SourceDir.h"
#include "app/corsavia/GameWindow.h"
#include "engine/camera/Camera.h"
#include "engine/core/Engine.h"
#include "engine/core/Object.h"
#include "engine/core/PrefabRegistry.h"
#include "engine/core/Scene.h"
#include "engine/core/SceneManager.h"
#include "engine/core/Transform.h"
#include "engine/log/Log.h"
#include "engine/render/Environment.h"
#include "engine/render/MaterialLibrary.h"
#include "engine/render/RenderQuality.h"
#include "engine/render/Renderer.h"
#include "engine/services/Platform.h"
#include "engine/storage/StoredSettings.h"
#include "engine/window/RenderSystem.h"
#include "game/autoplay/Autoplay.h"
#include "game/core/PlayerDataKeys.h"
#include "game/frontend/FaderManager.h"
#include "game/garage/GameManager.h"
#include "game/race/RaceSequenceManager.h"
#include "game/scenes/EngineSystems.h"
#include "game/scenes/GameScenes.h"
#include "game/track/RaceTrackManager.h"
#include "game/track/TrackModelObject.h"
#include "game/visuals/CarModelView.h"
#include "game/visuals/Showroom.h"
#include "game/visuals/TrackDressing.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <sys/resource.h>

namespace game {
namespace {
using namespace engine;

constexpr int kWidth = 1280, kHeight = 720;
constexpr int kWarmUpFrames = 10;

Object* Car(const char* id, const char* paint, bool wheels) {
  Object* car = Object::Create(id);
  car->AddComponent<MeshRenderer>()->materials = {"Chrome", paint};
  AttachCarModel(car, id, nullptr, wheels);
  return car;
}

// The scene drawn: set up once, then moved a frame's worth before each frame.
struct Scene {
  virtual ~Scene() = default;
  virtual void Step(int frame) = 0;
};

// The garage as a player sees it: the game booted to its garage screen, with the showroom, every car
// of the roster owned and standing on its podium, the selected car turning in the middle, and the
// garage screens drawn over the 3D view.
struct Garage : Scene {
  static constexpr const char* kRoster[] = {"ALDA", "LUMA", "CORO", "BREN", "IVRA", "DAVI", "GOLA",
                                            "ESKO", "MIRO", "KELO", "JOLT", "HUXE", "OSKA"};
  bool ready = false;
  Garage(Engine& engine, Platform& platform) {
    StoredSettings& settings = platform.settings();
    settings.SetString("WelcomeShown", "true");
    for (int i = 0; i < static_cast<int>(std::size(kRoster)); ++i) {
      settings.SetString(PlayerDataKeys::Owned(kRoster[i]), PlayerDataKeys::kOwnedValue);
      settings.SetInt(PlayerDataKeys::Color(kRoster[i]), i % 2);
      settings.SetInt(PlayerDataKeys::Position(kRoster[i]), i);
    }
    RegisterGameScenes();
    if (!SceneManager::LoadScene(kBootSceneIndex)) return;
    // Booted to the garage, its fade over, the first car selected; then the camera's move to it.
    for (int frame = 0; frame < 1200 && !Shown(); ++frame) engine.loop().RunFrames(1);
    engine.loop().RunFrames(90);
    ready = Shown();
  }
  static bool Shown() {
    const engine::Scene* active = SceneManager::GetActiveScene();
    return active && active->name() == kGarageSceneName && GameManager::instance &&
           GameManager::instance->SelectedCar() && FaderManager::instance && !FaderManager::instance->IsFading();
  }
  // The game moves itself: the selected car turns on its podium.
  void Step(int) override {}
};

struct Race : Scene {
  RaceTrackManager* track = nullptr;
  Object* cars[2];
  Transform* eye;
  float along = 0;
  Race() {
    RegisterTrackModelPrefabs(std::string(CORSAVIA_SOURCE_DIR) + "/assets/tracks",
                              [](Object& object) { DressTrack(&object, object.name()); });
    Instantiate("Circuit_ManagerA");
    track = RaceTrackManager::instance();
    Object::Create("Environment")->AddComponent<Environment>();
    cars[0] = Car("ALDA", "#E8E0C8", true);
    cars[1] = Car("LUMA", "#C03020", true);
    Object* camera = Object::Create("PlayerCamera");
    camera->AddComponent<Camera>();
    eye = camera->transform();
  }
  // A place `metres` along the ring on lane `lane`, with its heading.
  void Place(Transform* t, float metres, int lane) const {
    const int n = track->GetInterfaceCount();
    const float spacing = 10.0f;
    const float k = metres / spacing;
    const int i = static_cast<int>(std::floor(k)) % n;
    const float f = k - std::floor(k);
    const auto* a = track->GetInterface(i);
    const auto* b = track->GetInterface((i + 1) % n);
    const Vector3 pa = a->GetMatchingRaceLineNode(lane)->position(), pb = b->GetMatchingRaceLineNode(lane)->position();
    t->SetPositionAndRotation(pa + (pb - pa) * f, Quaternion::LookRotation((pb - pa).normalized()));
  }
  void Step(int) override {
    along += 40.0f / 60.0f;  // 144 km/h
    Place(cars[0]->transform(), along, 0);
    Place(cars[1]->transform(), along + 14.0f, 1);
    Transform* player = cars[0]->transform();
    eye->SetPosition(player->position() - player->forward() * 6.5f + Vector3{0, 2.2f, 0});
    eye->LookAt(player->position() + Vector3{0, 1.0f, 0});
  }
};

// The platform of a first run in a folder of its own (offline, consent given, the region stored), so
// the game's session goes from its boot straight to the garage. Made before the engine, so it
// outlives the scenes.
struct FirstRun {
  std::filesystem::path folder;
  std::optional<Platform> platform;
  FirstRun() {
    std::string name = (std::filesystem::temp_directory_path() / "corsavia-render-XXXXXX").string();
    folder = mkdtemp(name.data()) ? std::filesystem::path(name) : std::filesystem::path();
    std::ofstream(folder / "remote.json") << "{}";
    PlatformOptions options;
    options.dataFolder = folder / "data";
    options.cloudFolder = folder / "cloud";
    options.remoteSettingsSource = (folder / "remote.json").string();
    options.offline = true;
    platform.emplace(options);
    platform->settings().SetString("PrivacyOK", "true");
    platform->settings().SetString("Country", "MY");
  }
  ~FirstRun() {
    platform.reset();
    std::error_code error;
    if (!folder.empty()) std::filesystem::remove_all(folder, error);
  }
};

// The race as played: the game's own session (Autoplay, the AI at the wheel) from the boot to the drive.
struct PlayedRace : Scene {
  bool driving = false;
  PlayedRace(Engine& engine) {
    RegisterGameScenes();
    if (!SceneManager::LoadScene(kBootSceneIndex)) return;
    Autoplay::options() = {};
    Autoplay::options().challenge = "ALDA_Race_CircuitA";
    Autoplay::Begin();
    auto state = [] { return RaceSequenceManager::instance ? RaceSequenceManager::instance->current() : RaceSequence::LOAD; };
    for (int frame = 0; frame < 6000 && state() != RaceSequence::DRIVE; ++frame) engine.loop().RunFrames(1);
    driving = state() == RaceSequence::DRIVE;
  }
  void Step(int) override {}
};

double ProcessCpuSeconds() {
  timespec now{};
  clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
  return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) * 1e-9;
}

// This thread's CPU time: the part of a frame the drawing threads cannot share (the game, the draw
// calls, the renderer's vertex work and binning).
double ThreadCpuSeconds() {
  timespec now{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
  return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) * 1e-9;
}

// Minor page faults of the whole process so far.
long PageFaults() {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  return usage.ru_minflt;
}

double Percentile(std::vector<double> values, double p) {
  std::sort(values.begin(), values.end());
  return values[std::min(values.size() - 1, static_cast<size_t>(p * (values.size() - 1) + 0.5))];
}

enum SceneKind { kGarage = 0, kRace = 1, kPlayedRace = 2 };

void BM_Render(benchmark::State& state) {
  const auto kind = static_cast<SceneKind>(state.range(0));
  const auto level = static_cast<QualityLevel>(state.range(1));
  Log::SetConsole(false);
  std::optional<FirstRun> firstRun;
  if (kind != kRace) firstRun.emplace();
  Engine engine;
  RenderQuality::Set(level);
  // Shown, as a player's is: the frame goes to the screen and is presented.
  if (kind != kRace) {
    InstallEngineSystems(engine, true);
    OpenGameWindow(engine, {.hidden = false, .windowInput = false, .vsync = false, .width = kWidth, .height = kHeight});
  } else {
    WindowOptions options;
    options.width = kWidth;
    options.height = kHeight;
    options.hidden = false;
    options.vsync = false;
    RenderSystem::Install(engine, options);
    MaterialLibrary::Register("Chrome", Color{0.8f, 0.8f, 0.85f, 1});
  }
  RenderSystem* render = RenderSystem::Current();
  if (!render) {
    state.SkipWithError("no window: run under xvfb-run");
    return;
  }
  std::unique_ptr<Scene> scene;
  if (kind == kGarage) {
    auto garage = std::make_unique<Garage>(engine, *firstRun->platform);
    if (!garage->ready) {
      state.SkipWithError("the game did not reach its garage");
      return;
    }
    scene = std::move(garage);
  }
  if (kind == kRace) scene = std::make_unique<Race>();
  if (kind == kPlayedRace) {
    auto played = std::make_unique<PlayedRace>(engine);
    if (!played->driving) {
      state.SkipWithError("the played race did not reach its drive");
      return;
    }
    scene = std::move(played);
  }
  int frame = 0;
  for (; frame < kWarmUpFrames; ++frame) {
    scene->Step(frame);
    engine.loop().RunFrames(1);
  }
  render->WaitForDrawing();
  std::vector<double> times;
  double cpuSeconds = 0, mainSeconds = 0;
  long pageFaults = 0;
  for (auto _ : state) {
    scene->Step(frame++);
    const double cpuStart = ProcessCpuSeconds(), mainStart = ThreadCpuSeconds();
    const long faultsStart = PageFaults();
    const auto start = std::chrono::steady_clock::now();
    engine.loop().RunFrames(1);
    render->WaitForDrawing();
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    cpuSeconds += ProcessCpuSeconds() - cpuStart;
    mainSeconds += ThreadCpuSeconds() - mainStart;
    pageFaults += PageFaults() - faultsStart;
    state.SetIterationTime(seconds);
    times.push_back(seconds);
  }
  const RenderStats stats = render->lastFrameStats();
  double total = 0;
  for (double t : times) total += t;
  state.counters["fps"] = times.size() / std::max(total, 1e-9);
  state.counters["p50_ms"] = Percentile(times, 0.5) * 1000.0;
  state.counters["p99_ms"] = Percentile(times, 0.99) * 1000.0;
  // Every thread's CPU time (the renderer's drawing threads too): steadier than wall time on a busy machine.
  state.counters["cpu_ms"] = cpuSeconds * 1000.0 / std::max<size_t>(times.size(), 1);
  state.counters["main_ms"] = mainSeconds * 1000.0 / std::max<size_t>(times.size(), 1);
  // Pages the process touched anew (memory handed back and taken again costs a fault and a clear each).
  state.counters["page_faults"] = static_cast<double>(pageFaults) / static_cast<double>(std::max<size_t>(times.size(), 1));
  state.counters["draw_calls"] = stats.drawCalls;
  state.counters["triangles"] = static_cast<double>(stats.triangles);
  const char* const names[] = {"garage", "race", "race played"};
  const std::string name = std::string(names[kind]) + " " + RenderQuality::Name(level);
  state.SetLabel(name);
  // One more frame, not timed, counts the fragments shaded (the same whatever the machine's load), and
  // is kept as a picture when asked, to see what was measured.
  render->CountFragmentsOfNextFrame();
  if (const char* folder = std::getenv("CORSAVIA_BENCH_PICTURES")) {
    std::string file = name;
    std::replace(file.begin(), file.end(), ' ', '_');
    render->CaptureNextFrame(std::filesystem::path(folder) / (file + ".png"));
  }
  scene->Step(frame++);
  engine.loop().RunFrames(1);
  const RenderStats counted = render->lastFrameStats();
  // In screens' worth of pixels: 1 is every pixel of the window shaded once.
  state.counters["scene_screens"] = static_cast<double>(counted.sceneFragments) / (kWidth * kHeight);
  state.counters["ui_screens"] = static_cast<double>(counted.uiFragments) / (kWidth * kHeight);
  // Of the 3D view's, those that passed the depth test and were shaded in full.
  state.counters["scene_passed"] = static_cast<double>(counted.sceneFragmentsPassed) / (kWidth * kHeight);
  RenderQuality::Set(QualityLevel::High);
}

// CORSAVIA_RENDER_BENCH_FRAMES: frames timed per case (count-instructions runs a few under valgrind).
int TimedFrames() {
  const char* frames = std::getenv("CORSAVIA_RENDER_BENCH_FRAMES");
  return frames && std::atoi(frames) > 0 ? std::atoi(frames) : 240;
}

BENCHMARK(BM_Render)
    ->ArgsProduct({{kGarage, kRace, kPlayedRace}, {0, 1, 2}})
    ->ArgNames({"race", "quality"})
    ->Iterations(TimedFrames())
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace game
