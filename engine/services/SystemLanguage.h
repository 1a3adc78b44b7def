#pragma once
// The languages the engine can tell apart in the device's locale. Languages outside this list (Malay
// among them) are Unknown, and the game relies on that to recognise Malay devices.
#include <string_view>

namespace engine {

enum class SystemLanguage {
  Arabic,
  Bulgarian,
  Catalan,
  ChineseSimplified,
  ChineseTraditional,
  Czech,
  Danish,
  Dutch,
  English,
  Estonian,
  Finnish,
  French,
  German,
  Greek,
  Hebrew,
  Hindi,
  Hungarian,
  Icelandic,
  Indonesian,
  Italian,
  Japanese,
  Korean,
  Latvian,
  Lithuanian,
  Norwegian,
  Polish,
  Portuguese,
  Romanian,
  Russian,
  SerboCroatian,
  Slovak,
  Slovenian,
  Spanish,
  Swedish,
  Thai,
  Turkish,
  Ukrainian,
  Vietnamese,
  Unknown,
};

std::string_view ToString(SystemLanguage language);

// The language of a POSIX locale name such as "id_ID.UTF-8", "en_GB", "zh_TW.Big5" or "C".
// The "C" and "POSIX" locales are English; an empty name is Unknown.
SystemLanguage SystemLanguageFromLocale(std::string_view locale);

// The language of this process's locale: LC_ALL, else LC_MESSAGES, else LANG (the order the C library
// uses for message texts).
SystemLanguage SystemLanguageFromEnvironment();

}  // namespace engine
