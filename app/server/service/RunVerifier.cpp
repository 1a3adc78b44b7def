/*
 * Checks posted scores by replaying their runs in child processes. Submit puts a run and its
 * callback on a queue; the worker threads in Loop take runs off it, and Verify writes each
 * recording to a temporary folder, has RunProgram play it, and compares the value found by
 * ValueOfOutput with the posted one. The queue, the count of running replays and the stop flag
 * share one mutex and one condition variable. The replay and the callback run without that mutex,
 * so a slow replay does not hold up Submit or the other workers.
 */
#include "app/server/service/RunVerifier.h"

#include "engine/log/Log.h"

#include <nlohmann/json.hpp>

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cmath>
#include <filesystem>
#include <fstream>

namespace server {
namespace {

// When finished is false the text may be cut off and status reports the kill, so callers must test
// finished before they trust either.
struct ProgramOutput {
  bool finished = false;  // exited within the time limit
  int status = -1;
  std::string text;
};

// Runs the program with these arguments (no shell) and gathers its standard output.
ProgramOutput RunProgram(const std::string& program, const std::vector<std::string>& arguments, int timeoutSeconds) {
  ProgramOutput output;
  int pipes[2];
  // Close-on-exec keeps these pipe ends out of children started at the same moment by other
  // workers. A stray copy of the write end would hold back the end of file that the read loop
  // waits for.
  if (::pipe2(pipes, O_CLOEXEC) != 0) return output;
  const pid_t child = ::fork();
  if (child == 0) {
    ::dup2(pipes[1], STDOUT_FILENO);
    const int null = ::open("/dev/null", O_RDWR);
    ::dup2(null, STDIN_FILENO);
    ::dup2(null, STDERR_FILENO);
    std::vector<char*> argv{const_cast<char*>(program.c_str())};
    for (const std::string& argument : arguments) argv.push_back(const_cast<char*>(argument.c_str()));
    // execv finds the end of the arguments by this null pointer.
    argv.push_back(nullptr);
    ::execv(program.c_str(), argv.data());
    ::_exit(127);
  }
  ::close(pipes[1]);
  if (child < 0) {
    ::close(pipes[0]);
    return output;
  }
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(timeoutSeconds);
  char buffer[4096];
  bool open = true;
  while (open) {
    // The time left is worked out again on each pass, so a program that keeps printing cannot
    // stretch its limit.
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
    if (left.count() <= 0) break;
    pollfd wait{pipes[0], POLLIN, 0};
    // A timeout or an interrupted wait goes back to the deadline check, which decides whether to
    // give up.
    if (::poll(&wait, 1, static_cast<int>(left.count())) <= 0) continue;
    const ssize_t got = ::read(pipes[0], buffer, sizeof buffer);
    if (got <= 0) {
      // End of file means that no process holds the write end any more, normally because the child
      // has exited.
      open = false;
    } else if (output.text.size() < (1u << 20)) {
      // Past 1 MiB the output is still read but dropped: a full pipe would block the child until
      // its time ran out.
      output.text.append(buffer, static_cast<std::size_t>(got));
    }
  }
  ::close(pipes[0]);
  if (open) ::kill(child, SIGKILL);  // over time
  ::waitpid(child, &output.status, 0);
  output.finished = !open;
  return output;
}

}  // namespace

RunVerifier::RunVerifier(std::string program, int threads, int timeoutSeconds)
    : program_(std::move(program)), timeoutSeconds_(timeoutSeconds) {
  // Asked before any worker starts, so build_ never changes while other threads exist and can be
  // read without the mutex.
  ProgramOutput identity = RunProgram(program_, {"--build-identity"}, 30);
  if (identity.finished && WIFEXITED(identity.status) && WEXITSTATUS(identity.status) == 0) {
    build_ = identity.text.substr(0, identity.text.find('\n'));
  }
  if (build_.empty()) engine::Log::Error("The game program {} does not tell its build: no run can be verified", program_);
  for (int i = 0; i < std::max(1, threads); ++i) threads_.emplace_back([this] { Loop(); });
}

// Runs still queued are dropped without a call to their callback. A replay already under way is
// finished and reported first, so this can block for as long as that replay takes.
RunVerifier::~RunVerifier() {
  {
    std::lock_guard lock(mutex_);
    stopping_ = true;
  }
  changed_.notify_all();
  for (std::thread& thread : threads_) thread.join();
}

void RunVerifier::Submit(RunToVerify run, Done done) {
  {
    std::lock_guard lock(mutex_);
    queue_.emplace_back(std::move(run), std::move(done));
  }
  // Workers and WaitIdle sleep on the same condition variable; waking just one sleeper could pick
  // WaitIdle and leave the run waiting.
  changed_.notify_all();
}

void RunVerifier::WaitIdle() {
  std::unique_lock lock(mutex_);
  changed_.wait(lock, [this] { return (queue_.empty() && running_ == 0) || stopping_; });
}

void RunVerifier::Loop() {
  std::unique_lock lock(mutex_);
  while (true) {
    changed_.wait(lock, [this] { return stopping_ || !queue_.empty(); });
    if (stopping_) return;
    auto [run, done] = std::move(queue_.front());
    queue_.pop_front();
    // Counted under the same lock that removed the run from the queue, so WaitIdle cannot see an
    // empty queue with nothing running in between.
    ++running_;
    lock.unlock();
    const Verdict verdict = Verify(run);
    // The callback runs on this worker thread with the mutex free, so it may call Submit. It must
    // not call WaitIdle, as its own run still counts as running until it returns.
    done(run, verdict);
    lock.lock();
    --running_;
    changed_.notify_all();
  }
}

// For board "b", the text "LEADERBOARD challenge=b value=-275" gives -275. Only the first matching
// line counts.
std::optional<std::int64_t> RunVerifier::ValueOfOutput(const std::string& output, const std::string& board) {
  const std::string prefix = "LEADERBOARD challenge=" + board + " value=";
  const std::size_t at = output.find(prefix);
  if (at == std::string::npos) return std::nullopt;
  const std::size_t start = at + prefix.size();
  const std::size_t end = output.find_first_not_of("-0123456789", start);
  const std::string digits = output.substr(start, end == std::string::npos ? std::string::npos : end - start);
  // Up to 18 characters, sign included, fit in 64 bits, so stoll cannot overflow.
  if (digits.empty() || digits.size() > 18) return std::nullopt;
  return std::stoll(digits);
}

Verdict RunVerifier::Verify(const RunToVerify& run) const {
  char pattern[] = "/tmp/corsavia-verify-XXXXXX";
  // mkdtemp replaces the X characters in pattern with a unique name, which keeps replays running
  // side by side apart.
  if (::mkdtemp(pattern) == nullptr) return {false, false, "no folder for the replay"};
  const std::filesystem::path folder = pattern;
  Verdict verdict;
  {
    std::ofstream(folder / "run.json")
        << nlohmann::json{{"seed", run.seed}, {"tape", run.tape}, {"frames", run.frames}, {"driver", run.driver}}.dump();
    ProgramOutput output = RunProgram(program_,
                                      {"--autoplay", "--challenge", run.board, "--car", run.car, "--replay",
                                       (folder / "run.json").string(), "--data-dir", (folder / "data").string()},
                                      timeoutSeconds_);
    const std::optional<std::int64_t> replayed = ValueOfOutput(output.text, run.board);
    // The order matters: a run cut off by the time limit is reported as such even if it had
    // already printed a value. Only a finished replay with a different value sets ran without
    // reproduced, which blames the run rather than the replay.
    if (!output.finished) {
      verdict = {false, false, "the replay did not finish in time"};
    } else if (!replayed) {
      verdict = {false, false, "the replay gave no result"};
    } else if (*replayed != run.value) {
      verdict = {false, true, "the replay gives " + std::to_string(*replayed) + ", not " + std::to_string(run.value)};
    } else {
      verdict = {true, true, {}};
    }
  }
  std::error_code ignored;
  std::filesystem::remove_all(folder, ignored);
  return verdict;
}

}  // namespace server
