#include "engine/ar/VisionModule.h"

#include "engine/core/ProgramModule.h"
#include "engine/log/Log.h"

namespace engine::ar {

namespace {
const VisionModule* Open() {
  // It calls the program's log and pictures: every symbol is bound at once.
  void* entry = OpenProgramModule(VisionModule::kFileName, CORSAVIA_VISION_MODULE_BUILT_AT, VisionModule::kEntry,
                                  ModuleBinding::Now);
  const VisionModule* module =
      entry ? reinterpret_cast<CorsaviaVisionModuleEntry>(entry)(VisionModule::kInterfaceVersion) : nullptr;
  if (entry && !module) Log::Error("AR: the image module was built for another version of the game");
  if (!module) Log::Error("AR: without the image module the camera stays off");
  return module;
}
}  // namespace

const VisionModule* VisionModule::Load() {
  static const VisionModule* const module = Open();
  return module;
}

}  // namespace engine::ar
