#pragma once
// The language the game starts in: the one the player chose ("LanguageCode"), else the device's:
// Indonesian devices start in "id"; a language the engine does not recognise starts in "ms" (the
// engine has no Malay, so Malay devices land there); every other language starts in "en".
#include "engine/services/SystemLanguage.h"

#include <string>
#include <string_view>

namespace game {

std::string StartLanguageCode(std::string_view storedLanguageCode, engine::SystemLanguage systemLanguage);

}  // namespace game
