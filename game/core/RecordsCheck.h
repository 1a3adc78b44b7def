#pragma once
// Consistency of the authored records beyond what loading them checks: references that must agree
// in both directions, values each challenge type needs to be playable, stored-settings keys that
// must not collide, localisation keys, and (when the caller knows them) track models with their
// interface counts, built-in ghosts and templates.
#include "engine/localization/Localization.h"
#include "game/core/RecordProblem.h"
#include "game/core/RecordStore.h"

#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

namespace game {

struct RecordsCheckContext {
  // Every key a record names must have a text in every language of this table.
  const engine::Localization* localization = nullptr;
  // Track model record name -> its interface count (nullopt: the count is not known).
  std::optional<std::map<std::string, std::optional<int>>> tracks;
  // Built-in ghost names; every TIME_ATTACK needs one named after it.
  std::optional<std::set<std::string>> ghosts;
  // Template names; every template a car names must be among them.
  std::optional<std::set<std::string>> templates;
};

std::vector<RecordProblem> CheckRecords(const RecordStore& store, const RecordsCheckContext& context);

}  // namespace game
