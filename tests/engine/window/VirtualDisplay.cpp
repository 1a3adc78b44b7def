#include "VirtualDisplay.h"

#include <csignal>
#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <poll.h>
#include <sys/prctl.h>
#include <string>
#include <sys/wait.h>
#include <unistd.h>

namespace engine::testing {

namespace {
constexpr const char* kXvfb = "/usr/bin/Xvfb";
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
  // Xvfb picks a free display number itself and writes it to the pipe, so parallel test programs
  // never race for one.
  int fds[2];
  if (pipe(fds) != 0) {
    whyNot_ = "no display: no pipe for Xvfb";
    return;
  }
  const std::string fd = std::to_string(fds[1]);
  const char* argv[] = {kXvfb, "-displayfd", fd.c_str(), "-screen", "0", "1280x720x24", "-nolisten", "tcp", nullptr};
  // The server's own chatter stays out of the test output, and it dies with the test program even
  // when that crashes or is killed by the runner (the destructor below never runs then).
  const pid_t parent = getpid();
  const pid_t pid = fork();
  if (pid == 0) {
    prctl(PR_SET_PDEATHSIG, SIGTERM);
    if (getppid() != parent) _exit(127);
    close(fds[0]);
    const int null = open("/dev/null", O_WRONLY);
    dup2(null, STDOUT_FILENO);
    dup2(null, STDERR_FILENO);
    execv(kXvfb, const_cast<char* const*>(argv));
    _exit(127);
  }
  close(fds[1]);
  if (pid < 0) {
    close(fds[0]);
    whyNot_ = "no display: Xvfb could not be started";
    return;
  }
  serverPid_ = pid;
  std::string number;
  pollfd wait{fds[0], POLLIN, 0};
  // Generous: a machine running the whole suite can take a while to start it.
  while (poll(&wait, 1, 60000) > 0) {
    char c = 0;
    if (read(fds[0], &c, 1) != 1 || c == '\n') break;
    number += c;
  }
  close(fds[0]);
  if (number.empty()) {
    whyNot_ = "no display: Xvfb did not come up within 60 s";
    return;
  }
  setenv("DISPLAY", (":" + number).c_str(), 1);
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
