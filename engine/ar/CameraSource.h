#pragma once
// Where camera pictures come from: the machine's camera (V4L2 capture), a video file or a folder of
// pictures (sorted by name). Files and folders loop and are paced to their frame rate, so they stand in
// for a camera in tests and on machines without one.
#include "engine/image/Picture.h"

#include <memory>
#include <optional>
#include <string>

namespace engine::ar {

class CameraSource {
 public:
  virtual ~CameraSource() = default;
  // The next picture, waiting for it as a camera would; nullopt when none comes (the device failed).
  virtual std::optional<Picture> NextPicture() = 0;
  // Asks the device to keep focusing by itself; false when it cannot (files always can't).
  virtual bool SetContinuousAutoFocus() { return false; }
  virtual std::string Describe() const = 0;
};

// `where` empty: the camera device (the first V4L2 device); a folder: its pictures; else a video file.
// Nullptr, with the reason logged, when nothing can be opened.
std::unique_ptr<CameraSource> OpenCameraSource(const std::string& where);

}  // namespace engine::ar
