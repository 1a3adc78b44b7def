// The game server's API over both stores: accounts and tokens, ranking with ties, the window around a
// player, privacy, idempotent posts, the refusals, cloud saves, remote settings and the store failing.
#include "tests/server/ServerHarness.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using server_testing::Backend;
using server_testing::Client;
using server_testing::json;
using server_testing::ServerHarness;
using server_testing::Answer;

// Drives the API with requests from harness clients, each acting under its own token, and checks
// status codes and JSON bodies rather than the stores behind them. The parameterised suite runs on
// both backends, which must therefore agree on ranks, answers and refusals. Aliases and Ranks
// flatten a score array in the order the server sent it, so that one comparison covers both
// content and order. The tests after the suite build their own harness, because they stop Redis
// under it or narrow the rate limits.
std::vector<std::string> Aliases(const json& scores) {
  std::vector<std::string> aliases;
  for (const json& score : scores) aliases.push_back(score["alias"].get<std::string>());
  return aliases;
}

// Keeps the order of the array, so the rank at an index belongs to the alias that Aliases gives at
// the same index.
std::vector<std::int64_t> Ranks(const json& scores) {
  std::vector<std::int64_t> ranks;
  for (const json& score : scores) ranks.push_back(score["rank"].get<std::int64_t>());
  return ranks;
}

class GameServerTest : public testing::TestWithParam<Backend> {
 protected:
  // GoogleTest sets the parameter before it constructs the fixture, so GetParam() may be used in
  // this initialiser. It also constructs a fixture for each test, so each one starts its own
  // harness.
  ServerHarness harness_{GetParam()};

  // The sign-up comes before the return because posts and own-score reads need an account; the
  // client handed back goes on acting as that account.
  Client Player(const std::string& alias) {
    Client client = harness_.NewClient();
    client.SignUp(alias);
    return client;
  }
};

TEST_P(GameServerTest, AnAccountIsItsTokenAndWritesGoOnlyToIt) {
  Client ana = harness_.NewClient();
  json account = ana.SignUp("Ana");
  ASSERT_EQ(account["token"].get<std::string>().size(), 64u);
  Answer me = ana.Send("GET", "/v1/me");
  EXPECT_EQ(me.status, 200);
  EXPECT_EQ(me.body["playerId"], account["playerId"]);
  EXPECT_EQ(me.body["alias"], "Ana");

  // A body naming another player changes nothing: the token decides whose score it is.
  Client bo = Player("Bo");
  Answer post = bo.Send("POST", "/v1/leaderboards/Lap/scores",
                        json{{"value", 4000}, {"resultId", "bo-run-0001"}, {"playerId", account["playerId"]}});
  EXPECT_EQ(post.status, 200);
  Answer anaTop = ana.Send("GET", "/v1/leaderboards/Lap/top");
  // Ana has posted nothing, so her answer has no own score. Had the server followed the playerId
  // in Bo's body, the 4000 would show up here as hers.
  EXPECT_FALSE(anaTop.body.contains("localUserScore"));
  EXPECT_EQ(Aliases(anaTop.body["scores"]), std::vector<std::string>{"Bo"});

  struct Case {
    const char* token;
    const char* why;
  };
  // The last token is 64 characters long like an issued one, so it cannot be refused for its
  // length and has to fail as unknown. Each token is tried on a write and on a read, since both
  // need an account.
  for (const Case& c : {Case{"", "no token"}, Case{"0000", "a token never issued"},
                        Case{"ffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffff", "a well-formed stranger"}}) {
    Client stranger = harness_.NewClient();
    stranger.SetToken(c.token);
    EXPECT_EQ(stranger.Post("Lap", 5000, "stranger-01").status, 401) << c.why;
    EXPECT_EQ(stranger.Send("GET", "/v1/cloud").status, 401) << c.why;
  }
}

