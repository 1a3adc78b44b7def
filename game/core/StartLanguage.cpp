/*
 * Returns a non-empty stored code exactly as it is, and otherwise maps the system language to one
 * of three codes.
 */
#include "game/core/StartLanguage.h"

namespace game {

std::string StartLanguageCode(std::string_view storedLanguageCode, engine::SystemLanguage systemLanguage) {
  if (!storedLanguageCode.empty()) return std::string(storedLanguageCode);
  switch (systemLanguage) {
    case engine::SystemLanguage::Indonesian: return "id";
    case engine::SystemLanguage::Unknown: return "ms";
    default: return "en";
  }
}

}  // namespace game
