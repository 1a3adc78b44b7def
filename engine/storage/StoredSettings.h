#pragma once
// The stored settings: typed key-value pairs (string, 32-bit integer, float) that survive restarts,
// kept in SQLite ("settings.db", table prefs). Each write is committed before it returns, so a crash
// or a kill loses nothing already set; the writes between BeginBatch and EndBatch are committed as one
// transaction, so a kill leaves all of them or none.
//
// Reads come from memory. A missing key, a key stored with another type, an integer beyond 32 bits or
// a float that is not finite reads as the caller's default; all but the first are logged with the key.
//
// A file that SQLite cannot read (not a database, corrupt, not our table) is moved aside with the time
// in its name, logged, and a fresh one is started. When the database cannot be opened at all
// (unwritable folder, full disk) the settings keep working in memory, SaveProblem says why, and each
// commit tries to open it again. A write the disk refuses (a full disk) keeps its value in memory and
// is tried again with the next commit.
#include <atomic>
#include <cstdint>
#include <filesystem>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <set>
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
  // A value that is not finite is refused (logged): it could never be read back as a number.
  void SetFloat(std::string_view key, float value);

  bool HasKey(std::string_view key) const;
  // Moves on with every change of a value (set, deleted, read in from the file): a reader that keeps
  // what it read need read again only when this has moved.
  std::uint64_t revision() const { return revision_.load(std::memory_order_acquire); }
  void DeleteKey(std::string_view key);
  void DeleteAll();

  // Batches nest; the outermost EndBatch commits. False when that commit failed (the values stay in
  // memory and are tried again with the next commit).
  void BeginBatch();
  bool EndBatch();

  // False while the settings live in memory only because the database could not be opened.
  bool IsPersistent() const;
  // Why values are waiting in memory (the last failed commit), or empty when everything is on disk.
  std::string SaveProblem() const;
  // Where a damaged file was moved at start, if one was.
  const std::optional<std::filesystem::path>& SetAsideFile() const { return setAside_; }
  const std::filesystem::path& DatabaseFile() const { return databaseFile_; }

 private:
  using Value = std::variant<std::string, std::int32_t, float>;

  bool OpenDatabase(std::string* error, bool* damaged);
  bool LoadValues(std::string* error, bool* damaged);
  // Opens the database that could not be opened before, keeping this run's changes over the file's.
  bool Reopen();
  void Store(std::string_view key, Value value);
  bool Commit();
  template <typename T>
  T Read(std::string_view key, T defaultValue) const;

  std::filesystem::path databaseFile_;
  mutable std::mutex mutex_;
  std::unique_ptr<SqliteDatabase> database_;
  // Every value, also those the database holds: reads never touch the disk.
  std::map<std::string, Value, std::less<>> values_;
  std::atomic<std::uint64_t> revision_{0};
  // Keys changed in memory and not yet committed (values_ without the key: deleted).
  std::set<std::string, std::less<>> pending_;
  bool deleteAllPending_ = false;
  int batchDepth_ = 0;
  std::string saveProblem_;
  std::optional<std::filesystem::path> setAside_;
  // Keys whose wrong-typed read was logged, so a read every frame logs once.
  mutable std::set<std::string, std::less<>> reported_;
};

}  // namespace engine
