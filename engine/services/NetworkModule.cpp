#include "engine/services/NetworkModule.h"

#include "engine/core/ProgramModule.h"
#include "engine/log/Log.h"

namespace engine {

namespace {
const NetworkModule* Open() {
  // It calls nothing of the program: libcurl's many libraries are bound as they are used.
  void* entry = OpenProgramModule(NetworkModule::kFileName, CORSAVIA_NETWORK_MODULE_BUILT_AT, NetworkModule::kEntry,
                                  ModuleBinding::Lazy);
  const NetworkModule* module =
      entry ? reinterpret_cast<CorsaviaNetworkModuleEntry>(entry)(NetworkModule::kInterfaceVersion) : nullptr;
  if (entry && !module) Log::Error("The network module was built for another version of the game");
  return module;
}
}  // namespace

const NetworkModule* NetworkModule::Load() {
  static const NetworkModule* const module = Open();
  return module;
}

}  // namespace engine
