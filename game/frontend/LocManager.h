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
  // Indexed [column][row]: (largest field count of any line + 1) columns, (number of lines + 1) rows;
  // cells without a field are empty.
  std::vector<std::vector<std::string>> locValues;

  // The grid of a table text.
  static std::vector<std::vector<std::string>> BuildGrid(std::string_view csvText);

  void Awake() override;
  void Start() override;
  void OnDestroy() override;
};

}  // namespace game
