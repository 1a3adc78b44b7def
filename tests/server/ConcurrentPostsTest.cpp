// Score posts arriving at the same moment, as a busy server's request threads make them: the Redis
// store runs such posts together, and each must still get the answer a post of its own would get,
// in either store. A Redis that is gone fails every one of them rather than leaving one waiting.
#include "app/server/service/RedisScoreStore.h"
#include "app/server/service/SqliteScoreStore.h"
#include "tests/server/ServerHarness.h"
#include "tests/support/RedisProcess.h"
#include "tests/support/TemporaryFolder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <functional>
#include <latch>
#include <memory>
#include <string>
#include <thread>
#include <vector>

namespace {

using engine::LeaderboardOrder;
using server_testing::Backend;

class ConcurrentPostsTest : public testing::TestWithParam<Backend> {
 protected:
  void SetUp() override {
    if (GetParam() == Backend::Redis) {
      redis_ = std::make_unique<testing_support::RedisProcess>();
      ASSERT_TRUE(redis_->IsRunning());
      store_ = std::make_unique<server::RedisScoreStore>("127.0.0.1", redis_->Port());
    } else {
      store_ = std::make_unique<server::SqliteScoreStore>(folder_ / "server.db");
    }
  }

  std::string Player(int i) {
    const std::string id = "player" + std::to_string(i);
    store_->CreateAccount({id, "P" + std::to_string(i), false}, "token-hash-" + std::to_string(i));
    return id;
  }

  // Runs `post(i)` on `count` threads let go together, so that their posts reach the store at once.
  void AllAtOnce(int count, const std::function<void(int)>& post) {
    std::latch start(count);
    std::vector<std::thread> threads;
    for (int i = 0; i < count; ++i) {
      threads.emplace_back([&, i] {
        start.arrive_and_wait();
        post(i);
      });
    }
    for (std::thread& thread : threads) thread.join();
  }

