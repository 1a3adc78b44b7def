/*
 * Keeps unposted scores in a SQLite table from Add until Remove. The caller posts what Add or All
 * returns and removes it by result id. Each instance guards its database with a mutex, and one
 * whose database failed to open stays usable: it stores nothing and lists nothing.
 */
#include "engine/services/PendingScores.h"

#include "engine/log/Log.h"
#include "engine/storage/SqliteDatabase.h"

#include <random>

namespace engine {

PendingScores::PendingScores(const std::filesystem::path& databaseFile) {
  std::string error;
  database_ = SqliteDatabase::Open(databaseFile, &error);
  // AUTOINCREMENT never reuses a number, so ordering by queued remains the order of arrival even
  // after rows are removed.
  if (database_ && !database_->Execute("CREATE TABLE IF NOT EXISTS pending_scores(queued INTEGER PRIMARY KEY "
                                       "AUTOINCREMENT, result_id TEXT NOT NULL UNIQUE, board TEXT NOT NULL, "
                                       "value INTEGER NOT NULL, run TEXT NOT NULL DEFAULT '')")) {
    // The message is copied before the reset, which destroys the database that holds it.
    error = database_->LastError();
    database_.reset();
  }
  // A queue made before runs were posted with their scores gets the column (a no-op failure otherwise).
  if (database_) database_->Execute("ALTER TABLE pending_scores ADD COLUMN run TEXT NOT NULL DEFAULT ''");
  if (!database_) Log::Error("Scores for the game server cannot be queued in {}: {}", databaseFile.string(), error);
}

// Defined here, where SqliteDatabase is a complete type; the header only declares it, and
// unique_ptr needs the full type to delete it.
PendingScores::~PendingScores() = default;

std::string PendingScores::NewResultId() {
  // The generator is shared by all instances, so it has a lock of its own. Add calls this while
  // holding mutex_, so mutex_ must not be taken here.
  static std::mutex mutex;
  static std::mt19937_64 random{std::random_device{}()};
  std::lock_guard lock(mutex);
  // Two 64-bit numbers, each padded to 16 hex digits, make an id of 32 characters.
  return fmt::format("{:016x}{:016x}", random(), random());
}

std::optional<PendingScore> PendingScores::Add(const std::string& leaderboardId, std::int64_t value,
                                               const std::string& run) {
  std::lock_guard lock(mutex_);
  if (!database_) return std::nullopt;
  PendingScore score{NewResultId(), leaderboardId, value, run};
  SqliteStatement insert =
      database_->Prepare("INSERT INTO pending_scores(result_id, board, value, run) VALUES(?, ?, ?, ?)");
  insert.Bind(1, score.resultId).Bind(2, score.leaderboardId).Bind(3, score.value).Bind(4, score.run);
  if (!insert.Run()) {
    Log::Error("Score {} for leaderboard {} could not be queued: {}", value, leaderboardId, database_->LastError());
    return std::nullopt;
  }
  return score;
}

std::vector<PendingScore> PendingScores::All() const {
  std::lock_guard lock(mutex_);
  std::vector<PendingScore> scores;
  if (!database_) return scores;
  SqliteStatement select = database_->Prepare("SELECT result_id, board, value, run FROM pending_scores ORDER BY queued");
  while (select.Step()) scores.push_back({select.Text(0), select.Text(1), select.Int64(2), select.Text(3)});
  return scores;
}

void PendingScores::Remove(const std::string& resultId) {
  std::lock_guard lock(mutex_);
  if (!database_) return;
  SqliteStatement erase = database_->Prepare("DELETE FROM pending_scores WHERE result_id = ?");
  erase.Bind(1, resultId);
  // On failure the row remains, and All will return the score again.
  if (!erase.Run()) Log::Error("A posted score stays queued: {}", database_->LastError());
}

}  // namespace engine
