#include "game/frontend/LocManager.h"

#include "engine/core/Object.h"
#include "engine/localization/CsvText.h"
#include "engine/localization/Localization.h"
#include "engine/log/Log.h"
#include "engine/storage/Resources.h"
#include "game/core/PlayerDataAccess.h"

#include <algorithm>

namespace game {

LocManager* LocManager::instance = nullptr;

std::vector<std::vector<std::string>> LocManager::BuildGrid(std::string_view csvText) {
  std::vector<std::vector<std::string>> lines = engine::ParseCsv(csvText);
  // The header is the widest line a table has: a wider line is an error of that line, so one very
  // long line cannot widen every other line's row.
  const size_t width = lines.front().size();
  for (size_t row = 1; row < lines.size(); ++row) {
    if (lines[row].size() <= width) continue;
    engine::Log::Error("{}: line {} has {} fields, more than the header's {}; the line is left out",
                       engine::Localization::kTableResource, row + 1, lines[row].size(), width);
    lines[row].clear();
  }
  // Every cell of the grid costs memory, a short line's empty ones too: a table whose grid would
  // hold far more cells than its text has bytes is not a text table, and is refused.
  const size_t cells = (width + 1) * (lines.size() + 1);
  if (cells > kMaxCellsPerByte * (csvText.size() + kCellAllowance)) {
    engine::Log::Error("{}: {} columns for {} lines in {} bytes is not a text table; it is not loaded",
                       engine::Localization::kTableResource, width, lines.size(), csvText.size());
    return {};
  }
  std::vector<std::vector<std::string>> grid(width + 1, std::vector<std::string>(lines.size() + 1));
  for (size_t row = 0; row < lines.size(); ++row) {
    for (size_t column = 0; column < lines[row].size(); ++column) grid[column][row] = std::move(lines[row][column]);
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
