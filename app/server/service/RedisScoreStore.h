#pragma once
// The store that several server processes share: one Redis server with its append-only file on.
// Boards are sorted sets of the order-adjusted value (a speed board keeps the negated speed), so every
// board ranks ascending; members are "<sequence>:<player>", so equal values rank by who reached them
// first. Each change is one Lua script, atomic against every other process; concurrent score posts
// share one (RedisScorePosts).
#include "app/server/service/RedisConnection.h"
#include "app/server/service/RedisScorePosts.h"
#include "app/server/service/ScoreStore.h"

namespace server {

class RedisScoreStore final : public ScoreStore {
 public:
  // `prefix` starts every key, so that tests can share one Redis.
  RedisScoreStore(const std::string& host, int port, std::string prefix = "corsavia:");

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
  std::string Key(std::string_view kind, std::string_view name) const;

  RedisPool pool_;
  std::string prefix_;
  RedisScorePosts posts_{pool_, prefix_};
};

}  // namespace server
