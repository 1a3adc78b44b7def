#pragma once
// The embedded cloud store: one SQLite file (cloud.db) in a folder that several installations may
// share, as a synced folder or a shared disk would. Every write is committed at once and every read
// asks the file, so another installation's values are seen without a restart.
#include "engine/storage/CloudStore.h"

#include <filesystem>
#include <memory>
#include <mutex>

namespace engine {

class SqliteDatabase;

class SqliteCloudStore : public CloudStore {
 public:
  explicit SqliteCloudStore(std::filesystem::path folder);
  ~SqliteCloudStore() override;

  void InitializeAsync() override;
  bool IsInitialized() const override;

  std::string GetString(std::string_view key) const override;
  void SetString(std::string_view key, std::string_view value) override;
  std::int64_t GetLong(std::string_view key) const override;
  void SetLong(std::string_view key, std::int64_t value) override;
  double GetDouble(std::string_view key) const override;
  void SetDouble(std::string_view key, double value) override;
  void RemoveAllKeys() override;
  bool Synchronize() override;

  const std::filesystem::path& Folder() const { return folder_; }

 private:
  // Holds the connection while it is usable; false (logged) when the store is not initialised.
  bool Ready(std::string_view operation, std::string_view key) const;
  void Write(std::string_view key, std::string_view type, auto bindValue);

  std::filesystem::path folder_;
  mutable std::mutex mutex_;
  std::unique_ptr<SqliteDatabase> database_;
  bool initialized_ = false;
  bool initializing_ = false;
  // Cleared on destruction, so an initialisation result posted earlier does not reach a dead store.
  std::shared_ptr<SqliteCloudStore*> self_;
};

}  // namespace engine
