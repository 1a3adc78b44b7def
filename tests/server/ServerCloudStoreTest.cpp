// The cloud store on the game server: typed values that a second installation of the same player
// finds, batches sent together, and a store that cannot reach the server saying so instead of
// pretending to be empty.
#include "engine/core/MainThreadQueue.h"
#include "engine/services/ServerCloudStore.h"
#include "tests/server/ServerHarness.h"
#include "tests/support/ReservedPort.h"

#include <gtest/gtest.h>

#include <chrono>
#include <thread>

namespace {

using server_testing::Backend;
using server_testing::ServerHarness;

std::optional<bool> Initialize(engine::CloudStore& store) {
  std::optional<bool> ready;
  store.initialized.Add([&](bool ok) { ready = ok; });
  store.InitializeAsync();
  const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  while (!ready && std::chrono::steady_clock::now() < until) {
    engine::MainThreadQueue::Drain();
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  return ready;
}

class ServerCloudStoreTest : public testing::TestWithParam<Backend> {
 protected:
  void SetUp() override { engine::MainThreadQueue::Clear(); }

  std::unique_ptr<engine::ServerCloudStore> Store(int port, const std::filesystem::path& accountFile) {
    auto server = std::make_shared<engine::ServerLeaderboards>("http://127.0.0.1:" + std::to_string(port), accountFile);
    return std::make_unique<engine::ServerCloudStore>(server, "Ana");
  }

  testing_support::TemporaryFolder folder_;
};

TEST_P(ServerCloudStoreTest, ValuesKeepTheirTypeAndReachTheOtherInstallation) {
  ServerHarness harness(GetParam());
  {
    auto store = Store(harness.Port(), folder_ / "account.json");
    ASSERT_EQ(Initialize(*store), true);
    store->BeginBatch();
    store->SetLong("Points", 250);
    store->SetDouble("ALDA_Race_CircuitA", 205.79);
    store->SetString("Country", "MY");
    EXPECT_TRUE(store->EndBatch());
    store->WaitForServer();
    EXPECT_EQ(store->GetLong("Points"), 250);
  }
  // A second installation of the same player (the account copied over).
  testing_support::TemporaryFolder other;
  std::filesystem::copy_file(folder_ / "account.json", other / "account.json");
  auto second = Store(harness.Port(), other / "account.json");
  ASSERT_EQ(Initialize(*second), true);
  EXPECT_EQ(second->FindLong("Points"), 250);
  EXPECT_EQ(second->FindDouble("ALDA_Race_CircuitA"), 205.79);
  EXPECT_EQ(second->FindString("Country"), "MY");
  // Asked as another type, a value is absent rather than a zero.
  EXPECT_EQ(second->FindLong("Country"), std::nullopt);
  EXPECT_EQ(second->FindString("Points"), std::nullopt);
  EXPECT_FALSE(second->SetDouble("Bad", std::nan("")));
}

TEST_P(ServerCloudStoreTest, AServerThatCannotBeReachedFailsTheInitialisation) {
  const testing_support::ReservedPort nothingListens;
  auto store = Store(nothingListens.Port(), folder_ / "account.json");
  EXPECT_EQ(Initialize(*store), false);
  EXPECT_FALSE(store->IsInitialized());
  EXPECT_FALSE(store->SetLong("Points", 100));  // nothing pretends to be stored
}

INSTANTIATE_TEST_SUITE_P(Stores, ServerCloudStoreTest, testing::Values(Backend::Sqlite, Backend::Redis),
                         [](const testing::TestParamInfo<Backend>& info) { return server_testing::BackendName(info.param); });

}  // namespace
