/*
 * Exercises the SQLite cloud store, mostly with two stores on one folder, phone and tablet, that
 * share nothing but the database file. A store is usable only after InitializeAsync has queued its
 * result and the main thread's queue has delivered it; until then reads give empty values and
 * writes are dropped, each with a log line. After that the tests check that reads see the other
 * store's commits, that batches arrive whole, and that needless writes commit nothing. Commits are
 * counted from the file itself through CommitsOf.
 */
#include "engine/storage/SqliteCloudStore.h"

#include "engine/core/MainThreadQueue.h"
#include "engine/log/Log.h"
#include "tests/support/DatabaseCommits.h"
#include "tests/support/TemporaryFolder.h"

#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <functional>
#include <limits>
#include <optional>

namespace engine {
namespace {

using testing_support::CommitsOf;
using testing_support::TemporaryFolder;

class SqliteCloudStoreTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Log::SetConsole(false);
    // A result queued by an earlier test must not be delivered, or counted, in this one.
    MainThreadQueue::Clear();
  }

  // Starts the store and runs the main thread's queue once, as the next frame would.
  static std::optional<bool> Initialize(SqliteCloudStore& store) {
    // Stays empty if the event does not fire, which equals neither true nor false, so a caller
    // expecting either one fails.
    std::optional<bool> result;
    store.initialized.Add([&](bool success) { result = success; });
    store.InitializeAsync();
    EXPECT_FALSE(result.has_value()) << "the result arrives on a later frame";
    MainThreadQueue::Drain();
    return result;
  }

  TemporaryFolder folder_;
};

TEST_F(SqliteCloudStoreTest, AnotherInstallationOnTheSameFolderReadsTheValues) {
  SqliteCloudStore phone(folder_ / "shared");
  SqliteCloudStore tablet(folder_ / "shared");
  ASSERT_EQ(Initialize(phone), true);
  ASSERT_EQ(Initialize(tablet), true);
  EXPECT_TRUE(phone.IsInitialized());

  phone.SetString("ALDA", "OWNED");
  // Needs more than 32 bits, so a value cut to an int on the way would show.
  phone.SetLong("Points", 5'000'000'000LL);
  phone.SetDouble("ALDA_TimeAttack_1", 95.456);
  EXPECT_EQ(tablet.GetString("ALDA"), "OWNED");
  EXPECT_EQ(tablet.GetLong("Points"), 5'000'000'000LL);
  EXPECT_EQ(tablet.GetDouble("ALDA_TimeAttack_1"), 95.456);

  tablet.SetLong("Points", 12);
  EXPECT_TRUE(phone.Synchronize());
  EXPECT_EQ(phone.GetLong("Points"), 12) << "the later write wins";

  tablet.RemoveAllKeys();
  // The phone has read these keys before, so it must notice that they are gone and not serve what
  // it remembers.
  EXPECT_EQ(phone.GetString("ALDA"), "");
  EXPECT_EQ(phone.GetDouble("ALDA_TimeAttack_1"), 0.0);
}

TEST_F(SqliteCloudStoreTest, AbsentKeysAndOtherTypesReadAsEmptyValues) {
  SqliteCloudStore store(folder_.Path());
  ASSERT_EQ(Initialize(store), true);
  EXPECT_EQ(store.GetString("LanguageCode"), "");
  EXPECT_EQ(store.GetLong("ControlMode"), 0);
  EXPECT_EQ(store.GetDouble("BrakeAssist"), 0.0);

  store.SetString("Country", "MY");
  store.SetLong("ControlMode", 3);
  // Values are not converted between types: a long read as a double gives 0.0, not 3.0, and read
  // as a string gives an empty one.
  EXPECT_EQ(store.GetLong("Country"), 0);
  EXPECT_EQ(store.GetDouble("ControlMode"), 0.0);
  EXPECT_EQ(store.GetString("ControlMode"), "");
  store.SetDouble("ControlMode", 2.5);
  EXPECT_EQ(store.GetLong("ControlMode"), 0) << "the type goes with the latest write";
  EXPECT_EQ(store.GetDouble("ControlMode"), 2.5);
}

TEST_F(SqliteCloudStoreTest, UnusableFolderReportsFailureThroughTheEvent) {
  // A folder below a plain file cannot be made, whoever runs the test (root included).
  std::ofstream(folder_ / "plain") << "not a folder";
  SqliteCloudStore store(folder_ / "plain" / "cloud");
  LogCapture log;
  EXPECT_EQ(Initialize(store), false);
  EXPECT_FALSE(store.IsInitialized());
  EXPECT_TRUE(log.Contains("Cannot initialise the cloud store in " + (folder_ / "plain" / "cloud").string() +
                           ": Not a directory"));

  // Drops the line about the failed start, leaving those of the calls below.
  log.Clear();
  store.SetString("ALDA", "OWNED");
  EXPECT_EQ(store.GetString("ALDA"), "");
  EXPECT_FALSE(store.Synchronize());
  EXPECT_TRUE(log.Contains("Cloud store write of \"ALDA\" ignored: the store is not initialised"));
  EXPECT_TRUE(log.Contains("Cloud store read of \"ALDA\" ignored: the store is not initialised"));
}

TEST_F(SqliteCloudStoreTest, OperationsBeforeInitialisationAreHarmless) {
  SqliteCloudStore store(folder_.Path());
  LogCapture log;
  store.SetLong("Points", 7);
  EXPECT_EQ(store.GetLong("Points"), 0);
  store.RemoveAllKeys();
  // The write, the read and the clearing log one line each.
  EXPECT_EQ(log.Lines().size(), 3u);

  store.InitializeAsync();
  // Starting is not enough: this falls between InitializeAsync and the delivery of its result, so
  // the write is dropped and not kept for later.
  store.SetLong("Points", 7);
  EXPECT_EQ(store.GetLong("Points"), 0) << "not ready until the result has arrived";
  MainThreadQueue::Drain();
  EXPECT_TRUE(store.IsInitialized());
  EXPECT_EQ(store.GetLong("Points"), 0) << "writes made before were not kept";
}

TEST_F(SqliteCloudStoreTest, StoreGoneBeforeItsResultArrivesIsSafe) {
  int results = 0;
  {
    SqliteCloudStore store(folder_.Path());
    store.initialized.Add([&](bool) { ++results; });
    store.InitializeAsync();
  }
  // The queued result still runs and is counted, but it finds its store gone and calls no
  // listener, so results stays 0.
  EXPECT_EQ(MainThreadQueue::Drain(), 1);
  EXPECT_EQ(results, 0);
}

}  // namespace
}  // namespace engine

