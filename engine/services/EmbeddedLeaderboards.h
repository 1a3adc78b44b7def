#pragma once
// The leaderboards kept on this machine in SQLite (services.db): one best score per player and board,
// by the board's order, with rivals seeded when a board is registered. Answers at once; the game
// services put the answers on the main thread the way a network service would.
#include "engine/services/Leaderboard.h"
#include "engine/services/RivalSeeds.h"
#include "engine/storage/SqliteDatabase.h"

#include <filesystem>
#include <map>
#include <memory>
#include <mutex>
#include <set>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace engine {

class EmbeddedLeaderboards {
 public:
  EmbeddedLeaderboards(const std::filesystem::path& databaseFile, RivalSeeds seeds);
  ~EmbeddedLeaderboards();

  // False (with the reason in UnavailableReason) when the database could not be opened.
  bool IsAvailable() const { return database_ != nullptr; }
  const std::string& UnavailableReason() const { return unavailableReason_; }

  // Declares a board and its order. The seeded rivals it does not have yet are added, in one
  // transaction, when the board is first reported to or read in this run: a first start registers 84
  // boards of ten rivals each, which the garage does not need. Registering again changes the order and
  // keeps the scores.
  void Register(std::string_view leaderboardId, LeaderboardOrder order);
  void Register(const std::vector<std::pair<std::string, LeaderboardOrder>>& boards);
  bool IsRegistered(std::string_view leaderboardId) const;

  // Keeps the score when it is the player's first on this board or better than the stored one.
  // Returns an error text, empty on success.
  std::string Report(std::string_view leaderboardId, std::string_view playerId, std::string_view alias,
                     std::int64_t value);

  // The first `count` scores of the board.
  LeaderboardResult Top(std::string_view leaderboardId, int count, std::string_view localPlayerId) const;
  // `count` consecutive scores with the local player's as near the middle as the board allows (at the
  // top of a board the block starts at rank 1, at the bottom it ends with the last rank). Empty when
  // the player has no score on the board.
  LeaderboardResult AroundPlayer(std::string_view leaderboardId, int count, std::string_view localPlayerId) const;

 private:
  struct Row {
    std::string player;
    std::string alias;
    std::int64_t value;
  };
  // The board's scores from the best down; nothing and an error when the board is unknown.
  std::optional<std::vector<Row>> Ranked(std::string_view leaderboardId, std::string* error) const;
  void EnsureSeeded(std::string_view leaderboardId, LeaderboardOrder order) const;
  void Seed(std::string_view leaderboardId, LeaderboardOrder order) const;
  // The rivals of a board not yet seeded, inside the caller's transaction (with the table of a new
  // file); false when the table could not be made. Seeded records it once that transaction commits.
  bool SeedInTransaction(std::string_view leaderboardId, LeaderboardOrder order) const;
  void Seeded(std::string_view leaderboardId) const;
  // The player's score when it beats the stored one (the alias always); an error text, or empty.
  std::string WriteScore(std::string_view leaderboardId, LeaderboardOrder order, std::string_view playerId,
                         std::string_view alias, std::int64_t value) const;
  static LeaderboardScore ToScore(const Row& row, int rank, std::string_view localPlayerId);
  static void FillLocalUserScore(const std::vector<Row>& rows, std::string_view localPlayerId,
                                 LeaderboardResult& result);

  mutable std::mutex mutex_;
  std::unique_ptr<SqliteDatabase> database_;
  // Prepared on the first seeding; goes before the database.
  mutable ReusedStatement seedInsert_{"INSERT OR IGNORE INTO scores(board, player, alias, value, reported) VALUES(?, ?, ?, ?, 0)"};
  std::string unavailableReason_;
  RivalSeeds seeds_;
  std::map<std::string, LeaderboardOrder, std::less<>> boards_;
  mutable std::set<std::string, std::less<>> seeded_;  // boards whose rivals this run has made sure of
  mutable bool tableMissing_ = false;                   // a new file: the table comes with the first rivals
};

}  // namespace engine
