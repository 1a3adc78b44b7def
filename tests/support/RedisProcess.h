#pragma once
// A Redis server of the test's own on a free loopback port, in a folder of its own, with the
// append-only file on and written through before each answer, as the game server needs it: with
// "everysec", a Redis killed while a slow disk holds back its writes loses answered scores. Stopped (and its folder removed) with the object.
#include "tests/support/TemporaryFolder.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

namespace testing_support {

// A port nothing listens on now (the kernel's choice for a socket bound to port 0).
inline int FreeLoopbackPort() {
  int socket = ::socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  ::bind(socket, reinterpret_cast<sockaddr*>(&address), sizeof address);
  socklen_t size = sizeof address;
  ::getsockname(socket, reinterpret_cast<sockaddr*>(&address), &size);
  ::close(socket);
  return ntohs(address.sin_port);
}

// In a child about to run a server for a test: it dies with the test, even one that crashes, and
// leaves the test runner's output alone (a runner waits for every holder of its pipe).
inline void DetachFromTest() {
  ::prctl(PR_SET_PDEATHSIG, SIGKILL);
  const int null = ::open("/dev/null", O_RDWR);
  ::dup2(null, STDIN_FILENO);
  ::dup2(null, STDOUT_FILENO);
  ::dup2(null, STDERR_FILENO);
}

class RedisProcess {
 public:
  // The free port can be taken by another test between our look and Redis's bind: then Redis exits
  // at once and we try again on another.
  // `launcher` runs Redis under another program (a profiler: {"valgrind", "--tool=callgrind", ...}).
  explicit RedisProcess(std::vector<std::string> launcher = {}) : launcher_(std::move(launcher)) {
    for (int attempt = 0; attempt < 5; ++attempt) {
      port_ = FreeLoopbackPort();
      if (Start()) return;
    }
  }
  ~RedisProcess() { Stop(SIGKILL); }
  RedisProcess(const RedisProcess&) = delete;
  RedisProcess& operator=(const RedisProcess&) = delete;

  int Port() const { return port_; }
  bool IsRunning() const { return pid_ > 0; }
  pid_t Pid() const { return pid_; }

  // Starts the server and waits until it answers; false when it exits or never answers. The wait is
  // long because a machine running the whole suite under the sanitizers can be slow to start it.
  bool Start() {
    const std::string port = std::to_string(port_);
    const std::string dir = folder_.Path().string();
    pid_ = ::fork();
    if (pid_ == 0) {
      DetachFromTest();
      std::vector<std::string> command = launcher_;
      for (const char* argument : {"redis-server", "--port", port.c_str(), "--bind", "127.0.0.1", "--dir", dir.c_str(),
                                   "--appendonly", "yes", "--appendfsync", "always", "--save", "", "--logfile",
                                   "redis.log"}) {
        command.emplace_back(argument);
      }
      std::vector<char*> arguments;
      for (std::string& argument : command) arguments.push_back(argument.data());
      arguments.push_back(nullptr);
      ::execvp(arguments[0], arguments.data());
      ::_exit(127);
    }
    for (int attempt = 0; attempt < 3000; ++attempt) {
      if (Answers()) return true;
      int status = 0;
      if (::waitpid(pid_, &status, WNOHANG) == pid_) {
        pid_ = -1;
        return false;
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    Stop(SIGKILL);
    return false;
  }

  // SIGKILL: a crash; SIGTERM: a clean shutdown. The append-only file keeps what was acknowledged.
  void Stop(int signal = SIGTERM) {
    if (pid_ <= 0) return;
    ::kill(pid_, signal);
    int status = 0;
    ::waitpid(pid_, &status, 0);
    pid_ = -1;
  }

 private:
  bool Answers() const {
    int socket = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(static_cast<uint16_t>(port_));
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    bool ok = ::connect(socket, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0;
    if (ok) {
      const char ping[] = "PING\r\n";
      char answer[16] = {};
      const ssize_t got = ok && ::write(socket, ping, sizeof ping - 1) == sizeof ping - 1
                              ? ::read(socket, answer, sizeof answer - 1)
                              : -1;
      ok = got > 0 && std::string_view(answer, static_cast<std::size_t>(got)).rfind("+PONG", 0) == 0;
    }
    ::close(socket);
    return ok;
  }

  std::vector<std::string> launcher_;
  TemporaryFolder folder_;
  int port_ = 0;
  pid_t pid_ = -1;
};

}  // namespace testing_support
