#include "game/frontend/LocManager.h"

#include "engine/core/Object.h"
#include "engine/localization/CsvText.h"
#include "engine/localization/Localization.h"
#include "engine/storage/Resources.h"
#include "game/core/PlayerDataAccess.h"

#include <algorithm>

namespace game {

LocManager* LocManager::instance = nullptr;

std::vector<std::vector<std::string>> LocManager::BuildGrid(std::string_view csvText) {
  std::vector<std::vector<std::string>> lines = engine::ParseCsv(csvText);
  size_t widest = 0;
  for (const auto& fields : lines) widest = std::max(widest, fields.size());
  std::vector<std::vector<std::string>> grid(widest + 1, std::vector<std::string>(lines.size() + 1));
  for (size_t row = 0; row < lines.size(); ++row) {
    for (size_t column = 0; column < lines[row].size(); ++column) grid[column][row] = lines[row][column];
  }
  return grid;
}

void LocManager::Awake() {
  if (instance != nullptr && instance != this) {
    engine::Object::Destroy(gameObject());
    return;
  }
  instance = this;
}

void LocManager::Start() {
  if (instance != this) return;
  PlayerDataAccess* playerData = PlayerDataAccess::Current();
  currentLanguageID = playerData ? playerData->GetString("LanguageID", "en") : "en";
  // A missing table is logged by the resource loader and leaves the grid empty.
  if (std::optional<std::string> text = engine::Resources::LoadText(engine::Localization::kTableResource)) {
    locValues = BuildGrid(*text);
  }
}

void LocManager::OnDestroy() {
  // Nothing may keep reaching a destroyed manager through the static.
  if (instance == this) instance = nullptr;
}

}  // namespace game
