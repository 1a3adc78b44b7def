#pragma once
// A SQLite file layer for crash tests: it passes everything to the system's own layer and, once armed
// with n, kills the process with SIGKILL just before the n-th operation that changes a file (a write,
// a truncation, a flush to disk or a deletion, the last being how a rollback journal commits). Running
// a save once for each n = 1, 2, ... kills it at every moment it has.
//
//   testing_support::KillingVfs::Install();   // in the child, before any database is opened
//   testing_support::KillingVfs::Arm(n);      // counting starts here
#include <sqlite3.h>

#include <csignal>
#include <cstring>

namespace testing_support {

class KillingVfs {
 public:
  static void Install() {
    sqlite3_vfs* real = sqlite3_vfs_find(nullptr);
    State().real = real;
    static sqlite3_vfs vfs;
    vfs = *real;
    vfs.zName = "killing";
    vfs.szOsFile = static_cast<int>(sizeof(File)) + real->szOsFile;
    vfs.xOpen = Open;
    vfs.xDelete = Delete;
    sqlite3_vfs_register(&vfs, 1);
  }

  static void Arm(int killAt) {
    State().killAt = killAt;
    State().count = 0;
  }

 private:
  struct File {
    sqlite3_file base;
    sqlite3_file* real;
  };
  struct Counters {
    sqlite3_vfs* real = nullptr;
    int killAt = 0;  // 0: not armed
    int count = 0;
  };
  static Counters& State() {
    static Counters counters;
    return counters;
  }
  static void Moment() {
    Counters& state = State();
    if (state.killAt > 0 && ++state.count >= state.killAt) ::raise(SIGKILL);
  }
  static sqlite3_file* Real(sqlite3_file* file) { return reinterpret_cast<File*>(file)->real; }

  static int Close(sqlite3_file* f) { return Real(f)->pMethods->xClose(Real(f)); }
  static int Read(sqlite3_file* f, void* b, int n, sqlite3_int64 o) { return Real(f)->pMethods->xRead(Real(f), b, n, o); }
  static int Write(sqlite3_file* f, const void* b, int n, sqlite3_int64 o) {
    Moment();
    return Real(f)->pMethods->xWrite(Real(f), b, n, o);
  }
  static int Truncate(sqlite3_file* f, sqlite3_int64 size) {
    Moment();
    return Real(f)->pMethods->xTruncate(Real(f), size);
  }
  static int Sync(sqlite3_file* f, int flags) {
    Moment();
    return Real(f)->pMethods->xSync(Real(f), flags);
  }
  static int FileSize(sqlite3_file* f, sqlite3_int64* size) { return Real(f)->pMethods->xFileSize(Real(f), size); }
  static int Lock(sqlite3_file* f, int level) { return Real(f)->pMethods->xLock(Real(f), level); }
  static int Unlock(sqlite3_file* f, int level) { return Real(f)->pMethods->xUnlock(Real(f), level); }
  static int CheckReservedLock(sqlite3_file* f, int* out) { return Real(f)->pMethods->xCheckReservedLock(Real(f), out); }
  static int FileControl(sqlite3_file* f, int op, void* arg) { return Real(f)->pMethods->xFileControl(Real(f), op, arg); }
  static int SectorSize(sqlite3_file* f) { return Real(f)->pMethods->xSectorSize(Real(f)); }
  static int DeviceCharacteristics(sqlite3_file* f) { return Real(f)->pMethods->xDeviceCharacteristics(Real(f)); }

  static int Open(sqlite3_vfs*, sqlite3_filename name, sqlite3_file* file, int flags, int* outFlags) {
    static const sqlite3_io_methods methods = {
        1, Close, Read, Write, Truncate, Sync, FileSize, Lock, Unlock, CheckReservedLock, FileControl, SectorSize,
        DeviceCharacteristics};
    File* shim = reinterpret_cast<File*>(file);
    shim->real = reinterpret_cast<sqlite3_file*>(shim + 1);
    std::memset(shim->real, 0, static_cast<size_t>(State().real->szOsFile));
    const int result = State().real->xOpen(State().real, name, shim->real, flags, outFlags);
    // SQLite calls xClose only when pMethods is set, which it must not be after a failed open.
    shim->base.pMethods = shim->real->pMethods != nullptr ? &methods : nullptr;
    return result;
  }
  static int Delete(sqlite3_vfs*, const char* name, int syncDir) {
    Moment();
    return State().real->xDelete(State().real, name, syncDir);
  }
};

}  // namespace testing_support
