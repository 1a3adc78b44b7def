/*
 * Declares a ScoreStore backed by a SQLite database, covering accounts, board scores, result
 * statuses, pending runs and per-player cloud values. Callers reach it through the ScoreStore
 * overrides, while the private helpers divide the reading of a board into smaller queries that
 * return RankedScore rows or a rank. One database object is owned here with a mutex beside it, and
 * the mutex makes a store impossible to copy or move.
 */
#pragma once
// The single-machine store: one SQLite file in WAL mode, every change durable before it is answered.
#include "app/server/service/ScoreStore.h"

#include <filesystem>
#include <memory>
#include <mutex>

namespace engine {
class SqliteDatabase;
}

namespace server {

class SqliteScoreStore final : public ScoreStore {
 public:
  // Throws StoreUnavailable when the file cannot be opened or its tables made.
  explicit SqliteScoreStore(const std::filesystem::path& file);
  // Has to be defined where engine::SqliteDatabase is a complete type, because database_ deletes
  // it; a destructor defaulted in this header would not compile against the forward declaration.
  ~SqliteScoreStore() override;

  void CreateAccount(const Account& account, const std::string& tokenHash) override;
  std::optional<Account> FindAccountByTokenHash(const std::string& tokenHash) override;
  std::optional<Account> FindAccount(const std::string& playerId) override;
  void SetAlias(const std::string& playerId, const std::string& alias) override;
  void SetPrivacy(const std::string& playerId, bool privacy) override;

  PostOutcome PostScore(const std::string& board, engine::LeaderboardOrder order, const std::string& playerId,
                        std::int64_t value, const std::string& resultId) override;
  BoardView View(const std::string& board, engine::LeaderboardOrder order, const std::optional<std::string>& playerId, bool around, int count) override;

  void SetResultStatus(const std::string& resultId, const ResultStatus& status) override;
  std::optional<ResultStatus> FindResultStatus(const std::string& resultId) override;

  void AddPendingRun(const std::string& resultId, const std::string& run, const std::string& server) override;
  void RemovePendingRun(const std::string& resultId) override;
  void MarkServerAlive(const std::string& server, std::chrono::seconds lease) override;
  std::vector<std::string> ClaimOrphanedRuns(const std::string& server) override;

  std::map<std::string, std::string> CloudGetAll(const std::string& playerId) override;
  void CloudPut(const std::string& playerId, const std::map<std::string, std::string>& values) override;
  void CloudDelete(const std::string& playerId, const std::string& key) override;

 private:
  void Execute(const char* sql);
  // Must leave by throwing or by ending the program: returning from a [[noreturn]] function is
  // undefined behaviour.
  [[noreturn]] void Fail(const char* what);
  std::optional<std::int64_t> RankOf(const std::string& board, const std::string& playerId);
  std::vector<RankedScore> Range(const std::string& board, std::int64_t offset, int count);
  std::vector<RankedScore> Top(const std::string& board, int count);
  std::vector<RankedScore> Around(const std::string& board, const std::string& playerId, int count);
  std::optional<RankedScore> PlayerScore(const std::string& board, const std::string& playerId);

  // Declared before database_, so it is destroyed after it.
  std::mutex mutex_;
  std::unique_ptr<engine::SqliteDatabase> database_;
};

}  // namespace server
