// Track model files (assets/tracks/*.json).
#include "fuzz/Quiet.h"
#include "game/track/RaceTrackManager.h"
#include "game/track/TrackModelFile.h"

#include <cstddef>
#include <cstdint>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  fuzzing::Quiet();
  // Manager and features are made anew for each input, so nothing read from one carries over into
  // the next.
  game::RaceTrackManager manager;
  game::TrackModelFeatures features;
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  // Only a model that loaded is written; the text that comes out is not compared.
  if (game::TrackModelFile::FromText(text, "fuzz", manager, features)) {
    // What loads must write back out.
    (void)game::TrackModelFile::ToText(manager, features, "fuzz");
  }
  return 0;
}
