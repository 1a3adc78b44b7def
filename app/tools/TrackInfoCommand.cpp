// `corsavia-tools track info TRACK.json`: the interface count, ring length, lane counts and speed range
// of a track model, and every invariant that does not hold (exit code 1 when there is any).
#include "app/tools/TrackCommands.h"
#include "engine/log/Log.h"
#include "game/track/RaceTrackManager.h"
#include "game/track/TrackInspection.h"
#include "game/track/TrackModelFile.h"

#include <fmt/format.h>

#include <iostream>

namespace tools {

// Loads a track model, prints its figures and then checks its invariants. The summary printer only
// reads the track and its features, so a caller must have filled both first. The report goes to
// standard output, while load failures go to standard error.
void PrintTrackSummary(const game::RaceTrackManager& track, const game::TrackModelFeatures& features) {
  game::TrackSummary s = game::SummariseTrack(track);
  std::cout << fmt::format("interfaces: {}\n", s.interfaceCount);
  std::cout << fmt::format("ring length: {:.1f} m\n", s.ringLength);
  std::cout << "lane counts:";
  // Each entry pairs a lane count with its number of interfaces: 40 interfaces of 3 lanes print as
  // "3 lanes x40". The line is ended by the newline that opens the next print.
  for (const auto& [lanes, count] : s.interfacesByLaneCount) std::cout << fmt::format(" {} lanes x{}", lanes, count);
  std::cout << fmt::format("\noncoming lane nodes: {}\n", s.oncomingLanes);
  std::cout << fmt::format("speeds: {:.1f} .. {:.1f} km/h\n", s.minSpeed, s.maxSpeed);
  std::cout << fmt::format("widths: {:.1f} .. {:.1f} m\n", s.minWidth, s.maxWidth);
  std::cout << fmt::format("heights: {:.1f} .. {:.1f} m\n", s.minHeight, s.maxHeight);
  std::cout << fmt::format("brake zones: {}\n", features.brakeZones.size());
  std::cout << fmt::format("minimap: {}\n", track.minimap.empty() ? "(none)" : track.minimap);
}

int RunTrackInfo(const std::string& trackPath) {
  engine::Log::SetConsole(false);
  // Must exist before the load: with the console off, the captured lines are what explains a
  // failure.
  engine::LogCapture log;
  game::RaceTrackManager track;
  game::TrackModelFeatures features;
  if (!game::TrackModelFile::Load(trackPath, track, features)) {
    for (const std::string& line : log.Texts()) std::cerr << line << "\n";
    return 1;
  }
  // Printed before the check, so a model with broken invariants still shows its figures.
  PrintTrackSummary(track, features);
  std::vector<std::string> broken = game::BrokenTrackInvariants(track);
  for (const std::string& line : broken) std::cout << "broken: " << line << "\n";
  std::cout << (broken.empty() ? "all invariants hold\n" : fmt::format("{} broken invariants\n", broken.size()));
  return broken.empty() ? 0 : 1;
}

}  // namespace tools
