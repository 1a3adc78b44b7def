// Frames drawn in a real window at 1280x720 (software rendering under a virtual display): the garage
// showroom with every car on its podium, and a race on the circuit seen by the chase camera, both cars
// driving along the racing line past the full scenery (the track and cars alone, "race"); and the
// race as the player sees it ("race played": the game's own session from its boot through the garage
// into a race on the circuit, the AI driving the player's car against the opponent, with the racing
// HUD and the minimap, timed from the start of the drive); at each quality level. Prints frames per
// second, frame time p50/p99, CPU time a frame (every thread's: steadier than frame time on a busy
// machine; and this thread's alone, the part the drawing threads cannot share), draw calls and
// triangles a frame. Needs a display: scripts/bench runs it under xvfb-run when there is none.
#include "SourceDir.h"
#include "app/corsavia/EngineSystems.h"
#include "app/corsavia/GameWindow.h"
#include "engine/camera/Camera.h"
#include "engine/core/Engine.h"
#include "engine/core/Object.h"
#include "engine/core/PrefabRegistry.h"
#include "engine/core/SceneManager.h"
#include "engine/core/Transform.h"
#include "engine/log/Log.h"
#include "engine/render/Environment.h"
#include "engine/render/MaterialLibrary.h"
#include "engine/render/RenderQuality.h"
#include "engine/render/Renderer.h"
#include "engine/services/Platform.h"
#include "engine/window/RenderSystem.h"
#include "game/autoplay/Autoplay.h"
#include "game/race/RaceSequenceManager.h"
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
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace game {
namespace {
using namespace engine;

constexpr int kWidth = 1280, kHeight = 720;
constexpr int kWarmUpFrames = 10;
const char* const kCars[] = {"ALDA", "LUMA", "CORO", "BREN", "IVRA", "DAVI", "GOLA",
                             "ESKO", "MIRO", "KELO", "JOLT", "HUXE", "OSKA", "NOVA"};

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

struct Garage : Scene {
  Transform* eye;
  Garage() {
    std::vector<Ref<Transform>> anchors;
    for (int i = 0; i < 14; ++i) {
      const float degrees = (i - 6.5f) * 10.0f, radians = degrees * 3.14159265f / 180.0f;
      Object* car = Car(kCars[i], i % 2 ? "#C03020" : "#2050B0", false);
      car->transform()->SetPositionAndRotation({14.0f * std::sin(radians), 0, 14.0f * (1 - std::cos(radians))},
                                               Quaternion::Euler(0, degrees + 180.0f, 0));
      anchors.emplace_back(car->transform());
    }
    BuildShowroom(anchors);
    Object* camera = Object::Create("Main Camera");
    camera->AddComponent<Camera>()->backgroundColor = Color(0.05f, 0.055f, 0.07f, 1);
    eye = camera->transform();
  }
  void Step(int frame) override {
    // The orbit camera swinging slowly round the middle car.
    const float angle = 0.4f * std::sin(frame * 0.01f);
    const Vector3 target{0, 0.8f, 0};
    eye->SetPosition(target + Vector3{std::sin(angle) * 8.0f, 1.8f, -std::cos(angle) * 8.0f});
    eye->LookAt(target);
  }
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
  if (kind == kPlayedRace) firstRun.emplace();
  Engine engine;
  RenderQuality::Set(level);
  // Shown, as a player's is: the frame goes to the screen and is presented.
  if (kind == kPlayedRace) {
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
  if (kind == kGarage) scene = std::make_unique<Garage>();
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
  for (auto _ : state) {
    scene->Step(frame++);
    const double cpuStart = ProcessCpuSeconds(), mainStart = ThreadCpuSeconds();
    const auto start = std::chrono::steady_clock::now();
    engine.loop().RunFrames(1);
    render->WaitForDrawing();
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    cpuSeconds += ProcessCpuSeconds() - cpuStart;
    mainSeconds += ThreadCpuSeconds() - mainStart;
    state.SetIterationTime(seconds);
    times.push_back(seconds);
  }
  const RenderStats& stats = render->lastFrameStats();
  double total = 0;
  for (double t : times) total += t;
  state.counters["fps"] = times.size() / std::max(total, 1e-9);
  state.counters["p50_ms"] = Percentile(times, 0.5) * 1000.0;
  state.counters["p99_ms"] = Percentile(times, 0.99) * 1000.0;
  // Every thread's CPU time (the renderer's drawing threads too): steadier than wall time on a busy machine.
  state.counters["cpu_ms"] = cpuSeconds * 1000.0 / std::max<size_t>(times.size(), 1);
  state.counters["main_ms"] = mainSeconds * 1000.0 / std::max<size_t>(times.size(), 1);
  state.counters["draw_calls"] = stats.drawCalls;
  state.counters["triangles"] = static_cast<double>(stats.triangles);
  const char* const names[] = {"garage", "race", "race played"};
  state.SetLabel(std::string(names[kind]) + " " + RenderQuality::Name(level));
  RenderQuality::Set(QualityLevel::High);
}

BENCHMARK(BM_Render)
    ->ArgsProduct({{kGarage, kRace, kPlayedRace}, {0, 1, 2}})
    ->ArgNames({"race", "quality"})
    ->Iterations(240)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace game
