/*
 * Exercises leaderboards kept in an SQLite file and filled with made-up rivals from a JSON file.
 * Boards are registered first, then the player signs in, and after that scores are reported and
 * lists loaded; answers arrive through MainThreadQueue, so the helpers drain it after a call and
 * return the answer as a plain value. The tests cover ranking in both orders, lists centred on the
 * player, the error texts, and what reaches the file and when. Several of them open the same file
 * again to prove that the data is stored and not just remembered.
 */
#include "engine/services/GameServices.h"

#include "engine/core/MainThreadQueue.h"
#include "engine/log/Log.h"
#include "engine/storage/Folders.h"
#include "tests/support/DatabaseCommits.h"
#include "tests/support/TemporaryFolder.h"

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <fstream>
#include <functional>
#include <map>

namespace engine {
namespace {

using testing_support::TemporaryFolder;

// Under the default rule rival number i, counted from 0, gets best plus i times step when lower is
// better and best minus i times step when higher is better: 9000, 9500, 10000 and 265, 259, 253. A
// board listed under leaderboards takes its own names and scores in place of that rule.
constexpr const char* kRivals = R"({
  "rivals": ["Hafiz_R", "DewiKencana", "ArifWijaya"],
  "default": {"lowerIsBetter": {"best": 9000, "step": 500}, "higherIsBetter": {"best": 265, "step": 6}},
  "leaderboards": {"LUMA_Delivery_1": {"KevinTan": 12000, "MeiLing88": 11000}}
})";

class GameServicesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Log::SetConsole(false);
    // The queue is shared by the whole process. A completion left over from an earlier test could
    // write to local variables that no longer exist.
    MainThreadQueue::Clear();
    std::ofstream(folder_ / "rivals.json") << kRivals;
  }

  // The same folder and player id come back on each call, so two services built from these options
  // act as two runs by one player.
  GameServicesOptions Options(bool offline = false) const {
    return {folder_ / "services.db", folder_ / "rivals.json", "device-1", "Player", offline};
  }

  // Signs in and registers the boards the tests use.
  std::unique_ptr<GameServices> SignedIn() {
    auto services = std::make_unique<GameServices>(Options());
    services->RegisterLeaderboard("ALDA_TimeAttack_1", LeaderboardOrder::LowerIsBetter);
    services->RegisterLeaderboard("ALDA_TopSpeed_1", LeaderboardOrder::HigherIsBetter);
    services->RegisterLeaderboard("LUMA_Delivery_1", LeaderboardOrder::LowerIsBetter);
    bool success = false;
    // The completion runs during Drain, which therefore has to come before success is read and
    // before this function returns, since the lambda holds a reference to the local.
    services->Authenticate([&](bool ok, const std::string&) { success = ok; });
    MainThreadQueue::Drain();
    EXPECT_TRUE(success);
    return services;
  }

  static std::string Report(GameServices& services, const char* board, std::int64_t value) {
    // A successful report gives an empty error. The starting text makes a completion that did not
    // run show up as a failure instead of passing for success.
    std::string error = "no completion";
    services.ReportScore(board, value, [&](bool, const std::string& e) { error = e; });
    MainThreadQueue::Drain();
    return error;
  }

  static LeaderboardResult Top(GameServices& services, const char* board, int count) {
    LeaderboardResult result;
    result.error = "no completion";
    // The result is copied inside the completion, because the reference is not relied on after the
    // callback ends.
    services.LoadTopScores(board, count, [&](const LeaderboardResult& r) { result = r; });
    MainThreadQueue::Drain();
    return result;
  }

  static LeaderboardResult Around(GameServices& services, const char* board, int count) {
    LeaderboardResult result;
    result.error = "no completion";
    services.LoadScoresAroundPlayer(board, count, [&](const LeaderboardResult& r) { result = r; });
    MainThreadQueue::Drain();
    return result;
  }

  static std::vector<std::int64_t> Values(const LeaderboardResult& result) {
    std::vector<std::int64_t> values;
    for (const auto& score : result.scores) values.push_back(score.value);
    return values;
  }
  static std::vector<int> Ranks(const LeaderboardResult& result) {
    std::vector<int> ranks;
    for (const auto& score : result.scores) ranks.push_back(score.rank);
    return ranks;
  }

  TemporaryFolder folder_;
};

