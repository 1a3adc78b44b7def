#pragma once
// A program of ours run as a child process for a test or a benchmark: started with its arguments,
// killed (and reaped) with the object or on demand.
#include "tests/support/RedisProcess.h"

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

namespace testing_support {

class ChildProcess {
 public:
  ChildProcess(std::string program, std::vector<std::string> arguments)
      : program_(std::move(program)), arguments_(std::move(arguments)) {}
  ~ChildProcess() { Stop(SIGKILL); }
  ChildProcess(const ChildProcess&) = delete;
  ChildProcess& operator=(const ChildProcess&) = delete;

  void Start() {
    pid_ = ::fork();
    if (pid_ == 0) {
      DetachFromTest();
      std::vector<char*> argv{program_.data()};
      for (std::string& argument : arguments_) argv.push_back(argument.data());
      argv.push_back(nullptr);
      ::execv(program_.c_str(), argv.data());
      ::_exit(127);
    }
  }

  // Waits until the program writes a number into `file` (a port file), or gives up after `limit`.
  int WaitForNumberIn(const std::filesystem::path& file, std::chrono::milliseconds limit = std::chrono::seconds(10)) {
    const auto until = std::chrono::steady_clock::now() + limit;
    while (std::chrono::steady_clock::now() < until) {
      std::ifstream in(file);
      int number = 0;
      if (in >> number && number > 0) return number;
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return 0;
  }

  pid_t Pid() const { return pid_; }

  void Stop(int signal = SIGTERM) {
    if (pid_ <= 0) return;
    ::kill(pid_, signal);
    int status = 0;
    ::waitpid(pid_, &status, 0);
    pid_ = -1;
  }

 private:
  std::string program_;
  std::vector<std::string> arguments_;
  pid_t pid_ = -1;
};

}  // namespace testing_support
