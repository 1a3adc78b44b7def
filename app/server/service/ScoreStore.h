#pragma once
// Where the game server keeps its accounts, leaderboards and cloud saves. Two implementations share
// this interface: SQLite for one machine (the default, no set-up) and Redis for several server
// processes or machines. Every operation is atomic on its own; a store that cannot be reached throws
// StoreUnavailable, which the server answers with 503 so that clients keep their queued scores.
#include "engine/services/Leaderboard.h"

#include <chrono>
#include <cstdint>
#include <map>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

namespace server {

struct StoreUnavailable : std::runtime_error {
  using std::runtime_error::runtime_error;
};

struct Account {
  std::string playerId;
  std::string alias;
  // On: the player's scores are kept but shown on no board.
  bool privacy = false;
};

struct RankedScore {
  std::string playerId;
  std::string alias;
  std::int64_t value = 0;
  std::int64_t rank = 0;  // 1 for the best score of the board
};

enum class PostResult {
  Improved,   // the player's best on the board is now this value
  Kept,       // an equal or better best stays
  Duplicate,  // this result id was posted before; nothing changed
};

struct PostOutcome {
  PostResult result = PostResult::Kept;
  std::int64_t best = 0;  // the player's best on the board after the post
  std::int64_t rank = 0;  // its place on the board; 0 while privacy keeps it off
};

struct BoardView {
  std::vector<RankedScore> scores;
  std::optional<RankedScore> mine;
};

// What became of a result whose run the server replays: "verifying", "ranked", "held" (not ranked,
// not the player's fault: no run, another build, a replay that failed) or "refused" (the replay gives
// another value).
struct ResultStatus {
  std::string playerId;
  std::string status;
  std::string reason;
};

class ScoreStore {
 public:
  virtual ~ScoreStore() = default;

  // A new account, found later by the hash of its token (the token itself is never stored).
  virtual void CreateAccount(const Account& account, const std::string& tokenHash) = 0;
  virtual std::optional<Account> FindAccountByTokenHash(const std::string& tokenHash) = 0;
  virtual std::optional<Account> FindAccount(const std::string& playerId) = 0;
  virtual void SetAlias(const std::string& playerId, const std::string& alias) = 0;
  // Switching privacy on takes the player's scores off every board; off puts their bests back.
  virtual void SetPrivacy(const std::string& playerId, bool privacy) = 0;

  // Keeps the value when it is the player's first on the board or better than their best. The result
  // id makes a repeated post (a client retrying after a lost answer) change nothing.
  virtual PostOutcome PostScore(const std::string& board, engine::LeaderboardOrder order,
                                const std::string& playerId, std::int64_t value, const std::string& resultId) = 0;
  // The board's first `count` scores, or with `around` `count` consecutive scores with the player's as
  // near the middle as the board allows (none when the player has no score on it); equal values rank
  // by who reached them first. With a player, also their own score and rank (rank 0 while privacy
  // keeps it off the board).
  virtual BoardView View(const std::string& board, engine::LeaderboardOrder order, const std::optional<std::string>& playerId, bool around,
                         int count) = 0;

  virtual void SetResultStatus(const std::string& resultId, const ResultStatus& status) = 0;
  virtual std::optional<ResultStatus> FindResultStatus(const std::string& resultId) = 0;

  // Runs waiting for their replay, kept until their verdict so that a server that stops or dies does
  // not leave them "verifying" for ever. Each is held by the server that queued it; the runs of a
  // server that has not said it is alive for its lease go to the next server that claims them.
  virtual void AddPendingRun(const std::string& resultId, const std::string& run, const std::string& server) = 0;
  virtual void RemovePendingRun(const std::string& resultId) = 0;
  virtual void MarkServerAlive(const std::string& server, std::chrono::seconds lease) = 0;
  // The runs (as added) of servers whose lease has run out, now held by `server`.
  virtual std::vector<std::string> ClaimOrphanedRuns(const std::string& server) = 0;

  virtual std::map<std::string, std::string> CloudGetAll(const std::string& playerId) = 0;
  // Writes every value in one step: another reader sees all of them or none.
  virtual void CloudPut(const std::string& playerId, const std::map<std::string, std::string>& values) = 0;
  virtual void CloudDelete(const std::string& playerId, const std::string& key) = 0;
};

}  // namespace server
