// `corsavia-tools track build LAYOUT.json -o TRACK.json`: makes a track model from a small layout file
// with the authoring operations, checks it and writes it. A model with a broken invariant is not written.
#include "app/tools/TrackCommands.h"
#include "engine/log/Log.h"
#include "game/track/RaceTrackManager.h"
#include "game/track/TrackBuilder.h"
#include "game/track/TrackInspection.h"
#include "game/track/TrackLayout.h"
#include "game/track/TrackModelFile.h"

#include <filesystem>
#include <iostream>

namespace tools {

int RunTrackBuild(const std::string& layoutPath, const std::string& outputPath) {
  engine::Log::SetConsole(false);
  engine::LogCapture log;
  auto printErrors = [&] {
    for (const engine::LogLine& line : log.Lines()) {
      if (line.level != engine::LogLevel::Info) std::cerr << line.text << "\n";
    }
  };
  std::optional<game::TrackLayout> layout = game::LoadTrackLayout(layoutPath);
  if (!layout) {
    printErrors();
    return 1;
  }
  if (layout->minimap.empty()) {
    layout->minimap = "minimaps/" + std::filesystem::path(outputPath).stem().string() + ".png";
  }
  game::RaceTrackManager track;
  game::TrackModelFeatures features;
  if (!game::BuildTrack(*layout, track, features)) {
    printErrors();
    return 1;
  }
  std::vector<std::string> broken = game::BrokenTrackInvariants(track);
  if (!broken.empty()) {
    for (const std::string& line : broken) std::cerr << "broken: " << line << "\n";
    std::cerr << outputPath << ": not written, the built ring breaks " << broken.size() << " invariants\n";
    return 1;
  }
  if (!game::TrackModelFile::Save(track, features, outputPath)) {
    printErrors();
    return 1;
  }
  std::cout << "wrote " << outputPath << "\n";
  PrintTrackSummary(track, features);
  return 0;
}

}  // namespace tools
