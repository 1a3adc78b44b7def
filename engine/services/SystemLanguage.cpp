/*
 * Maps the system's locale setting to one of the engine's languages. The environment lookup picks
 * one locale string, the locale parser cuts it down to a lower-case language code, and the code is
 * looked up in a constant table; Chinese takes a separate path because its result depends on
 * territory or script as well. Nothing here keeps state, and an unrecognised language comes out as
 * Unknown, not as an error.
 */
#include "engine/services/SystemLanguage.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <string>

namespace engine {
namespace {

struct LanguageCode {
  std::string_view code;  // ISO 639-1, plus the old codes some systems still use
  SystemLanguage language;
};

// Several codes may share a language: no, nb and nn give Norwegian, and sr, hr and bs give
// SerboCroatian. Entries must be lower case, since the lookup compares them with a lowered code.
// zh is absent because SystemLanguageFromLocale handles it before the search.
constexpr LanguageCode kCodes[] = {
    {"ar", SystemLanguage::Arabic},     {"bg", SystemLanguage::Bulgarian},  {"ca", SystemLanguage::Catalan},
    {"cs", SystemLanguage::Czech},      {"da", SystemLanguage::Danish},     {"nl", SystemLanguage::Dutch},
    {"en", SystemLanguage::English},    {"et", SystemLanguage::Estonian},   {"fi", SystemLanguage::Finnish},
    {"fr", SystemLanguage::French},     {"de", SystemLanguage::German},     {"el", SystemLanguage::Greek},
    {"he", SystemLanguage::Hebrew},     {"iw", SystemLanguage::Hebrew},     {"hi", SystemLanguage::Hindi},
    {"hu", SystemLanguage::Hungarian},  {"is", SystemLanguage::Icelandic},  {"id", SystemLanguage::Indonesian},
    {"in", SystemLanguage::Indonesian}, {"it", SystemLanguage::Italian},    {"ja", SystemLanguage::Japanese},
    {"ko", SystemLanguage::Korean},     {"lv", SystemLanguage::Latvian},    {"lt", SystemLanguage::Lithuanian},
    {"no", SystemLanguage::Norwegian},  {"nb", SystemLanguage::Norwegian},  {"nn", SystemLanguage::Norwegian},
    {"pl", SystemLanguage::Polish},     {"pt", SystemLanguage::Portuguese}, {"ro", SystemLanguage::Romanian},
    {"ru", SystemLanguage::Russian},    {"sr", SystemLanguage::SerboCroatian}, {"hr", SystemLanguage::SerboCroatian},
    {"bs", SystemLanguage::SerboCroatian}, {"sk", SystemLanguage::Slovak}, {"sl", SystemLanguage::Slovenian},
    {"es", SystemLanguage::Spanish},    {"sv", SystemLanguage::Swedish},    {"th", SystemLanguage::Thai},
    {"tr", SystemLanguage::Turkish},    {"uk", SystemLanguage::Ukrainian},  {"vi", SystemLanguage::Vietnamese},
};

std::string Lower(std::string_view text) {
  std::string lower(text);
  // The unsigned char parameter matters: std::tolower is undefined for most negative values, which
  // bytes above 127 become where char is signed.
  std::transform(lower.begin(), lower.end(), lower.begin(), [](unsigned char c) { return std::tolower(c); });
  return lower;
}

// "zh_TW.UTF-8" contains _tw and "zh_Hant" contains hant, so both are traditional; "zh_CN" and a
// bare "zh" match no mark and fall to simplified.
SystemLanguage Chinese(std::string_view locale) {
  // Taiwan, Hong Kong and Macau write traditional characters, as does an explicit Hant script.
  const std::string lower = Lower(locale);
  for (std::string_view mark : {"_tw", "_hk", "_mo", "hant"}) {
    if (lower.find(mark) != std::string::npos) return SystemLanguage::ChineseTraditional;
  }
  return SystemLanguage::ChineseSimplified;
}

}  // namespace

// The switch has no default, so a compiler can warn when a new enumerator lacks a name; the return
// after it covers values outside the enumeration.
std::string_view ToString(SystemLanguage language) {
  switch (language) {
    case SystemLanguage::Arabic: return "Arabic";
    case SystemLanguage::Bulgarian: return "Bulgarian";
    case SystemLanguage::Catalan: return "Catalan";
    case SystemLanguage::ChineseSimplified: return "ChineseSimplified";
    case SystemLanguage::ChineseTraditional: return "ChineseTraditional";
    case SystemLanguage::Czech: return "Czech";
    case SystemLanguage::Danish: return "Danish";
    case SystemLanguage::Dutch: return "Dutch";
    case SystemLanguage::English: return "English";
    case SystemLanguage::Estonian: return "Estonian";
    case SystemLanguage::Finnish: return "Finnish";
    case SystemLanguage::French: return "French";
    case SystemLanguage::German: return "German";
    case SystemLanguage::Greek: return "Greek";
    case SystemLanguage::Hebrew: return "Hebrew";
    case SystemLanguage::Hindi: return "Hindi";
    case SystemLanguage::Hungarian: return "Hungarian";
    case SystemLanguage::Icelandic: return "Icelandic";
    case SystemLanguage::Indonesian: return "Indonesian";
    case SystemLanguage::Italian: return "Italian";
    case SystemLanguage::Japanese: return "Japanese";
    case SystemLanguage::Korean: return "Korean";
    case SystemLanguage::Latvian: return "Latvian";
    case SystemLanguage::Lithuanian: return "Lithuanian";
    case SystemLanguage::Norwegian: return "Norwegian";
    case SystemLanguage::Polish: return "Polish";
    case SystemLanguage::Portuguese: return "Portuguese";
    case SystemLanguage::Romanian: return "Romanian";
    case SystemLanguage::Russian: return "Russian";
    case SystemLanguage::SerboCroatian: return "SerboCroatian";
    case SystemLanguage::Slovak: return "Slovak";
    case SystemLanguage::Slovenian: return "Slovenian";
    case SystemLanguage::Spanish: return "Spanish";
    case SystemLanguage::Swedish: return "Swedish";
    case SystemLanguage::Thai: return "Thai";
    case SystemLanguage::Turkish: return "Turkish";
    case SystemLanguage::Ukrainian: return "Ukrainian";
    case SystemLanguage::Vietnamese: return "Vietnamese";
    case SystemLanguage::Unknown: return "Unknown";
  }
  return "Unknown";
}

SystemLanguage SystemLanguageFromLocale(std::string_view locale) {
  // These locales name no language, and "C.UTF-8" would otherwise be cut to "c" and end as
  // Unknown.
  if (locale == "C" || locale == "POSIX" || locale.starts_with("C.")) return SystemLanguage::English;
  // The language is the part before the territory, codeset and modifier: "pt_BR.UTF-8@euro" -> "pt".
  const std::string code = Lower(locale.substr(0, locale.find_first_of("_-.@")));
  if (code == "zh") return Chinese(locale);
  for (const LanguageCode& entry : kCodes) {
    // Whole codes are compared, so "fil_PH" gives "fil" and does not pass for Finnish "fi"; it
    // ends as Unknown, as does an empty locale.
    if (entry.code == code) return entry.language;
  }
  return SystemLanguage::Unknown;
}

// Follows the POSIX precedence: LC_ALL overrides LC_MESSAGES, which overrides LANG. An empty
// variable counts as unset.
SystemLanguage SystemLanguageFromEnvironment() {
  for (const char* name : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
    const char* value = std::getenv(name);
    // The first non-empty variable decides even if its language is not recognised: LC_ALL=xx with
    // LANG=de_DE gives Unknown, not German.
    if (value != nullptr && value[0] != '\0') return SystemLanguageFromLocale(value);
  }
  // With none of them set, the C locale is assumed, which gives English.
  return SystemLanguageFromLocale("C");
}

}  // namespace engine
