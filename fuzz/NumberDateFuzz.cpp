// Numbers and dates read from text: the remote unlock dates, numbers, and ghost files of numbers.
#include "engine/text/DateTimeParse.h"
#include "engine/text/FloatText.h"
#include "fuzz/Quiet.h"
#include "game/traffic/GhostFile.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  fuzzing::Quiet();
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  (void)engine::ParseDateTimeEnUS(text);
  float number = 0;
  (void)engine::ParseFloat(text, number);
  int whole = 0;
  (void)engine::ParseInt(text, whole);
  std::string error;
  (void)game::GhostFile::Parse(text, error);
  return 0;
}
