#pragma once
// Facts about the running application and the device, and the two requests the game makes of the
// system: open a link, quit.
#include "engine/services/SystemLanguage.h"

#include <filesystem>
#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>

namespace engine {

enum class RuntimePlatform { Linux, Android, IPhone, Windows, MacOS };

std::string_view ToString(RuntimePlatform platform);

struct ApplicationOptions {
  // Where the device identifier is kept (the persistent data folder).
  std::filesystem::path dataFolder;
  // Unset: development build exactly when built without NDEBUG (a debug build).
  std::optional<bool> developmentBuild;
  // Unset: read from the locale environment (LC_ALL, LC_MESSAGES, LANG).
  std::optional<SystemLanguage> systemLanguage;
  // The program handed a link; it gets the link as its one argument.
  std::string linkOpener = "xdg-open";
};

class Application {
 public:
  explicit Application(ApplicationOptions options);

  // Hands an http, https or mailto link to the desktop's opener when a display exists (DISPLAY or
  // WAYLAND_DISPLAY); without one the link is only logged. The link is passed as a single argument,
  // never through a shell. False when the link is refused or nothing could be started.
  bool OpenURL(std::string_view url);

  // Asks the program to end through the handler it installed; without a handler the request is logged.
  void Quit();
  void SetQuitHandler(std::function<void()> handler);

  RuntimePlatform Platform() const { return RuntimePlatform::Linux; }
  bool IsDevelopmentBuild() const { return developmentBuild_; }
  SystemLanguage GetSystemLanguage() const { return systemLanguage_; }

  // A random identifier made on the first request and kept in the data folder ("device_id"), so it
  // stays the same across runs.
  std::string DeviceUniqueIdentifier();
  // The machine's product name, or its processor architecture when the firmware does not say.
  std::string DeviceModel() const;
  // Such as "Debian GNU/Linux 12 (bookworm), Linux 6.1.0-18-amd64".
  std::string OperatingSystem() const;

 private:
  ApplicationOptions options_;
  bool developmentBuild_;
  SystemLanguage systemLanguage_;
  std::mutex mutex_;
  std::function<void()> quitHandler_;
  std::string deviceIdentifier_;
};

}  // namespace engine
