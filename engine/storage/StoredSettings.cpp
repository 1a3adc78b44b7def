/*
 * Keeps typed settings in a map and carries their changes over to an SQLite table. Getters go
 * through Read, which looks only at values_. A setter or deletion that goes through changes
 * values_, moves revision_ on and records what to write, then Commit writes just that in one
 * transaction, at once or, inside a batch, at the outermost EndBatch. A failed commit leaves the
 * record as it is, so the next one carries the same changes; with no open database, Commit first
 * goes through Reopen. Commit, Reopen, OpenDatabase and LoadValues take no lock: outside the
 * constructor their callers hold mutex_, which is not recursive.
 */
#include "engine/storage/StoredSettings.h"

#include "engine/log/Log.h"
#include "engine/storage/Files.h"
#include "engine/storage/SqliteDatabase.h"

#include <bit>
#include <cmath>
#include <limits>

namespace engine {
namespace {

// These names are stored in the type column and compared on load, so changing one makes existing
// rows of that type read as absent.
constexpr const char* kStringType = "string";
constexpr const char* kIntType = "int";
constexpr const char* kFloatType = "float";

template <typename T>
constexpr const char* TypeName() {
  if constexpr (std::is_same_v<T, std::string>) return kStringType;
  if constexpr (std::is_same_v<T, std::int32_t>) return kIntType;
  return kFloatType;
}

const char* TypeNameOf(const auto& value) {
  return std::visit([](const auto& held) { return TypeName<std::decay_t<decltype(held)>>(); }, value);
}

// Of one type and equal; floats bit for bit, so that 0 and -0 count as the changes they are.
template <typename Value>
bool SameValue(const Value& a, const Value& b) {
  if (a.index() != b.index()) return false;
  if (const float* x = std::get_if<float>(&a))
    return std::bit_cast<std::uint32_t>(*x) == std::bit_cast<std::uint32_t>(std::get<float>(b));
  return a == b;
}

}  // namespace

StoredSettings::StoredSettings(const std::filesystem::path& databaseFile) : databaseFile_(databaseFile) {
  std::string error;
  bool damaged = false;
  if (!OpenDatabase(&error, &damaged) && damaged) {
    // Kept for inspection, never written over: the player's progress may still be read out of it.
    setAside_ = Files::SetAsideDamaged(databaseFile_);
    // Without a successful move the damaged file is still in place, so no second open is tried and
    // the settings run in memory.
    if (setAside_) {
      Log::Error("The stored settings {} cannot be read ({}); the file is kept as {} and the game starts from the "
                 "cloud copy. Send that file with a report, or delete it.",
                 databaseFile_.string(), error, setAside_->string());
      // LoadValues may have stored some rows before it met the damage; they must not mix with the
      // fresh file.
      values_.clear();
      OpenDatabase(&error, &damaged);
    }
  }
  if (!database_) {
    Log::Error("Cannot open the stored settings {}: {}; settings are kept in memory and saved once the file can "
               "be opened",
               databaseFile_.string(), error);
    // Nothing this run changes reaches the disk until then: that is a save problem like a full disk's.
    saveProblem_ = error;
  }
}

// Merges by key: if the file holds a=1 and b=2 and this run set a to 5 and deleted b, loading
// gives 1 and 2, the overlay makes a 5, and the pending pass erases b.
bool StoredSettings::Reopen() {
  std::map<std::string, Value, std::less<>> thisRun;
  // Leaves values_ empty, so that OpenDatabase fills it with the file's rows alone.
  thisRun.swap(values_);
  std::string error;
  bool damaged = false;
  if (!OpenDatabase(&error, &damaged)) {
    values_ = std::move(thisRun);
    // Each commit retries the open, so an unchanged reason is not logged again.
    if (error != saveProblem_) {
      Log::Error("Cannot open the stored settings {}: {}; {} changed values are kept in memory", databaseFile_.string(),
                 error, pending_.size());
    }
    saveProblem_ = error;
    return false;
  }
  // The file's values fill in what this run did not touch; what it set or deleted stands.
  if (deleteAllPending_) values_.clear();
  for (auto& [key, value] : thisRun) values_.insert_or_assign(key, std::move(value));
  for (const std::string& key : pending_) {
    if (!thisRun.contains(key)) values_.erase(key);
  }
  revision_.fetch_add(1, std::memory_order_acq_rel);
  return true;
}

// Defined here because the header only forward-declares SqliteDatabase, and the unique_ptr needs
// the full type to delete it. Nothing is committed here, so a batch must be ended before the
// object goes away.
StoredSettings::~StoredSettings() = default;

bool StoredSettings::OpenDatabase(std::string* error, bool* damaged) {
  database_ = SqliteDatabase::Open(databaseFile_, error, 2000, damaged);
  if (!database_) return false;
  // The default rollback journal keeps settings.db self-contained; FULL synchronous mode puts each
  // committed write on disk, so neither a kill nor a power cut loses it.
  if (!database_->Execute("PRAGMA synchronous=FULL") ||
      !database_->Execute("CREATE TABLE IF NOT EXISTS prefs(key TEXT PRIMARY KEY, type TEXT NOT NULL, value)") ||
      !LoadValues(error, damaged)) {
    if (database_) {
      *error = database_->LastError();
      *damaged = database_->LastErrorMeansDamaged();
    }
    database_.reset();
    return false;
  }
  return true;
}

// Adds to values_ without clearing it. A skipped row stays in the table until its key is written
// or deleted, since Commit touches only pending keys unless everything is deleted.
bool StoredSettings::LoadValues(std::string* error, bool* damaged) {
  // The statement is finished before the caller may close the connection.
  SqliteStatement select = database_->Prepare("SELECT key, type, value FROM prefs");
  if (!select.IsValid()) return false;
  while (select.Step()) {
    std::string key = select.Text(0);
    const std::string type = select.Text(1);
    const SqliteStatement::ColumnType column = select.TypeOf(2);
    using Column = SqliteStatement::ColumnType;
    if (type == kStringType && column == Column::Text) {
      values_[key] = select.Text(2);
    } else if (type == kIntType && column == Column::Integer) {
      const std::int64_t value = select.Int64(2);
      // Compared in 64 bits before the cast: 2147483648 would not survive it.
      if (value < std::numeric_limits<std::int32_t>::min() || value > std::numeric_limits<std::int32_t>::max()) {
        Log::Error("Stored setting \"{}\" holds {}, beyond the range of an int; it reads as absent", key, value);
        continue;
      }
      values_[key] = static_cast<std::int32_t>(value);
    } else if (type == kFloatType && (column == Column::Real || column == Column::Integer)) {
      const double value = select.Double(2);
      // A double such as 1e39 is finite but beyond a float's range, and converting it would be
      // undefined behaviour.
      if (!std::isfinite(value) || std::fabs(value) > std::numeric_limits<float>::max()) {
        Log::Error("Stored setting \"{}\" holds {}, not a finite float; it reads as absent", key, value);
        continue;
      }
      values_[key] = static_cast<float>(value);
    } else {
      Log::Error("Stored setting \"{}\" of type \"{}\" holds a value of another kind; it reads as absent", key, type);
    }
  }
  // The loop also ends when a step fails, and a partial load must not pass for a complete one.
  if (select.Failed()) {
    *error = database_->LastError();
    *damaged = database_->LastErrorMeansDamaged();
    return false;
  }
  return true;
}

template <typename T>
T StoredSettings::Read(std::string_view key, T defaultValue) const {
  std::lock_guard lock(mutex_);
  auto found = values_.find(key);
  if (found == values_.end()) return defaultValue;
  if (const T* value = std::get_if<T>(&found->second)) return *value;
  // The insert succeeds only for a key not yet in the set; Store takes the key out again, so a
  // later mismatch is logged anew.
  if (reported_.insert(std::string(key)).second) {
    Log::Warning("Stored setting \"{}\" is a {}, not a {}; it reads as absent", key, TypeNameOf(found->second),
                 TypeName<T>());
  }
  return defaultValue;
}

void StoredSettings::Store(std::string_view key, Value value) {
  std::lock_guard lock(mutex_);
  // The file already holds this very value: a commit would change nothing but cost a wait on the disk.
  if (database_ && !deleteAllPending_ && !pending_.contains(key)) {
    const auto held = values_.find(key);
    if (held != values_.end() && SameValue(held->second, value)) {
      reported_.erase(std::string(key));
      return;
    }
  }
  values_.insert_or_assign(std::string(key), std::move(value));
  revision_.fetch_add(1, std::memory_order_acq_rel);
  pending_.insert(std::string(key));
  reported_.erase(std::string(key));
  if (batchDepth_ == 0) Commit();
}

bool StoredSettings::Commit() {
  if (!database_ && !Reopen()) return false;
  if (pending_.empty() && !deleteAllPending_) {
    if (!saveProblem_.empty()) Log::Info("The stored settings {} are open again", databaseFile_.string());
    saveProblem_.clear();
    return true;
  }
  bool ok = database_->Begin();
  // Runs before the upserts, so that keys set after DeleteAll survive it.
  if (ok && deleteAllPending_) ok = database_->Execute("DELETE FROM prefs");
  std::optional<SqliteStatement> upsert;  // one statement for every key of the commit
  for (auto key = pending_.begin(); ok && key != pending_.end(); ++key) {
    auto found = values_.find(*key);
    // A pending key without a value in memory is a deletion; removing a row that is not there
    // still succeeds.
    if (found == values_.end()) {
      SqliteStatement remove = database_->Prepare("DELETE FROM prefs WHERE key = ?");
      ok = remove.Bind(1, std::string_view(*key)).Run();
      continue;
    }
    if (!upsert) upsert.emplace(database_->Prepare("INSERT OR REPLACE INTO prefs(key, type, value) VALUES(?, ?, ?)"));
    upsert->Reset();
    upsert->Bind(1, std::string_view(*key)).Bind(2, std::string_view(TypeNameOf(found->second)));
    if (const auto* text = std::get_if<std::string>(&found->second)) {
      upsert->Bind(3, std::string_view(*text));
    } else if (const auto* number = std::get_if<std::int32_t>(&found->second)) {
      upsert->Bind(3, static_cast<std::int64_t>(*number));
    } else {
      // Every finite float is exact as a double, so the cast in LoadValues gives back the same
      // value.
      upsert->Bind(3, static_cast<double>(std::get<float>(found->second)));
    }
    ok = upsert->Run();
  }
  upsert.reset();  // finished before the commit
  if (ok) ok = database_->Commit();
  if (!ok) {
    // Read before Rollback, which could replace the message.
    const std::string problem = database_->LastError();
    database_->Rollback();
    if (problem != saveProblem_) {
      Log::Error("Cannot save the stored settings {}: {}; {} changed values are kept in memory and saved with the "
                 "next change",
                 databaseFile_.string(), problem, pending_.size() + (deleteAllPending_ ? 1 : 0));
    }
    saveProblem_ = problem;
    return false;
  }
  if (!saveProblem_.empty()) Log::Info("The stored settings {} are saved again", databaseFile_.string());
  saveProblem_.clear();
  pending_.clear();
  deleteAllPending_ = false;
  return true;
}

void StoredSettings::BeginBatch() {
  std::lock_guard lock(mutex_);
  ++batchDepth_;
}

bool StoredSettings::EndBatch() {
  std::lock_guard lock(mutex_);
  if (batchDepth_ == 0) {
    Log::Error("Stored settings: a batch ended that was never begun");
    return false;
  }
  // With two nested BeginBatch calls the depth goes 2, 1, 0: the first EndBatch returns true with
  // nothing written, the second commits.
  if (--batchDepth_ > 0) return true;
  return Commit();
}

std::string StoredSettings::GetString(std::string_view key, std::string_view defaultValue) const {
  return Read<std::string>(key, std::string(defaultValue));
}

std::int32_t StoredSettings::GetInt(std::string_view key, std::int32_t defaultValue) const {
  return Read<std::int32_t>(key, defaultValue);
}

float StoredSettings::GetFloat(std::string_view key, float defaultValue) const {
  return Read<float>(key, defaultValue);
}

void StoredSettings::SetString(std::string_view key, std::string_view value) { Store(key, std::string(value)); }
void StoredSettings::SetInt(std::string_view key, std::int32_t value) { Store(key, value); }

void StoredSettings::SetFloat(std::string_view key, float value) {
  if (!std::isfinite(value)) {
    Log::Error("Stored setting \"{}\" not changed: {} is not a finite number", key, value);
    return;
  }
  Store(key, value);
}

bool StoredSettings::HasKey(std::string_view key) const {
  std::lock_guard lock(mutex_);
  // True for a value of any type, so a getter of another type may still return its default.
  return values_.find(key) != values_.end();
}

void StoredSettings::DeleteKey(std::string_view key) {
  std::lock_guard lock(mutex_);
  if (auto found = values_.find(key); found != values_.end()) values_.erase(found);
  revision_.fetch_add(1, std::memory_order_acq_rel);
  // Recorded even when values_ lacks the key: the table may hold a row that LoadValues skipped, or
  // the file may not be open yet.
  pending_.insert(std::string(key));
  if (batchDepth_ == 0) Commit();
}

void StoredSettings::DeleteAll() {
  std::lock_guard lock(mutex_);
  values_.clear();
  revision_.fetch_add(1, std::memory_order_acq_rel);
  // The table-wide delete covers these keys; those set later are collected anew.
  pending_.clear();
  deleteAllPending_ = true;
  if (batchDepth_ == 0) Commit();
}

bool StoredSettings::IsPersistent() const {
  std::lock_guard lock(mutex_);
  return database_ != nullptr;
}

std::string StoredSettings::SaveProblem() const {
  std::lock_guard lock(mutex_);
  return saveProblem_;
}

}  // namespace engine
