// `corsavia-tools art pictures [--assets DIR]`: the track pictures the game shows, drawn off screen from
// each real track with its dressing: the loading screen's picture ("Loading_Circuit<variant>",
// "Loading_Coast<variant>") and the challenge list's ("ChallengeBg_Circuit<variant>", and a dimmed
// "...Locked" one for challenges not yet open), written under assets/art/pictures. They need a display
// (a virtual one will do: xvfb-run). Unlike the models they are not compared byte for byte: a software
// renderer may shade a pixel differently on another machine; a test checks every one the game names
// is there and loads.
#include "app/tools/TrackPictures.h"

#include "engine/camera/Camera.h"
#include "engine/core/Engine.h"
#include "engine/core/Object.h"
#include "engine/core/PrefabRegistry.h"
#include "engine/core/Transform.h"
#include "engine/image/ImageFile.h"
#include "engine/log/Log.h"
#include "engine/render/Environment.h"
#include "engine/render/ModelFile.h"
#include "engine/storage/Folders.h"
#include "engine/window/RenderSystem.h"
#include "game/track/RaceTrackManager.h"
#include "game/track/TrackModelObject.h"
#include "game/visuals/TrackDressing.h"

#include <filesystem>
#include <iostream>
#include <vector>

namespace tools {

namespace {
constexpr int kWidth = 960, kHeight = 540;

struct TrackPicture {
  const char* track;
  const char* kind;     // "Circuit" or "Coast"
  const char* variant;  // the letter the game's pictures are named by
};
constexpr TrackPicture kPictures[] = {
    {"Circuit_ManagerA", "Circuit", "A"}, {"Circuit_ManagerB", "Circuit", "B"},
    {"Circuit_ManagerC", "Circuit", "C"}, {"Circuit_ManagerD", "Circuit", "D"},
    {"Circuit_TestDrive", "Circuit", "TestDrive"}, {"CoastRoad_ManagerA", "Coast", "A"},
};

// Greyer and darker: a challenge that is not open yet.
engine::Picture Locked(const engine::Picture& picture) {
  engine::Picture out(picture.width(), picture.height());
  for (int y = 0; y < picture.height(); ++y)
    for (int x = 0; x < picture.width(); ++x) {
      const engine::Color32 c = picture.GetPixel(x, y);
      const int grey = (c.r * 3 + c.g * 6 + c.b) / 10;
      auto mix = [grey](int v) { return static_cast<std::uint8_t>((grey * 3 + v) / 4 * 45 / 100); };
      out.SetPixel(x, y, engine::Color32{mix(c.r), mix(c.g), mix(c.b), 255});
    }
  return out;
}
}  // namespace

int RunTrackPictures(const std::string& assetsFolder) {
  engine::Log::SetConsole(false);
  engine::LogCapture log;
  const std::filesystem::path assets = assetsFolder.empty() ? engine::Folders::AssetsPath() : std::filesystem::path(assetsFolder);
  engine::Engine engine;
  engine::WindowOptions options;
  options.width = kWidth;
  options.height = kHeight;
  options.hidden = true;
  options.vsync = false;
  engine::RenderSystem* render = engine::RenderSystem::Install(engine, options);
  if (!render) {
    std::cerr << "art pictures: no window (run under xvfb-run)\n";
    return 1;
  }
  game::RegisterTrackModelPrefabs(assets / "tracks", [](engine::Object& track) { game::DressTrack(&track, track.name()); });
  const auto folder = assets / "art" / "pictures";
  std::error_code ec;
  std::filesystem::create_directories(folder, ec);
  int written = 0;
  for (const TrackPicture& picture : kPictures) {
    engine::Object* track = engine::Instantiate(picture.track);
    const game::RaceTrackManager* ring = game::RaceTrackManager::instance();
    if (!track || !ring || ring->GetInterfaceCount() < 8) {
      std::cerr << "art pictures: " << picture.track << " could not be made\n";
      return 1;
    }
    engine::Object* air = engine::Object::Create("Environment");
    air->AddComponent<engine::Environment>();
    // From above the road a few sections past the start, looking back at the gantry over the grid.
    engine::Object* eye = engine::Object::Create("Camera");
    auto* camera = eye->AddComponent<engine::Camera>();
    camera->fieldOfView = 55.0f;
    const auto* ahead = ring->GetInterface(5);
    const auto* start = ring->GetInterface(0);
    eye->transform()->SetPosition(ahead->position() + ahead->right() * (ahead->width() * 0.2f) + engine::Vector3{0, 11, 0});
    eye->transform()->LookAt(start->position() + engine::Vector3{0, 2, 0});
    engine.loop().RunFrames(3);
    const engine::Picture frame = render->LastFrame();
    const std::string kind = picture.kind, variant = picture.variant;
    const std::pair<std::string, engine::Picture> files[] = {{"Loading_" + kind + variant, frame},
                                                           {"ChallengeBg_" + kind + variant, frame},
                                                           {"ChallengeBg_" + kind + "Locked" + variant, Locked(frame)}};
    for (const auto& [name, image] : files) {
      const auto path = folder / (name + ".png");
      if (!engine::ImageFile::WritePng(path, image)) {
        std::cerr << "art pictures: " << path.string() << " could not be written\n";
        return 1;
      }
      std::cout << "wrote " << path.string() << "\n";
      ++written;
    }
    engine::Object::DestroyImmediate(eye);
    engine::Object::DestroyImmediate(air);
    engine::Object::DestroyImmediate(track);
  }
  std::cout << written << " pictures written\n";
  return 0;
}

}  // namespace tools
