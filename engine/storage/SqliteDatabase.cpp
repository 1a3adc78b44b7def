/*
 * Wraps SQLite's C interface so that destructors release the connection and its statements. Open
 * returns a connection that has already read the schema, and Prepare hands out statements to bind,
 * step and read by column. SQLite failures are returned, not thrown: a statement keeps them in
 * failed_, which blocks further steps until Reset, and the connection holds the error text.
 * Transactions are plain SQL on the connection, so they cover every statement run on it meanwhile.
 */
#include "engine/storage/SqliteDatabase.h"

#include <sqlite3.h>

namespace engine {

SqliteStatement::SqliteStatement(SqliteStatement&& other) noexcept
    : statement_(other.statement_), failed_(other.failed_) {
  // The moved-from statement must let go of the handle, or both destructors would finalise it.
  other.statement_ = nullptr;
}

SqliteStatement::~SqliteStatement() {
  if (statement_ != nullptr) sqlite3_finalize(statement_);
}

// SQLITE_TRANSIENT makes SQLite copy the text, so the view need not outlive this call. A failed
// bind is only recorded, which keeps calls chainable; the next Step reports it.
SqliteStatement& SqliteStatement::Bind(int index, std::string_view text) {
  if (statement_ != nullptr &&
      sqlite3_bind_text(statement_, index, text.data(), static_cast<int>(text.size()), SQLITE_TRANSIENT) != SQLITE_OK)
    failed_ = true;
  return *this;
}

SqliteStatement& SqliteStatement::Bind(int index, std::int64_t value) {
  if (statement_ != nullptr && sqlite3_bind_int64(statement_, index, value) != SQLITE_OK) failed_ = true;
  return *this;
}

SqliteStatement& SqliteStatement::Bind(int index, double value) {
  if (statement_ != nullptr && sqlite3_bind_double(statement_, index, value) != SQLITE_OK) failed_ = true;
  return *this;
}

SqliteStatement& SqliteStatement::BindNull(int index) {
  if (statement_ != nullptr && sqlite3_bind_null(statement_, index) != SQLITE_OK) failed_ = true;
  return *this;
}

bool SqliteStatement::Step() {
  // A statement that did not compile becomes a failure here, so callers may bind and step without
  // testing IsValid first.
  if (statement_ == nullptr || failed_) {
    failed_ = true;
    return false;
  }
  int result = sqlite3_step(statement_);
  if (result == SQLITE_ROW) return true;
  if (result != SQLITE_DONE) failed_ = true;
  return false;
}

bool SqliteStatement::Run() {
  while (Step()) {
  }
  return !failed_;
}

void SqliteStatement::Reset() {
  if (statement_ == nullptr) return;
  sqlite3_reset(statement_);
  // sqlite3_reset keeps the bindings. Clearing them makes a parameter left unbound next time NULL
  // instead of the previous key or value.
  sqlite3_clear_bindings(statement_);
  failed_ = false;
}

ReusedStatement::Use ReusedStatement::Take(SqliteDatabase& database) {
  // The database matters only when no statement is held. A held one stays tied to its old
  // connection, so Clear must come before a switch to another.
  if (!statement_) statement_.emplace(database.Prepare(sql_));
  return Use(*this);
}

ReusedStatement::Use::~Use() {
  // Reset also clears failed_, so a caller has to check Failed() while the Use is still alive.
  if (owner_.statement_->IsValid()) {
    owner_.statement_->Reset();
  } else {
    owner_.statement_.reset();  // prepared again next time
  }
}

SqliteStatement::ColumnType SqliteStatement::TypeOf(int column) const {
  switch (sqlite3_column_type(statement_, column)) {
    case SQLITE_INTEGER: return ColumnType::Integer;
    case SQLITE_FLOAT: return ColumnType::Real;
    case SQLITE_TEXT: return ColumnType::Text;
    case SQLITE_BLOB: return ColumnType::Blob;
    default: return ColumnType::Null;
  }
}

std::string SqliteStatement::Text(int column) const {
  const unsigned char* text = sqlite3_column_text(statement_, column);
  if (text == nullptr) return {};
  // The byte count is asked for after sqlite3_column_text, which may convert the value and change
  // its length. Using the count also keeps embedded zero bytes.
  return std::string(reinterpret_cast<const char*>(text), static_cast<size_t>(sqlite3_column_bytes(statement_, column)));
}

std::int64_t SqliteStatement::Int64(int column) const { return sqlite3_column_int64(statement_, column); }

double SqliteStatement::Double(int column) const { return sqlite3_column_double(statement_, column); }

std::unique_ptr<SqliteDatabase> SqliteDatabase::Open(const std::filesystem::path& path, std::string* error,
                                                     int busyTimeoutMs, bool* damaged) {
  if (damaged != nullptr) *damaged = false;
  sqlite3* connection = nullptr;
  int result = sqlite3_open_v2(path.c_str(), &connection,
                               SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_FULLMUTEX, nullptr);
  if (result != SQLITE_OK) {
    // The message belongs to the connection, so it is copied before the close. The connection is
    // null when SQLite could not allocate it.
    if (error != nullptr) *error = connection != nullptr ? sqlite3_errmsg(connection) : sqlite3_errstr(result);
    sqlite3_close(connection);
    return nullptr;
  }
  // Set before the probe below, which may itself meet another connection's lock.
  sqlite3_busy_timeout(connection, busyTimeoutMs);
  std::unique_ptr<SqliteDatabase> database(new SqliteDatabase(connection, path));
  // Opening is lazy in SQLite: reading the schema is what finds a file that is not a database.
  SqliteStatement probe = database->Prepare("SELECT count(*) FROM sqlite_master");
  // count(*) yields one row even for an empty schema, so no row here means the read failed.
  if (!probe.IsValid() || !probe.Step()) {
    if (error != nullptr) *error = database->LastError();
    if (damaged != nullptr) *damaged = database->LastErrorMeansDamaged();
    return nullptr;
  }
  return database;
}

// close_v2: a statement still open somewhere cannot keep the connection (and its file) alive for ever.
SqliteDatabase::~SqliteDatabase() { sqlite3_close_v2(connection_); }

bool SqliteDatabase::Execute(std::string_view sql) {
  // sqlite3_exec needs a terminated string, which a string_view does not promise.
  return sqlite3_exec(connection_, std::string(sql).c_str(), nullptr, nullptr, nullptr) == SQLITE_OK;
}

SqliteStatement SqliteDatabase::Prepare(std::string_view sql) {
  sqlite3_stmt* statement = nullptr;
  if (sqlite3_prepare_v2(connection_, sql.data(), static_cast<int>(sql.size()), &statement, nullptr) != SQLITE_OK) {
    sqlite3_finalize(statement);
    statement = nullptr;
  }
  return SqliteStatement(statement);
}

bool SqliteDatabase::Begin() { return Execute("BEGIN IMMEDIATE"); }

bool SqliteDatabase::Commit() { return Execute("COMMIT"); }

bool SqliteDatabase::BeginRead() { return Execute("BEGIN DEFERRED"); }

std::optional<bool> SqliteDatabase::HasTable(std::string_view name) {
  SqliteStatement query = Prepare("SELECT 1 FROM sqlite_master WHERE type = 'table' AND name = ?");
  if (!query.IsValid()) return std::nullopt;
  query.Bind(1, name);
  const bool found = query.Step();
  // Step returns false both for no row and for an error; Failed() keeps "no such table" apart from
  // "could not tell".
  if (query.Failed()) return std::nullopt;
  return found;
}

std::optional<std::uint32_t> SqliteDatabase::ChangeCounter() const {
  // SQLite's own handle of the file: a second descriptor of our own, once closed, would drop the
  // process's locks on it.
  sqlite3_file* file = nullptr;
  if (sqlite3_file_control(connection_, "main", SQLITE_FCNTL_FILE_POINTER, &file) != SQLITE_OK || file == nullptr ||
      file->pMethods == nullptr)
    return std::nullopt;
  unsigned char bytes[4] = {};
  const int result = file->pMethods->xRead(file, bytes, sizeof bytes, 24);
  // A file too short to have a header yet (nothing ever written) reads as zeros.
  if (result != SQLITE_OK && result != SQLITE_IOERR_SHORT_READ) return std::nullopt;
  // The counter is stored high byte first: bytes 0, 0, 1, 2 give 256 + 2 = 258.
  return (std::uint32_t{bytes[0]} << 24) | (std::uint32_t{bytes[1]} << 16) | (std::uint32_t{bytes[2]} << 8) | bytes[3];
}

void SqliteDatabase::Rollback() {
  // SQLite may have rolled back already (a full disk does that); then there is nothing to undo.
  if (sqlite3_get_autocommit(connection_) == 0) Execute("ROLLBACK");
}

std::string SqliteDatabase::LastError() const { return sqlite3_errmsg(connection_); }

bool SqliteDatabase::LastErrorMeansDamaged() const {
  // The low byte is the primary code, so extended codes match too: 267 & 0xff is 11,
  // SQLITE_CORRUPT. Ask right after the failure, since a later call on the connection may replace
  // the code.
  const int code = sqlite3_errcode(connection_) & 0xff;
  return code == SQLITE_NOTADB || code == SQLITE_CORRUPT || code == SQLITE_ERROR;
}

}  // namespace engine
