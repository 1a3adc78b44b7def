// Track layout files (assets/tracks/layouts/*.json).
#include "fuzz/Quiet.h"
#include "game/track/TrackLayout.h"

#include <cstddef>
#include <cstdint>
#include <string_view>

// The parse result is dropped, since a refused layout is as good an outcome here as an accepted
// one.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  fuzzing::Quiet();
  (void)game::ParseTrackLayout(std::string_view(reinterpret_cast<const char*>(data), size), "fuzz");
  return 0;
}
