/*
 * Converts challenge types to names and back through one table, so a name written from a listed
 * type reads back as the same type.
 */
#include "game/core/ChallengeType.h"

#include <array>
#include <utility>

namespace game {
namespace {
constexpr std::array<std::pair<ChallengeType, std::string_view>, 5> kNames{{
    {ChallengeType::RACE, "RACE"},
    {ChallengeType::TIME_ATTACK, "TIME_ATTACK"},
    {ChallengeType::TOP_SPEED, "TOP_SPEED"},
    {ChallengeType::DELIVERY, "DELIVERY"},
    {ChallengeType::TEST_DRIVE, "TEST_DRIVE"},
}};
}  // namespace

std::string_view ChallengeTypeName(ChallengeType type) {
  for (const auto& [value, name] : kNames) {
    if (value == type) return name;
  }
  return "UNKNOWN";
}

// The match is exact: "RACE" gives a type, "race" gives nullopt.
std::optional<ChallengeType> ChallengeTypeFromName(std::string_view name) {
  for (const auto& [value, known] : kNames) {
    if (known == name) return value;
  }
  return std::nullopt;
}

}  // namespace game
