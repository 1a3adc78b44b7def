/*
 * Runs a SQLite-backed settings store through its whole life: typed writes and reads, deletions,
 * batches, damaged files, refused writes and a location that cannot be opened. Most cases write
 * through one StoredSettings and then open a second on the same file, so that what is checked
 * comes from the disk and not from the first object's memory. Where a process has to die or run
 * under a limit, a forked child does the writing and the parent waits for it before it opens the
 * file. Some cases also use SQLite directly, to prepare a file the store did not write or to
 * inspect one it did.
 */
#include "engine/storage/StoredSettings.h"

#include "engine/log/Log.h"
#include "tests/support/DatabaseCommits.h"
#include "tests/support/TemporaryFolder.h"

#include <gtest/gtest.h>
#include <sqlite3.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cmath>
#include <csignal>
#include <functional>
#include <limits>
#include <sys/resource.h>
#include <fstream>
#include <sstream>

namespace engine {
namespace {

using testing_support::CommitsOf;
using testing_support::TemporaryFolder;

// gtest builds a new fixture object for each test, so folder_ is not shared between tests.
// DatabaseFile() merely names a path in that folder; the file appears when a store or a helper
// creates it.
class StoredSettingsTest : public ::testing::Test {
 protected:
  void SetUp() override { Log::SetConsole(false); }
  std::filesystem::path DatabaseFile() const { return folder_ / "settings.db"; }
  TemporaryFolder folder_;
};

// SIGKILL runs no destructor and no exit handler, so the parent finds these values just because
// each Set call had already brought its value to the file when it returned.
TEST_F(StoredSettingsTest, ValuesSurviveAKillOfTheWritingProcess) {
  pid_t child = ::fork();
  // fork gives -1 on failure. Going on with that would make waitpid(-1) wait for any child at all.
  ASSERT_GE(child, 0);
  // The child has to leave through raise or _exit. Falling out of this block would run the
  // parent's checks, and the tests after them, a second time in another process.
  if (child == 0) {
    StoredSettings settings(DatabaseFile());
    settings.SetString("ALDA", "OWNED");
    settings.SetInt("Points", 350);
    settings.SetFloat("ALDA_TimeAttack_1", 95.456f);
    settings.SetInt("Points", 420);  // the last write before the kill wins
    ::raise(SIGKILL);
    ::_exit(0);  // not reached
  }
  int status = 0;
  ASSERT_EQ(::waitpid(child, &status, 0), child);
  // WTERMSIG means something only when WIFSIGNALED holds, hence the order. A child that reached
  // _exit or died of another signal fails here, before its values are looked at.
  ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL);

