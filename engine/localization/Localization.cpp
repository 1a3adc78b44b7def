/*
 * Holds the texts as one row per key and one column per language and answers lookups from it.
 * LoadTable builds the new table in local containers and moves it into the members once the parse
 * is done. Text tries the current language through TextIn, then English, then gives the key
 * itself. ChangeLanguage stores the new code and then calls the listeners, which read the texts
 * back. There is no lock, and even the const Text writes to reportedMissing_, so calls must not
 * overlap between threads.
 */
#include "engine/localization/Localization.h"

#include "engine/localization/CsvText.h"
#include "engine/log/Log.h"
#include "engine/storage/Resources.h"

#include <algorithm>

namespace engine {

Localization& Localization::Instance() {
  // Loaded on first use, so every text lookup works without start-up wiring.
  static Localization instance = [] {
    // The load result is dropped: without a table the instance still works, takes any language
    // code and shows keys as texts.
    Localization loaded;
    loaded.LoadTableResource();
    return loaded;
  }();
  return instance;
}

bool Localization::LoadTable(std::string_view csvText, std::string_view sourceName) {
  std::vector<std::vector<std::string>> lines = ParseCsv(csvText);
  // ParseCsv gives at least one line even for empty text, so front() is valid; empty text then
  // fails the size test below.
  const std::vector<std::string>& header = lines.front();
  if (header.size() < 2 || header[0] != "key") {
    Log::Error("{}: the first line must be \"key\" followed by the language codes", sourceName);
    return false;
  }
  // Dropping the key column here and in each row keeps the indices equal: "key,en,fr" gives {en,
  // fr}, and "ok,Yes,Oui" gives {Yes, Oui}.
  std::vector<std::string> languages(header.begin() + 1, header.end());
  std::map<std::string, std::vector<std::string>, std::less<>> texts;
  for (size_t row = 1; row < lines.size(); ++row) {
    std::vector<std::string>& fields = lines[row];
    if (fields.empty() || fields[0].empty()) continue;
    if (fields.size() > languages.size() + 1) {
      Log::Error("{}: line {}: {} has more texts than languages; the line is skipped", sourceName, row + 1, fields[0]);
      continue;
    }
    // Only the texts the line has: a wide header over many short lines must not make a grid of
    // columns times lines, so the table never holds more than its file.
    std::vector<std::string> perLanguage(std::make_move_iterator(fields.begin() + 1),
                                         std::make_move_iterator(fields.end()));
    // The move above began at the second field, so fields[0] is still intact for the key and the
    // warning.
    if (!texts.emplace(fields[0], std::move(perLanguage)).second) {
      Log::Warning("{}: line {}: key {} appears twice; the first text is kept", sourceName, row + 1, fields[0]);
    }
  }
  // The current language stays and no listener runs, so shown texts change only when they are next
  // refreshed. Forgetting the reported keys lets each be logged once more against the new table.
  languages_ = std::move(languages);
  texts_ = std::move(texts);
  reportedMissing_.clear();
  return true;
}

bool Localization::LoadTableResource() {
  std::optional<std::string> text = Resources::LoadText(kTableResource);
  if (!text) return false;
  return LoadTable(*text, kTableResource);
}

bool Localization::HasLanguage(std::string_view code) const {
  return std::find(languages_.begin(), languages_.end(), code) != languages_.end();
}

void Localization::ChangeLanguage(std::string_view code) {
  if (code == current_) return;
  if (!languages_.empty() && !HasLanguage(code)) {
    Log::Error("Unknown language code {}; the language stays {}", code, current_);
    return;
  }
  // Set before the listeners run, since they ask for texts in the new language.
  current_ = std::string(code);
  // A listener may remove itself (or others) while the list runs: walk a copy of the ids.
  std::vector<ListenerId> ids;
  for (const auto& [id, listener] : listeners_) ids.push_back(id);
  for (ListenerId id : ids) {
    // Searched again for each id, because an earlier listener may have removed this one. Listeners
    // added during the run are not in ids and are not called.
    auto found = std::find_if(listeners_.begin(), listeners_.end(), [id](const auto& entry) { return entry.first == id; });
    if (found != listeners_.end()) {
      // Called through a copy: a listener that removes itself would otherwise destroy the function
      // while it is running.
      std::function<void()> listener = found->second;
      listener();
    }
  }
}

std::string Localization::TextIn(std::string_view key, std::string_view language) const {
  auto row = texts_.find(key);
  auto column = std::find(languages_.begin(), languages_.end(), language);
  if (row == texts_.end() || column == languages_.end()) return {};
  const auto index = static_cast<size_t>(column - languages_.begin());
  // Rows may be shorter than the header: with languages en and fr, the row "ok,Yes" has no index
  // 1, so fr gives an empty text.
  return index < row->second.size() ? row->second[index] : std::string();
}

std::string Localization::Text(std::string_view key) const {
  std::string text = TextIn(key, current_);
  if (!text.empty()) return text;
  text = TextIn(key, kDefaultLanguage);
  // One set serves both messages, so a key is logged once per loaded table, whichever language or
  // message came first.
  bool firstReport = reportedMissing_.emplace(key).second;
  if (!text.empty()) {
    if (firstReport) Log::Warning("Localisation key {} has no {} text; showing the English one", key, current_);
    return text;
  }
  if (firstReport) Log::Error("Missing localisation key {}", key);
  return std::string(key);
}

bool Localization::HasKey(std::string_view key) const { return texts_.find(key) != texts_.end(); }

std::vector<std::string> Localization::Keys() const {
  std::vector<std::string> keys;
  for (const auto& [key, texts] : texts_) keys.push_back(key);
  return keys;
}

Localization::ListenerId Localization::AddLanguageListener(std::function<void()> listener) {
  // Ids only count up, so an old id cannot remove a later listener.
  ListenerId id = nextListener_++;
  listeners_.emplace_back(id, std::move(listener));
  return id;
}

void Localization::RemoveLanguageListener(ListenerId id) {
  std::erase_if(listeners_, [id](const auto& entry) { return entry.first == id; });
}

std::string Localize(std::string_view key) { return Localization::Instance().Text(key); }

}  // namespace engine
