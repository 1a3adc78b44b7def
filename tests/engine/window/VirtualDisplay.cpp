#include "VirtualDisplay.h"

#include <chrono>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <spawn.h>
#include <string>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

extern char** environ;

namespace engine::testing {

namespace {
constexpr const char* kXvfb = "/usr/bin/Xvfb";

bool SocketExists(int display) {
  std::error_code error;
  return std::filesystem::exists("/tmp/.X11-unix/X" + std::to_string(display), error);
}
}  // namespace

VirtualDisplay& VirtualDisplay::Get() {
  static VirtualDisplay display;
  return display;
}

VirtualDisplay::VirtualDisplay() {
  if (const char* existing = std::getenv("DISPLAY"); existing && *existing) {
    available_ = true;
    return;
  }
  std::error_code error;
  if (!std::filesystem::exists(kXvfb, error)) {
    whyNot_ = "no display: $DISPLAY is not set and Xvfb is not installed (scripts/setup installs xvfb)";
    return;
  }
  // A display number of our own, so parallel test programs do not meet.
  int display = 100 + static_cast<int>(getpid() % 800);
  while (SocketExists(display)) ++display;
  const std::string name = ":" + std::to_string(display);
  const char* argv[] = {kXvfb, name.c_str(), "-screen", "0", "1280x720x24", "-nolisten", "tcp", nullptr};
  pid_t pid = 0;
  if (posix_spawn(&pid, kXvfb, nullptr, nullptr, const_cast<char* const*>(argv), environ) != 0) {
    whyNot_ = "no display: Xvfb could not be started";
    return;
  }
  serverPid_ = pid;
  for (int i = 0; i < 200 && !SocketExists(display); ++i) {
    int status = 0;
    if (waitpid(pid, &status, WNOHANG) == pid) {
      serverPid_ = 0;
      whyNot_ = "no display: Xvfb " + name + " stopped at start";
      return;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(25));
  }
  if (!SocketExists(display)) {
    whyNot_ = "no display: Xvfb " + name + " did not come up within 5 s";
    return;
  }
  setenv("DISPLAY", name.c_str(), 1);
  available_ = true;
}

VirtualDisplay::~VirtualDisplay() {
  if (serverPid_ > 0) {
    kill(serverPid_, SIGTERM);
    int status = 0;
    waitpid(serverPid_, &status, 0);
  }
}

}  // namespace engine::testing
