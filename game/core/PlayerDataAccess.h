#pragma once
// What the authored records and the text table read from the player's data: cloud-backed reads and
// the best scores by challenge record name. The player data store implements it and makes itself the
// current access when it becomes the live store; tests put their own in place.
#include <cstdint>
#include <map>
#include <string>

namespace game {

class PlayerDataAccess {
 public:
  virtual ~PlayerDataAccess() = default;
  virtual int32_t GetInt(const std::string& key, int32_t defaultValue) = 0;
  virtual std::string GetString(const std::string& key, const std::string& defaultValue) = 0;
  virtual const std::map<std::string, float>& ChallengeScores() const = 0;

  // The live player data, or none (before it exists, and in tools).
  static PlayerDataAccess* Current();
  static void SetCurrent(PlayerDataAccess* access);
};

}  // namespace game
