// The image module's entry (engine/ar/VisionModule.h): the AR camera opens corsavia-vision.so and asks
// it for the camera sources and recognisers defined here.
#include "engine/ar/VisionModule.h"
#include "engine/vision/CameraSources.h"
#include "engine/vision/ImageTargetRecognizer.h"

namespace engine::ar {
namespace {
class OpenCvVision final : public VisionModule {
 public:
  std::unique_ptr<CameraSource> OpenCameraSource(const std::string& where) const override {
    return ar::OpenCameraSource(where);
  }
  std::unique_ptr<TargetRecognizer> MakeRecognizer(const ImageTargetDataset& dataset) const override {
    return std::make_unique<ImageTargetRecognizer>(dataset);
  }
};
}  // namespace
}  // namespace engine::ar

extern "C" __attribute__((visibility("default"))) const engine::ar::VisionModule* CorsaviaVisionModule(int interfaceVersion) {
  static const engine::ar::OpenCvVision vision;
  return interfaceVersion == engine::ar::VisionModule::kInterfaceVersion ? &vision : nullptr;
}
