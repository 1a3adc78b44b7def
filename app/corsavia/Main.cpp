// corsavia: the game. With a display it opens a window; --headless runs without one.
#include <CLI/CLI.hpp>

#include "app/corsavia/GameWindow.h"

#include "engine/ar/CameraDevice.h"
#include "engine/core/BuildIdentity.h"
#include "engine/core/Engine.h"
#include "engine/core/SceneManager.h"
#include "engine/log/Log.h"
#include "engine/math/Random.h"
#include "engine/render/RenderQuality.h"
#include "engine/services/Platform.h"
#include "engine/services/WebRequest.h"
#include "engine/storage/DataFolderLock.h"
#include "engine/storage/Folders.h"
#include "game/autoplay/Autoplay.h"
#include "game/race/RunRecorder.h"
#include "game/scenes/EngineSystems.h"
#include "game/scenes/GameScenes.h"

#include <cstdio>
#include <limits>
#include <map>
#include <random>
#include <string>

namespace {
// The most frames an --autoplay session runs when --frames does not say; the session ends itself sooner.
// A whole race with its results is about 20 000 frames of 1/60 s.
constexpr int kDefaultAutoplayFrames = 120000;
// Exit statuses besides 0 (done) and 1 (failed): the data folder cannot be used, or another
// corsavia is using it.
constexpr int kExitFolderUnusable = 2;
constexpr int kExitFolderInUse = 3;
}  // namespace

