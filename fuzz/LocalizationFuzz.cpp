// The localisation table (assets/Resources/localization.csv): the text table and the grid.
#include "engine/localization/Localization.h"
#include "fuzz/Quiet.h"
#include "game/frontend/LocManager.h"

#include <cstddef>
#include <cstdint>
#include <string_view>

// Loads the input as a text table and looks up one key only when that succeeds. The grid builder
// gets the same bytes whether or not the table loaded.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  fuzzing::Quiet();
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  engine::Localization table;
  if (table.LoadTable(text, "fuzz")) (void)table.TextIn("GarageUI.Garage", "en");
  (void)game::LocManager::BuildGrid(text);
  return 0;
}
