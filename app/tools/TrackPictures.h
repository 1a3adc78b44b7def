#pragma once
#include <string>

namespace tools {
// `corsavia-tools art pictures`: see TrackPictures.cpp.
int RunTrackPictures(const std::string& assetsFolder);
}  // namespace tools