TEST_P(GameServerTest, EqualTimesRankByWhoReachedThemFirstAndOnlyABetterTimeMovesAPlayer) {
  // Signing up in this order gives no rank; only the order of the posts below decides ties.
  Client ana = Player("Ana"), bo = Player("Bo"), cy = Player("Cy"), di = Player("Di");
  ASSERT_EQ(ana.Post("Lap", 9000, "ana-000001").body["result"], "improved");
  ASSERT_EQ(bo.Post("Lap", 8000, "bo-0000001").body["result"], "improved");
  ASSERT_EQ(cy.Post("Lap", 9000, "cy-0000001").body["result"], "improved");
  EXPECT_EQ(ana.Post("Lap", 9500, "ana-000002").body["result"], "kept");  // worse: stays 9000
  EXPECT_EQ(cy.Post("Lap", 9000, "cy-0000002").body["result"], "kept");   // equal: keeps its place
  ASSERT_EQ(di.Post("Lap", 8000, "di-0000001").body["result"], "improved");

  Answer top = ana.Send("GET", "/v1/leaderboards/Lap/top?count=10");
  ASSERT_EQ(top.status, 200);
  // The two at 8000 come first, Bo before Di, then the two at 9000, Ana before Cy. Tied players
  // still get places of their own, 1 to 4, rather than sharing one.
  EXPECT_EQ(Aliases(top.body["scores"]), (std::vector<std::string>{"Bo", "Di", "Ana", "Cy"}));
  EXPECT_EQ(Ranks(top.body["scores"]), (std::vector<std::int64_t>{1, 2, 3, 4}));
  // Index 2 is Ana, who is asking; the flag depends on the caller's token, not on the row alone.
  EXPECT_EQ(top.body["scores"][2]["isLocalPlayer"], true);
  EXPECT_EQ(top.body["localUserScore"]["rank"], 3);
  EXPECT_EQ(top.body["localUserScore"]["value"], 9000);

  // Cy improves past everyone.
  Answer improved = cy.Post("Lap", 7000, "cy-0000003");
  EXPECT_EQ(improved.body["rank"], 1);
  // Cy's 7000 now leads. Bo and Di still tie at 8000, and a count of 2 cuts the list between them,
  // so the tie order also decides who is shown.
  EXPECT_EQ(Aliases(cy.Send("GET", "/v1/leaderboards/Lap/top?count=2").body["scores"]),
            (std::vector<std::string>{"Cy", "Bo"}));
}

TEST_P(GameServerTest, SpeedBoardsRankTheHighestFirst) {
  Client ana = Player("Ana"), bo = Player("Bo");
  ana.Post("Speed", 180, "ana-speed-1");
  bo.Post("Speed", 210, "bo-speed-01");
  // 170 is slower than the 180 already held, so the answer carries the old best and not the value
  // just posted.
  EXPECT_EQ(ana.Post("Speed", 170, "ana-speed-2").body["best"], 180);
  // A repeated post answers the best as posted, not as the board ranks it (negated).
  EXPECT_EQ(ana.Post("Speed", 200, "ana-speed-1").body["best"], 180);
  const Answer top = ana.Send("GET", "/v1/leaderboards/Speed/top");
  EXPECT_EQ(Aliases(top.body["scores"]), (std::vector<std::string>{"Bo", "Ana"}));
  std::vector<std::int64_t> values;
  for (const json& score : top.body["scores"]) values.push_back(score["value"].get<std::int64_t>());
  // Values come back positive and falling. Rows left in the negated form used for ranking would
  // read -210 and -180.
  EXPECT_EQ(values, (std::vector<std::int64_t>{210, 180}));
  EXPECT_EQ(top.body["localUserScore"]["value"], 180);
  EXPECT_EQ(ana.Send("GET", "/v1/leaderboards/Speed/around").body["localUserScore"]["rank"], 2);
}

TEST_P(GameServerTest, APlayersOwnScoreComesWithTheirAliasWhetherOrNotTheirRowIsShown) {
  Client ana = Player("Ana"), bo = Player("Bo"), cy = Player("Cy");
  bo.Post("Lap", 8000, "bo-own-0001");
  cy.Post("Lap", 8500, "cy-own-0001");
  ana.Post("Lap", 9000, "ana-own-001");
  struct Case {
    bool privacy;
    const char* query;
    std::size_t rows;
    std::int64_t rank;
  };
  // While public, Ana is third behind 8000 and 8500 whatever the count: top?count=1 shows only
  // Bo's row and top?count=0 none, yet her own score is there. The one row of around?count=1 is
  // her own. Private, she leaves two rows on the board and her rank becomes 0, meaning no place,
  // while alias and value still come.
  for (const Case& c : {Case{false, "top?count=10", 3, 3}, Case{false, "top?count=1", 1, 3}, Case{false, "top?count=0", 0, 3},
                        Case{false, "around?count=1", 1, 3}, Case{true, "top?count=10", 2, 0}, Case{true, "top?count=1", 1, 0}}) {
    SCOPED_TRACE(std::string(c.query) + (c.privacy ? " private" : ""));
    // Set anew for each case, so that a case does not depend on the setting the one before it left
    // behind.
    ASSERT_EQ(ana.Send("PUT", "/v1/me", json{{"privacy", c.privacy}}).status, 200);
    const Answer answer = ana.Send("GET", std::string("/v1/leaderboards/Lap/") + c.query);
    ASSERT_EQ(answer.status, 200);
    EXPECT_EQ(answer.body["scores"].size(), c.rows);
    ASSERT_TRUE(answer.body.contains("localUserScore"));
    EXPECT_EQ(answer.body["localUserScore"]["alias"], "Ana");
    EXPECT_EQ(answer.body["localUserScore"]["value"], 9000);
    EXPECT_EQ(answer.body["localUserScore"]["rank"], c.rank);
  }
}