namespace engine {
namespace {

// Looks for a fragment in the captured texts, for messages of which a test checks only a part.
bool Mentions(const LogCapture& log, const std::string& fragment) {
  for (const std::string& text : log.Texts()) {
    if (text.find(fragment) != std::string::npos) return true;
  }
  return false;
}

TEST_F(SqliteCloudStoreTest, FindTellsAbsentAndWrongTypedValuesFromRealOnes) {
  SqliteCloudStore store(folder_ / "cloud");
  ASSERT_EQ(Initialize(store), true);
  store.SetLong("ControlMode", 0);
  store.SetDouble("Best", 0.0);
  store.SetString("Name", "");
  store.SetString("Points", "250");
  // GetLong gives 0 both for a stored 0 and for an absent key. The Find methods keep the two apart
  // by returning an empty optional for the absent one.
  EXPECT_EQ(store.FindLong("ControlMode"), 0) << "a stored 0 is a value";
  EXPECT_EQ(store.FindDouble("Best"), 0.0);
  EXPECT_EQ(store.FindString("Name"), "");
  EXPECT_EQ(store.FindLong("Absent"), std::nullopt);

  LogCapture log;
  // The text "250" is not parsed into a number. The wrong type reads as absent, and the log tells
  // why.
  EXPECT_EQ(store.FindLong("Points"), std::nullopt);
  EXPECT_TRUE(Mentions(log, "Cloud value \"Points\" is a string, not a long"));
  // The refusal shows in the return value, and nothing is stored under the key.
  EXPECT_FALSE(store.SetDouble("Infinite", std::numeric_limits<double>::infinity()));
  EXPECT_EQ(store.FindDouble("Infinite"), std::nullopt);
  EXPECT_TRUE(store.SetLong("Ok", 3));
}

TEST_F(SqliteCloudStoreTest, ABatchReachesAnotherInstallationWholeAtItsEnd) {
  SqliteCloudStore phone(folder_ / "shared");
  SqliteCloudStore tablet(folder_ / "shared");
  ASSERT_EQ(Initialize(phone), true);
  ASSERT_EQ(Initialize(tablet), true);
  phone.BeginBatch();
  phone.SetLong("Points", 350);
  phone.SetLong("LUMA_Race_completed", 1);
  EXPECT_EQ(phone.FindLong("Points"), 350) << "the batch reads its own writes";
  // The read comes back at once with the state before the batch; it does not wait for the batch to
  // end.
  EXPECT_EQ(tablet.FindLong("Points"), std::nullopt) << "nobody else sees half a batch";
  EXPECT_TRUE(phone.EndBatch());
  EXPECT_EQ(tablet.FindLong("Points"), 350);
  EXPECT_EQ(tablet.FindLong("LUMA_Race_completed"), 1);
}

// Reads come from a copy of the table; each step below makes the copy of one installation stale in
// another way, and the next read must see the file as it is.
TEST_F(SqliteCloudStoreTest, ReadsNeverMissACommitWhoeverMadeIt) {
  SqliteCloudStore phone(folder_ / "shared");
  SqliteCloudStore tablet(folder_ / "shared");
  ASSERT_EQ(Initialize(phone), true);
  ASSERT_EQ(Initialize(tablet), true);
  // The steps run in order on one file, each starting from what the last one left. Both
  // installations must then read the expected value for the key, with 0 standing for an absent
  // one.
  const struct {
    const char* what;
    std::function<void()> change;
    const char* key;
    std::int64_t expected;
  } steps[] = {
      {"a read makes the copy", [] {}, "Points", 0},
      {"the other's write", [&] { tablet.SetLong("Points", 10); }, "Points", 10},
      {"its own write", [&] { phone.SetLong("Points", 20); }, "Points", 20},
      {"its own write, the other's just before",
       [&] {
         // The phone's own commit follows the tablet's directly. If the phone took its copy as
         // current because it made the latest commit itself, it would miss the 7, so the step
         // reads Coins and not Points.
         tablet.SetLong("Coins", 7);
         phone.SetLong("Points", 30);
       },
       "Coins", 7},
      {"its own write, the other's just after",
       [&] {
         // The reverse order: the phone's copy may be right after its own write, but the tablet's
         // commit makes it stale before the next read.
         phone.SetLong("Points", 40);
         tablet.SetLong("Coins", 8);
       },
       "Coins", 8},
      {"the other's batch",
       [&] {
         tablet.BeginBatch();
         tablet.SetLong("Points", 50);
         // The check reads the key written last, so it fails if the copy was renewed from the
         // middle of the batch.
         tablet.SetLong("Coins", 9);
         tablet.EndBatch();
       },
       "Coins", 9},
      {"its own batch",
       [&] {
         phone.BeginBatch();
         phone.SetLong("Points", 60);
         phone.EndBatch();
       },
       "Points", 60},
      {"the other clears everything", [&] { tablet.RemoveAllKeys(); }, "Points", 0},
      {"its own clear after the other's write",
       [&] {
         tablet.SetLong("Points", 70);
         phone.RemoveAllKeys();
         // Written after the clearing, so it must survive, while the 70 written before it must
         // not. Points stays absent from here on.
         tablet.SetLong("Coins", 11);
       },
       "Coins", 11},
  };
  for (const auto& step : steps) {
    step.change();
    // Reading from both after each step also renews both copies, so the next step starts with two
    // that are up to date.
    EXPECT_EQ(phone.GetLong(step.key), step.expected) << step.what;
    EXPECT_EQ(tablet.GetLong(step.key), step.expected) << step.what;
  }
  EXPECT_EQ(phone.FindLong("Points"), std::nullopt) << "cleared, then never written again";

  // A type the reader does not expect is still told at every read.
  tablet.SetString("Points", "many");
  LogCapture log;
  EXPECT_EQ(phone.FindLong("Points"), std::nullopt);
  EXPECT_EQ(phone.FindLong("Points"), std::nullopt);
  // Two reads, two lines: answering from the copy must not silence the message after the first
  // time.
  EXPECT_EQ(log.Lines().size(), 2u);
}

TEST_F(SqliteCloudStoreTest, ADamagedCloudFileIsMovedAsideAndAFreshOneServes) {
  std::filesystem::create_directories(folder_ / "cloud");
  // A file of this filler is no SQLite database, since it lacks the header such a file begins
  // with.
  std::ofstream(folder_ / "cloud" / "cloud.db", std::ios::binary) << std::string(3000, '\x07');
  LogCapture log;
  SqliteCloudStore store(folder_ / "cloud");
  ASSERT_EQ(Initialize(store), true);
  ASSERT_TRUE(store.SetAsideFile().has_value());
  EXPECT_TRUE(store.SetAsideFile()->filename().string().starts_with("cloud.db.damaged-"));
  // The full size shows that the damaged file was moved as it was, not emptied or written over.
  EXPECT_EQ(std::filesystem::file_size(*store.SetAsideFile()), 3000u);
  EXPECT_TRUE(Mentions(log, "the file is kept as " + store.SetAsideFile()->string()));
  EXPECT_TRUE(store.SetLong("Points", 5));
  EXPECT_EQ(store.FindLong("Points"), 5);
}

TEST_F(SqliteCloudStoreTest, AWriteOfTheValueTheFileHoldsCommitsNothing) {
  SqliteCloudStore phone(folder_ / "shared");
  SqliteCloudStore tablet(folder_ / "shared");
  ASSERT_EQ(Initialize(phone), true);
  ASSERT_EQ(Initialize(tablet), true);
  phone.SetLong("Points", 5);
  phone.SetDouble("Scale", 0.0);
  phone.SetString("Name", "Ann");
  // The rows run in order on the values written above. The first four repeat what the file holds
  // and must leave its commit count alone.
  const struct {
    const char* what;
    std::function<void()> write;
    bool commits;
  } writes[] = {
      {"the same number", [&] { phone.SetLong("Points", 5); }, false},
      {"the same real", [&] { phone.SetDouble("Scale", 0.0); }, false},
      {"the same text", [&] { phone.SetString("Name", "Ann"); }, false},
      {"the same number from the other installation", [&] { tablet.SetLong("Points", 5); }, false},
      {"the value this one last saw, after the other changed it",
       [&] {
         tablet.SetLong("Points", 6);
         phone.SetLong("Points", 5);
       },
       true},
      {"the real's other zero", [&] { phone.SetDouble("Scale", -0.0); }, true},
      {"the same digits as another type", [&] { phone.SetString("Points", "5"); }, true},
      {"a new key", [&] { phone.SetLong("Coins", 0); }, true},
  };
  const std::filesystem::path file = folder_ / "shared" / "cloud.db";
  for (const auto& write : writes) {
    // Taken anew for each row, so a commit counts for the row that made it and not for those after
    // it.
    const std::uint32_t before = CommitsOf(file);
    write.write();
    EXPECT_EQ(CommitsOf(file) != before, write.commits) << write.what;
  }
  EXPECT_EQ(tablet.GetString("Points"), "5") << "the last write reached the other installation";
  // 0.0 and -0.0 compare equal, so the sign bit is what shows that the second was stored. A check
  // for unchanged values by == alone would have skipped that write.
  EXPECT_TRUE(std::signbit(tablet.GetDouble("Scale")));
  // A stored 0 differs from an absent key, even though GetLong reads both as 0, so writing it
  // counted as a change.
  EXPECT_EQ(tablet.FindLong("Coins"), 0);
}

TEST_F(SqliteCloudStoreTest, ANewFilesTableComesWithItsFirstCommit) {
  // The table is made in the same commit as the first value, so a write and a whole batch each
  // count 1. Clearing a file that has no table yet has nothing to remove and counts 0.
  const struct {
    const char* what;
    std::function<void(SqliteCloudStore&)> first;
    std::uint32_t commits;
    std::int64_t points;
  } firsts[] = {
      {"a write", [](SqliteCloudStore& s) { s.SetLong("Points", 7); }, 1, 7},
      {"a batch",
       [](SqliteCloudStore& s) {
         s.BeginBatch();
         s.SetLong("Points", 7);
         s.SetLong("Coins", 2);
         s.EndBatch();
       },
       1, 7},
      {"clearing everything", [](SqliteCloudStore& s) { s.RemoveAllKeys(); }, 0, 0},
  };
  for (const auto& first : firsts) {
    // A new folder for each round, because the case under test exists only while the file has no
    // table.
    TemporaryFolder shared;
    SqliteCloudStore phone(shared / "cloud");
    SqliteCloudStore tablet(shared / "cloud");
    ASSERT_EQ(Initialize(phone), true) << first.what;
    ASSERT_EQ(Initialize(tablet), true) << first.what;
    LogCapture log;
    // Reading before there is a table gives an absent value; it neither creates the table nor logs
    // an error, as the checks below confirm.
    EXPECT_EQ(phone.FindLong("Points"), std::nullopt) << first.what;
    EXPECT_EQ(CommitsOf(shared / "cloud" / "cloud.db"), 0u) << first.what << ": opening and reading commit nothing";
    first.first(phone);
    EXPECT_EQ(CommitsOf(shared / "cloud" / "cloud.db"), first.commits) << first.what;
    EXPECT_EQ(tablet.GetLong("Points"), first.points) << first.what << ": the other installation reads it";
    // The tablet opened the file before the table existed, and after the clearing row there is
    // still none, so this write must cope with both.
    tablet.SetLong("Points", 9);
    EXPECT_EQ(phone.GetLong("Points"), 9) << first.what << ": and writes to the table the first one made";
    EXPECT_TRUE(log.Lines().empty()) << first.what << ": " << ::testing::PrintToString(log.Texts());
  }
}

}  // namespace
}  // namespace engine
