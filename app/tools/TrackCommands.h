#pragma once
// The parts of `corsavia-tools track`, one file each; TrackCommand.cpp registers them.
#include <string>

namespace game {
class RaceTrackManager;
struct TrackModelFeatures;
}  // namespace game

namespace tools {

// The lines `track info` and `track build` print about a model.
void PrintTrackSummary(const game::RaceTrackManager& track, const game::TrackModelFeatures& features);

// `track build LAYOUT.json -o TRACK.json`
int RunTrackBuild(const std::string& layoutPath, const std::string& outputPath);
// `track info TRACK.json`
int RunTrackInfo(const std::string& trackPath);
// `track minimap TRACK.json -o PNG`
int RunTrackMinimap(const std::string& trackPath, const std::string& outputPath, int size);

}  // namespace tools
