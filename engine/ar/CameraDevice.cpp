/*
 * Keeps one process-wide camera choice and answers the permission question from it. Configure
 * stores the source and the switch, and HasUserAuthorizedPermission reads them at the time of each
 * call, so a later Configure changes its answer.
 */
#include "engine/ar/CameraDevice.h"

#include "engine/log/Log.h"

#include <unistd.h>

#include <filesystem>
#include <mutex>

namespace engine::ar {

namespace {
struct State {
  std::mutex mutex;
  std::string source;
  bool enabled = true;
  std::optional<bool> permission;
};
State& Shared() {
  static State state;
  return state;
}
}  // namespace

void CameraDevice::Configure(std::string source, bool enabled) {
  std::lock_guard lock(Shared().mutex);
  Shared().source = std::move(source);
  Shared().enabled = enabled;
}

const std::string& CameraDevice::source() { return Shared().source; }

bool CameraDevice::enabled() {
  std::lock_guard lock(Shared().mutex);
  return Shared().enabled;
}

bool CameraDevice::HasUserAuthorizedPermission(std::string_view permission) {
  if (permission != kCameraPermission) return false;
  std::lock_guard lock(Shared().mutex);
  // The override is looked at first, so a granted one holds even with the camera disabled. After
  // it a disabled camera refuses, a given source needs to exist, and an empty one needs a readable
  // and writable node among /dev/video0 to /dev/video3.
  if (Shared().permission) return *Shared().permission;
  if (!Shared().enabled) return false;
  std::error_code error;
  if (!Shared().source.empty()) return std::filesystem::exists(Shared().source, error);
  for (int i = 0; i < 4; ++i) {
    const std::string node = "/dev/video" + std::to_string(i);
    if (::access(node.c_str(), R_OK | W_OK) == 0) return true;
  }
  return false;
}

void CameraDevice::RequestUserPermission(std::string_view permission) {
  Log::Info("Permission {} requested: on this machine it follows whether a camera can be opened", permission);
}

void CameraDevice::SetPermissionOverride(std::optional<bool> granted) {
  std::lock_guard lock(Shared().mutex);
  Shared().permission = granted;
}

}  // namespace engine::ar