TEST_F(GameServicesTest, TimesRankLowestFirstAndKeepEachPlayersBest) {
  auto services = SignedIn();
  // Rivals by the default rule: 9000, 9500, 10000.
  EXPECT_EQ(Report(*services, "ALDA_TimeAttack_1", 9700), "");
  // 9700 falls between 9500 and 10000, so the player takes rank 3 of four. Asking for six rows
  // gives the four that exist.
  auto top = Top(*services, "ALDA_TimeAttack_1", 6);
  ASSERT_TRUE(top.success) << top.error;
  EXPECT_EQ(Values(top), (std::vector<std::int64_t>{9000, 9500, 9700, 10000}));
  EXPECT_EQ(Ranks(top), (std::vector<int>{1, 2, 3, 4}));
  EXPECT_EQ(top.scores[2], (LeaderboardScore{9700, 3, "Player", true}));
  EXPECT_EQ(top.scores[0], (LeaderboardScore{9000, 1, "Hafiz_R", false}));

  EXPECT_EQ(Report(*services, "ALDA_TimeAttack_1", 9800), "") << "a slower time is accepted but not kept";
  EXPECT_EQ(Values(Top(*services, "ALDA_TimeAttack_1", 6)), (std::vector<std::int64_t>{9000, 9500, 9700, 10000}));

  // 8800 replaces the player's 9700 and adds no second row, so the board still has four entries
  // and the player moves up to rank 1.
  EXPECT_EQ(Report(*services, "ALDA_TimeAttack_1", 8800), "");
  top = Top(*services, "ALDA_TimeAttack_1", 6);
  EXPECT_EQ(Values(top), (std::vector<std::int64_t>{8800, 9000, 9500, 10000}));
  ASSERT_TRUE(top.localUserScore.has_value());
  EXPECT_EQ(top.localUserScore->rank, 1);
}

TEST_F(GameServicesTest, SpeedsRankHighestFirst) {
  auto services = SignedIn();
  // Rivals by the default rule: 265, 259, 253.
  Report(*services, "ALDA_TopSpeed_1", 255);
  // With higher values better, 250 is worse than the 255 already held and must leave it in place.
  Report(*services, "ALDA_TopSpeed_1", 250);
  auto top = Top(*services, "ALDA_TopSpeed_1", 6);
  EXPECT_EQ(Values(top), (std::vector<std::int64_t>{265, 259, 255, 253}));
  Report(*services, "ALDA_TopSpeed_1", 287);
  top = Top(*services, "ALDA_TopSpeed_1", 2);
  EXPECT_EQ(Values(top), (std::vector<std::int64_t>{287, 265})) << "top N stops after N";
  EXPECT_TRUE(top.scores[0].isLocalPlayer);
}

TEST_F(GameServicesTest, EqualScoresRankWhoeverReachedThemFirst) {
  auto services = SignedIn();
  // This ties with DewiKencana, whose 9500 was written earlier along with the other rivals. Tied
  // players do not share a rank: the rival keeps 2 and the player gets 3.
  Report(*services, "ALDA_TimeAttack_1", 9500);
  auto top = Top(*services, "ALDA_TimeAttack_1", 6);
  EXPECT_EQ(top.scores[1].userAlias, "DewiKencana");
  EXPECT_EQ(top.scores[2], (LeaderboardScore{9500, 3, "Player", true}));
}

TEST_F(GameServicesTest, BoardsWithTheirOwnSeedsUseThem) {
  auto services = SignedIn();
  // The seeds list 12000 before 11000, so this order shows that the board is sorted by score and
  // not by position in the JSON. Just two rows come back, without rivals from the default rule,
  // and the player has no entry yet.
  auto top = Top(*services, "LUMA_Delivery_1", 6);
  ASSERT_EQ(top.scores.size(), 2u);
  EXPECT_EQ(top.scores[0], (LeaderboardScore{11000, 1, "MeiLing88", false}));
  EXPECT_EQ(top.scores[1], (LeaderboardScore{12000, 2, "KevinTan", false}));
  EXPECT_FALSE(top.localUserScore.has_value());
}