int main(int argc, char** argv) {
  CLI::App app{"Corsavia: race the toy cars you own."};
  app.set_version_flag("--version", std::string("corsavia ") + CORSAVIA_VERSION);

  bool headless = false;
  bool autoplay = false;
  bool realtime = false;
  int frames = 0;
  std::string dataDir;
  std::string screenshot;
  app.add_flag("--headless", headless, "Run without a window, sound or camera");
  app.add_flag("--autoplay", autoplay,
               "Play a scripted session headless: garage, a race launch, the race driven by the AI, the results, "
               "back to the garage (at most 120000 frames)");
  std::string challenge;
  std::string car;
  std::string driver = "ai";
  game::Autoplay::Skill skill = game::Autoplay::Skill::normal;
  app.add_option("--skill", skill, "With --autoplay: how well the AI drives the player's car (expert, normal, novice)")
      ->transform(CLI::CheckedTransformer(std::map<std::string, game::Autoplay::Skill>{
          {"expert", game::Autoplay::Skill::expert},
          {"normal", game::Autoplay::Skill::normal},
          {"novice", game::Autoplay::Skill::novice}}));
  unsigned seed = 0;
  bool seeded = false;
  app.add_option("--challenge", challenge, "With --autoplay: the challenge record to play (default: the car's first RACE)");
  app.add_option("--car", car, "With --autoplay: the car ID to play with (default: one that has the challenge)");
  app.add_option("--driver", driver,
                 "With --autoplay: who drives the player's car: ai, or a robot player through the touch zones (touch), "
                 "tilt, the floating steering wheel (wheel) or keys")
      ->check(CLI::IsMember({"ai", "touch", "tilt", "wheel", "keys"}));
  app.add_option("--seed", seed, "Seed of the shared random source, for a repeatable run")
      ->each([&](const std::string&) { seeded = true; });
  bool buildIdentity = false;
  app.add_flag("--build-identity", buildIdentity, "Print which build this is (runs recorded by it replay the same) and exit");
  std::string replay;
  app.add_option("--replay", replay, "With --autoplay: play this recorded run's inputs into the player's car");
  app.add_flag("--realtime", realtime, "Pace frames to the wall clock instead of running as fast as possible");
  unsigned unevenFrames = 0;
  app.add_option("--uneven-frames", unevenFrames,
                 "Give every frame a time drawn from this seed between 1/144 s and 1/20 s, as a window on a busy "
                 "machine would (testing that such a run replays)");
  app.add_option("--frames", frames, "Stop after this many frames (0: run until the session ends)")
      ->check(CLI::Range(0, std::numeric_limits<int>::max()));
  app.add_option("--data-dir", dataDir, "Folder for saved progress and settings (default $XDG_DATA_HOME/corsavia)");
  std::string camera;
  app.add_option("--camera", camera,
                 "Feed the scan camera from a video file or a folder of pictures (with --autoplay: scan the toy they "
                 "show first)");
  app.add_option("--screenshot", screenshot, "Draw in a hidden window and write the last of --frames frames to this PNG file");
  std::string quality = "high";
  bool fullscreen = false;
  bool noVsync = false;
  app.add_option("--quality", quality, "Render quality: low, medium or high (shadow size, scenery, draw distance)")
      ->check(CLI::IsMember({"low", "medium", "high"}));
  app.add_flag("--fullscreen", fullscreen, "Start fullscreen (F11 or Alt+Enter switches while playing)");
  app.add_flag("--no-vsync", noVsync, "Present frames as soon as they are drawn instead of at the display's pace");
  std::pair<int, int> windowSize{1280, 720};
  app.add_option("--window", windowSize, "The window's size in pixels, WIDTH HEIGHT (default 1280 720)")
      ->check(CLI::Range(64, 16384));
  CLI11_PARSE(app, argc, argv);
  engine::RenderQuality::Set(*engine::RenderQuality::Parse(quality));

  if (!screenshot.empty() && (headless || frames == 0)) {
    engine::Log::Error("corsavia: --screenshot needs --frames and a window (not --headless)");
    return 2;
  }

  if (buildIdentity) {
    std::printf("%s\n", engine::BuildIdentity().c_str());
    return 0;
  }
  if (!replay.empty()) {
    std::string error;
    if (!game::RunRecorder::LoadReplay(replay, &error)) {
      engine::Log::Error("corsavia: --replay {}", error);
      return 2;
    }
  }
  const bool framesAsked = frames > 0;
  if (autoplay) {
    headless = true;
    if (frames == 0) frames = kDefaultAutoplayFrames;
  }
  engine::Log::Info("corsavia {} starting{}", CORSAVIA_VERSION, headless ? " headless" : "");
  // One process per data folder, for the whole run: a second one would lose the first one's results.
  if (!dataDir.empty()) engine::Folders::SetPersistentDataPath(dataDir);
  const engine::DataFolderLock folderLock(engine::Folders::ChosenPersistentDataPath());
  if (!folderLock.held()) {
    engine::Log::Error("corsavia: {}", folderLock.problem());
    return folderLock.outcome() == engine::DataFolderLock::Outcome::InUse ? kExitFolderInUse : kExitFolderUnusable;
  }
  // Transfers end before the program does, on every way out of main (made first, so it goes last).
  const struct StopTransfersAtExit {
    ~StopTransfersAtExit() { engine::WebRequest::StopAll(); }
  } stopTransfers;
  // Stored settings, cloud store, game services and the rest, all in the data folder.
  engine::PlatformOptions platformOptions;
  engine::Platform platform(platformOptions);

  engine::GameLoopSettings loopSettings;
  // A run in a window keeps to the display's pace; a screenshot run draws as fast as it can.
  const bool drawn = !headless || !screenshot.empty();
  loopSettings.paceToRealTime = realtime || (!headless && screenshot.empty());
  if (unevenFrames != 0) {
    loopSettings.frameTimes = [random = std::mt19937(unevenFrames)]() mutable {
      return std::uniform_real_distribution<double>(1.0 / 144.0, 1.0 / 20.0)(random);
    };
  }
  engine::Engine engine(loopSettings);
  platform.application().SetQuitHandler(engine::Engine::Quit);
  game::InstallEngineSystems(engine, headless || !screenshot.empty());
  if (drawn)
    OpenGameWindow(engine, {.hidden = !screenshot.empty(), .windowInput = !autoplay, .fullscreen = fullscreen, .vsync = !noVsync,
                            .width = windowSize.first, .height = windowSize.second});

  // A headless run has no camera unless it is given pictures.
  engine::ar::CameraDevice::Configure(camera, !headless || !camera.empty());
  game::RegisterGameScenes();
  if (!engine::SceneManager::LoadScene(game::kBootSceneIndex)) return 1;
  if (seeded) engine::Random::Default().Seed(seed);
  if (autoplay) {
    game::Autoplay::options() = {challenge, car, skill, driver, !camera.empty()};
    game::Autoplay::Begin();
  }

  if (frames > 0) {
    engine.loop().RunFrames(frames);
  } else {
    engine.loop().Run();
  }
  if (!screenshot.empty() && !WriteLastFrame(screenshot)) return 1;
  if (autoplay && game::Autoplay::succeeded() && !game::Autoplay::finished()) {
    if (framesAsked) {
      engine::Log::Info("Autoplay: stopped after {} frames as asked; the last step was: {}", frames,
                        game::Autoplay::lastStep());
    } else {
      // Out of its own frames with the game still waiting (paused, or a step that never came).
      engine::Log::Error("Autoplay: the session did not reach its end within {} frames; the last step was: {}",
                         frames, game::Autoplay::lastStep());
      return 1;
    }
  }
  return autoplay && !game::Autoplay::succeeded() ? 1 : 0;
}
