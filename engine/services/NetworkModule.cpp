#include "engine/services/NetworkModule.h"

#include "engine/core/ProgramModule.h"

namespace engine {

namespace {
const NetworkModule* Open() {
  // It calls nothing of the program: libcurl's many libraries are bound as they are used.
  return OpenModuleInterface<NetworkModule>(CORSAVIA_NETWORK_MODULE_BUILT_AT, ModuleBinding::Lazy,
                                            "The network module was built for another version of the game");
}
}  // namespace

const NetworkModule* NetworkModule::Load() {
  static const NetworkModule* const module = Open();
  return module;
}

}  // namespace engine
