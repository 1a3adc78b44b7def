#pragma once
// The embedded cloud store: one SQLite file (cloud.db) in a folder that several installations may
// share, as a synced folder or a shared disk would. Every write outside a batch is committed at once
// and every read asks the file, so another installation's values are seen without a restart. A
// cloud.db that SQLite cannot read is moved aside with the time in its name (logged) and a fresh one
// is started, so the installations' own copies fill it again.
#include "engine/storage/CloudStore.h"
#include "engine/storage/SqliteDatabase.h"

#include <filesystem>
#include <memory>
#include <mutex>
#include <optional>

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
  // The row of a key when it holds `type`; logs a key of another type.
  template <typename T>
  std::optional<T> Find(std::string_view key, std::string_view type, T (*column)(const SqliteStatement&)) const;
  bool Write(std::string_view key, std::string_view type, auto bindValue);

  std::filesystem::path folder_;
  mutable std::mutex mutex_;
  std::unique_ptr<SqliteDatabase> database_;
  // The read of one key, prepared once (the game reads some keys every frame); declared after the
  // connection so that it is finalised first.
  mutable std::optional<SqliteStatement> select_;
  bool initialized_ = false;
  bool initializing_ = false;
  int batchDepth_ = 0;
  bool batchFailed_ = false;
  std::optional<std::filesystem::path> setAside_;
  // Cleared on destruction, so an initialisation result posted earlier does not reach a dead store.
  std::shared_ptr<SqliteCloudStore*> self_;
};

}  // namespace engine
