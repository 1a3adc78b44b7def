/*
 * Tells the game about the machine it runs on and carries out its requests to open a link or to
 * quit, using POSIX processes, uname and system files. Build kind and language are settled once in
 * the constructor, while the device identifier is read or made on first request and then kept in
 * memory. One mutex guards both the identifier and the quit handler.
 */
#include "engine/services/Application.h"

#include "engine/log/Log.h"
#include "engine/storage/Files.h"

#include <sys/utsname.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstdlib>
#include <random>

namespace engine {
namespace {

constexpr const char* kDeviceIdFile = "device_id";

std::string Trim(std::string text) {
  auto notSpace = [](unsigned char c) { return !std::isspace(c); };
  text.erase(text.begin(), std::find_if(text.begin(), text.end(), notSpace));
  // base() of the reverse iterator points just past the last non-space character, so only the
  // trailing space goes; a text of nothing but space is already empty here.
  text.erase(std::find_if(text.rbegin(), text.rend(), notSpace).base(), text.end());
  return text;
}

bool HasDisplay() {
  for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY"}) {
    const char* value = std::getenv(name);
    // A variable that is set but empty counts as no display.
    if (value != nullptr && value[0] != '\0') return true;
  }
  return false;
}

// Only web and mail links go to the opener: a file path or another scheme could start any program,
// and a leading "-" would be read as an option by the opener.
bool IsOpenableLink(std::string_view url) {
  if (std::any_of(url.begin(), url.end(), [](unsigned char c) { return c < 0x20 || c == 0x7f; })) return false;
  std::string lower(url.substr(0, 8));
  std::transform(lower.begin(), lower.end(), lower.begin(), [](unsigned char c) { return std::tolower(c); });
  return lower.starts_with("http://") || lower.starts_with("https://") || lower.starts_with("mailto:");
}

// Starts the opener detached: a middle child starts it and exits at once, so the opener is never
// left as a zombie of ours and the game does not wait for it.
bool StartDetached(const std::string& program, const std::string& argument) {
  // execvp takes pointers to writable characters, hence the copies; they are made before the fork
  // so the child need not allocate memory.
  std::string programCopy = program;
  std::string argumentCopy = argument;
  char* argv[] = {programCopy.data(), argumentCopy.data(), nullptr};
  pid_t middle = ::fork();
  if (middle < 0) return false;
  if (middle == 0) {
    ::setsid();
    pid_t opener = ::fork();
    if (opener == 0) {
      ::execvp(argv[0], argv);
      ::_exit(127);
    }
    ::_exit(opener < 0 ? 1 : 0);
  }
  int status = 0;
  // A signal can interrupt the wait, which is then simply started again.
  while (::waitpid(middle, &status, 0) < 0 && errno == EINTR) {
  }
  // This is the middle child's status: 0 once the second fork worked. It does not tell whether the
  // program itself could be run.
  return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

std::string NewDeviceIdentifier() {
  std::random_device random;
  std::string id;
  // Each draw is padded to eight hex digits, so 0x2a becomes "0000002a" and the identifier has 32
  // characters.
  for (int i = 0; i < 4; ++i) id += fmt::format("{:08x}", random());
  return id;
}

}  // namespace

std::string_view ToString(RuntimePlatform platform) {
  switch (platform) {
    case RuntimePlatform::Linux: return "Linux";
    case RuntimePlatform::Android: return "Android";
    case RuntimePlatform::IPhone: return "IPhone";
    case RuntimePlatform::Windows: return "Windows";
    case RuntimePlatform::MacOS: return "MacOS";
  }
  return "Linux";
}

Application::Application(ApplicationOptions options) : options_(std::move(options)) {
#ifdef NDEBUG
  constexpr bool kDebugBuild = false;
#else
  constexpr bool kDebugBuild = true;
#endif
  developmentBuild_ = options_.developmentBuild.value_or(kDebugBuild);
  // The argument of value_or is evaluated first, so the environment is looked up even when the
  // options name a language.
  systemLanguage_ = options_.systemLanguage.value_or(SystemLanguageFromEnvironment());
}

bool Application::OpenURL(std::string_view url) {
  if (!IsOpenableLink(url)) {
    Log::Error("Refused to open \"{}\": only http, https and mailto links are opened", url);
    return false;
  }
  if (!HasDisplay()) {
    Log::Info("No display to open {}", url);
    return false;
  }
  Log::Info("Opening {}", url);
  if (!StartDetached(options_.linkOpener, std::string(url))) {
    Log::Error("Cannot start {} to open {}", options_.linkOpener, url);
    return false;
  }
  return true;
}

void Application::Quit() {
  std::function<void()> handler;
  {
    std::lock_guard lock(mutex_);
    // Copied under the lock and called after its release, so the handler may itself call Quit or
    // SetQuitHandler without a deadlock.
    handler = quitHandler_;
  }
  if (!handler) {
    Log::Info("Quit requested, but nothing handles it");
    return;
  }
  handler();
}

void Application::SetQuitHandler(std::function<void()> handler) {
  std::lock_guard lock(mutex_);
  quitHandler_ = std::move(handler);
}

std::string Application::DeviceUniqueIdentifier() {
  // Held across the file's reading and writing, so two threads asking at once get the same
  // identifier.
  std::lock_guard lock(mutex_);
  if (!deviceIdentifier_.empty()) return deviceIdentifier_;
  const std::filesystem::path file = options_.dataFolder / kDeviceIdFile;
  if (Files::FileExists(file)) {
    if (std::optional<std::string> stored = Files::ReadAllText(file)) deviceIdentifier_ = Trim(*stored);
  }
  // True for a missing, unreadable or blank file; each leads to a new identifier.
  if (deviceIdentifier_.empty()) {
    deviceIdentifier_ = NewDeviceIdentifier();
    // A failed save is logged by the write; the identifier then only lasts for this run.
    Files::WriteAllText(file, deviceIdentifier_ + "\n");
  }
  return deviceIdentifier_;
}

std::string Application::DeviceModel() const {
  if (Files::FileExists("/sys/devices/virtual/dmi/id/product_name")) {
    std::optional<std::string> name = Files::ReadAllText("/sys/devices/virtual/dmi/id/product_name");
    // A blank product name falls through to the machine type from uname, such as "x86_64".
    if (name && !Trim(*name).empty()) return Trim(*name);
  }
  utsname system{};
  if (::uname(&system) == 0) return system.machine;
  return "Unknown";
}

std::string Application::OperatingSystem() const {
  std::string distribution;
  if (Files::FileExists("/etc/os-release")) {
    if (auto lines = Files::ReadLines("/etc/os-release")) {
      for (const std::string& line : *lines) {
        if (!line.starts_with("PRETTY_NAME=")) continue;
        // 12 is the length of "PRETTY_NAME=".
        distribution = line.substr(12);
        // The size check keeps a lone quote from counting as both the opening and the closing one.
        if (distribution.size() >= 2 && distribution.front() == '"' && distribution.back() == '"')
          distribution = distribution.substr(1, distribution.size() - 2);
      }
    }
  }
  utsname system{};
  std::string kernel = ::uname(&system) == 0 ? fmt::format("{} {}", system.sysname, system.release) : "Linux";
  // With PRETTY_NAME="Some Linux" and kernel release 6.1.0 this gives "Some Linux, Linux 6.1.0";
  // without a distribution name, just "Linux 6.1.0".
  return distribution.empty() ? kernel : distribution + ", " + kernel;
}

}  // namespace engine
