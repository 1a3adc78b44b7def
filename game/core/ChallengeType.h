#pragma once
// The kinds of challenge. The names are written in records and in analytics event names.
#include <cstdint>
#include <optional>
#include <string_view>

namespace game {

enum class ChallengeType : int32_t { RACE = 0, TIME_ATTACK = 1, TOP_SPEED = 2, DELIVERY = 3, TEST_DRIVE = 4 };

std::string_view ChallengeTypeName(ChallengeType type);
std::optional<ChallengeType> ChallengeTypeFromName(std::string_view name);

}  // namespace game