TEST_F(GameServicesTest, CentredScoresStayInsideTheBoard) {
  // The expected ranks fit a list that begins count / 2 (whole division) ranks above the player
  // and is then shifted to stay on the board. For rank 3 and count 2 it begins at 3 - 1 = 2,
  // giving 2 and 3. For rank 4 and count 3 it would begin at 3 and run past the end, so it moves
  // up to 2, 3, 4.
  struct Case {
    std::int64_t playerTime;
    int count;
    std::vector<int> ranks;
    int playerRank;
  };
  // With the three rivals at 9000, 9500, 10000 the player's time decides its rank among four.
  const Case cases[] = {
      {8000, 3, {1, 2, 3}, 1},      // top of the board
      {9200, 3, {1, 2, 3}, 2},      // centred on rank 2
      {9700, 3, {2, 3, 4}, 3},      // centred on rank 3
      {12000, 3, {2, 3, 4}, 4},     // bottom of the board
      {9700, 1, {3}, 3},
      {9700, 2, {2, 3}, 3},
      {9700, 10, {1, 2, 3, 4}, 3},  // more asked than the board holds
  };
  for (const Case& c : cases) {
    // A new folder per case is needed because the best time is kept in the database: after the
    // first case's 8000, a later 9200 would be accepted but not stored.
    TemporaryFolder fresh;
    std::ofstream(fresh / "rivals.json") << kRivals;
    GameServices services({fresh / "services.db", fresh / "rivals.json", "device-1", "Player", false});
    services.RegisterLeaderboard("ALDA_TimeAttack_1", LeaderboardOrder::LowerIsBetter);
    // An empty completion is allowed; signing in still takes effect.
    services.Authenticate({});
    MainThreadQueue::Drain();
    Report(services, "ALDA_TimeAttack_1", c.playerTime);
    auto around = Around(services, "ALDA_TimeAttack_1", c.count);
    ASSERT_TRUE(around.success) << around.error;
    EXPECT_EQ(Ranks(around), c.ranks) << "time " << c.playerTime << ", count " << c.count;
    ASSERT_TRUE(around.localUserScore.has_value());
    EXPECT_EQ(around.localUserScore->rank, c.playerRank);
    // Counts the player's rows to make sure that shifting the list neither loses the player nor
    // repeats them.
    int localRows = 0;
    for (const auto& score : around.scores) localRows += score.isLocalPlayer ? 1 : 0;
    EXPECT_EQ(localRows, 1);
  }
}

TEST_F(GameServicesTest, CentredScoresOfALargerBoardAroundTheMiddle) {
  auto services = SignedIn();
  // Ten more players on the speed board from other installations sharing the file.
  for (int i = 0; i < 10; ++i) {
    // A different id gives each rider a row of their own in the shared file. These instances are
    // given no rivals file, so the three rivals on the board come from `services` when it first
    // uses the board below, even though ten rows are already there.
    GameServices other({folder_ / "services.db", {}, "other-" + std::to_string(i), "Rider" + std::to_string(i), false});
    other.RegisterLeaderboard("ALDA_TopSpeed_1", LeaderboardOrder::HigherIsBetter);
    other.Authenticate({});
    MainThreadQueue::Drain();
    Report(other, "ALDA_TopSpeed_1", 200 + i);
  }
  Report(*services, "ALDA_TopSpeed_1", 205);
  // Board: 265 259 253 209 208 207 206, Rider5's 205, then the player's later 205 at rank 9, 204 ... 200.
  auto around = Around(*services, "ALDA_TopSpeed_1", 5);
  // The player is ninth, so five rows begin at 9 - 2 = 7 and end at 11.
  EXPECT_EQ(Ranks(around), (std::vector<int>{7, 8, 9, 10, 11}));
  EXPECT_EQ(Values(around), (std::vector<std::int64_t>{206, 205, 205, 204, 203}));
  EXPECT_TRUE(around.scores[2].isLocalPlayer);
  EXPECT_EQ(around.scores[1].userAlias, "Rider5");
}

TEST_F(GameServicesTest, PlayerWithoutAScoreGetsAnEmptyCentredList) {
  auto services = SignedIn();
  // Having no score is not an error: the query succeeds and there is simply no place to centre the
  // list on.
  auto around = Around(*services, "ALDA_TimeAttack_1", 3);
  EXPECT_TRUE(around.success);
  EXPECT_EQ(around.error, "");
  EXPECT_TRUE(around.scores.empty());
}

