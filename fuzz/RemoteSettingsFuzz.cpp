// Remote settings, as a file or a web answer delivers them.
#include "engine/storage/RemoteSettings.h"
#include "fuzz/Quiet.h"

#include <cstddef>
#include <cstdint>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  fuzzing::Quiet();
  engine::RemoteSettings settings("fuzz");
  if (settings.LoadFromJson(std::string_view(reinterpret_cast<const char*>(data), size), "fuzz")) {
    for (const auto& key : settings.GetKeys()) (void)settings.GetString(key);
  }
  return 0;
}
