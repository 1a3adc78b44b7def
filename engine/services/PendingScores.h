#pragma once
// Scores waiting for the game server, kept in services.db until the server has acknowledged them, so
// a score reported while the server cannot be reached (or before sign-in, or before a crash) is posted
// later. Each carries a result id the server recognises, so a retry after a lost answer is not a
// second result.
#include <cstdint>
#include <filesystem>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

namespace engine {

class SqliteDatabase;

struct PendingScore {
  std::string resultId;
  std::string leaderboardId;
  std::int64_t value = 0;
  std::string run;  // the run it was made with, as JSON; empty when none was recorded
};

class PendingScores {
 public:
  explicit PendingScores(const std::filesystem::path& databaseFile);
  ~PendingScores();

  bool IsAvailable() const { return database_ != nullptr; }

  // Stores the score durably with a new result id, and returns it (or nothing when it cannot be kept).
  std::optional<PendingScore> Add(const std::string& leaderboardId, std::int64_t value, const std::string& run = {});
  // Oldest first.
  std::vector<PendingScore> All() const;
  void Remove(const std::string& resultId);

  static std::string NewResultId();

 private:
  mutable std::mutex mutex_;
  std::unique_ptr<SqliteDatabase> database_;
};

}  // namespace engine