TEST_F(GameServicesTest, OfflineSignInFailsAndThenEveryQueryFails) {
  GameServices services(Options(/*offline=*/true));
  services.RegisterLeaderboard("ALDA_TimeAttack_1", LeaderboardOrder::LowerIsBetter);
  // The optional tells a completion that has not run yet from one that ran and reported failure.
  std::optional<std::pair<bool, std::string>> signIn;
  services.Authenticate([&](bool ok, const std::string& error) { signIn.emplace(ok, error); });
  EXPECT_FALSE(signIn.has_value()) << "completions never run inside the call";
  MainThreadQueue::Drain();
  ASSERT_TRUE(signIn.has_value());
  EXPECT_FALSE(signIn->first);
  EXPECT_EQ(signIn->second, "The game services are offline");
  EXPECT_FALSE(services.IsAuthenticated());

  // The player is not signed in either, yet the error names the offline state, so that check comes
  // first.
  EXPECT_EQ(Report(services, "ALDA_TimeAttack_1", 9000), "The game services are offline");
  auto top = Top(services, "ALDA_TimeAttack_1", 6);
  EXPECT_FALSE(top.success);
  EXPECT_EQ(top.error, "The game services are offline");
  EXPECT_TRUE(top.scores.empty());
  EXPECT_FALSE(Around(services, "ALDA_TimeAttack_1", 3).success);
}

TEST_F(GameServicesTest, QueriesBeforeSignInAndOnUnknownBoardsFail) {
  GameServices services(Options());
  services.RegisterLeaderboard("ALDA_TimeAttack_1", LeaderboardOrder::LowerIsBetter);
  EXPECT_EQ(Report(services, "ALDA_TimeAttack_1", 9000), "The local player is not signed in");
  EXPECT_EQ(Top(services, "ALDA_TimeAttack_1", 6).error, "The local player is not signed in");

  services.Authenticate({});
  MainThreadQueue::Drain();
  EXPECT_TRUE(services.LocalPlayer().isAuthenticated);
  EXPECT_EQ(services.LocalPlayer().Description(), "Player (id device-1), signed in");
  EXPECT_FALSE(services.HasLeaderboard("NOPE"));
  EXPECT_EQ(Report(services, "NOPE", 9000), "No leaderboard with global ID NOPE");
  EXPECT_EQ(Top(services, "NOPE", 6).error, "No leaderboard with global ID NOPE");

  // Going offline after a successful sign-in blocks queries as well; the earlier sign-in does not
  // carry them through.
  services.SetOffline(true);
  EXPECT_EQ(Top(services, "ALDA_TimeAttack_1", 6).error, "The game services are offline");
}

TEST_F(GameServicesTest, ScoresAndSeedsLastAcrossRuns) {
  {
    // The inner block destroys this instance before the next one opens the same file, as the end
    // of a run would.
    auto services = SignedIn();
    Report(*services, "ALDA_TimeAttack_1", 9100);
  }
  auto services = SignedIn();  // registers again: rivals are not added twice
  auto top = Top(*services, "ALDA_TimeAttack_1", 10);
  EXPECT_EQ(Values(top), (std::vector<std::int64_t>{9000, 9100, 9500, 10000}));
  EXPECT_EQ(top.scores[1].isLocalPlayer, true);
}