TEST_P(GameServerTest, TheWindowAroundAPlayerIsCentredWhereTheBoardAllows) {
  std::vector<Client> players;
  for (int i = 0; i < 7; ++i) {
    players.push_back(Player(std::string("P").append(std::to_string(i + 1))));
    // Times rise by 100 from 4000 to 4600, so the player at index i holds rank i + 1.
    players.back().Post("Lap", 4000 + 100 * i, std::string("run-window-").append(std::to_string(i)));
  }
  struct Case {
    int player;  // 0-based place on the board
    int count;
    std::vector<std::int64_t> ranks;
  };
  // The window begins count / 2 places above the player, so an even count has its extra row above:
  // rank 4 with count 4 gives 2 to 5. At an edge it slides instead of shrinking: rank 1 with count
  // 3 would begin at 0 and gives 1 to 3, rank 7 would end at 8 and gives 5 to 7. A count of 10 on
  // a board of seven gives all seven.
  for (const Case& c : {Case{3, 3, {3, 4, 5}}, Case{0, 3, {1, 2, 3}}, Case{6, 3, {5, 6, 7}}, Case{3, 4, {2, 3, 4, 5}},
                        Case{1, 10, {1, 2, 3, 4, 5, 6, 7}}, Case{2, 1, {3}}}) {
    Answer around = players[c.player].Send("GET", "/v1/leaderboards/Lap/around?count=" + std::to_string(c.count));
    ASSERT_EQ(around.status, 200);
    EXPECT_EQ(Ranks(around.body["scores"]), c.ranks) << "player " << c.player << " count " << c.count;
  }
  Client newcomer = Player("New");
  // An account without a score has no place to centre on and gets an empty list, not an error. A
  // caller without an account is refused instead, as the next line checks.
  EXPECT_TRUE(newcomer.Send("GET", "/v1/leaderboards/Lap/around").body["scores"].empty());
  EXPECT_EQ(harness_.NewClient().Send("GET", "/v1/leaderboards/Lap/around").status, 401);
}

TEST_P(GameServerTest, ARepeatedResultIdChangesNothing) {
  Client ana = Player("Ana");
  EXPECT_EQ(ana.Post("Lap", 9000, "same-result").body["result"], "improved");
  // A retry after a lost answer, even with another value, is the same result.
  Answer again = ana.Post("Lap", 8000, "same-result");
  EXPECT_EQ(again.body["result"], "duplicate");
  // 8000 would beat 9000 on this board, so a best of 9000 shows that the second value was not
  // taken.
  EXPECT_EQ(again.body["best"], 9000);
  EXPECT_EQ(ana.Send("GET", "/v1/leaderboards/Lap/top").body["scores"].size(), 1u);
}

