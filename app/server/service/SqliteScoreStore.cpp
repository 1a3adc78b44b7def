/*
 * Keeps accounts, scores, replay states and cloud saves in one SQLite file through a single
 * connection guarded by mutex_. A posted score goes first to results, which remembers its id, then
 * to bests if it beats the player's old value, and from there to boards if the player is not
 * private. So bests is the full record and boards the public part of it, from which ranks are
 * counted. Range and RankOf take no lock and rely on their callers for it. Methods with several
 * dependent writes wrap them in a Transaction, and a failed statement throws StoreUnavailable,
 * which rolls them back.
 */
#include "app/server/service/SqliteScoreStore.h"

#include "engine/storage/SqliteDatabase.h"

#include <fmt/format.h>

#include <algorithm>

namespace server {
namespace {

// Boards keep the order-adjusted value, so that every board ranks ascending: a speed board stores
// the negated speed. "reached" is a global sequence: equal values rank by who reached them first.
constexpr const char* kSchema[] = {
    "PRAGMA journal_mode=WAL",
    "PRAGMA synchronous=FULL",
    "CREATE TABLE IF NOT EXISTS accounts(player TEXT PRIMARY KEY, token_hash TEXT NOT NULL UNIQUE, "
    "alias TEXT NOT NULL, privacy INTEGER NOT NULL DEFAULT 0)",
    "CREATE TABLE IF NOT EXISTS bests(player TEXT NOT NULL, board TEXT NOT NULL, value INTEGER NOT NULL, "
    "ranked INTEGER NOT NULL, reached INTEGER NOT NULL, PRIMARY KEY(player, board))",
    "CREATE TABLE IF NOT EXISTS boards(board TEXT NOT NULL, player TEXT NOT NULL, ranked INTEGER NOT NULL, "
    "reached INTEGER NOT NULL, PRIMARY KEY(board, player))",
    "CREATE INDEX IF NOT EXISTS boards_rank ON boards(board, ranked, reached)",
    "CREATE TABLE IF NOT EXISTS results(result_id TEXT PRIMARY KEY, board TEXT NOT NULL, player TEXT NOT NULL)",
    "CREATE TABLE IF NOT EXISTS cloud(player TEXT NOT NULL, key TEXT NOT NULL, value TEXT NOT NULL, "
    "PRIMARY KEY(player, key))",
    "CREATE TABLE IF NOT EXISTS result_status(result_id TEXT PRIMARY KEY, player TEXT NOT NULL, status TEXT NOT NULL, "
    "reason TEXT NOT NULL)",
    "CREATE TABLE IF NOT EXISTS pending_runs(result_id TEXT PRIMARY KEY, run TEXT NOT NULL, server TEXT NOT NULL)",
    "CREATE TABLE IF NOT EXISTS servers(server TEXT PRIMARY KEY, alive_until REAL NOT NULL)",
    "CREATE TABLE IF NOT EXISTS sequence(id INTEGER PRIMARY KEY CHECK(id = 0), next INTEGER NOT NULL)",
    "INSERT OR IGNORE INTO sequence(id, next) VALUES(0, 1)",
};

// Wall-clock time, because leases are stored in the file and compared by other processes and after
// restarts, where a steady clock's readings would have no common start.
double SecondsNow() {
  return std::chrono::duration<double>(std::chrono::system_clock::now().time_since_epoch()).count();
}

// A smaller result is a better one: speeds 300 and 250 become -300 and -250, so 300 sorts first,
// while a time of 4512 stays 4512.
std::int64_t Ranked(engine::LeaderboardOrder order, std::int64_t value) {
  return order == engine::LeaderboardOrder::HigherIsBetter ? -value : value;
}

// Rolls back unless committed: a failed step leaves nothing half written.
class Transaction {
 public:
  // IMMEDIATE takes the write lock at the start, so what a method reads cannot be changed by
  // another process before it writes. If this throws, the destructor does not run, and no rollback
  // is tried for a transaction that never began.
  explicit Transaction(engine::SqliteDatabase& database) : database_(database) {
    if (!database_.Execute("BEGIN IMMEDIATE")) throw StoreUnavailable(database_.LastError());
  }
  ~Transaction() {
    // Usually runs while an exception from Fail is on its way out, so the result of the rollback
    // is ignored rather than thrown.
    if (!done_) database_.Execute("ROLLBACK");
  }
  void Commit() {
    if (!database_.Execute("COMMIT")) throw StoreUnavailable(database_.LastError());
    // Set only after COMMIT succeeds; a failed commit is still rolled back by the destructor.
    done_ = true;
  }

