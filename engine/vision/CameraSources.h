#pragma once
// The camera sources: the machine's camera (V4L2 capture), a video file or a folder of pictures
// (sorted by name). Files and folders loop and are paced to their frame rate, so they stand in for a
// camera in tests and on machines without one.
#include "engine/ar/CameraSource.h"

#include <memory>
#include <string>

namespace engine::ar {

// `where` empty: the camera device (the first V4L2 device); a folder: its pictures; else a video file.
// Nullptr, with the reason logged, when nothing can be opened.
std::unique_ptr<CameraSource> OpenCameraSource(const std::string& where);

}  // namespace engine::ar
