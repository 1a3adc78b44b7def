#pragma once
// The real corsavia program run as a child process, its standard output and error read together.
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

namespace testing_support {

struct Finished {
  int status = -1;
  std::string output;  // stdout and stderr together
};

inline std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream stream(text);
  for (std::string line; std::getline(stream, line);) lines.push_back(line);
  return lines;
}

// A running corsavia with its output on a pipe.
class Program {
 public:
  // fileSizeLimit: the largest file the program may write, as a full disk allows (a write beyond it
  // fails with "File too large").
  explicit Program(const std::vector<std::string>& arguments, std::optional<rlim_t> fileSizeLimit = std::nullopt) {
    int pipeEnds[2];
    if (::pipe(pipeEnds) != 0) std::abort();
    pid_ = ::fork();
    if (pid_ == 0) {
      if (fileSizeLimit) {
        ::signal(SIGXFSZ, SIG_IGN);  // a refused write is an error to handle, not the end of the program
        const rlimit limit{*fileSizeLimit, *fileSizeLimit};
        ::setrlimit(RLIMIT_FSIZE, &limit);
      }
      ::dup2(pipeEnds[1], 1);
      ::dup2(pipeEnds[1], 2);
      ::close(pipeEnds[0]);
      ::close(pipeEnds[1]);
      std::vector<char*> argv{const_cast<char*>(CORSAVIA_BINARY)};
      for (const std::string& argument : arguments) argv.push_back(const_cast<char*>(argument.c_str()));
      argv.push_back(nullptr);
      ::execv(CORSAVIA_BINARY, argv.data());
      ::_exit(127);
    }
    ::close(pipeEnds[1]);
    output_ = pipeEnds[0];
  }
  ~Program() {
    if (pid_ > 0) {
      ::kill(pid_, SIGKILL);
      ::waitpid(pid_, nullptr, 0);
    }
    ::close(output_);
  }

  // Reads output until a line contains `text`; false when the program ends first.
  bool WaitForLine(const std::string& text) {
    while (text_.find(text) == std::string::npos) {
      char buffer[4096];
      const ssize_t got = ::read(output_, buffer, sizeof buffer);
      if (got <= 0) return false;
      text_.append(buffer, static_cast<size_t>(got));
    }
    return true;
  }

  Finished Wait() {
    char buffer[4096];
    for (ssize_t got; (got = ::read(output_, buffer, sizeof buffer)) > 0;) text_.append(buffer, static_cast<size_t>(got));
    Finished finished;
    ::waitpid(pid_, &finished.status, 0);
    pid_ = -1;
    finished.output = text_;
    return finished;
  }

  void Kill() { ::kill(pid_, SIGKILL); }

 private:
  pid_t pid_ = -1;
  int output_ = -1;
  std::string text_;
};

inline int ExitCode(const Finished& finished) { return WIFEXITED(finished.status) ? WEXITSTATUS(finished.status) : -1; }


}  // namespace testing_support
