#include "engine/storage/SqliteCloudStore.h"

#include "engine/core/MainThreadQueue.h"
#include "engine/log/Log.h"
#include "engine/storage/Files.h"
#include "engine/storage/SqliteDatabase.h"

#include <bit>
#include <cmath>
#include <system_error>

namespace engine {
namespace {

constexpr std::string_view kStringType = "string";
constexpr std::string_view kLongType = "long";
constexpr std::string_view kDoubleType = "double";

SqliteStatement::ColumnType ColumnFor(std::string_view type) {
  if (type == kStringType) return SqliteStatement::ColumnType::Text;
  if (type == kLongType) return SqliteStatement::ColumnType::Integer;
  return SqliteStatement::ColumnType::Real;
}

}  // namespace

SqliteCloudStore::SqliteCloudStore(std::filesystem::path folder)
    : folder_(std::move(folder)), self_(std::make_shared<SqliteCloudStore*>(this)) {}

SqliteCloudStore::~SqliteCloudStore() = default;

bool SqliteCloudStore::OpenDatabase(std::string* error, bool* damaged) {
  select_.Clear();
  copy_.clear();
  copyCounter_.reset();
  upsert_.Clear();
  database_ = SqliteDatabase::Open(folder_ / "cloud.db", error, 2000, damaged);
  if (!database_) return false;
  std::optional<bool> hasTable;
  bool ok = database_->Execute("PRAGMA synchronous=FULL") && (hasTable = database_->HasTable("kv"));
  // A new file's table is made with its first write (MakeTable), in that write's commit.
  tableMissing_ = ok && !*hasTable;
  if (ok && !tableMissing_) {
    // A table of that name but not our columns is as unreadable as a damaged file.
    SqliteStatement probe = database_->Prepare("SELECT key, type, value FROM kv LIMIT 1");
    ok = probe.IsValid() && probe.Run();
  }
  if (!ok) {
    *error = database_->LastError();
    *damaged = database_->LastErrorMeansDamaged();
    database_.reset();
  }
  return ok;
}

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
    if (!std::filesystem::is_directory(folder_, folderError)) {
      error = folderError ? folderError.message() : "a file is in the way";
    } else {
      bool damaged = false;
      if (!OpenDatabase(&error, &damaged) && damaged) {
        setAside_ = Files::SetAsideDamaged(folder_ / "cloud.db");
        if (setAside_) {
          Log::Error("The cloud store {} cannot be read ({}); the file is kept as {} and the game starts from this "
                     "installation's copy. Send that file with a report, or delete it.",
                     (folder_ / "cloud.db").string(), error, setAside_->string());
          error.clear();
          OpenDatabase(&error, &damaged);
        }
      }
    }
    initializing_ = true;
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

bool SqliteCloudStore::IsInitializing() const {
  std::lock_guard lock(mutex_);
  return initializing_;
}

bool SqliteCloudStore::Ready(std::string_view operation, std::string_view key) const {
  if (initialized_ && database_) return true;
  Log::Warning("Cloud store {} of \"{}\" ignored: the store is not initialised", operation, key);
  return false;
}

SqliteCloudStore::Row SqliteCloudStore::RowOf(const SqliteStatement& statement, int typeColumn) {
  Row row;
  row.type = statement.Text(typeColumn);
  row.column = statement.TypeOf(typeColumn + 1);
  switch (row.column) {
    case SqliteStatement::ColumnType::Text: row.text = statement.Text(typeColumn + 1); break;
    case SqliteStatement::ColumnType::Integer: row.integer = statement.Int64(typeColumn + 1); break;
    case SqliteStatement::ColumnType::Real: row.real = statement.Double(typeColumn + 1); break;
    default: break;
  }
  return row;
}

bool SqliteCloudStore::SameRow(const Row& a, const Row& b) {
  if (a.type != b.type || a.column != b.column) return false;
  switch (a.column) {
    case SqliteStatement::ColumnType::Text: return a.text == b.text;
    case SqliteStatement::ColumnType::Integer: return a.integer == b.integer;
    // Bit for bit, so that 0 and -0 count as the change they are.
    case SqliteStatement::ColumnType::Real: return std::bit_cast<std::uint64_t>(a.real) == std::bit_cast<std::uint64_t>(b.real);
    default: return false;
  }
}

bool SqliteCloudStore::ReadCopy() const {
  copy_.clear();
  copyCounter_.reset();
  if (!database_->BeginRead()) return false;
  bool ok = false;
  if (tableMissing_) {
    // Another installation may have made it since.
    const std::optional<bool> hasTable = database_->HasTable("kv");
    ok = hasTable.has_value();
    if (hasTable == true) tableMissing_ = false;
  }
  if (!tableMissing_) {
    SqliteStatement all = database_->Prepare("SELECT key, type, value FROM kv");
    ok = all.IsValid();
    while (ok && all.Step()) copy_.insert_or_assign(all.Text(0), RowOf(all, 1));
    ok = ok && !all.Failed();
  }
  // Still inside the read: no one can have committed since the rows were read.
  const std::optional<std::uint32_t> counter = ok ? database_->ChangeCounter() : std::nullopt;
  database_->Rollback();  // a read has nothing to commit; this ends it and lets go of the lock
  if (!counter) {
    copy_.clear();
    return false;
  }
  copyCounter_ = counter;
  return true;
}

bool SqliteCloudStore::CopyIsCurrent() const {
  if (batchDepth_ > 0) return false;
  const std::optional<std::uint32_t> counter = database_->ChangeCounter();
  if (!counter) return false;
  return copyCounter_ == counter || ReadCopy();
}

void SqliteCloudStore::AfterOwnCommit(const std::function<void()>& change) {
  if (!copyCounter_) return;
  const std::optional<std::uint32_t> counter = database_->ChangeCounter();
  if (counter && *counter == *copyCounter_ + 1) {
    change();
    copyCounter_ = counter;
  } else {
    copy_.clear();
    copyCounter_.reset();
  }
}

std::optional<SqliteCloudStore::Row> SqliteCloudStore::Lookup(std::string_view key) const {
  if (CopyIsCurrent()) {
    const auto found = copy_.find(key);
    if (found == copy_.end()) return std::nullopt;
    return found->second;
  }
  if (tableMissing_) return std::nullopt;
  // Reset when the read is over: an unfinished statement would hold the file's read lock between frames.
  const ReusedStatement::Use use = select_.Take(*database_);
  SqliteStatement& select = *use;
  select.Bind(1, key);
  if (!select.Step()) {
    if (select.Failed()) Log::Error("Cannot read \"{}\" from the cloud store: {}", key, database_->LastError());
    return std::nullopt;
  }
  return RowOf(select, 0);
}

template <typename T>
std::optional<T> SqliteCloudStore::Find(std::string_view key, std::string_view type, T (*value)(const Row&)) const {
  std::lock_guard lock(mutex_);
  if (!Ready("read", key)) return std::nullopt;
  const std::optional<Row> row = Lookup(key);
  if (!row) return std::nullopt;
  if (row->type != type || row->column != ColumnFor(type)) {
    Log::Warning("Cloud value \"{}\" is a {}, not a {}; it reads as absent", key, row->type, type);
    return std::nullopt;
  }
  return value(*row);
}

std::optional<std::string> SqliteCloudStore::FindString(std::string_view key) const {
  return Find<std::string>(key, kStringType, [](const Row& row) { return row.text; });
}

std::optional<std::int64_t> SqliteCloudStore::FindLong(std::string_view key) const {
  return Find<std::int64_t>(key, kLongType, [](const Row& row) { return row.integer; });
}

std::optional<double> SqliteCloudStore::FindDouble(std::string_view key) const {
  std::optional<double> value = Find<double>(key, kDoubleType, [](const Row& row) { return row.real; });
  if (value && !std::isfinite(*value)) {
    Log::Warning("Cloud value \"{}\" is {}, not a finite number; it reads as absent", key, *value);
    return std::nullopt;
  }
  return value;
}

bool SqliteCloudStore::Write(std::string_view key, std::string_view type, auto bindValue, Row written) {
  std::lock_guard lock(mutex_);
  if (!Ready("write", key)) return false;
  // After one write of a batch failed the rest are not tried: SQLite may have ended the transaction,
  // and a later write would then commit on its own.
  if (batchDepth_ > 0 && batchFailed_) return false;
  // The file already holds this very value (the copy is checked against it first): a commit would
  // change nothing but cost a wait on the disk, and tell the other installations of no change.
  written.type = type;
  if (batchDepth_ == 0 && CopyIsCurrent()) {
    const auto held = copy_.find(key);
    if (held != copy_.end() && SameRow(held->second, written)) return true;
  }
  // The first write to a new file makes its table in the same commit.
  const bool makeTable = batchDepth_ == 0 && tableMissing_;
  if (makeTable && !(database_->Begin() && MakeTable())) {
    Log::Error("Cannot write \"{}\" to the cloud store: {}", key, database_->LastError());
    database_->Rollback();
    return false;
  }
  bool ok = false;
  {
    // Prepared once: a first start's join writes some hundred keys in one batch.
    const ReusedStatement::Use use = upsert_.Take(*database_);
    SqliteStatement& upsert = *use;
    upsert.Bind(1, key).Bind(2, type);
    bindValue(upsert);
    ok = upsert.Run();
  }
  if (ok && makeTable) ok = database_->Commit();
  if (!ok) {
    Log::Error("Cannot write \"{}\" to the cloud store: {}", key, database_->LastError());
    if (batchDepth_ > 0) batchFailed_ = true;
    if (makeTable) {
      database_->Rollback();
      tableMissing_ = true;
    }
    return false;
  }
  if (batchDepth_ == 0) AfterOwnCommit([&] { copy_.insert_or_assign(std::string(key), std::move(written)); });
  return true;
}

bool SqliteCloudStore::SetString(std::string_view key, std::string_view value) {
  return Write(key, kStringType, [&](SqliteStatement& s) { s.Bind(3, value); },
               Row{.column = SqliteStatement::ColumnType::Text, .text = std::string(value)});
}

bool SqliteCloudStore::SetLong(std::string_view key, std::int64_t value) {
  return Write(key, kLongType, [&](SqliteStatement& s) { s.Bind(3, value); },
               Row{.column = SqliteStatement::ColumnType::Integer, .integer = value});
}

bool SqliteCloudStore::SetDouble(std::string_view key, double value) {
  if (!std::isfinite(value)) {
    Log::Error("Cloud value \"{}\" not changed: {} is not a finite number", key, value);
    return false;
  }
  return Write(key, kDoubleType, [&](SqliteStatement& s) { s.Bind(3, value); },
               Row{.column = SqliteStatement::ColumnType::Real, .real = value});
}

void SqliteCloudStore::RemoveAllKeys() {
  std::lock_guard lock(mutex_);
  if (!Ready("remove", "all keys")) return;
  if (tableMissing_ && batchDepth_ == 0) {
    // Nothing to clear, unless another installation has made the table since.
    const std::optional<bool> hasTable = database_->HasTable("kv");
    if (hasTable != true) return;
    tableMissing_ = false;
  }
  if (!database_->Execute("DELETE FROM kv")) {
    Log::Error("Cannot clear the cloud store: {}", database_->LastError());
    if (batchDepth_ > 0) batchFailed_ = true;
  } else if (batchDepth_ == 0) {
    AfterOwnCommit([this] { copy_.clear(); });
  }
}

bool SqliteCloudStore::Synchronize() {
  std::lock_guard lock(mutex_);
  // Each write is already committed to the shared file; there is nothing left to send.
  return Ready("synchronise", "all keys");
}

void SqliteCloudStore::BeginBatch() {
  std::lock_guard lock(mutex_);
  if (batchDepth_++ > 0 || !initialized_ || !database_) return;
  batchMakesTable_ = tableMissing_;
  batchFailed_ = !database_->Begin() || !MakeTable();
  if (batchFailed_) Log::Error("Cannot start a cloud store batch: {}", database_->LastError());
}

bool SqliteCloudStore::MakeTable() {
  if (!tableMissing_) return true;
  if (!database_->Execute("CREATE TABLE IF NOT EXISTS kv(key TEXT PRIMARY KEY, type TEXT NOT NULL, value)")) return false;
  tableMissing_ = false;  // once the transaction it is in commits (the callers undo it otherwise)
  return true;
}

bool SqliteCloudStore::EndBatch() {
  std::lock_guard lock(mutex_);
  if (batchDepth_ == 0) {
    Log::Error("Cloud store: a batch ended that was never begun");
    return false;
  }
  if (--batchDepth_ > 0 || !initialized_ || !database_) return !batchFailed_;
  // The batch's writes are not in the copy: it is read again at the next read.
  copy_.clear();
  copyCounter_.reset();
  bool ok = !batchFailed_ && database_->Commit();
  if (!ok) {
    if (!batchFailed_) Log::Error("Cannot commit to the cloud store: {}", database_->LastError());
    database_->Rollback();
    if (batchMakesTable_) tableMissing_ = true;
  }
  batchFailed_ = false;
  batchMakesTable_ = false;
  return ok;
}

}  // namespace engine
