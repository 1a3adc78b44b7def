#pragma once
// A small owner of one SQLite connection with prepared statements, shared by the stored settings, the
// embedded cloud store and the embedded game services. Values are always bound, never spliced into SQL.
#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

struct sqlite3;
struct sqlite3_stmt;

namespace engine {

class SqliteStatement {
 public:
  SqliteStatement(SqliteStatement&& other) noexcept;
  SqliteStatement& operator=(SqliteStatement&&) = delete;
  SqliteStatement(const SqliteStatement&) = delete;
  ~SqliteStatement();

  bool IsValid() const { return statement_ != nullptr; }
  // Parameters are numbered from 1, as in the SQL text's "?" order.
  SqliteStatement& Bind(int index, std::string_view text);
  SqliteStatement& Bind(int index, std::int64_t value);
  SqliteStatement& Bind(int index, double value);
  SqliteStatement& BindNull(int index);

  // Advances to the next row: true while a row is available, false when done or failed (see Failed()).
  bool Step();
  // Runs to completion; false (logged by the database) on failure.
  bool Run();
  // Ready to run again from the start with new bindings; a read it was in is over (no lock is held).
  void Reset();
  bool Failed() const { return failed_; }

  enum class ColumnType { Integer, Real, Text, Blob, Null };
  ColumnType TypeOf(int column) const;
  std::string Text(int column) const;
  std::int64_t Int64(int column) const;
  double Double(int column) const;

 private:
  friend class SqliteDatabase;
  explicit SqliteStatement(sqlite3_stmt* statement) : statement_(statement) {}

  sqlite3_stmt* statement_;
  bool failed_ = false;
};

class SqliteDatabase;

// A statement prepared on its first use and kept: a store that runs the same SQL for every key or row
// prepares it once. Each use ends with the statement reset, so no read lock or half-run statement is
// left between uses; one that did not compile is prepared again at the next. Cleared (or destroyed)
// before its database goes.
class ReusedStatement {
 public:
  explicit ReusedStatement(std::string sql) : sql_(std::move(sql)) {}

  class Use {
   public:
    Use(const Use&) = delete;
    Use& operator=(const Use&) = delete;
    ~Use();
    SqliteStatement& operator*() const { return *owner_.statement_; }
    SqliteStatement* operator->() const { return &*owner_.statement_; }

   private:
    friend class ReusedStatement;
    explicit Use(ReusedStatement& owner) : owner_(owner) {}
    ReusedStatement& owner_;
  };

  Use Take(SqliteDatabase& database);
  void Clear() { statement_.reset(); }

 private:
  std::string sql_;
  std::optional<SqliteStatement> statement_;
};

class SqliteDatabase {
 public:
  // Opens (creating when missing) the database file, waiting up to busyTimeoutMs for another
  // connection's lock. Returns nothing and fills *error when the file cannot be opened or is not a
  // database; *damaged tells the second case (the file is there but its content is not a database).
  static std::unique_ptr<SqliteDatabase> Open(const std::filesystem::path& path, std::string* error,
                                              int busyTimeoutMs = 2000, bool* damaged = nullptr);
  ~SqliteDatabase();
  SqliteDatabase(const SqliteDatabase&) = delete;
  SqliteDatabase& operator=(const SqliteDatabase&) = delete;

  // Runs SQL without parameters (schema, pragmas, transactions). False on failure, with LastError().
  bool Execute(std::string_view sql);
  // An invalid statement (IsValid() false) when the SQL does not compile; LastError() tells why.
  SqliteStatement Prepare(std::string_view sql);

  // Groups writes: everything between Begin and Commit reaches the file together or not at all.
  // Begin takes the write lock at once, so a commit never waits on a reader turned writer.
  bool Begin();
  bool Commit();
  void Rollback();
  // A read transaction: no lock until its first read, then the read lock until Commit, so that what
  // is read in it, and ChangeCounter, belong to one state of the file.
  bool BeginRead();

  // The file's change counter (its header's bytes 24-27), which every committed write of any
  // connection moves on by one. Read without a lock: a value equal to one read under a lock means
  // nothing was committed since. Nothing when the file cannot be read.
  std::optional<std::uint32_t> ChangeCounter() const;

  // Whether the file holds a table of this name (a read, no lock kept); nothing when it cannot be read.
  // A store that finds none may make it in its first write's transaction, so that a first start pays
  // one durable commit for the table and its first rows instead of two.
  std::optional<bool> HasTable(std::string_view name);

  std::string LastError() const;
  // The last failure means the file's content is not a database we can read (corrupt, not a
  // database, or a schema that is not ours), as opposed to a folder, a lock or a disk problem.
  bool LastErrorMeansDamaged() const;
  const std::filesystem::path& Path() const { return path_; }

 private:
  SqliteDatabase(sqlite3* connection, std::filesystem::path path) : connection_(connection), path_(std::move(path)) {}

  sqlite3* connection_;
  std::filesystem::path path_;
};

}  // namespace engine