  testing_support::TemporaryFolder folder_;
  std::unique_ptr<testing_support::RedisProcess> redis_;
  std::unique_ptr<server::ScoreStore> store_;
};

TEST_P(ConcurrentPostsTest, EachPostGetsItsOwnAnswer) {
  constexpr int kPlayers = 40;
  std::vector<std::string> players;
  for (int i = 0; i < kPlayers; ++i) players.push_back(Player(i));
  // Both orders at once: a speed board's answers are negated on the way in and out.
  struct Board {
    const char* name;
    LeaderboardOrder order;
  };
  const Board boards[] = {{"Lap", LeaderboardOrder::LowerIsBetter}, {"Speed", LeaderboardOrder::HigherIsBetter}};
  // Distinct values in an order unlike the players', so that a place or best handed to the wrong
  // post shows.
  auto value = [](int i) { return 5000 + (i * 17) % kPlayers * 10; };
  std::vector<server::PostOutcome> outcomes(2 * kPlayers);
  AllAtOnce(2 * kPlayers, [&](int i) {
    const Board& board = boards[i % 2];
    outcomes[i] = store_->PostScore(board.name, board.order, players[i / 2], value(i / 2), "first-" + std::to_string(i));
  });
  for (int i = 0; i < 2 * kPlayers; ++i) {
    const Board& board = boards[i % 2];
    SCOPED_TRACE(std::string(board.name) + " post " + std::to_string(i));
    EXPECT_EQ(outcomes[i].result, server::PostResult::Improved);
    EXPECT_EQ(outcomes[i].best, value(i / 2));
    // Places change while the others arrive; what the post was told is never better than its final one.
    const server::BoardView view = store_->View(board.name, board.order, players[i / 2], false, 0);
    ASSERT_TRUE(view.mine.has_value());
    EXPECT_EQ(view.mine->value, value(i / 2));
    EXPECT_GE(outcomes[i].rank, 1);
    EXPECT_LE(outcomes[i].rank, view.mine->rank);
  }
  const server::BoardView lap = store_->View("Lap", LeaderboardOrder::LowerIsBetter, std::nullopt, false, kPlayers);
  ASSERT_EQ(lap.scores.size(), std::size_t(kPlayers));
  EXPECT_TRUE(std::is_sorted(lap.scores.begin(), lap.scores.end(), [](auto& a, auto& b) { return a.value < b.value; }));
}

TEST_P(ConcurrentPostsTest, ARetriedResultArrivingWithItselfCountsOnce) {
  const std::string ana = Player(1);
  constexpr int kCopies = 24;
  std::vector<server::PostOutcome> outcomes(kCopies);
  // Every copy carries another value: only the one stored first counts, whichever it is.
  AllAtOnce(kCopies, [&](int i) {
    outcomes[i] = store_->PostScore("Lap", LeaderboardOrder::LowerIsBetter, ana, 6000 + i, "same-result-id");
  });
  const auto firsts = std::count_if(outcomes.begin(), outcomes.end(),
                                    [](const server::PostOutcome& o) { return o.result != server::PostResult::Duplicate; });
  EXPECT_EQ(firsts, 1);
  const server::BoardView view = store_->View("Lap", LeaderboardOrder::LowerIsBetter, ana, false, 10);
  ASSERT_EQ(view.scores.size(), 1u);
  for (const server::PostOutcome& outcome : outcomes) EXPECT_EQ(outcome.best, view.scores[0].value);
}

TEST_P(ConcurrentPostsTest, APlayersPostsArrivingTogetherKeepTheBest) {
  const std::string ana = Player(1);
  constexpr int kPosts = 24;
  std::vector<server::PostOutcome> outcomes(kPosts);
  auto value = [](int i) { return 9000 - (i * 7) % kPosts * 50; };
  AllAtOnce(kPosts, [&](int i) {
    outcomes[i] = store_->PostScore("Lap", LeaderboardOrder::LowerIsBetter, ana, value(i), "ana-run-" + std::to_string(i));
  });
  int improved = 0;
  for (int i = 0; i < kPosts; ++i) {
    // Each is answered with the best after it: its own value or one stored before it.
    EXPECT_LE(outcomes[i].best, value(i)) << "post " << i;
    EXPECT_EQ(outcomes[i].result == server::PostResult::Improved, outcomes[i].best == value(i)) << "post " << i;
    improved += outcomes[i].result == server::PostResult::Improved;
  }
  EXPECT_GE(improved, 1);
  const server::BoardView view = store_->View("Lap", LeaderboardOrder::LowerIsBetter, ana, false, 10);
  ASSERT_EQ(view.scores.size(), 1u);
  EXPECT_EQ(view.scores[0].value, 9000 - (kPosts - 1) * 50);
}

INSTANTIATE_TEST_SUITE_P(Stores, ConcurrentPostsTest, testing::Values(Backend::Sqlite, Backend::Redis),
                         [](const auto& info) { return server_testing::BackendName(info.param); });

TEST(ConcurrentRedisPostsTest, AResultIdIsRememberedForNinetyDays) {
  testing_support::RedisProcess redis;
  ASSERT_TRUE(redis.IsRunning());
  server::RedisScoreStore store("127.0.0.1", redis.Port());
  store.CreateAccount({"ana", "Ana", false}, "token-hash");
  store.PostScore("Lap", LeaderboardOrder::LowerIsBetter, "ana", 5000, "remembered-1");
  // An expiry in the wrong unit would forget the id at once (or never): a retry must stay a duplicate.
  server::RedisPool pool("127.0.0.1", redis.Port());
  const long long seconds = pool.Command({"TTL", "corsavia:result:remembered-1"}).Integer();
  EXPECT_GT(seconds, 90LL * 24 * 3600 - 60);
  EXPECT_LE(seconds, 90LL * 24 * 3600);
  EXPECT_EQ(store.PostScore("Lap", LeaderboardOrder::LowerIsBetter, "ana", 4000, "remembered-1").result,
            server::PostResult::Duplicate);
}

TEST(ConcurrentRedisPostsTest, PostsWaitingTogetherAllFailWhenRedisIsGone) {
  testing_support::RedisProcess redis;
  ASSERT_TRUE(redis.IsRunning());
  server::RedisScoreStore store("127.0.0.1", redis.Port());
  store.CreateAccount({"ana", "Ana", false}, "token-hash");
  redis.Stop(SIGKILL);
  constexpr int kPosts = 16;
  std::atomic<int> failed{0};
  std::vector<std::thread> threads;
  std::latch start(kPosts);
  for (int i = 0; i < kPosts; ++i) {
    threads.emplace_back([&, i] {
      start.arrive_and_wait();
      try {
        store.PostScore("Lap", LeaderboardOrder::LowerIsBetter, "ana", 5000 + i, "gone-" + std::to_string(i));
      } catch (const server::StoreUnavailable&) {
        ++failed;
      }
    });
  }
  for (std::thread& thread : threads) thread.join();
  EXPECT_EQ(failed.load(), kPosts);

  // Once Redis is back, the same posts are taken (and the append-only file kept the account).
  ASSERT_TRUE(redis.Start());
  server::PostOutcome outcome;
  for (int attempt = 0; attempt < 4; ++attempt) {
    try {
      outcome = store.PostScore("Lap", LeaderboardOrder::LowerIsBetter, "ana", 5000, "gone-0");
      break;
    } catch (const server::StoreUnavailable&) {
    }
  }
  EXPECT_EQ(outcome.result, server::PostResult::Improved);
  EXPECT_EQ(outcome.best, 5000);
}

}  // namespace