TEST_P(GameServerTest, PrivacyTakesAPlayersScoresOffTheBoardsAndBackInTheirPlace) {
  Client ana = Player("Ana"), bo = Player("Bo"), cy = Player("Cy");
  // Ana and Bo tie at 5000 with Ana first, so her absence from the list below is due to privacy
  // and not to her time.
  ana.Post("Lap", 5000, "ana-privacy-1");
  bo.Post("Lap", 5000, "bo-privacy-01");
  cy.Post("Lap", 6000, "cy-privacy-01");
  ASSERT_EQ(ana.Send("PUT", "/v1/me", json{{"privacy", true}}).body["privacy"], true);
  EXPECT_EQ(Aliases(bo.Send("GET", "/v1/leaderboards/Lap/top").body["scores"]), (std::vector<std::string>{"Bo", "Cy"}));
  // Posting while private keeps the best without publishing it.
  ana.Post("Lap", 4500, "ana-privacy-2");
  EXPECT_EQ(bo.Send("GET", "/v1/leaderboards/Lap/top").body["scores"].size(), 2u);
  Answer mine = ana.Send("GET", "/v1/leaderboards/Lap/top");
  EXPECT_EQ(mine.body["localUserScore"]["value"], 4500);
  // Rank 0 stands for no place on the board; the best itself is still kept and told to its owner.
  EXPECT_EQ(mine.body["localUserScore"]["rank"], 0);

  ana.Send("PUT", "/v1/me", json{{"privacy", false}});
  // Ana returns with the 4500 posted while she was private, ahead of Bo's 5000. Publishing again
  // must use the current best, not the one that was on the board when she left it.
  EXPECT_EQ(Aliases(bo.Send("GET", "/v1/leaderboards/Lap/top").body["scores"]),
            (std::vector<std::string>{"Ana", "Bo", "Cy"}));
}

TEST_P(GameServerTest, ValuesNoRunCanGiveAreRefused) {
  Client ana = Player("Ana");
  struct Case {
    std::string board;
    std::string body;
    int status;
  };
  // The statuses tell the refusals apart: 400 for a body or field of the wrong form, 422 for a
  // whole number outside what the board allows, 404 for an unknown board, 413 for a body too
  // large. 18446744073709551615 is 2^64 - 1, too big for a signed 64-bit value; a plain conversion
  // would turn it into -1, yet it must count as out of range. The ids differ from case to case, so
  // none is answered as a duplicate.
  const std::vector<Case> cases = {
      {"Lap", R"({"value": 2999, "resultId": "refused-01"})", 422},        // under 30 s
      {"Lap", R"({"value": 3000, "resultId": "accepted-1"})", 200},        // exactly 30 s
      {"Speed", R"({"value": 301, "resultId": "refused-02"})", 422},       // above the fastest car
      {"Speed", R"({"value": 300, "resultId": "accepted-2"})", 200},
      {"Speed", R"({"value": -1, "resultId": "refused-03"})", 422},
      {"Lap", R"({"value": 4000.5, "resultId": "refused-04"})", 400},      // not whole hundredths
      {"Lap", R"({"value": 1e400, "resultId": "refused-05"})", 400},       // not finite
      {"Lap", R"({"value": "4000", "resultId": "refused-06"})", 400},
      {"Lap", R"({"value": 18446744073709551615, "resultId": "refused-07"})", 422},
      {"Lap", R"({"value": 4000})", 400},                                 // no result id
      {"Lap", R"({"value": 4000, "resultId": "a b c d e f"})", 400},
      {"Lap", R"({"value": 4000, "resultId": "short"})", 400},
      {"Nowhere", R"({"value": 4000, "resultId": "refused-08"})", 404},
      {"Lap", "not json", 400},
      {"Lap", std::string(200, '[') + std::string(200, ']'), 400},        // nested past any document of ours
      {"Lap", R"({"value": 4000, "resultId": ")" + std::string(600 * 1024, 'x') + R"("})", 413},
  };
  for (const Case& c : cases) {
    Answer answer = ana.Send("POST", "/v1/leaderboards/" + c.board + "/scores", c.body);
    // Only the start of the body is printed, because the last case is over 600 KB long.
    EXPECT_EQ(answer.status, c.status) << c.board << " " << c.body.substr(0, 80);
  }
  Answer top = ana.Send("GET", "/v1/leaderboards/Lap/top");
  ASSERT_EQ(top.body["scores"].size(), 1u);
  // Lower is better here, so a stored 2999 would have stayed the best and the later 3000 would not
  // show.
  EXPECT_EQ(top.body["scores"][0]["value"], 3000);
}

