#pragma once
// The stored settings: typed key-value pairs (string, 32-bit integer, float) that survive restarts,
// kept in SQLite ("settings.db", table prefs). Each write is committed before it returns, so a crash
// or a kill loses nothing already set. A read of a missing key, or of a key stored with another type,
// gives the caller's default.
//
// When the database cannot be opened (unwritable folder, a corrupt file) the error is logged, the file
// is left untouched for inspection, and the settings keep working in memory for this run.
#include <cstdint>
#include <filesystem>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <variant>

namespace engine {

class SqliteDatabase;

class StoredSettings {
 public:
  // Opens (or creates) the database file; see the class comment for failures.
  explicit StoredSettings(const std::filesystem::path& databaseFile);
  ~StoredSettings();
  StoredSettings(const StoredSettings&) = delete;
  StoredSettings& operator=(const StoredSettings&) = delete;

  std::string GetString(std::string_view key, std::string_view defaultValue = "") const;
  std::int32_t GetInt(std::string_view key, std::int32_t defaultValue = 0) const;
  float GetFloat(std::string_view key, float defaultValue = 0.0f) const;

  void SetString(std::string_view key, std::string_view value);
  void SetInt(std::string_view key, std::int32_t value);
  void SetFloat(std::string_view key, float value);

  bool HasKey(std::string_view key) const;
  void DeleteKey(std::string_view key);
  void DeleteAll();

  // False when the settings live in memory only because the database could not be used.
  bool IsPersistent() const;
  const std::filesystem::path& DatabaseFile() const { return databaseFile_; }

 private:
  using Value = std::variant<std::string, std::int32_t, float>;

  void Load();
  void Store(std::string_view key, const Value& value);
  void DropDatabase(std::string_view reason);

  std::filesystem::path databaseFile_;
  mutable std::mutex mutex_;
  std::unique_ptr<SqliteDatabase> database_;
  // Every value, also those the database holds: reads never touch the disk.
  std::map<std::string, Value, std::less<>> values_;
};

}  // namespace engine
