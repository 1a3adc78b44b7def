/*
 * Keeps scores in one SQLite table and answers ranked reads from it. Register only notes a board's
 * order in memory; the first report or read of that board writes its rivals through
 * SeedInTransaction, and seeded_ then remembers that this is done. Report puts those rivals and
 * the player's score in one transaction, while Top and AroundPlayer share Ranked, which loads the
 * whole board in order so that a rank is an index plus one. The public calls lock mutex_ around
 * boards_ and the database, and the private non-static methods expect it held, as the mutex is not
 * recursive.
 */
#include "engine/services/EmbeddedLeaderboards.h"

#include "engine/log/Log.h"
#include "engine/storage/SqliteDatabase.h"

#include <algorithm>

namespace engine {
namespace {

// Keeps a rival's key in the player column apart from a player's id: the rival with alias Ace is
// stored as rival:Ace.
constexpr std::string_view kRivalPrefix = "rival:";
// Caps the rows one read hands out, whatever count it asks for; ranks are still worked out over
// the whole board.
constexpr int kMaxRows = 100;
// "reported" orders equal scores: whoever reached the value first ranks higher.
constexpr const char* kCreateTable =
    "CREATE TABLE IF NOT EXISTS scores(board TEXT NOT NULL, player TEXT NOT NULL, alias TEXT NOT NULL, "
    "value INTEGER NOT NULL, reported INTEGER NOT NULL, PRIMARY KEY(board, player))";

}  // namespace

EmbeddedLeaderboards::EmbeddedLeaderboards(const std::filesystem::path& databaseFile, RivalSeeds seeds)
    : seeds_(std::move(seeds)) {
  database_ = SqliteDatabase::Open(databaseFile, &unavailableReason_);
  std::optional<bool> hasTable;
  // HasTable's answer has three states and the condition tests only whether there is one: a
  // missing table passes, a failed lookup closes the database. The error text is taken before the
  // reset, which destroys the object that holds it.
  if (database_ && !(database_->Execute("PRAGMA synchronous=FULL") && (hasTable = database_->HasTable("scores")))) {
    unavailableReason_ = database_->LastError();
    database_.reset();
  }
  // True only for a definite no; without a database hasTable is unset and the flag stays false.
  tableMissing_ = hasTable == false;
  if (!database_) Log::Error("Cannot open the leaderboards {}: {}", databaseFile.string(), unavailableReason_);
}

EmbeddedLeaderboards::~EmbeddedLeaderboards() = default;

void EmbeddedLeaderboards::Register(std::string_view leaderboardId, LeaderboardOrder order) {
  std::lock_guard lock(mutex_);
  boards_.insert_or_assign(std::string(leaderboardId), order);
  // Seeded again at its next use: the rivals of another order may be others.
  if (auto seeded = seeded_.find(leaderboardId); seeded != seeded_.end()) seeded_.erase(seeded);
}

// Must not hold mutex_ here, because the overload called for each board locks it.
void EmbeddedLeaderboards::Register(const std::vector<std::pair<std::string, LeaderboardOrder>>& boards) {
  for (const auto& [id, order] : boards) Register(id, order);
}

void EmbeddedLeaderboards::EnsureSeeded(std::string_view leaderboardId, LeaderboardOrder order) const {
  if (!database_ || seeded_.contains(leaderboardId)) return;
  // One transaction for the board's rivals; on a later start they are all there and nothing is written.
  const bool batched = database_->Begin();
  // When Begin failed, batched is false and the rows are still written, just without a transaction
  // to commit or roll back.
  if (!SeedInTransaction(leaderboardId, order)) {
    if (batched) database_->Rollback();
    return;  // tried again at the next use
  }
  if (batched && !database_->Commit()) {
    Log::Error("Cannot seed leaderboard {}: {}", leaderboardId, database_->LastError());
    database_->Rollback();
    return;  // tried again at the next use
  }
  Seeded(leaderboardId);
}

bool EmbeddedLeaderboards::SeedInTransaction(std::string_view leaderboardId, LeaderboardOrder order) const {
  // Report comes through here with every score, so a board already seeded counts as success.
  if (seeded_.contains(leaderboardId)) return true;
  // A new file's table comes with the first board's rivals.
  if (tableMissing_ && !database_->Execute(kCreateTable)) {
    Log::Error("Cannot make the leaderboards' table: {}", database_->LastError());
    return false;
  }
  Seed(leaderboardId, order);
  return true;
}

// Call only once the writes have gone through. A rollback takes a new table and its rivals away
// again, and both fields must then still ask for them.
void EmbeddedLeaderboards::Seeded(std::string_view leaderboardId) const {
  tableMissing_ = false;
  seeded_.emplace(leaderboardId);
}

void EmbeddedLeaderboards::Seed(std::string_view leaderboardId, LeaderboardOrder order) const {
  // One statement for every row: a first start seeds some 840 of them.
  const ReusedStatement::Use use = seedInsert_.Take(*database_);
  SqliteStatement& insert = *use;
  // The insert skips a row whose board and player already exist, so seeding again leaves stored
  // values alone. Rivals carry reported 0 and players' scores start at 1, so a rival ranks ahead
  // of a player with an equal value.
  for (const auto& [alias, value] : seeds_.ScoresFor(leaderboardId, order)) {
    insert.Reset();
    insert.Bind(1, leaderboardId).Bind(2, std::string(kRivalPrefix) + alias).Bind(3, alias).Bind(4, value);
    if (!insert.Run()) Log::Error("Cannot seed leaderboard {}: {}", leaderboardId, database_->LastError());
  }
}

bool EmbeddedLeaderboards::IsRegistered(std::string_view leaderboardId) const {
  std::lock_guard lock(mutex_);
  return boards_.find(leaderboardId) != boards_.end();
}

std::string EmbeddedLeaderboards::Report(std::string_view leaderboardId, std::string_view playerId,
                                         std::string_view alias, std::int64_t value) {
  std::lock_guard lock(mutex_);
  auto board = boards_.find(leaderboardId);
  if (board == boards_.end()) return fmt::format("No leaderboard with global ID {}", leaderboardId);
  // Checked before anything below dereferences database_; an unknown board has already been
  // answered with its own error.
  if (!database_) return "The leaderboards are unavailable: " + unavailableReason_;
  // The board's rivals (at its first use) and the score in one transaction: one wait on the disk.
  const bool seeding = !seeded_.contains(leaderboardId);
  const bool batched = database_->Begin();
  std::string problem = SeedInTransaction(leaderboardId, board->second)
                            ? WriteScore(leaderboardId, board->second, playerId, alias, value)
                            : database_->LastError();
  if (batched) {
    if (problem.empty() && !database_->Commit()) problem = database_->LastError();
    if (!problem.empty()) database_->Rollback();
  }
  // Recorded after the commit and only on success, so that a failed report leaves the board to be
  // seeded at its next use.
  if (problem.empty() && seeding) Seeded(leaderboardId);
  return problem;
}

std::string EmbeddedLeaderboards::WriteScore(std::string_view leaderboardId, LeaderboardOrder order,
                                             std::string_view playerId, std::string_view alias,
                                             std::int64_t value) const {
  SqliteStatement select = database_->Prepare("SELECT value FROM scores WHERE board = ? AND player = ?");
  select.Bind(1, leaderboardId).Bind(2, playerId);
  std::optional<std::int64_t> stored;
  if (select.Step()) stored = select.Int64(0);
  // Step also returns false when the player has no row yet, so only Failed tells an error from a
  // first score.
  if (select.Failed()) return database_->LastError();

  const bool lowerIsBetter = order == LeaderboardOrder::LowerIsBetter;
  // The comparison is strict, so an equal score keeps the old row and its place among ties. With
  // LowerIsBetter and 61200 stored, 60900 replaces it, while 61200 or 61500 only updates the
  // alias.
  const bool better = !stored || (lowerIsBetter ? value < *stored : value > *stored);
  // The new reported number is one above the highest on all boards: a counter that gives the order
  // of arrival, not a time.
  SqliteStatement write = better ? database_->Prepare(
                                       "INSERT OR REPLACE INTO scores(board, player, alias, value, reported) "
                                       "VALUES(?, ?, ?, ?, (SELECT coalesce(max(reported), 0) + 1 FROM scores))")
                                 : database_->Prepare("UPDATE scores SET alias = ? WHERE board = ? AND player = ?");
  // The two statements take their parameters in different orders, so the bindings must follow the
  // one chosen.
  if (better) {
    write.Bind(1, leaderboardId).Bind(2, playerId).Bind(3, alias).Bind(4, value);
  } else {
    write.Bind(1, alias).Bind(2, leaderboardId).Bind(3, playerId);
  }
  if (!write.Run()) return database_->LastError();
  return {};
}

// Fills error whenever it returns nothing; a registered board without scores gives an empty list
// instead. The caller holds mutex_.
std::optional<std::vector<EmbeddedLeaderboards::Row>> EmbeddedLeaderboards::Ranked(std::string_view leaderboardId,
                                                                                   std::string* error) const {
  auto board = boards_.find(leaderboardId);
  if (board == boards_.end()) {
    *error = fmt::format("No leaderboard with global ID {}", leaderboardId);
    return std::nullopt;
  }
  if (!database_) {
    *error = "The leaderboards are unavailable: " + unavailableReason_;
    return std::nullopt;
  }
  EnsureSeeded(leaderboardId, board->second);
  SqliteStatement select = database_->Prepare(
      board->second == LeaderboardOrder::LowerIsBetter
          ? "SELECT player, alias, value FROM scores WHERE board = ? ORDER BY value ASC, reported ASC, player ASC"
          : "SELECT player, alias, value FROM scores WHERE board = ? ORDER BY value DESC, reported ASC, player ASC");
  select.Bind(1, leaderboardId);
  std::vector<Row> rows;
  while (select.Step()) rows.push_back({select.Text(0), select.Text(1), select.Int64(2)});
  // The loop ends in the same way on the last row and on an error; a list cut short would give
  // wrong ranks, so it is dropped.
  if (select.Failed()) {
    *error = database_->LastError();
    return std::nullopt;
  }
  return rows;
}

LeaderboardScore EmbeddedLeaderboards::ToScore(const Row& row, int rank, std::string_view localPlayerId) {
  return {row.value, rank, row.alias, row.player == localPlayerId};
}

// Searches the whole board, so Top can report a player at rank 250 while showing ten rows. The
// table's primary key allows one row per player and board; without a match localUserScore stays
// unset.
void EmbeddedLeaderboards::FillLocalUserScore(const std::vector<Row>& rows, std::string_view localPlayerId,
                                              LeaderboardResult& result) {
  for (std::size_t i = 0; i < rows.size(); ++i) {
    if (rows[i].player == localPlayerId) result.localUserScore = ToScore(rows[i], static_cast<int>(i) + 1, localPlayerId);
  }
}

LeaderboardResult EmbeddedLeaderboards::Top(std::string_view leaderboardId, int count,
                                            std::string_view localPlayerId) const {
  std::lock_guard lock(mutex_);
  LeaderboardResult result;
  std::optional<std::vector<Row>> rows = Ranked(leaderboardId, &result.error);
  if (!rows) return result;
  result.success = true;
  // A negative count gives no rows and 500 gives at most 100, fewer when the board is shorter.
  const int shown = std::min<int>(std::clamp(count, 0, kMaxRows), static_cast<int>(rows->size()));
  for (int i = 0; i < shown; ++i) result.scores.push_back(ToScore((*rows)[i], i + 1, localPlayerId));
  FillLocalUserScore(*rows, localPlayerId, result);
  return result;
}

LeaderboardResult EmbeddedLeaderboards::AroundPlayer(std::string_view leaderboardId, int count,
                                                     std::string_view localPlayerId) const {
  std::lock_guard lock(mutex_);
  LeaderboardResult result;
  std::optional<std::vector<Row>> rows = Ranked(leaderboardId, &result.error);
  if (!rows) return result;
  result.success = true;
  FillLocalUserScore(*rows, localPlayerId, result);
  // A player without a score is no error: success stays true and scores stays empty.
  if (!result.localUserScore) return result;

  const int total = static_cast<int>(rows->size());
  const int shown = std::min(std::clamp(count, 0, kMaxRows), total);
  const int player = result.localUserScore->rank - 1;
  // The player sits at index shown / 2 of the block: the middle, or just below it for an even count.
  const int first = std::clamp(player - shown / 2, 0, total - shown);
  for (int i = first; i < first + shown; ++i) result.scores.push_back(ToScore((*rows)[i], i + 1, localPlayerId));
  return result;
}

}  // namespace engine
