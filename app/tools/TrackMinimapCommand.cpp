// `corsavia-tools track minimap TRACK.json -o PNG`: the ring drawn from above (road, lanes in their lane
// colours, start line). The model's `minimap` field names the picture the game shows.
#include "app/tools/TrackCommands.h"
#include "engine/image/ImageFile.h"
#include "engine/log/Log.h"
#include "game/track/RaceTrackManager.h"
#include "game/track/TrackMinimap.h"
#include "game/track/TrackModelFile.h"

#include <filesystem>
#include <iostream>

namespace tools {

int RunTrackMinimap(const std::string& trackPath, const std::string& outputPath, int size) {
  engine::Log::SetConsole(false);
  engine::LogCapture log;
  auto printErrors = [&] {
    for (const std::string& line : log.Texts()) std::cerr << line << "\n";
  };
  game::RaceTrackManager track;
  game::TrackModelFeatures features;
  if (!game::TrackModelFile::Load(trackPath, track, features)) {
    printErrors();
    return 1;
  }
  if (!engine::ImageFile::WritePng(outputPath, game::DrawTrackMinimap(track, size))) {
    printErrors();
    return 1;
  }
  std::cout << "wrote " << outputPath << " (" << size << " x " << size << ")\n";
  // The model names its picture relative to the tracks folder; say so when this is another file.
  std::filesystem::path named = std::filesystem::path(trackPath).parent_path() / track.minimap;
  std::error_code error;
  if (track.minimap.empty() || !std::filesystem::equivalent(named, outputPath, error)) {
    std::cout << "note: the model names its minimap \"" << track.minimap << "\"\n";
  }
  return 0;
}

}  // namespace tools
