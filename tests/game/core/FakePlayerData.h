#pragma once
// Player data for record tests: values set by the test, registered as the live player data while
// it exists.
#include "game/core/PlayerDataAccess.h"

#include <map>
#include <string>

namespace game {

class FakePlayerData : public PlayerDataAccess {
 public:
  FakePlayerData() { PlayerDataAccess::SetCurrent(this); }
  ~FakePlayerData() override { PlayerDataAccess::SetCurrent(nullptr); }

  int32_t GetInt(const std::string& key, int32_t defaultValue) override {
    reads.push_back(key);
    auto found = ints.find(key);
    return found == ints.end() ? defaultValue : found->second;
  }
  std::string GetString(const std::string& key, const std::string& defaultValue) override {
    auto found = strings.find(key);
    return found == strings.end() ? defaultValue : found->second;
  }
  const std::map<std::string, float>& ChallengeScores() const override { return scores; }

  std::map<std::string, int32_t> ints;
  std::map<std::string, std::string> strings;
  std::map<std::string, float> scores;
  std::vector<std::string> reads;
};

}  // namespace game