// The rows of services.db per board, read as another program would.
std::map<std::string, int> RowsPerBoard(const std::filesystem::path& database) {
  std::map<std::string, int> rows;
  sqlite3* db = nullptr;
  // Opening read-only does not create a missing file, so looking at the database cannot change
  // what the test is measuring. A file that cannot be opened gives an empty map.
  if (sqlite3_open_v2(database.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK) {
    sqlite3_stmt* select = nullptr;
    // Preparing fails while the scores table does not exist and leaves select null. The loop is
    // then skipped and the map stays empty, which is the state expected right after signing in.
    sqlite3_prepare_v2(db, "SELECT board, count(*) FROM scores GROUP BY board", -1, &select, nullptr);
    while (select != nullptr && sqlite3_step(select) == SQLITE_ROW)
      rows[reinterpret_cast<const char*>(sqlite3_column_text(select, 0))] = sqlite3_column_int(select, 1);
    sqlite3_finalize(select);
  }
  // SQLite can hand back a handle even when opening fails, so it is closed on both paths.
  sqlite3_close(db);
  return rows;
}

// A start registers every board; only the boards a run reports to or shows get their rivals written.
TEST_F(GameServicesTest, ABoardsRivalsAreWrittenWhenTheBoardIsFirstUsed) {
  auto services = SignedIn();
  EXPECT_TRUE(RowsPerBoard(folder_ / "services.db").empty());
  EXPECT_EQ(Values(Top(*services, "ALDA_TopSpeed_1", 10)), (std::vector<std::int64_t>{265, 259, 253}));
  EXPECT_EQ(Report(*services, "LUMA_Delivery_1", 11500), "");
  // The query alone wrote the three rivals of the speed board. The delivery board has its two own
  // rivals plus the reported 11500. The time board was registered but not used, so it has no rows.
  EXPECT_EQ(RowsPerBoard(folder_ / "services.db"),
            (std::map<std::string, int>{{"ALDA_TopSpeed_1", 3}, {"LUMA_Delivery_1", 3}}));
  EXPECT_EQ(Values(Top(*services, "LUMA_Delivery_1", 10)), (std::vector<std::int64_t>{11000, 11500, 12000}));
}

// A first start writes nothing to the leaderboards; the table comes with the first board's rivals, in
// the same commit, and a first report on a board writes its rivals and the score in one commit.
TEST_F(GameServicesTest, ANewFilesTableComesWithTheFirstBoardsRivals) {
  const struct {
    const char* what;
    std::function<void(GameServices&)> first;
    std::vector<std::int64_t> top;
  } firsts[] = {
      {"a query", [](GameServices& s) { EXPECT_EQ(Top(s, "ALDA_TopSpeed_1", 10).error, ""); }, {265, 259, 253}},
      {"a report", [](GameServices& s) { EXPECT_EQ(Report(s, "ALDA_TopSpeed_1", 270), ""); }, {270, 265, 259, 253}},
  };
  for (const auto& first : firsts) {
    // Removing the file gives both cases a new database; otherwise the second would find the table
    // and the rivals of the first. The services of the previous round have been destroyed by then.
    std::filesystem::remove(folder_ / "services.db");
    {
      auto services = SignedIn();
      EXPECT_EQ(testing_support::CommitsOf(folder_ / "services.db"), 0u) << first.what << ": signing in commits nothing";
      first.first(*services);
      EXPECT_EQ(testing_support::CommitsOf(folder_ / "services.db"), 1u) << first.what;
    }
    // Reads through a new instance, so the expected list must come from the file and not from the
    // memory of the one that wrote it.
    auto again = SignedIn();
    EXPECT_EQ(Values(Top(*again, "ALDA_TopSpeed_1", 10)), first.top) << first.what;
  }
}

TEST_F(GameServicesTest, UnusableDatabaseMakesSignInFail) {
  // A regular file stands where the path needs a folder, so the database below it cannot be
  // created.
  std::ofstream(folder_ / "plain") << "not a folder";
  LogCapture log;
  GameServices services({folder_ / "plain" / "services.db", {}, "device-1", "Player", false});
  std::string error;
  services.Authenticate([&](bool, const std::string& e) { error = e; });
  MainThreadQueue::Drain();
  EXPECT_TRUE(error.starts_with("The game services are unavailable: ")) << error;
  EXPECT_FALSE(services.IsAuthenticated());
}

TEST(RivalSeedsAsset, ShippedFileSeedsBothOrders) {
  Log::SetConsole(false);
  LogCapture log;
  RivalSeeds seeds = RivalSeeds::FromFile(Folders::AssetsPath() / "leaderboards" / "rivals.json");
  // No log lines means that the shipped JSON was read without complaint.
  EXPECT_TRUE(log.Lines().empty());
  auto times = seeds.ScoresFor("ANY_TimeAttack", LeaderboardOrder::LowerIsBetter);
  auto speeds = seeds.ScoresFor("ANY_TopSpeed", LeaderboardOrder::HigherIsBetter);
  ASSERT_GE(times.size(), 6u) << "a new player's top list is full";
  // The loop indexes speeds by the size of times, so the sizes must match before it runs. Its
  // strict comparisons also rule out two rivals with equal scores.
  ASSERT_EQ(speeds.size(), times.size());
  for (std::size_t i = 1; i < times.size(); ++i) {
    EXPECT_GT(times[i].second, times[i - 1].second);
    EXPECT_LT(speeds[i].second, speeds[i - 1].second);
  }
}

TEST(RivalSeeds, MalformedSeedsAreLoggedAndGiveNoRivals) {
  Log::SetConsole(false);
  LogCapture log;
  // The three inputs fail in different ways: rival names that are numbers, a best that is text,
  // and JSON that breaks off. The count below expects one log line for each.
  EXPECT_FALSE(RivalSeeds::FromJson(R"({"rivals": [1, 2]})", "rivals.json").has_value());
  EXPECT_FALSE(RivalSeeds::FromJson(R"({"default": {"lowerIsBetter": {"best": "fast"}}})", "rivals.json"));
  EXPECT_FALSE(RivalSeeds::FromJson("{", "rivals.json").has_value());
  EXPECT_EQ(log.Lines().size(), 3u);
  EXPECT_TRUE(RivalSeeds{}.ScoresFor("X", LeaderboardOrder::LowerIsBetter).empty());
}

}  // namespace
}  // namespace engine
