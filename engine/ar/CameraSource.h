#pragma once
// Where camera pictures come from: the machine's camera, a video file or a folder of pictures. The
// sources themselves are made by the image module (engine/vision/CameraSources.h); the AR camera only
// reads pictures through this interface.
#include "engine/image/Picture.h"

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

}  // namespace engine::ar
