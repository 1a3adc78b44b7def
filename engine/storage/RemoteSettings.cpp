/*
 * Keeps a flat table of text settings filled from a JSON object, read from a file at once or
 * fetched from a web address through the given fetcher. Both ways end in LoadFromJson, and
 * `updated` runs only after it has replaced the table. After a failure the earlier values stay in
 * force.
 */
#include "engine/storage/RemoteSettings.h"

#include "engine/log/Log.h"
#include "engine/storage/Files.h"
#include "engine/storage/JsonNesting.h"

#include <nlohmann/json.hpp>

namespace engine {
namespace {

bool IsWebAddress(std::string_view source) {
  return source.starts_with("http://") || source.starts_with("https://");
}

}  // namespace

RemoteSettings::RemoteSettings(std::string source, TextFetcher fetcher)
    : source_(std::move(source)), fetcher_(std::move(fetcher)), self_(std::make_shared<RemoteSettings*>(this)) {}

RemoteSettings::~RemoteSettings() = default;

void RemoteSettings::Refresh() {
  if (!IsWebAddress(source_)) {
    std::optional<std::string> text = Files::ReadAllText(source_);
    if (!text) {
      Log::Error("Remote settings not updated: cannot read {}", source_);
      return;
    }
    if (LoadFromJson(*text, source_)) updated.Invoke();
    return;
  }
  if (!fetcher_) {
    Log::Error("Remote settings not updated: nothing can fetch {}", source_);
    return;
  }
  // The fetch may outlast this object. The weak pointer watches self_, which goes away with the
  // object, so a late answer is dropped. Locking it keeps only the handle alive, not the settings,
  // so the answer must arrive on the thread that destroys them.
  std::weak_ptr<RemoteSettings*> weak = self_;
  const std::string origin = source_;
  fetcher_(origin, [weak, origin](bool success, const std::string& text, const std::string& error) {
    auto live = weak.lock();
    if (!live) return;
    RemoteSettings* settings = *live;
    if (!success) {
      Log::Error("Remote settings not updated: {}: {}", origin, error);
      return;
    }
    if (settings->LoadFromJson(text, origin)) settings->updated.Invoke();
  });
}

bool RemoteSettings::LoadFromJson(std::string_view text, std::string_view origin) {
  // Must come before the parse, which recurses with the nesting.
  if (std::optional<std::string> problem = JsonNestingProblem(text)) {
    Log::Error("Remote settings not updated: {} is {}", origin, *problem);
    return false;
  }
  nlohmann::json json = nlohmann::json::parse(text, nullptr, false);
  if (json.is_discarded() || !json.is_object()) {
    Log::Error("Remote settings not updated: {} is not a JSON object", origin);
    return false;
  }
  std::map<std::string, std::string, std::less<>> values;
  // Strings are stored without quotes, other values as their JSON text: 3 becomes "3", true
  // becomes "true".
  for (const auto& [key, value] : json.items()) values[key] = value.is_string() ? value.get<std::string>() : value.dump();
  // The whole table is replaced, so keys absent from the new document disappear.
  values_ = std::move(values);
  return true;
}

std::vector<std::string> RemoteSettings::GetKeys() const {
  std::vector<std::string> keys;
  for (const auto& entry : values_) keys.push_back(entry.first);
  return keys;
}

bool RemoteSettings::HasKey(std::string_view key) const { return values_.find(key) != values_.end(); }

std::string RemoteSettings::GetString(std::string_view key, std::string_view defaultValue) const {
  auto found = values_.find(key);
  return found == values_.end() ? std::string(defaultValue) : found->second;
}

}  // namespace engine
