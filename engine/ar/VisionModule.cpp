#include "engine/ar/VisionModule.h"

#include "engine/core/ProgramModule.h"
#include "engine/log/Log.h"

namespace engine::ar {

namespace {
const VisionModule* Open() {
  // It calls the program's log and pictures: every symbol is bound at once.
  const VisionModule* module = OpenModuleInterface<VisionModule>(
      CORSAVIA_VISION_MODULE_BUILT_AT, ModuleBinding::Now, "AR: the image module was built for another version of the game");
  if (!module) Log::Error("AR: without the image module the camera stays off");
  return module;
}
}  // namespace

const VisionModule* VisionModule::Load() {
  static const VisionModule* const module = Open();
  return module;
}

}  // namespace engine::ar
