// The program and its data folder: one process per folder, and a folder it cannot use is one clear
// line and exit status 2.
#include "tests/support/TemporaryFolder.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace {

struct Finished {
  int status = -1;
  std::string output;  // stdout and stderr together
};

std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream stream(text);
  for (std::string line; std::getline(stream, line);) lines.push_back(line);
  return lines;
}

// A running corsavia with its output on a pipe.
class Program {
 public:
  explicit Program(const std::vector<std::string>& arguments) {
    int pipeEnds[2];
    if (::pipe(pipeEnds) != 0) std::abort();
    pid_ = ::fork();
    if (pid_ == 0) {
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

int ExitCode(const Finished& finished) { return WIFEXITED(finished.status) ? WEXITSTATUS(finished.status) : -1; }

TEST(DataFolderTest, ASecondInstanceOnTheSameFolderIsRefusedAndTheFirstGoesOn) {
  testing_support::TemporaryFolder folder;
  const std::string data = (folder / "data").string();
  Program first({"--headless", "--data-dir", data});
  ASSERT_TRUE(first.WaitForLine("Data folder: " + data));

  Program second({"--headless", "--frames", "3", "--data-dir", data});
  const Finished refused = second.Wait();
  EXPECT_EQ(ExitCode(refused), 3) << refused.output;
  EXPECT_NE(refused.output.find("the data folder " + data + " is in use by another running corsavia"),
            std::string::npos)
      << refused.output;
  EXPECT_EQ(refused.output.find("Data folder:"), std::string::npos) << "nothing of the folder was opened";

  // A killed first instance leaves no lock behind.
  first.Kill();
  first.Wait();
  Program third({"--headless", "--frames", "3", "--data-dir", data});
  const Finished after = third.Wait();
  EXPECT_EQ(ExitCode(after), 0) << after.output;
}

TEST(DataFolderTest, AFolderThatCannotBeUsedIsOneClearLineAndStatusTwo) {
  testing_support::TemporaryFolder folder;
  std::ofstream(folder / "plain") << "a file where a folder should be";
  for (const std::string& data : {(folder / "plain").string(), (folder / "plain" / "corsavia").string()}) {
    Program program({"--headless", "--frames", "3", "--data-dir", data});
    const Finished finished = program.Wait();
    EXPECT_EQ(ExitCode(finished), 2) << finished.output;
    int errors = 0;
    for (const std::string& line : Lines(finished.output)) errors += line.find("error") != std::string::npos;
    EXPECT_EQ(errors, 1) << finished.output;
    EXPECT_NE(finished.output.find("cannot use the data folder " + data), std::string::npos) << finished.output;
  }
}

}  // namespace
