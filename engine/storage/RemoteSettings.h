#pragma once
// Remote settings: string values by key, delivered as one JSON object from a file or an http(s)
// address (assets/remote_settings.json by default). `updated` runs after each successful load. A bad
// answer or file is logged and the previous values stay.
#include "engine/core/CallbackList.h"

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

class RemoteSettings {
 public:
  // Gets an address's text and reports it later, on the main thread: (success, text, error).
  using TextFetcher =
      std::function<void(const std::string& url, std::function<void(bool, const std::string&, const std::string&)>)>;

  // `source` is a file path or an http(s) address; addresses need a fetcher (the web requests).
  explicit RemoteSettings(std::string source, TextFetcher fetcher = {});
  ~RemoteSettings();
  RemoteSettings(const RemoteSettings&) = delete;
  RemoteSettings& operator=(const RemoteSettings&) = delete;

  CallbackList<> updated;

  // Loads the values again: a file at once, an address when its answer arrives.
  void Refresh();
  // Replaces the values with those of a JSON object; false (logged, values kept) for anything else.
  bool LoadFromJson(std::string_view text, std::string_view origin);

  const std::string& Source() const { return source_; }
  void SetSource(std::string source) { source_ = std::move(source); }

  std::vector<std::string> GetKeys() const;
  bool HasKey(std::string_view key) const;
  // Strings are given as they are; numbers and booleans as their JSON text.
  std::string GetString(std::string_view key, std::string_view defaultValue = "") const;
  int Count() const { return static_cast<int>(values_.size()); }

 private:
  std::string source_;
  TextFetcher fetcher_;
  std::map<std::string, std::string, std::less<>> values_;
  std::shared_ptr<RemoteSettings*> self_;
};

}  // namespace engine