  // Opened after waitpid, when the writer and its file locks are gone.
  StoredSettings settings(DatabaseFile());
  EXPECT_TRUE(settings.IsPersistent());
  EXPECT_EQ(settings.GetString("ALDA"), "OWNED");
  EXPECT_EQ(settings.GetInt("Points"), 420);
  // Exact equality is right here: a float widens to SQLite's 8-byte REAL and narrows back without
  // losing a bit.
  EXPECT_EQ(settings.GetFloat("ALDA_TimeAttack_1"), 95.456f);
}

// No conversion is made between types, not even between numbers: ControlMode holds the int 3, yet
// a float read gives its default -1 and not 3. The defaults differ from the stored values, so a
// converted result could not pass for a default.
TEST_F(StoredSettingsTest, MissingOrWrongTypeReadsGiveTheDefault) {
  StoredSettings settings(DatabaseFile());
  settings.SetString("Country", "MY");
  settings.SetInt("ControlMode", 3);
  settings.SetFloat("BrakeAssist", 0.8f);

  EXPECT_EQ(settings.GetString("LanguageCode", "en"), "en");
  EXPECT_EQ(settings.GetInt("CameraMode", 2), 2);
  EXPECT_EQ(settings.GetFloat("SteerAssist", 0.25f), 0.25f);

  EXPECT_EQ(settings.GetInt("Country", 7), 7);
  EXPECT_EQ(settings.GetFloat("Country", 1.5f), 1.5f);
  EXPECT_EQ(settings.GetString("ControlMode", "none"), "none");
  EXPECT_EQ(settings.GetFloat("ControlMode", -1.0f), -1.0f);
  EXPECT_EQ(settings.GetInt("BrakeAssist", -1), -1);
  // With no default argument, a string read that finds nothing fitting gives an empty string.
  EXPECT_EQ(settings.GetString("BrakeAssist"), "");

  // The type goes with the latest write.
  settings.SetFloat("ControlMode", 2.0f);
  EXPECT_EQ(settings.GetInt("ControlMode", 0), 0);
  // The first store is still open here, so this one shows that the new type was committed by the
  // write itself and not on closing.
  StoredSettings reopened(DatabaseFile());
  EXPECT_EQ(reopened.GetFloat("ControlMode"), 2.0f);
  EXPECT_EQ(reopened.GetInt("ControlMode", 9), 9);
}

// Pins the file's layout as seen by plain SQLite, then reads the same rows back through the store.
// Changing the table name, the columns or the type names breaks files that were already written.
TEST_F(StoredSettingsTest, ValuesAreStoredInThePrefsTableWithTheirTypes) {
  {
    StoredSettings settings(DatabaseFile());
    // The key holds both kinds of quote and a whole SQL statement. Pasted into SQL text, its first
    // quote would end the literal; it has to come back as an ordinary row instead, with prefs
    // still there.
    settings.SetString("it's \"quoted\"; DROP TABLE prefs; --", "O'Brien");
    settings.SetInt("Points", -5);
    settings.SetFloat("SfxVolume", 0.1f);
  }
  sqlite3* db = nullptr;
  ASSERT_EQ(sqlite3_open(DatabaseFile().c_str(), &db), SQLITE_OK);
  sqlite3_stmt* select = nullptr;
  // The type column is the store's own label, while typeof(value) is how SQLite really holds the
  // value. Both are read because they must agree: int with integer, float with real, string with
  // text.
  ASSERT_EQ(sqlite3_prepare_v2(db, "SELECT key, type, typeof(value) FROM prefs ORDER BY key", -1, &select, nullptr),
            SQLITE_OK);
  std::vector<std::string> rows;
  // Rows arrive in byte order of the key, so capitals come first: P (0x50), S (0x53), then i
  // (0x69). The expected list depends on this.
  while (sqlite3_step(select) == SQLITE_ROW) {
    std::ostringstream row;
    // The pointers from sqlite3_column_text last until the next step or finalize, so the text is
    // copied into the row string at once.
    row << sqlite3_column_text(select, 0) << "|" << sqlite3_column_text(select, 1) << "|"
        << sqlite3_column_text(select, 2);
    rows.push_back(row.str());
  }
  // The statement has to go before the connection: sqlite3_close refuses with SQLITE_BUSY while a
  // statement is unfinalized.
  sqlite3_finalize(select);
  sqlite3_close(db);
  EXPECT_EQ(rows, (std::vector<std::string>{"Points|int|integer", "SfxVolume|float|real",
                                            "it's \"quoted\"; DROP TABLE prefs; --|string|text"}));

  StoredSettings reopened(DatabaseFile());
  EXPECT_EQ(reopened.GetString("it's \"quoted\"; DROP TABLE prefs; --"), "O'Brien");
  EXPECT_EQ(reopened.GetInt("Points"), -5);
  EXPECT_EQ(reopened.GetFloat("SfxVolume"), 0.1f);
}

// Three stores in turn open the same file, so each deletion is checked in memory and again after a
// reopen.
TEST_F(StoredSettingsTest, DeletionsAreStoredToo) {
  {
    StoredSettings settings(DatabaseFile());
    settings.SetString("WelcomeShown", "true");
    settings.SetString("ChallengeShown", "true");
    settings.SetInt("DevMode", 1);
    settings.DeleteKey("WelcomeShown");
    EXPECT_FALSE(settings.HasKey("WelcomeShown"));
    EXPECT_TRUE(settings.HasKey("ChallengeShown"));
    // Deleting a key that was never set is allowed and leaves the others alone, as the next block
    // shows.
    settings.DeleteKey("NeverSet");
  }
  {
    StoredSettings settings(DatabaseFile());
    EXPECT_FALSE(settings.HasKey("WelcomeShown"));
    EXPECT_EQ(settings.GetString("ChallengeShown"), "true");
    settings.DeleteAll();
    EXPECT_FALSE(settings.HasKey("DevMode"));
    settings.SetInt("Points", 10);  // the store keeps working after a delete-all
  }
  // What the second store deleted must stay gone, while Points, written after DeleteAll, must be
  // there. A delete-all applied late, on closing, would take Points with it.
  StoredSettings settings(DatabaseFile());
  EXPECT_FALSE(settings.HasKey("ChallengeShown"));
  EXPECT_FALSE(settings.HasKey("DevMode"));
  EXPECT_EQ(settings.GetInt("Points"), 10);
}

// A logged line with this text in it.
bool Mentions(const LogCapture& log, const std::string& fragment) {
  for (const std::string& text : log.Texts()) {
    if (text.find(fragment) != std::string::npos) return true;
  }
  return false;
}

// Runs SQL on a database file outside the store, as another program (or a damaged disk) would.
void WriteWithSqlite(const std::filesystem::path& file, const char* sql) {
  sqlite3* db = nullptr;
  // An ASSERT in a helper returns from the helper alone: the test is marked as failed, but its
  // caller goes on.
  ASSERT_EQ(sqlite3_open(file.c_str(), &db), SQLITE_OK);
  // sqlite3_exec runs all the statements in the text, one after another, so a caller can create
  // and fill tables in one call.
  ASSERT_EQ(sqlite3_exec(db, sql, nullptr, nullptr, nullptr), SQLITE_OK) << sql;
  sqlite3_close(db);
}

// Binary mode keeps the bytes exact for comparison. A file that cannot be opened reads as an empty
// string.
std::string ReadBytes(const std::filesystem::path& file) {
  std::ifstream stream(file, std::ios::binary);
  return std::string((std::istreambuf_iterator<char>(stream)), std::istreambuf_iterator<char>());
}

// Each case damages the file in a different way: no SQLite header at all, a valid database whose
// prefs table has other columns, and a database with its header but without its content. All must
// end the same way, with the old bytes kept under another name and an empty store in their place.
TEST_F(StoredSettingsTest, ADamagedFileIsMovedAsideUntouchedAndAFreshStoreStarts) {
  const struct {
    const char* what;
    std::function<void(const std::filesystem::path&)> damage;
  } cases[] = {
      {"not a database", [](const auto& file) { std::ofstream(file, std::ios::binary) << std::string(4096, '\x5a'); }},
      {"a prefs table that is not ours",
       [](const auto& file) { WriteWithSqlite(file, "CREATE TABLE prefs(name TEXT); INSERT INTO prefs VALUES('x')"); }},
      {"a database cut short",
       [](const auto& file) {
         // The 20000-byte blob makes the file far longer than the 2048 bytes left below, so the
         // cut is sure to remove content.
         WriteWithSqlite(file, "CREATE TABLE prefs(key TEXT PRIMARY KEY, type TEXT NOT NULL, value);"
                               "CREATE TABLE pad(x); INSERT INTO pad VALUES(randomblob(20000));"
                               "INSERT INTO prefs VALUES('Points', 'int', 250)");
         // The bytes must be in memory before the next line, since opening with trunc empties the
         // file. The first 1024 bytes include SQLite's 100-byte header, so the file still looks
         // like a database at its start; 0xff bytes follow.
         const std::string bytes = ReadBytes(file);
         std::ofstream(file, std::ios::binary | std::ios::trunc) << bytes.substr(0, 1024) << std::string(1024, '\xff');
       }},
  };
  for (const auto& c : cases) {
    // Clears the file that the previous case set aside, along with its fresh store, so each case
    // starts from an empty folder.
    std::filesystem::remove_all(folder_.Path());
    std::filesystem::create_directories(folder_.Path());
    c.damage(DatabaseFile());
    // Taken before the store opens, because opening moves the file away.
    const std::string damaged = ReadBytes(DatabaseFile());
    // Has to exist before the store is made: the message is logged while it opens.
    LogCapture log;
    {
      StoredSettings settings(DatabaseFile());
      EXPECT_TRUE(settings.IsPersistent()) << c.what;
      // An ASSERT, since the lines below dereference the optional.
      ASSERT_TRUE(settings.SetAsideFile().has_value()) << c.what;
      EXPECT_EQ(ReadBytes(*settings.SetAsideFile()), damaged) << c.what << ": kept as it was";
      // Just the beginning of the name is fixed; what follows the dash is left open.
      EXPECT_TRUE(settings.SetAsideFile()->filename().string().starts_with("settings.db.damaged-")) << c.what;
      EXPECT_TRUE(Mentions(log, "the file is kept as " + settings.SetAsideFile()->string())) << c.what;
      // The cut-short database held Points = 250. It must not leak into the fresh store.
      EXPECT_FALSE(settings.HasKey("Points")) << c.what;
      settings.SetInt("Points", 12);
    }
    // The second opening finds a good database and so sets nothing aside; otherwise each start
    // would throw away the values of the last run.
    StoredSettings reopened(DatabaseFile());
    EXPECT_FALSE(reopened.SetAsideFile().has_value()) << c.what;
    EXPECT_EQ(reopened.GetInt("Points"), 12) << c.what << ": the fresh store keeps what it is given";
  }
}

// Having no prefs table is the normal state of a new file, unlike having one with foreign columns,
// which counts as damage.
TEST_F(StoredSettingsTest, AnEmptyOrTablelessFileIsANewStoreNotADamagedOne) {
  for (const char* sql : {"", "CREATE TABLE other(x)"}) {
    std::filesystem::remove_all(folder_.Path());
    std::filesystem::create_directories(folder_.Path());
    // The empty text stands for a file of zero bytes, which SQLite accepts as an empty database.
    // The other case makes a valid database with an unrelated table.
    if (*sql == '\0') std::ofstream(DatabaseFile()).flush();
    else WriteWithSqlite(DatabaseFile(), sql);
    StoredSettings settings(DatabaseFile());
    EXPECT_TRUE(settings.IsPersistent()) << sql;
    EXPECT_FALSE(settings.SetAsideFile().has_value()) << sql;
  }
}

TEST_F(StoredSettingsTest, AValueOfTheWrongKindOrRangeReadsAsAbsentAndIsLoggedWithItsKey) {
  // The value column has no declared type, so SQLite keeps each value as given. 5000000000 and
  // -2147483649 lie outside a 32-bit int, 1e39 is above the largest float (about 3.4e38), and
  // 1e999 overflows even a double to infinity. The other bad rows hold a value that does not fit
  // their label, or an unknown label.
  WriteWithSqlite(DatabaseFile(),
                  "CREATE TABLE prefs(key TEXT PRIMARY KEY, type TEXT NOT NULL, value);"
                  "INSERT INTO prefs VALUES('Points', 'int', 5000000000);"
                  "INSERT INTO prefs VALUES('Negative', 'int', -2147483649);"
                  "INSERT INTO prefs VALUES('ControlMode', 'int', 'two');"
                  "INSERT INTO prefs VALUES('Huge', 'float', 1e39);"
                  "INSERT INTO prefs VALUES('Infinite', 'float', 1e999);"
                  "INSERT INTO prefs VALUES('Volume', 'float', 'loud');"
                  "INSERT INTO prefs VALUES('Country', 'string', 7);"
                  "INSERT INTO prefs VALUES('Odd', 'blob', 1);"
                  "INSERT INTO prefs VALUES('Edge', 'int', 2147483647);"
                  "INSERT INTO prefs VALUES('Whole', 'float', 3)");
  LogCapture log;
  StoredSettings settings(DatabaseFile());
  // A bad row is absent for HasKey and for all three getters, not just for the getter of its
  // labelled type. Its key must be in the log so that the row can be found.
  for (const char* key : {"Points", "Negative", "ControlMode", "Huge", "Infinite", "Volume", "Country", "Odd"}) {
    EXPECT_FALSE(settings.HasKey(key)) << key;
    EXPECT_EQ(settings.GetInt(key, -7), -7) << key;
    EXPECT_EQ(settings.GetFloat(key, -7.5f), -7.5f) << key;
    EXPECT_EQ(settings.GetString(key, "none"), "none") << key;
    EXPECT_TRUE(Mentions(log, std::string("Stored setting \"") + key + "\"")) << key << " is logged";
  }
  // Edge is the largest int and must still pass, so the range check includes its limit.
  EXPECT_EQ(settings.GetInt("Edge"), 2147483647);
  // The integer 3 in a float row is accepted, as whole numbers lose nothing there; text in such a
  // row is not.
  EXPECT_EQ(settings.GetFloat("Whole"), 3.0f);

  // A read of the wrong type is logged once, however often it is made.
  settings.SetInt("ControlMode", 2);
  // Drops the messages from loading, so that the count covers just the three reads below.
  log.Clear();
  for (int i = 0; i < 3; ++i) EXPECT_EQ(settings.GetFloat("ControlMode", 1.5f), 1.5f);
  EXPECT_EQ(log.Count("Stored setting \"ControlMode\" is a int, not a float; it reads as absent"), 1);

  // Infinity and NaN are not stored at all: after the call the key is still absent.
  settings.SetFloat("Best", std::numeric_limits<float>::infinity());
  settings.SetFloat("Best2", std::numeric_limits<float>::quiet_NaN());
  EXPECT_FALSE(settings.HasKey("Best"));
  EXPECT_FALSE(settings.HasKey("Best2"));
}

TEST_F(StoredSettingsTest, ABatchIsCommittedWholeAtItsOutermostEndAndAKillInsideItLosesAllOfIt) {
  {
    // This store is closed before the fork. An open SQLite connection must not be carried into a
    // child process.
    StoredSettings settings(DatabaseFile());
    settings.SetInt("Points", 250);
  }
  // The killed round comes first, because it must leave Points at 250. After the committed round
  // the file would hold 350 either way, and the loss could not be seen.
  for (const bool kill : {true, false}) {
    pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      StoredSettings settings(DatabaseFile());
      settings.BeginBatch();
      settings.SetInt("LUMA_Race_completed", 1);
      settings.BeginBatch();
      settings.SetInt("Points", 350);
      settings.EndBatch();  // inner: nothing is committed yet
      settings.SetString("OSKA", "OWNED");
      // The inner EndBatch has already run, so a store that committed there would leave 350 in the
      // file, and the check for 250 below would catch it.
      if (kill) ::raise(SIGKILL);
      ::_exit(settings.EndBatch() ? 0 : 1);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_EQ(WIFSIGNALED(status), kill);
    StoredSettings settings(DatabaseFile());
    // The three values stand or fall together: 250, 0 and empty after the kill, or 350, 1 and
    // OWNED after the outer EndBatch.
    EXPECT_EQ(settings.GetInt("Points"), kill ? 250 : 350);
    EXPECT_EQ(settings.GetInt("LUMA_Race_completed"), kill ? 0 : 1);
    EXPECT_EQ(settings.GetString("OSKA"), kill ? "" : "OWNED");
  }
}

// A file-size limit makes the disk refuse to grow the files, as a full disk does.
TEST_F(StoredSettingsTest, WritesTheDiskRefusesStayInMemoryAndAreSavedWithTheNextCommit) {
  // The limit holds for a whole process, so it is set in a child and the test program keeps its
  // own.
  pid_t child = ::fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    // Growing a file past the limit raises SIGXFSZ, which ends the process by default. Ignored,
    // the write fails with an error that the store can handle.
    std::signal(SIGXFSZ, SIG_IGN);
    StoredSettings settings(DatabaseFile());
    settings.SetInt("Points", 250);
    // Just the soft limit is lowered, to 16384 bytes. The hard limit stays open, or an ordinary
    // process could not raise the soft one again below.
    rlimit full{16384, RLIM_INFINITY};
    ::setrlimit(RLIMIT_FSIZE, &full);
    const std::string big(6000, 'x');
    // Eight values of 6000 bytes make 48000, well past the limit, so some of these writes are
    // bound to be refused.
    for (int i = 0; i < 8; ++i) settings.SetString("Big" + std::to_string(i), big);
    settings.SetInt("Points", 350);
    // Both results are taken while the limit still holds; after the next successful write the
    // problem is cleared.
    const bool refused = !settings.SaveProblem().empty();
    const bool inMemory = settings.GetInt("Points") == 350 && settings.GetString("Big7") == big;
    rlimit room{RLIM_INFINITY, RLIM_INFINITY};
    ::setrlimit(RLIMIT_FSIZE, &room);
    settings.SetInt("LastSelectedCar", 1);  // the next change saves what waited
    ::_exit((refused ? 1 : 0) | (inMemory ? 2 : 0) | (settings.SaveProblem().empty() ? 4 : 0));
  }
  int status = 0;
  ASSERT_EQ(::waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFEXITED(status));
  // A failed EXPECT in the child would not reach this process, so its results travel as bits of
  // the exit status: 1, 2 and 4, or 7 when all three hold.
  EXPECT_TRUE(WEXITSTATUS(status) & 1) << "the disk refused a write";
  EXPECT_TRUE(WEXITSTATUS(status) & 2) << "refused values are read back from memory";
  EXPECT_TRUE(WEXITSTATUS(status) & 4) << "saved once there was room";
  // Points and Big7 were set while the limit held, so finding them in the file shows that the
  // later write saved more than its own key.
  StoredSettings settings(DatabaseFile());
  EXPECT_EQ(settings.GetInt("Points"), 350);
  EXPECT_EQ(settings.GetString("Big7"), std::string(6000, 'x'));
  EXPECT_EQ(settings.GetInt("LastSelectedCar"), 1);
}