 private:
  engine::SqliteDatabase& database_;
  bool done_ = false;
};

}  // namespace

SqliteScoreStore::SqliteScoreStore(const std::filesystem::path& file) {
  std::string error;
  database_ = engine::SqliteDatabase::Open(file, &error, 5000);
  if (!database_) throw StoreUnavailable(fmt::format("cannot open {}: {}", file.string(), error));
  // Safe to repeat on a file that already has data: tables and the index are created only if
  // absent, and the sequence row is inserted only once, so numbering goes on where it stopped.
  for (const char* sql : kSchema) Execute(sql);
}

SqliteScoreStore::~SqliteScoreStore() = default;

void SqliteScoreStore::Execute(const char* sql) {
  if (!database_->Execute(sql)) Fail(sql);
}

// Call it straight after the failing statement and with the mutex held, since LastError belongs to
// the shared connection. The message is built before the stack unwinds, so a ROLLBACK cannot
// replace the error text.
void SqliteScoreStore::Fail(const char* what) {
  throw StoreUnavailable(fmt::format("{}: {}", what, database_->LastError()));
}

// A plain INSERT, so a player id or token hash already in use fails and throws instead of
// overwriting the existing account.
void SqliteScoreStore::CreateAccount(const Account& account, const std::string& tokenHash) {
  std::lock_guard lock(mutex_);
  auto insert = database_->Prepare("INSERT INTO accounts(player, token_hash, alias, privacy) VALUES(?, ?, ?, ?)");
  insert.Bind(1, account.playerId).Bind(2, tokenHash).Bind(3, account.alias).Bind(4, std::int64_t{account.privacy});
  if (!insert.Run()) Fail("create account");
}

std::optional<Account> SqliteScoreStore::FindAccountByTokenHash(const std::string& tokenHash) {
  std::lock_guard lock(mutex_);
  auto select = database_->Prepare("SELECT player, alias, privacy FROM accounts WHERE token_hash = ?");
  select.Bind(1, tokenHash);
  if (select.Step()) return Account{select.Text(0), select.Text(1), select.Int64(2) != 0};
  // Step returns false both when there is no row and on an error; Failed tells them apart, so that
  // a broken read is not taken for an unknown token. The other reads follow the same pattern.
  if (select.Failed()) Fail("find account");
  return std::nullopt;
}

std::optional<Account> SqliteScoreStore::FindAccount(const std::string& playerId) {
  std::lock_guard lock(mutex_);
  auto select = database_->Prepare("SELECT player, alias, privacy FROM accounts WHERE player = ?");
  select.Bind(1, playerId);
  if (select.Step()) return Account{select.Text(0), select.Text(1), select.Int64(2) != 0};
  if (select.Failed()) Fail("find account");
  return std::nullopt;
}

// Boards look the alias up when they are read, so a new name shows at once on each of them. An
// unknown player matches no row, which is not an error.
void SqliteScoreStore::SetAlias(const std::string& playerId, const std::string& alias) {
  std::lock_guard lock(mutex_);
  auto update = database_->Prepare("UPDATE accounts SET alias = ? WHERE player = ?");
  update.Bind(1, alias).Bind(2, playerId);
  if (!update.Run()) Fail("set alias");
}

void SqliteScoreStore::SetPrivacy(const std::string& playerId, bool privacy) {
  std::lock_guard lock(mutex_);
  // The flag and the board rows must change together: PostScore decides by the flag alone whether
  // to publish, and expects a private player to have no rows in boards.
  Transaction transaction(*database_);
  auto update = database_->Prepare("UPDATE accounts SET privacy = ? WHERE player = ?");
  update.Bind(1, std::int64_t{privacy}).Bind(2, playerId);
  if (!update.Run()) Fail("set privacy");
  // Going private deletes only the public rows; bests keeps the scores. Coming back copies them
  // with their old reached numbers, so the player regains their former place among equal values.
  // REPLACE makes switching off twice harmless.
  auto boards = privacy ? database_->Prepare("DELETE FROM boards WHERE player = ?")
                        : database_->Prepare("INSERT OR REPLACE INTO boards(board, player, ranked, reached) "
                                             "SELECT board, player, ranked, reached FROM bests WHERE player = ?");
  boards.Bind(1, playerId);
  if (!boards.Run()) Fail("move scores");
  transaction.Commit();
}

// All steps share one transaction, so if a later one fails, the result id is forgotten too and the
// client's retry counts as a new post rather than a duplicate.
PostOutcome SqliteScoreStore::PostScore(const std::string& board, engine::LeaderboardOrder order,
                                        const std::string& playerId, std::int64_t value,
                                        const std::string& resultId) {
  std::lock_guard lock(mutex_);
  Transaction transaction(*database_);
  auto best = [&]() -> std::optional<std::int64_t> {
    auto select = database_->Prepare("SELECT value FROM bests WHERE player = ? AND board = ?");
    select.Bind(1, playerId).Bind(2, board);
    if (select.Step()) return select.Int64(0);
    if (select.Failed()) Fail("read best");
    return std::nullopt;
  };

  auto seen = database_->Prepare("INSERT OR IGNORE INTO results(result_id, board, player) VALUES(?, ?, ?)");
  seen.Bind(1, resultId).Bind(2, board).Bind(3, playerId);
  if (!seen.Run()) Fail("record result");
  // changes() gives the row count of the connection's latest write, so it must be read before any
  // other write. Zero means that the insert was ignored because the result id was already there.
  auto changes = database_->Prepare("SELECT changes()");
  if (!changes.Step()) Fail("record result");
  if (changes.Int64(0) == 0) {
    // Reports the present best and rank, not those at the time of the first post. The posted value
    // stands in when the player has no best on this board.
    PostOutcome outcome{PostResult::Duplicate, best().value_or(value), RankOf(board, playerId).value_or(0)};
    transaction.Commit();
    return outcome;
  }

  const std::optional<std::int64_t> stored = best();
  const std::int64_t ranked = Ranked(order, value);
  // An equal value is not an improvement, so the earlier reached number and its place among ties
  // stay. With a best speed of 300, a post of 290 compares -300 <= -290 and is kept out.
  if (stored && Ranked(order, *stored) <= ranked) {
    PostOutcome outcome{PostResult::Kept, *stored, RankOf(board, playerId).value_or(0)};
    // Committed although no best changed, so that the result id stays recorded.
    transaction.Commit();
    return outcome;
  }
  // Takes a number and moves the counter on in one statement: with next at 7 it stores 8 and
  // returns 7. Only improvements use up a number.
  auto reached = database_->Prepare("UPDATE sequence SET next = next + 1 WHERE id = 0 RETURNING next - 1");
  if (!reached.Step()) Fail("sequence");
  const std::int64_t sequence = reached.Int64(0);
  reached.Step();  // finishes the statement

  auto write = database_->Prepare(
      "INSERT OR REPLACE INTO bests(player, board, value, ranked, reached) VALUES(?, ?, ?, ?, ?)");
  write.Bind(1, playerId).Bind(2, board).Bind(3, value).Bind(4, ranked).Bind(5, sequence);
  if (!write.Run()) Fail("write best");
  // The SELECT yields a row only for an existing account with privacy off. For a private player
  // nothing is published, RankOf finds no row and the rank comes out as 0, while bests already
  // holds the new value.
  auto publish = database_->Prepare(
      "INSERT OR REPLACE INTO boards(board, player, ranked, reached) "
      "SELECT ?, player, ?, ? FROM accounts WHERE player = ? AND privacy = 0");
  publish.Bind(1, board).Bind(2, ranked).Bind(3, sequence).Bind(4, playerId);
  if (!publish.Run()) Fail("publish best");
  PostOutcome outcome{PostResult::Improved, value, RankOf(board, playerId).value_or(0)};
  transaction.Commit();
  return outcome;
}

// The caller must hold the mutex. The value comes from bests because boards has only the adjusted
// one, which is negative for speeds.
std::vector<RankedScore> SqliteScoreStore::Range(const std::string& board, std::int64_t offset, int count) {
  auto select = database_->Prepare(
      "SELECT b.player, coalesce(a.alias, ''), s.value FROM boards b "
      "JOIN bests s ON s.player = b.player AND s.board = b.board "
      "LEFT JOIN accounts a ON a.player = b.player "
      "WHERE b.board = ? ORDER BY b.ranked, b.reached LIMIT ? OFFSET ?");
  select.Bind(1, board).Bind(2, std::int64_t{count}).Bind(3, offset);
  std::vector<RankedScore> scores;
  while (select.Step()) {
    // Ranks follow from the position, as rows arrive in board order: with offset 10 the first row
    // gets rank 11, the next 12.
    scores.push_back({select.Text(0), select.Text(1), select.Int64(2), offset + 1 + std::int64_t(scores.size())});
  }
  if (select.Failed()) Fail("read board");
  return scores;
}

// One more than the number of rows ahead. If two players share 4500 with reached 2 and 5, the
// second has one row ahead and gets rank 2. The comparison must match the ORDER BY in Range, or
// the two would give different ranks for one score. Empty when the player is not on the board. The
// caller must hold the mutex.
std::optional<std::int64_t> SqliteScoreStore::RankOf(const std::string& board, const std::string& playerId) {
  auto select = database_->Prepare(
      "SELECT (SELECT count(*) FROM boards o WHERE o.board = b.board AND "
      "(o.ranked < b.ranked OR (o.ranked = b.ranked AND o.reached < b.reached))) + 1 "
      "FROM boards b WHERE b.board = ? AND b.player = ?");
  select.Bind(1, board).Bind(2, playerId);
  if (select.Step()) return select.Int64(0);
  if (select.Failed()) Fail("read rank");
  return std::nullopt;
}

// The order is not needed, since boards already holds adjusted values that rank ascending. The
// helpers called here lock the mutex themselves.
BoardView SqliteScoreStore::View(const std::string& board, engine::LeaderboardOrder, const std::optional<std::string>& playerId,
                                 bool around, int count) {
  BoardView view;
  if (around && !playerId) return view;
  view.scores = around ? Around(board, *playerId, count) : Top(board, count);
  if (playerId) view.mine = PlayerScore(board, *playerId);
  return view;
}

std::vector<RankedScore> SqliteScoreStore::Top(const std::string& board, int count) {
  std::lock_guard lock(mutex_);
  return Range(board, 0, count);
}

std::vector<RankedScore> SqliteScoreStore::Around(const std::string& board, const std::string& playerId, int count) {
  std::lock_guard lock(mutex_);
  const std::optional<std::int64_t> rank = RankOf(board, playerId);
  if (!rank || count <= 0) return {};
  auto size = database_->Prepare("SELECT count(*) FROM boards WHERE board = ?");
  size.Bind(1, board);
  if (!size.Step()) Fail("board size");
  const std::int64_t total = size.Int64(0);
  // Never more than the board holds, which also keeps the upper bound of the clamp below from
  // going negative.
  const std::int64_t shown = std::min<std::int64_t>(count, total);
  // Puts the player near the middle, then shifts the window back inside the board. With 100 scores
  // and 5 shown, rank 10 gives offset 7, so ranks 8 to 12; rank 1 gives -2, clamped to 0; rank 100
  // gives 97, clamped to 95, so ranks 96 to 100.
  const std::int64_t first = std::clamp<std::int64_t>(*rank - 1 - shown / 2, 0, total - shown);
  return Range(board, first, static_cast<int>(shown));
}

// Reads bests rather than boards, so private players still see their own score, with rank 0.
std::optional<RankedScore> SqliteScoreStore::PlayerScore(const std::string& board, const std::string& playerId) {
  std::lock_guard lock(mutex_);
  auto select = database_->Prepare(
      "SELECT s.value, coalesce(a.alias, '') FROM bests s LEFT JOIN accounts a ON a.player = s.player "
      "WHERE s.player = ? AND s.board = ?");
  select.Bind(1, playerId).Bind(2, board);
  if (!select.Step()) {
    if (select.Failed()) Fail("read best");
    return std::nullopt;
  }
  RankedScore score{playerId, select.Text(1), select.Int64(0), 0};
  // There is at most one row per player and board, so this second step runs the statement to its
  // end before RankOf starts another.
  select.Step();
  score.rank = RankOf(board, playerId).value_or(0);
  return score;
}

// One row per result: each new status replaces the one before.
void SqliteScoreStore::SetResultStatus(const std::string& resultId, const ResultStatus& status) {
  std::lock_guard lock(mutex_);
  auto write = database_->Prepare("INSERT OR REPLACE INTO result_status(result_id, player, status, reason) VALUES(?, ?, ?, ?)");
  write.Bind(1, resultId).Bind(2, status.playerId).Bind(3, status.status).Bind(4, status.reason);
  if (!write.Run()) Fail("write result status");
}

std::optional<ResultStatus> SqliteScoreStore::FindResultStatus(const std::string& resultId) {
  std::lock_guard lock(mutex_);
  auto select = database_->Prepare("SELECT player, status, reason FROM result_status WHERE result_id = ?");
  select.Bind(1, resultId);
  if (select.Step()) return ResultStatus{select.Text(0), select.Text(1), select.Text(2)};
  if (select.Failed()) Fail("read result status");
  return std::nullopt;
}

// Adding the same result again replaces its run and hands it to the given server.
void SqliteScoreStore::AddPendingRun(const std::string& resultId, const std::string& run, const std::string& server) {
  std::lock_guard lock(mutex_);
  auto write = database_->Prepare("INSERT OR REPLACE INTO pending_runs(result_id, run, server) VALUES(?, ?, ?)");
  write.Bind(1, resultId).Bind(2, run).Bind(3, server);
  if (!write.Run()) Fail("keep pending run");
}

// Removing a run that is already gone does nothing.
void SqliteScoreStore::RemovePendingRun(const std::string& resultId) {
  std::lock_guard lock(mutex_);
  auto erase = database_->Prepare("DELETE FROM pending_runs WHERE result_id = ?");
  erase.Bind(1, resultId);
  if (!erase.Run()) Fail("drop pending run");
}

// Each call replaces the server's previous lease, counted from now, so it must be repeated before
// the lease ends or ClaimOrphanedRuns on another server takes its runs.
void SqliteScoreStore::MarkServerAlive(const std::string& server, std::chrono::seconds lease) {
  std::lock_guard lock(mutex_);
  auto write = database_->Prepare("INSERT OR REPLACE INTO servers(server, alive_until) VALUES(?, ?)");
  write.Bind(1, server).Bind(2, SecondsNow() + static_cast<double>(lease.count()));
  if (!write.Run()) Fail("mark server alive");
}

// Reading and taking over happen in one transaction, so two servers claiming at the same time
// cannot both get the same run.
std::vector<std::string> SqliteScoreStore::ClaimOrphanedRuns(const std::string& server) {
  std::lock_guard lock(mutex_);
  Transaction transaction(*database_);
  // One instant serves all three statements; with a fresh clock reading each, a lease ending in
  // between could have its runs claimed but not returned.
  const double now = SecondsNow();
  // A server with no row in servers counts as stopped, just like one whose lease has ended. The
  // caller's own runs are left out even if its lease has lapsed. The numbered parameters let both
  // statements below reuse this text and so pick the same runs.
  const char* orphans =
      "FROM pending_runs WHERE server != ?1 AND server NOT IN (SELECT server FROM servers WHERE alive_until > ?2)";
  auto select = database_->Prepare(fmt::format("SELECT run {}", orphans));
  select.Bind(1, server).Bind(2, now);
  std::vector<std::string> runs;
  while (select.Step()) runs.push_back(select.Text(0));
  if (select.Failed()) Fail("find orphaned runs");
  auto claim = database_->Prepare(fmt::format("UPDATE pending_runs SET server = ?3 WHERE result_id IN (SELECT result_id {})", orphans));
  claim.Bind(1, server).Bind(2, now).Bind(3, server);
  if (!claim.Run()) Fail("claim orphaned runs");
  // Dropping ended leases changes no later claim, because a missing row and an expired one are
  // treated alike.
  auto forget = database_->Prepare("DELETE FROM servers WHERE alive_until <= ?");
  forget.Bind(1, now);
  if (!forget.Run()) Fail("forget stopped servers");
  transaction.Commit();
  return runs;
}

// A player with nothing saved gets an empty map.
std::map<std::string, std::string> SqliteScoreStore::CloudGetAll(const std::string& playerId) {
  std::lock_guard lock(mutex_);
  auto select = database_->Prepare("SELECT key, value FROM cloud WHERE player = ?");
  select.Bind(1, playerId);
  std::map<std::string, std::string> values;
  while (select.Step()) values.emplace(select.Text(0), select.Text(1));
  if (select.Failed()) Fail("read cloud");
  return values;
}

// Keys that are not in values keep what they had; an empty map changes nothing.
void SqliteScoreStore::CloudPut(const std::string& playerId, const std::map<std::string, std::string>& values) {
  std::lock_guard lock(mutex_);
  Transaction transaction(*database_);
  for (const auto& [key, value] : values) {
    auto write = database_->Prepare("INSERT OR REPLACE INTO cloud(player, key, value) VALUES(?, ?, ?)");
    write.Bind(1, playerId).Bind(2, key).Bind(3, value);
    // Throwing here undoes the values already written in this call.
    if (!write.Run()) Fail("write cloud");
  }
  transaction.Commit();
}

// Deleting a key that does not exist is not an error.
void SqliteScoreStore::CloudDelete(const std::string& playerId, const std::string& key) {
  std::lock_guard lock(mutex_);
  auto erase = database_->Prepare("DELETE FROM cloud WHERE player = ? AND key = ?");
  erase.Bind(1, playerId).Bind(2, key);
  if (!erase.Run()) Fail("delete cloud");
}

}  // namespace server
