/*
 * Turns the game's challenge and car records into the server's list of boards, car IDs and top
 * speed, then judges posted values against them. Load fills the tables first; a caller then takes
 * a board's rules from Find and hands them to Refusal.
 */
#include "app/server/service/BoardCatalogue.h"

#include "engine/vehicle/VehicleTuning.h"
#include "game/core/RecordStore.h"

#include <fmt/format.h>

#include <cmath>

namespace server {

bool BoardCatalogue::Load(const std::filesystem::path& assets, std::string* error) {
  game::RecordStore records;
  records.Load(assets / "records");
  for (const game::ChallengeDefinition* challenge : records.Challenges()) {
    // Ranked as the game registers its boards.
    Add(challenge->name, {challenge->higherScoreIsBetter ? engine::LeaderboardOrder::HigherIsBetter
                                                         : engine::LeaderboardOrder::LowerIsBetter,
                          challenge->type != game::ChallengeType::TOP_SPEED});
  }
  // Becomes the speed limit after a tenth is added and the result rounded up: 305 km/h gives
  // 335.5, so 336.
  float fastest = 0.0f;
  for (const game::CarDefinition* car : records.Cars()) {
    fastest = std::max(fastest, engine::VehicleTuning::DesignTopSpeed(car->performance));
    AddCar(car->ID);
  }
  // A car's design top speed is on the flat; the coast road's descents give a little more.
  topSpeedLimit_ = static_cast<std::int64_t>(std::ceil(fastest * 1.1f));
  if (boards_.empty()) {
    *error = fmt::format("no challenge records under {}", (assets / "records").string());
    return false;
  }
  return true;
}

// Null for an unknown board. Otherwise the pointer leads into the map and stays valid while other
// boards are added.
const BoardRules* BoardCatalogue::Find(std::string_view board) const {
  auto found = boards_.find(board);
  return found == boards_.end() ? nullptr : &found->second;
}

// Both time bounds are themselves accepted: 3000 passes, 2999 does not.
std::string BoardCatalogue::Refusal(const BoardRules& rules, std::int64_t value) const {
  if (rules.isTime) {
    if (value < kMinimumTimeHundredths) return "a time under 30 s is not a real run";
    if (value > kMaximumTimeHundredths) return "a time over a day is not a real run";
    return {};
  }
  if (value < 0) return "a negative speed is not a real run";
  if (value > topSpeedLimit_) return fmt::format("faster than the fastest car can go ({} km/h)", topSpeedLimit_);
  return {};
}

}  // namespace server