// Readers keep what they read until the revision moves: every kind of change must move it, and a
// read must not (or a reader would read every time again).
TEST_F(StoredSettingsTest, TheRevisionMovesWithEveryChangeAndNoRead) {
  StoredSettings settings(DatabaseFile());
  settings.SetInt("Points", 250);
  struct Step {
    const char* what;
    std::function<void()> act;
    bool moves;
  };
  // The steps share one store and run in order. The reads expect 0 and an empty string because
  // everything was deleted just before.
  const Step steps[] = {
      {"an int set", [&] { settings.SetInt("Points", 300); }, true},
      {"a string set", [&] { settings.SetString("Country", "ID"); }, true},
      {"a float set", [&] { settings.SetFloat("SteerAssist", 0.5f); }, true},
      {"a key deleted", [&] { settings.DeleteKey("Country"); }, true},
      {"everything deleted", [&] { settings.DeleteAll(); }, true},
      {"reads", [&] {
         EXPECT_EQ(settings.GetInt("Points"), 0);
         EXPECT_EQ(settings.GetString("Country"), "");
         EXPECT_FALSE(settings.HasKey("SteerAssist"));
       }, false},
      {"a batch of two writes", [&] {
         settings.BeginBatch();
         settings.SetInt("Points", 1);
         settings.SetInt("Points", 2);
         settings.EndBatch();
       }, true},
  };
  for (const Step& step : steps) {
    const std::uint64_t before = settings.revision();
    step.act();
    // Just whether the revision differs is checked, not by how much: a batch of two writes may
    // move it once or more.
    EXPECT_EQ(settings.revision() != before, step.moves) << step.what;
  }
}

