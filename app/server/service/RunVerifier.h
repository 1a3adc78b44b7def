#pragma once
// Checks a posted score by running its race again: the game program, headless, replays the recorded
// inputs with the recorded seed, and its result line must give the posted value exactly. Runs on
// worker threads of its own; each replay is a child process with a time limit, given its arguments
// directly (no shell), in a data folder of its own.
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

namespace server {

struct RunToVerify {
  std::string resultId;
  std::string playerId;
  std::string board;
  std::int64_t value = 0;  // as posted: hundredths of a second or whole km/h
  std::string car;
  std::uint32_t seed = 0;
  std::string tape;
  std::string frames;  // empty: the run was recorded without its frame times
  std::string driver = "ai";
};

struct Verdict {
  bool reproduced = false;
  bool ran = false;  // false: the replay itself failed (not the player's fault); held unverified
  std::string reason;
};

class RunVerifier {
 public:
  // `program` is the game (corsavia); its build identity is asked once here.
  RunVerifier(std::string program, int threads, int timeoutSeconds = 120);
  ~RunVerifier();

  // Empty when the program could not tell (then no run can be verified).
  const std::string& Build() const { return build_; }

  using Done = std::function<void(const RunToVerify&, const Verdict&)>;
  void Submit(RunToVerify run, Done done);
  // Blocks until nothing is queued or running (tests).
  void WaitIdle();

  // The leaderboard value the game printed for the board ("LEADERBOARD challenge=BOARD value=N").
  static std::optional<std::int64_t> ValueOfOutput(const std::string& output, const std::string& board);

 private:
  Verdict Verify(const RunToVerify& run) const;
  void Loop();

  std::string program_;
  int timeoutSeconds_;
  std::string build_;
  std::mutex mutex_;
  std::condition_variable changed_;
  std::deque<std::pair<RunToVerify, Done>> queue_;
  int running_ = 0;
  bool stopping_ = false;
  std::vector<std::thread> threads_;
};

}  // namespace server
