#include "engine/ar/VisionModule.h"

#include "engine/log/Log.h"

#include <dlfcn.h>

#include <filesystem>
#include <string>
#include <vector>

namespace engine::ar {

namespace {
std::vector<std::filesystem::path> Candidates() {
  std::vector<std::filesystem::path> candidates;
  std::error_code error;
  const std::filesystem::path program = std::filesystem::read_symlink("/proc/self/exe", error);
  if (!error) candidates.push_back(program.parent_path() / VisionModule::kFileName);
#ifdef CORSAVIA_VISION_MODULE_BUILT_AT
  // Test and benchmark programs of this build live in other folders than the game.
  const std::filesystem::path built = CORSAVIA_VISION_MODULE_BUILT_AT;
  if (candidates.empty() || built != candidates.front()) candidates.push_back(built);
#endif
  return candidates;
}

const VisionModule* Open() {
  std::string tried;
  for (const std::filesystem::path& path : Candidates()) {
    std::error_code error;
    if (!std::filesystem::is_regular_file(path, error)) {
      tried += (tried.empty() ? "" : ", ") + path.string();
      continue;
    }
    // Every symbol at once: a module that does not fit this program fails here, not in the middle of a scan.
    void* handle = ::dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (!handle) {
      Log::Error("AR: the image module {} cannot be opened: {}", path.string(), ::dlerror());
      return nullptr;
    }
    auto entry = reinterpret_cast<CorsaviaVisionModuleEntry>(::dlsym(handle, VisionModule::kEntry));
    const VisionModule* module = entry ? entry(VisionModule::kInterfaceVersion) : nullptr;
    if (!module) {
      Log::Error("AR: the image module {} was built for another version of the game", path.string());
      ::dlclose(handle);
      return nullptr;
    }
    // Kept open for the rest of the run: the image library's worker threads live as long as it.
    Log::Info("AR: image module {} opened", path.string());
    return module;
  }
  Log::Error("AR: no image module {} (looked for {}): the camera stays off", VisionModule::kFileName, tried);
  return nullptr;
}
}  // namespace

const VisionModule* VisionModule::Load() {
  static const VisionModule* const module = Open();
  return module;
}

}  // namespace engine::ar
