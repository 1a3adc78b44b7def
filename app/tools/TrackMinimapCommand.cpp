// `corsavia-tools track minimap TRACK.json -o PNG`: the ring drawn from above.
#include "app/tools/TrackCommands.h"

#include <iostream>

namespace tools {

int RunTrackMinimap(const std::string& /*trackPath*/, const std::string& /*outputPath*/, int /*size*/) {
  std::cerr << "track minimap: not available in this build\n";
  return 1;
}

}  // namespace tools
