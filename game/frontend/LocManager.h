#pragma once
// Loads the localisation table "localization.csv" into a grid of cells at start-up and keeps it, with
// the language ID read from the player data, for the rest of the run. The game's texts are looked up
// through the language manager (loc(key)); nothing reads this grid for them.
#include "engine/core/Component.h"

#include <string>
#include <string_view>
#include <vector>

namespace game {

class LocManager : public engine::Component {
 public:
  static LocManager* instance;

  std::string currentLanguageID;
  // Indexed [column][row]: (the header's field count + 1) columns, (number of lines + 1) rows; cells
  // without a field are empty.
  std::vector<std::vector<std::string>> locValues;

  // At most this many cells per byte of the table's text (a real table has well under one), with an
  // allowance for tiny tables.
  static constexpr size_t kMaxCellsPerByte = 16;
  static constexpr size_t kCellAllowance = 64;
  // The grid of a table text. A line with more fields than the header is logged and left out; a text
  // whose grid would break the cell bound is logged and gives an empty grid.
  static std::vector<std::vector<std::string>> BuildGrid(std::string_view csvText);

  void Awake() override;
  void Start() override;
  void OnDestroy() override;
};

}  // namespace game
