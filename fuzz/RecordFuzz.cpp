// Game records (assets/records): the input is a challenge record, loaded with a car and regional
// parameters that refer to it, through the record store as the game loads them.
#include "fuzz/Quiet.h"
#include "game/core/RecordStore.h"

#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

namespace {

// Builds the folder tree on the first call and returns the same path from then on. The car and the
// parameters are written once; only the challenge file changes from run to run.
const std::filesystem::path& Folder() {
  static const std::filesystem::path folder = [] {
    // mkdtemp overwrites the trailing X's in place, so it needs a writable string, which then
    // holds the folder's real name.
    std::string pattern = (std::filesystem::temp_directory_path() / "corsavia-fuzz-records-XXXXXX").string();
    if (::mkdtemp(pattern.data()) == nullptr) std::abort();
    const std::filesystem::path root(pattern);
    for (const char* kind : {"cars", "challenges", "params"}) std::filesystem::create_directories(root / kind);
    std::ofstream(root / "cars" / "AAA.json")
        << R"({"ID": "AAA", "carGroup": [], "garageTemplate": "G", "driveTemplate": "D", "ghostTemplate": "H",
              "carNameText": "N", "yearText": "1970", "carPaints": [], "performance": 4.5, "carInfoText": "I",
              "carHistoryText": "H", "carStartSound": "S", "carImage": "I", "tachometer": "T",
              "challenges": ["AAA_Fuzz"]})";
    std::ofstream(root / "params" / "Params_MY.json")
        << R"({"unlocks": [], "defaultUnlockedCarIDs": ["AAA"], "bonusCarID": "AAA"})";
    std::atexit([] { std::filesystem::remove_all(Folder()); });
    return root;
  }();
  return folder;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  fuzzing::Quiet();
  const std::filesystem::path& root = Folder();
  // The stream is a temporary, so the file is flushed and closed at the end of this statement,
  // before the store reads it. Truncating drops the tail of a longer earlier input.
  std::ofstream(root / "challenges" / "AAA_Fuzz.json", std::ios::binary | std::ios::trunc)
      .write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
  // A new store per input keeps records of one run out of the next.
  game::RecordStore store;
  (void)store.Load(root);
  return 0;
}
