#pragma once
// The leaderboards the server accepts and the rules a score must keep: one board per challenge record,
// ranked as the game ranks it (speeds highest first, times lowest first), with the values no real run
// can give refused, as the game refuses them itself.
#include "engine/services/Leaderboard.h"

#include <cstdint>
#include <filesystem>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <string_view>

namespace server {

struct BoardRules {
  engine::LeaderboardOrder order = engine::LeaderboardOrder::LowerIsBetter;
  bool isTime = true;  // hundredths of a second; otherwise whole km/h
};

class BoardCatalogue {
 public:
  // Times under 30 s are bugs or cheats for the game too.
  static constexpr std::int64_t kMinimumTimeHundredths = 3000;
  // No run lasts longer; also keeps every value exact in a double-scored sorted set.
  static constexpr std::int64_t kMaximumTimeHundredths = 100LL * 60 * 60 * 24;

  // Every challenge record under <assets>/records, and the fastest car's top speed. False when the
  // records cannot be read (the reason in *error).
  bool Load(const std::filesystem::path& assets, std::string* error);
  // For tests and tools.
  void Add(std::string board, BoardRules rules) { boards_.insert_or_assign(std::move(board), rules); }
  void SetTopSpeedLimit(std::int64_t kmh) { topSpeedLimit_ = kmh; }

  const BoardRules* Find(std::string_view board) const;
  void AddCar(std::string id) { cars_.insert(std::move(id)); }
  bool HasCar(std::string_view id) const { return cars_.find(id) != cars_.end(); }
  std::size_t Size() const { return boards_.size(); }
  std::int64_t TopSpeedLimit() const { return topSpeedLimit_; }

  // Empty when the value is one a run can give on that board, else why not.
  std::string Refusal(const BoardRules& rules, std::int64_t value) const;

 private:
  std::map<std::string, BoardRules, std::less<>> boards_;
  std::int64_t topSpeedLimit_ = 0;
  std::set<std::string, std::less<>> cars_;
};

}  // namespace server
