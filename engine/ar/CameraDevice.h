#pragma once
// The camera this run may use, chosen once by the program (`--camera`, `--headless`), and the
// permission to use it. On a desktop the camera "permission" is granted exactly when there is
// something to open: the file or folder given, or a camera device node the program may read.
#include <optional>
#include <string>
#include <string_view>

namespace engine::ar {

struct CameraDevice {
  static constexpr const char* kCameraPermission = "android.permission.CAMERA";

  // `source`: a video file or a folder of pictures; empty: the camera device. `enabled` false: no
  // camera at all (headless runs without --camera).
  static void Configure(std::string source, bool enabled);
  static const std::string& source();
  static bool enabled();

  static bool HasUserAuthorizedPermission(std::string_view permission);
  // Nothing to ask on a desktop: the request is logged.
  static void RequestUserPermission(std::string_view permission);
  // Tests decide the answer (nullopt: the machine's).
  static void SetPermissionOverride(std::optional<bool> granted);
};

}  // namespace engine::ar