TEST_P(GameServerTest, CloudValuesAreThePlayersOwnAndWrittenTogether) {
  Client ana = Player("Ana"), bo = Player("Bo");
  // The JSON library reads a braced list of pairs whose first items are strings as an object, so
  // the inner braces are the map of names to values. The values are text, even where they look
  // like numbers.
  ASSERT_EQ(ana.Send("PUT", "/v1/cloud", json{{"values", {{"Points", "250"}, {"ALDA_Race_CircuitA", "205.24"}}}}).status, 200);
  EXPECT_EQ(ana.Send("GET", "/v1/cloud").body["values"],
            (json{{"Points", "250"}, {"ALDA_Race_CircuitA", "205.24"}}));
  EXPECT_TRUE(bo.Send("GET", "/v1/cloud").body["values"].empty());
  ana.Send("DELETE", "/v1/cloud/Points");
  EXPECT_EQ(ana.Send("GET", "/v1/cloud").body["values"], (json{{"ALDA_Race_CircuitA", "205.24"}}));
  // A batch with one bad value is refused whole.
  EXPECT_EQ(ana.Send("PUT", "/v1/cloud", json{{"values", {{"Points", "300"}, {"Bad", 5}}}}).status, 400);
  // Points was deleted above, so finding it now would mean that "300" was written before the
  // number under Bad was refused.
  EXPECT_FALSE(ana.Send("GET", "/v1/cloud").body["values"].contains("Points"));
}

TEST_P(GameServerTest, AnAliasIsShortPrintableText) {
  Client ana = Player("Ana");
  // Empty, 33 letters long, holding a control character, and not a string at all. The alias
  // accepted below shows that a space and a full stop are allowed.
  for (const json& alias : {json(""), json(std::string(33, 'a')), json("tab\there"), json(5)}) {
    EXPECT_EQ(ana.Send("PUT", "/v1/me", json{{"alias", alias}}).status, 400) << alias.dump();
  }
  EXPECT_EQ(ana.Send("PUT", "/v1/me", json{{"alias", "Ana K."}}).body["alias"], "Ana K.");
}

// Without an instantiation the TEST_P bodies above would not run. The names become part of the
// test names, so they must differ and hold only letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(Stores, GameServerTest, testing::Values(Backend::Sqlite, Backend::Redis),
                         [](const testing::TestParamInfo<Backend>& info) { return server_testing::BackendName(info.param); });

TEST(GameServerRedisTest, AStoppedRedisIsA503AndARestartedOneKeepsEveryAcknowledgedScore) {
  ServerHarness harness(Backend::Redis);
  Client ana = harness.NewClient();
  ana.SignUp("Ana");
  ASSERT_EQ(ana.Post("Lap", 9000, "before-crash").status, 200);

  // SIGKILL cannot be caught, so Redis gets no chance to save on its way out. The 9000 read after
  // the restart must have been written down while it was still running.
  harness.Redis()->Stop(SIGKILL);
  EXPECT_EQ(ana.Post("Lap", 8000, "during-crash").status, 503);
  ASSERT_TRUE(harness.Redis()->Start());

  // The server was not restarted, so this request also shows that it finds its way back to Redis
  // by itself.
  EXPECT_EQ(ana.Send("GET", "/v1/leaderboards/Lap/top").body["localUserScore"]["value"], 9000);
  // The refused post was never stored, so its retry counts.
  EXPECT_EQ(ana.Post("Lap", 8000, "during-crash").body["result"], "improved");
}

TEST(GameServerLimitsTest, EachAccountAndAddressHasItsRate) {
  server::ServerOptions options = ServerHarness::Unlimited();
  // At 0.001 a second one request is regained in 1000 seconds, so nothing comes back during the
  // test and only the burst of 3 counts: three answers of 200, then 429. The sign-up does not use
  // up any of the three.
  options.requestsPerSecondPerAccount = 0.001;
  options.burstPerAccount = 3;
  ServerHarness harness(Backend::Sqlite, options);
  Client ana = harness.NewClient(), bo = harness.NewClient();
  ana.SignUp("Ana");
  bo.SignUp("Bo");
  std::vector<int> statuses;
  for (int i = 0; i < 4; ++i) statuses.push_back(ana.Send("GET", "/v1/me").status);
  EXPECT_EQ(statuses, (std::vector<int>{200, 200, 200, 429}));
  EXPECT_EQ(bo.Send("GET", "/v1/me").status, 200);  // another account is not held back

  // Starts again from the unlimited options, so that the account limits set above do not carry
  // over into the sign-up test.
  options = ServerHarness::Unlimited();
  options.accountsPerMinutePerAddress = 2;
  ServerHarness signups(Backend::Sqlite, options);
  Client client = signups.NewClient();
  std::vector<int> created;
  for (int i = 0; i < 3; ++i) created.push_back(client.Send("POST", "/v1/accounts", json{{"alias", "X"}}).status);
  // The limit of 2 a minute counts by address: these requests make a new account each time, so no
  // account's own rate could stop the third.
  EXPECT_EQ(created, (std::vector<int>{201, 201, 429}));
}

}  // namespace