TEST_F(StoredSettingsTest, UnopenableLocationWorksInMemory) {
  // A path that leads through a plain file cannot be created or opened, even by a user with full
  // rights.
  std::ofstream(folder_ / "plain") << "a file where a folder should be";
  LogCapture log;
  StoredSettings settings(folder_ / "plain" / "settings.db");
  EXPECT_FALSE(settings.IsPersistent());
  // One failure gives one line, and the next check indexes it, hence the ASSERT.
  ASSERT_EQ(log.Lines().size(), 1u);
  EXPECT_EQ(log.Lines()[0].level, LogLevel::Error);
  settings.SetString("Country", "ID");
  EXPECT_EQ(settings.GetString("Country"), "ID");
}

// A database that could not be opened at start is a save problem until it opens; then this run's
// changes are written over the file's values, which fill in the rest.
TEST_F(StoredSettingsTest, ADatabaseThatCouldNotBeOpenedIsSavedOnceItCan) {
  std::filesystem::create_directories(folder_ / "later");
  {
    StoredSettings before(folder_ / "later" / "settings.db");
    before.SetInt("Points", 250);
    before.SetString("Country", "MY");
    before.SetInt("CameraMode", 1);
  }
  // Moves the folder away with its database intact and puts a plain file under its name, so
  // opening fails although the values still exist.
  std::filesystem::rename(folder_ / "later", folder_ / "away");
  std::ofstream(folder_ / "later") << "a file where the folder should be";
  LogCapture log;
  StoredSettings settings(folder_ / "later" / "settings.db");
  EXPECT_FALSE(settings.IsPersistent());
  EXPECT_FALSE(settings.SaveProblem().empty()) << "nothing of this run would reach the disk";
  settings.SetInt("Points", 350);
  // The deletion has to be remembered as a change of its own. CameraMode is 1 in the file, and
  // filling in from there would otherwise bring it back.
  settings.DeleteKey("CameraMode");
  EXPECT_FALSE(settings.SaveProblem().empty());

  // The plain file goes first, because a folder cannot be renamed over a file.
  std::filesystem::remove(folder_ / "later");
  std::filesystem::rename(folder_ / "away", folder_ / "later");
  // This write makes the store try the file again. The merge then gives Points 350 over the file's
  // 250, Country from the file, and no CameraMode.
  settings.SetString("LanguageCode", "ms");
  EXPECT_TRUE(settings.IsPersistent());
  EXPECT_EQ(settings.SaveProblem(), "");
  EXPECT_EQ(settings.GetString("Country"), "MY") << "the file's value fills in";
  StoredSettings reread(folder_ / "later" / "settings.db");
  EXPECT_EQ(reread.GetInt("Points"), 350);
  EXPECT_EQ(reread.GetString("LanguageCode"), "ms");
  EXPECT_EQ(reread.GetString("Country"), "MY");
  EXPECT_FALSE(reread.HasKey("CameraMode"));
}

