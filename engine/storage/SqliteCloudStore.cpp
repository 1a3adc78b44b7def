#include "engine/storage/SqliteCloudStore.h"

#include "engine/core/MainThreadQueue.h"
#include "engine/log/Log.h"
#include "engine/storage/SqliteDatabase.h"

#include <system_error>

namespace engine {
namespace {

constexpr std::string_view kStringType = "string";
constexpr std::string_view kLongType = "long";
constexpr std::string_view kDoubleType = "double";

}  // namespace

SqliteCloudStore::SqliteCloudStore(std::filesystem::path folder)
    : folder_(std::move(folder)), self_(std::make_shared<SqliteCloudStore*>(this)) {}

SqliteCloudStore::~SqliteCloudStore() = default;

void SqliteCloudStore::InitializeAsync() {
  std::string error;
  {
    std::lock_guard lock(mutex_);
    if (initialized_ || initializing_) {
      Log::Warning("The cloud store in {} is already initialised", folder_.string());
      return;
    }
    std::error_code folderError;
    std::filesystem::create_directories(folder_, folderError);
    if (!std::filesystem::is_directory(folder_)) {
      error = folderError ? folderError.message() : "a file is in the way";
    } else {
      database_ = SqliteDatabase::Open(folder_ / "cloud.db", &error);
      if (database_ && !(database_->Execute("PRAGMA synchronous=FULL") &&
                         database_->Execute("CREATE TABLE IF NOT EXISTS kv(key TEXT PRIMARY KEY, "
                                            "type TEXT NOT NULL, value)"))) {
        error = database_->LastError();
        database_.reset();
      }
    }
    initializing_ = database_ != nullptr;
  }
  if (!error.empty()) Log::Error("Cannot initialise the cloud store in {}: {}", folder_.string(), error);
  const bool success = error.empty();
  std::weak_ptr<SqliteCloudStore*> weak = self_;
  MainThreadQueue::Post([weak, success] {
    auto live = weak.lock();
    if (!live) return;
    SqliteCloudStore* store = *live;
    {
      std::lock_guard lock(store->mutex_);
      store->initialized_ = success;
      store->initializing_ = false;
    }
    store->initialized.Invoke(success);
  });
}

bool SqliteCloudStore::IsInitialized() const {
  std::lock_guard lock(mutex_);
  return initialized_;
}

bool SqliteCloudStore::Ready(std::string_view operation, std::string_view key) const {
  if (initialized_ && database_) return true;
  Log::Warning("Cloud store {} of \"{}\" ignored: the store is not initialised", operation, key);
  return false;
}

std::string SqliteCloudStore::GetString(std::string_view key) const {
  std::lock_guard lock(mutex_);
  if (!Ready("read", key)) return {};
  SqliteStatement select = database_->Prepare("SELECT value FROM kv WHERE key = ? AND type = ?");
  select.Bind(1, key).Bind(2, kStringType);
  return select.Step() ? select.Text(0) : std::string();
}

std::int64_t SqliteCloudStore::GetLong(std::string_view key) const {
  std::lock_guard lock(mutex_);
  if (!Ready("read", key)) return 0;
  SqliteStatement select = database_->Prepare("SELECT value FROM kv WHERE key = ? AND type = ?");
  select.Bind(1, key).Bind(2, kLongType);
  return select.Step() ? select.Int64(0) : 0;
}

double SqliteCloudStore::GetDouble(std::string_view key) const {
  std::lock_guard lock(mutex_);
  if (!Ready("read", key)) return 0.0;
  SqliteStatement select = database_->Prepare("SELECT value FROM kv WHERE key = ? AND type = ?");
  select.Bind(1, key).Bind(2, kDoubleType);
  return select.Step() ? select.Double(0) : 0.0;
}

void SqliteCloudStore::Write(std::string_view key, std::string_view type, auto bindValue) {
  std::lock_guard lock(mutex_);
  if (!Ready("write", key)) return;
  SqliteStatement upsert = database_->Prepare("INSERT OR REPLACE INTO kv(key, type, value) VALUES(?, ?, ?)");
  upsert.Bind(1, key).Bind(2, type);
  bindValue(upsert);
  if (!upsert.Run()) Log::Error("Cannot write \"{}\" to the cloud store: {}", key, database_->LastError());
}

void SqliteCloudStore::SetString(std::string_view key, std::string_view value) {
  Write(key, kStringType, [&](SqliteStatement& s) { s.Bind(3, value); });
}

void SqliteCloudStore::SetLong(std::string_view key, std::int64_t value) {
  Write(key, kLongType, [&](SqliteStatement& s) { s.Bind(3, value); });
}

void SqliteCloudStore::SetDouble(std::string_view key, double value) {
  Write(key, kDoubleType, [&](SqliteStatement& s) { s.Bind(3, value); });
}

void SqliteCloudStore::RemoveAllKeys() {
  std::lock_guard lock(mutex_);
  if (!Ready("remove", "all keys")) return;
  if (!database_->Execute("DELETE FROM kv"))
    Log::Error("Cannot clear the cloud store: {}", database_->LastError());
}

bool SqliteCloudStore::Synchronize() {
  std::lock_guard lock(mutex_);
  // Each write is already committed to the shared file; there is nothing left to send.
  return Ready("synchronise", "all keys");
}

}  // namespace engine
