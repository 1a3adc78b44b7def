// The pool of Redis connections writes many threads' commands down each connection without waiting
// for earlier answers: every answer must still reach the thread that asked, and a Redis that goes
// away fails what was written to it instead of leaving it waiting, then is picked up again.
#include "app/server/service/RedisConnection.h"
#include "app/server/service/ScoreStore.h"
#include "tests/support/RedisProcess.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <string>
#include <thread>
#include <vector>

namespace {

TEST(RedisPoolTest, EveryThreadGetsTheAnswersToItsOwnCommands) {
  testing_support::RedisProcess redis;
  ASSERT_TRUE(redis.IsRunning());
  // Fewer connections than threads, so that commands of many threads share each connection's stream.
  server::RedisPool pool("127.0.0.1", redis.Port(), std::chrono::milliseconds(5000), 2);
  constexpr int kThreads = 16;
  constexpr int kCommands = 200;
  std::atomic<int> wrong{0};
  std::vector<std::thread> threads;
  for (int t = 0; t < kThreads; ++t) {
    threads.emplace_back([&, t] {
      const std::string key = "pool-test:" + std::to_string(t);
      for (int i = 1; i <= kCommands; ++i) {
        // An answer meant for another thread would show as a count out of step, or as a text.
        if (pool.Command({"INCR", key}).Integer() != i) ++wrong;
        if (pool.Command({"GET", key}).Text() != std::to_string(i)) ++wrong;
      }
    });
  }
  for (std::thread& thread : threads) thread.join();
  EXPECT_EQ(wrong.load(), 0);
  // A large answer arrives over several reads of the socket and is still one answer.
  const std::string big(300 * 1024, 'x');
  pool.Command({"SET", "pool-test:big", big});
  EXPECT_EQ(pool.Command({"GET", "pool-test:big"}).Text(), big);
  EXPECT_EQ(pool.Command({"GET", "pool-test:0"}).Text(), std::to_string(kCommands));
}

// The answer to a PING once the pool has made its connections again: tries for up to 10 s, since
// commands already on a broken connection fail first, and on a busy machine a Redis just started or
// woken can take longer than a short timeout to answer.
std::string PingAfterRecovery(server::RedisPool& pool) {
  std::string answer;
  const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  while (answer != "PONG" && std::chrono::steady_clock::now() < giveUp) {
    try {
      answer = pool.Command({"PING"}).Text();
    } catch (const server::StoreUnavailable&) {
    }
  }
  return answer;
}

TEST(RedisPoolTest, ARedisThatGoesFailsTheCommandsAndOneThatComesBackIsUsedAgain) {
  testing_support::RedisProcess redis;
  ASSERT_TRUE(redis.IsRunning());
  server::RedisPool pool("127.0.0.1", redis.Port(), std::chrono::milliseconds(2000), 2);
  EXPECT_EQ(pool.Command({"SET", "pool-test:kept", "1"}).Text(), "OK");

  redis.Stop(SIGKILL);
  // Written to a dead connection or refused when made again: either way an error, not a wait.
  for (int i = 0; i < 4; ++i) EXPECT_THROW(pool.Command({"PING"}), server::StoreUnavailable);

  ASSERT_TRUE(redis.Start());
  EXPECT_EQ(PingAfterRecovery(pool), "PONG");
  // The append-only file kept what was answered before the crash.
  EXPECT_EQ(pool.Command({"GET", "pool-test:kept"}).Text(), "1");
}

TEST(RedisPoolTest, ARedisThatStopsAnsweringFailsTheCommandsWithinTheTimeout) {
  testing_support::RedisProcess redis;
  ASSERT_TRUE(redis.IsRunning());
  server::RedisPool pool("127.0.0.1", redis.Port(), std::chrono::milliseconds(300), 1);
  ASSERT_EQ(PingAfterRecovery(pool), "PONG");
  // A stopped process keeps its connections open and answers nothing.
  ::kill(redis.Pid(), SIGSTOP);
  EXPECT_THROW(pool.Command({"PING"}), server::StoreUnavailable);
  ::kill(redis.Pid(), SIGCONT);
  EXPECT_EQ(PingAfterRecovery(pool), "PONG");
}

}  // namespace