TEST_F(StoredSettingsTest, AWriteOfTheValueAlreadyStoredCommitsNothing) {
  StoredSettings settings(DatabaseFile());
  settings.SetString("Name", "Ann");
  settings.SetInt("Count", 3);
  settings.SetFloat("Scale", 0.0f);
  // The rows build on each other and must keep their order: Name is already Bob when the last one
  // deletes it and sets Bob again. That row must commit, because the value to compare with went
  // away with the key.
  const struct {
    const char* what;
    std::function<void()> write;
    bool commits;
  } writes[] = {
      {"the same text", [&] { settings.SetString("Name", "Ann"); }, false},
      {"the same number", [&] { settings.SetInt("Count", 3); }, false},
      {"the same float", [&] { settings.SetFloat("Scale", 0.0f); }, false},
      {"another text", [&] { settings.SetString("Name", "Bob"); }, true},
      {"the float's other zero", [&] { settings.SetFloat("Scale", -0.0f); }, true},
      {"the same digits as another type", [&] { settings.SetString("Count", "3"); }, true},
      {"a new key", [&] { settings.SetInt("Absent", 0); }, true},
      {"a value again after its key was deleted in a batch",
       [&] {
         settings.BeginBatch();
         settings.DeleteKey("Name");
         settings.SetString("Name", "Bob");
         settings.EndBatch();
       },
       true},
  };
  for (const auto& write : writes) {
    // Counted around each write on its own, so a commit made by an earlier row does not count for
    // this one.
    const std::uint32_t before = CommitsOf(DatabaseFile());
    write.write();
    EXPECT_EQ(CommitsOf(DatabaseFile()) != before, write.commits) << write.what;
  }
  StoredSettings reread(DatabaseFile());
  EXPECT_EQ(reread.GetString("Name"), "Bob");
  EXPECT_EQ(reread.GetString("Count"), "3");
  // 0.0f == -0.0f is true, so the sign bit is what tells them apart. The default 1.0f has it
  // clear, so a missing key fails too.
  EXPECT_TRUE(std::signbit(reread.GetFloat("Scale", 1.0f)));
  // GetInt would give 0 for a missing key as well, so HasKey is what shows that the 0 was stored.
  EXPECT_TRUE(reread.HasKey("Absent"));
}

}  // namespace
}  // namespace engine
