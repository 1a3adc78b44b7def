#pragma once
// The embedded cloud store: one SQLite file (cloud.db) in a folder that several installations may
// share, as a synced folder or a shared disk would. Every write outside a batch is committed at once
// and every read sees the file as it is, so another installation's values are seen without a restart:
// reads come from a copy of the file's table, read again whenever the file's change counter says that
// anyone committed to it since (the game reads some keys every frame; a locked read of the file each
// time costs several system calls). Reads inside a batch ask the file, which holds the batch's writes. A
// cloud.db that SQLite cannot read is moved aside with the time in its name (logged) and a fresh one
// is started, so the installations' own copies fill it again.
#include "engine/storage/CloudStore.h"
#include "engine/storage/SqliteDatabase.h"

#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>

namespace engine {

class SqliteCloudStore : public CloudStore {
 public:
  explicit SqliteCloudStore(std::filesystem::path folder);
  ~SqliteCloudStore() override;

  void InitializeAsync() override;
  bool IsInitialized() const override;
  bool IsInitializing() const override;

  std::optional<std::string> FindString(std::string_view key) const override;
  std::optional<std::int64_t> FindLong(std::string_view key) const override;
  std::optional<double> FindDouble(std::string_view key) const override;
  bool SetString(std::string_view key, std::string_view value) override;
  bool SetLong(std::string_view key, std::int64_t value) override;
  bool SetDouble(std::string_view key, double value) override;
  void RemoveAllKeys() override;
  bool Synchronize() override;
  void BeginBatch() override;
  bool EndBatch() override;

  const std::filesystem::path& Folder() const { return folder_; }
  // Where a damaged cloud.db was moved at initialisation, if one was.
  const std::optional<std::filesystem::path>& SetAsideFile() const { return setAside_; }

 private:
  // Holds the connection while it is usable; false (logged) when the store is not initialised.
  bool Ready(std::string_view operation, std::string_view key) const;
  bool OpenDatabase(std::string* error, bool* damaged);
  // A stored row: its type name and its value as SQLite holds it.
  struct Row {
    std::string type;
    SqliteStatement::ColumnType column = SqliteStatement::ColumnType::Null;
    std::string text;
    std::int64_t integer = 0;
    double real = 0;
  };
  static Row RowOf(const SqliteStatement& statement, int typeColumn);
  static bool SameRow(const Row& a, const Row& b);
  // The row of a key, from the copy when it is current, else from the file; nothing when the key is
  // absent or cannot be read (logged).
  std::optional<Row> Lookup(std::string_view key) const;
  // The value of a key when it holds `type`; logs a key of another type.
  template <typename T>
  std::optional<T> Find(std::string_view key, std::string_view type, T (*value)(const Row&)) const;
  bool Write(std::string_view key, std::string_view type, auto bindValue, Row written);
  // True when the copy holds the file's present state, reading it again if anyone committed since.
  bool CopyIsCurrent() const;
  bool ReadCopy() const;
  // Inside a write transaction: makes the table of a new file (see tableMissing_); false on failure.
  bool MakeTable();
  // After this connection's own commit outside a batch: the copy takes the change when that commit
  // is the only one since the copy was read, and is read again otherwise.
  void AfterOwnCommit(const std::function<void()>& change);


  std::filesystem::path folder_;
  mutable std::mutex mutex_;
  std::unique_ptr<SqliteDatabase> database_;
  // The read of one key, prepared once (the game reads some keys every frame); declared after the
  // connection so that it is finalised first.
  mutable ReusedStatement select_{"SELECT type, value FROM kv WHERE key = ?"};
  mutable std::map<std::string, Row, std::less<>> copy_;
  mutable std::optional<std::uint32_t> copyCounter_;  // the change counter the copy belongs to; none: no copy
  ReusedStatement upsert_{"INSERT OR REPLACE INTO kv(key, type, value) VALUES(?, ?, ?)"};  // the write of one key, likewise
  bool initialized_ = false;
  bool initializing_ = false;
  int batchDepth_ = 0;
  bool batchFailed_ = false;
  // The file had no table when opened, and none of this store's commits has made it yet: a first
  // start then pays one durable commit for the table and its first values instead of two.
  mutable bool tableMissing_ = false;
  bool batchMakesTable_ = false;  // the open batch makes the table, so undoing it brings the lack back
  std::optional<std::filesystem::path> setAside_;
  // Cleared on destruction, so an initialisation result posted earlier does not reach a dead store.
  std::shared_ptr<SqliteCloudStore*> self_;
};

}  // namespace engine
