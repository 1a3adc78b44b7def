#pragma once
// The language manager: the current language, the texts of every key in every shipped language, and
// the listeners that refresh texts on screen when the language changes. Texts come from a table
// with a header row "key,<code>,<code>…" and one row per key (the game ships "localization.csv").
//
// A key without a text is logged once and shows the key itself, so a missing text is visible on
// screen and in the log without stopping anything. A key whose text in the current language is
// empty shows its English text.
#include <functional>
#include <map>
#include <set>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

class Localization {
 public:
  static constexpr const char* kDefaultLanguage = "en";
  static constexpr const char* kTableResource = "localization.csv";

  // The game's one language manager, with the table resource loaded on first use.
  static Localization& Instance();

  // Replaces the texts with those of a CSV table. Rows with an empty key are skipped; a repeated
  // key keeps its first row. Problems are logged with `sourceName`; false when the header is not
  // "key" followed by at least one language code (the texts are then left as they were).
  bool LoadTable(std::string_view csvText, std::string_view sourceName);
  // Loads the table from the text resource "localization.csv"; false when it is missing or malformed.
  bool LoadTableResource();

  const std::vector<std::string>& Languages() const { return languages_; }
  bool HasLanguage(std::string_view code) const;
  const std::string& CurrentLanguageCode() const { return current_; }

  // Switches to `code` and runs the language listeners in the order they were added. A code the
  // table does not have is refused with an error (the language stays); before any table is loaded
  // every code is taken. Switching to the current language changes nothing.
  void ChangeLanguage(std::string_view code);

  // loc(key): the text of `key` in the current language.
  std::string Text(std::string_view key) const;
  // The text of `key` in a given language, without fallback or logging; empty when there is none.
  std::string TextIn(std::string_view key, std::string_view language) const;
  bool HasKey(std::string_view key) const;
  std::vector<std::string> Keys() const;

  using ListenerId = int;
  ListenerId AddLanguageListener(std::function<void()> listener);
  void RemoveLanguageListener(ListenerId id);

 private:
  std::vector<std::string> languages_;
  std::map<std::string, std::vector<std::string>, std::less<>> texts_;  // key -> text per language
  std::string current_ = kDefaultLanguage;
  std::vector<std::pair<ListenerId, std::function<void()>>> listeners_;
  ListenerId nextListener_ = 1;
  mutable std::set<std::string, std::less<>> reportedMissing_;
};

// loc(key) of the game's language manager.
std::string Localize(std::string_view key);

}  // namespace engine
