#pragma once
// The AR package's image work (camera capture and target recognition, on OpenCV) is a module of its
// own, built from engine/vision, that the AR camera opens the first time a scan screen starts its
// camera. Linked into the program, OpenCV's ~190 shared libraries would cost every start some 200 ms
// before the first frame, for a screen most sessions never open.
//
// The module is found and opened as ProgramModule.h describes. It writes through the
// program's own log and makes its pictures with the program's code: every program that links engine_ar
// exports those few functions (VisionExports.list).
#include "engine/ar/CameraSource.h"
#include "engine/ar/ImageTargetDataset.h"
#include "engine/ar/TargetRecognizer.h"

#include <memory>
#include <string>

namespace engine::ar {

class VisionModule {
 public:
  static constexpr const char* kFileName = "corsavia-vision.so";
  // The module's one exported function: `const VisionModule* CorsaviaVisionModule(int interfaceVersion)`,
  // null when the module was built for another revision of this interface.
  static constexpr const char* kEntry = "CorsaviaVisionModule";
  static constexpr int kInterfaceVersion = 1;

  virtual ~VisionModule() = default;
  // See engine/vision/CameraSources.h.
  virtual std::unique_ptr<CameraSource> OpenCameraSource(const std::string& where) const = 0;
  virtual std::unique_ptr<TargetRecognizer> MakeRecognizer(const ImageTargetDataset& dataset) const = 0;

  // Opens the module on the first call (from any thread) and keeps it for the rest of the run;
  // nullptr, with the reason logged, when it cannot be opened.
  static const VisionModule* Load();
};

}  // namespace engine::ar
