#include "engine/storage/StoredSettings.h"

#include "engine/log/Log.h"
#include "engine/storage/SqliteDatabase.h"

namespace engine {
namespace {

constexpr const char* kStringType = "string";
constexpr const char* kIntType = "int";
constexpr const char* kFloatType = "float";

template <typename T>
T Read(const auto& values, std::string_view key, T defaultValue) {
  auto found = values.find(key);
  if (found == values.end()) return defaultValue;
  if (const T* value = std::get_if<T>(&found->second)) return *value;
  return defaultValue;
}

}  // namespace

StoredSettings::StoredSettings(const std::filesystem::path& databaseFile) : databaseFile_(databaseFile) {
  std::string error;
  database_ = SqliteDatabase::Open(databaseFile_, &error);
  if (!database_) {
    Log::Error("Cannot open the stored settings {}: {}; settings are kept in memory for this run",
               databaseFile_.string(), error);
    return;
  }
  // The default rollback journal keeps settings.db self-contained; FULL synchronous mode puts each
  // committed write on disk, so neither a kill nor a power cut loses it.
  if (!database_->Execute("PRAGMA synchronous=FULL") ||
      !database_->Execute("CREATE TABLE IF NOT EXISTS prefs(key TEXT PRIMARY KEY, type TEXT NOT NULL, value)")) {
    DropDatabase(database_->LastError());
    return;
  }
  Load();
}

StoredSettings::~StoredSettings() = default;

void StoredSettings::DropDatabase(std::string_view reason) {
  Log::Error("Cannot use the stored settings {}: {}; settings are kept in memory for this run",
             databaseFile_.string(), reason);
  database_.reset();
}

void StoredSettings::Load() {
  SqliteStatement select = database_->Prepare("SELECT key, type, value FROM prefs");
  while (select.Step()) {
    std::string key = select.Text(0);
    std::string type = select.Text(1);
    if (type == kStringType) {
      values_[key] = select.Text(2);
    } else if (type == kIntType) {
      values_[key] = static_cast<std::int32_t>(select.Int64(2));
    } else if (type == kFloatType) {
      values_[key] = static_cast<float>(select.Double(2));
    } else {
      Log::Warning("Stored setting \"{}\" has an unknown type \"{}\"; it is ignored", key, type);
    }
  }
  if (select.Failed() || !select.IsValid()) DropDatabase(database_->LastError());
}

void StoredSettings::Store(std::string_view key, const Value& value) {
  std::lock_guard lock(mutex_);
  values_.insert_or_assign(std::string(key), value);
  if (!database_) return;
  SqliteStatement upsert = database_->Prepare("INSERT OR REPLACE INTO prefs(key, type, value) VALUES(?, ?, ?)");
  upsert.Bind(1, key);
  if (const auto* text = std::get_if<std::string>(&value)) {
    upsert.Bind(2, std::string_view(kStringType)).Bind(3, std::string_view(*text));
  } else if (const auto* number = std::get_if<std::int32_t>(&value)) {
    upsert.Bind(2, std::string_view(kIntType)).Bind(3, static_cast<std::int64_t>(*number));
  } else {
    upsert.Bind(2, std::string_view(kFloatType)).Bind(3, static_cast<double>(std::get<float>(value)));
  }
  if (!upsert.Run()) Log::Error("Cannot save stored setting \"{}\": {}", key, database_->LastError());
}

std::string StoredSettings::GetString(std::string_view key, std::string_view defaultValue) const {
  std::lock_guard lock(mutex_);
  return Read<std::string>(values_, key, std::string(defaultValue));
}

std::int32_t StoredSettings::GetInt(std::string_view key, std::int32_t defaultValue) const {
  std::lock_guard lock(mutex_);
  return Read<std::int32_t>(values_, key, defaultValue);
}

float StoredSettings::GetFloat(std::string_view key, float defaultValue) const {
  std::lock_guard lock(mutex_);
  return Read<float>(values_, key, defaultValue);
}

void StoredSettings::SetString(std::string_view key, std::string_view value) { Store(key, std::string(value)); }
void StoredSettings::SetInt(std::string_view key, std::int32_t value) { Store(key, value); }
void StoredSettings::SetFloat(std::string_view key, float value) { Store(key, value); }

bool StoredSettings::HasKey(std::string_view key) const {
  std::lock_guard lock(mutex_);
  return values_.find(key) != values_.end();
}

void StoredSettings::DeleteKey(std::string_view key) {
  std::lock_guard lock(mutex_);
  if (auto found = values_.find(key); found != values_.end()) values_.erase(found);
  if (!database_) return;
  SqliteStatement remove = database_->Prepare("DELETE FROM prefs WHERE key = ?");
  remove.Bind(1, key);
  if (!remove.Run()) Log::Error("Cannot delete stored setting \"{}\": {}", key, database_->LastError());
}

void StoredSettings::DeleteAll() {
  std::lock_guard lock(mutex_);
  values_.clear();
  if (database_ && !database_->Execute("DELETE FROM prefs"))
    Log::Error("Cannot delete the stored settings: {}", database_->LastError());
}

bool StoredSettings::IsPersistent() const {
  std::lock_guard lock(mutex_);
  return database_ != nullptr;
}

}  // namespace engine
