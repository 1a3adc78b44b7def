/*
 * Finds a shared module on disk, opens it and returns the address of its entry function. The first
 * candidate that exists decides the outcome: if it cannot be opened or lacks the entry, the search
 * ends there.
 */
#include "engine/core/ProgramModule.h"

#include "engine/log/Log.h"

#include <dlfcn.h>

#include <vector>

namespace engine {

void* OpenProgramModule(const std::string& fileName, const std::filesystem::path& builtAt, const char* entry,
                        ModuleBinding binding) {
  std::vector<std::filesystem::path> candidates;
  std::error_code error;
  // On Linux this link names the running executable, so the search does not depend on the working
  // directory; if it cannot be read, only builtAt is tried.
  const std::filesystem::path program = std::filesystem::read_symlink("/proc/self/exe", error);
  if (!error) candidates.push_back(program.parent_path() / fileName);
  if (!builtAt.empty() && (candidates.empty() || builtAt != candidates.front())) candidates.push_back(builtAt);
  std::string tried;
  for (const std::filesystem::path& path : candidates) {
    if (!std::filesystem::is_regular_file(path, error)) {
      tried += (tried.empty() ? "" : ", ") + path.string();
      continue;
    }
    void* handle = ::dlopen(path.c_str(), (binding == ModuleBinding::Now ? RTLD_NOW : RTLD_LAZY) | RTLD_LOCAL);
    if (!handle) {
      Log::Error("The module {} cannot be opened: {}", path.string(), ::dlerror());
      return nullptr;
    }
    void* found = ::dlsym(handle, entry);
    if (!found) {
      Log::Error("The module {} has no {}", path.string(), entry);
      ::dlclose(handle);
      return nullptr;
    }
    Log::Info("Opened the module {}", path.string());
    // The handle is left open because closing it could unmap the returned function.
    return found;
  }
  Log::Error("No module {} (looked for {})", fileName, tried);
  return nullptr;
}

}  // namespace engine
