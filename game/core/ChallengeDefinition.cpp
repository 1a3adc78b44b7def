/*
 * Turns a challenge record into the texts and numbers shown for it. The challenge type selects the
 * format: times go through TimeString, speeds get a KMH suffix, and a race has a fixed localised
 * word instead of a score. Best scores come from the live player data under the record name, while
 * targets come from the record itself. The track variant is derived from a marker inside the track
 * manager's name, through one table that serves both the number and the text.
 */
#include "game/core/ChallengeDefinition.h"

#include "engine/localization/Localization.h"
#include "engine/log/Log.h"
#include "game/core/PlayerDataAccess.h"
#include "engine/text/NumberFormat.h"
#include "game/core/TimeString.h"

#include <array>

namespace game {
namespace {

struct Variant {
  const char* marker;
  int32_t index;
  const char* text;
};

// Tested in this order: "ManagerCRev" before "ManagerC", which it contains.
constexpr std::array<Variant, 6> kVariants{{
    {"ManagerCRev", 2, "C (rev)"},
    {"ManagerA", 0, "A"},
    {"ManagerB", 1, "B"},
    {"ManagerC", 2, "C"},
    {"ManagerD", 3, "D"},
    {"TestDrive", 4, "Test Drive"},
}};

// The marker may stand anywhere in the name, and case counts. The pointer stays valid because the
// table has static storage.
const Variant* FindVariant(const std::string& trackManager) {
  for (const Variant& variant : kVariants) {
    if (trackManager.find(variant.marker) != std::string::npos) return &variant;
  }
  return nullptr;
}

std::string SpeedText(float kmh, const char* format) { return engine::FormatNumber(kmh, format) + " KMH"; }

}  // namespace

float ChallengeDefinition::HighScore() const {
  PlayerDataAccess* playerData = PlayerDataAccess::Current();
  if (playerData != nullptr) {
    const auto& scores = playerData->ChallengeScores();
    // A missing store and a missing entry both fall through to the error.
    if (auto found = scores.find(name); found != scores.end()) return found->second;
  }
  engine::Log::Error("Challenge {} has no best score", name);
  return 0;
}

std::string ChallengeDefinition::FormattedHighScore() const {
  switch (type) {
    // A race never calls HighScore, so it logs no error when no score exists.
    case ChallengeType::RACE: return engine::Localize("WIN");
    case ChallengeType::TIME_ATTACK:
    case ChallengeType::DELIVERY: return TimeString(HighScore());
    case ChallengeType::TOP_SPEED: return SpeedText(HighScore(), "0.0");
    case ChallengeType::TEST_DRIVE: break;
  }
  return "NONE";
}

std::string ChallengeDefinition::FormattedTargetScore() const {
  switch (type) {
    case ChallengeType::RACE: return engine::Localize("WIN");
    case ChallengeType::TIME_ATTACK:
    case ChallengeType::DELIVERY: return TimeString(targetScore);
    case ChallengeType::TOP_SPEED: return SpeedText(targetScore, "0");
    case ChallengeType::TEST_DRIVE: break;
  }
  return "NONE";
}

std::string ChallengeDefinition::DescriptionKey() const {
  switch (type) {
    case ChallengeType::RACE: return "ChallengeDescription.Race";
    case ChallengeType::TIME_ATTACK: return "ChallengeDescription.TimeTrial";
    case ChallengeType::TOP_SPEED: return "ChallengeDescription.TopSpeed";
    case ChallengeType::DELIVERY: return "ChallengeDescription.Delivery";
    case ChallengeType::TEST_DRIVE: break;
  }
  return "ChallengeDescription.TestDrive";
}

// Both C variants give 2, so only the text tells "ManagerCRev" from "ManagerC"; a name without a
// marker gives -1.
int32_t ChallengeDefinition::trackVariant() const {
  const Variant* variant = FindVariant(trackManager);
  return variant ? variant->index : -1;
}

std::string ChallengeDefinition::trackVariantString() const {
  const Variant* variant = FindVariant(trackManager);
  return variant ? variant->text : "";
}

}  // namespace game
