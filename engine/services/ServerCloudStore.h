#pragma once
// The cloud store on the game server: the player's values live on the server under the account the
// game services use, so a second installation signed in to it finds them. Reads come from the copy
// fetched at initialisation; writes change that copy at once and go to the server from a worker
// thread, a batch in one request. A write the server does not take stays pending and goes with the
// next one (or Synchronize); the copy is never replaced by a failed exchange.
//
// Values are kept on the server as text with their type in front ("s:", "i:", "d:"), so a value read
// back has the type it was written with.
#include "engine/services/ServerLeaderboards.h"
#include "engine/services/ServiceWorker.h"
#include "engine/storage/CloudStore.h"

#include <map>
#include <memory>
#include <mutex>
#include <string>

namespace engine {

class ServerCloudStore final : public CloudStore {
 public:
  ServerCloudStore(std::shared_ptr<ServerLeaderboards> server, std::string alias);
  ~ServerCloudStore() override;

  void InitializeAsync() override;
  bool IsInitialized() const override { return initialized_; }
  bool IsInitializing() const override { return initializing_; }

  std::optional<std::string> FindString(std::string_view key) const override;
  std::optional<std::int64_t> FindLong(std::string_view key) const override;
  std::optional<double> FindDouble(std::string_view key) const override;
  bool SetString(std::string_view key, std::string_view value) override;
  bool SetLong(std::string_view key, std::int64_t value) override;
  bool SetDouble(std::string_view key, double value) override;
  void RemoveAllKeys() override;
  bool Synchronize() override;
  void BeginBatch() override { ++batchDepth_; }
  bool EndBatch() override;

  // Blocks until the worker has sent what it was given (tests, shutdown).
  void WaitForServer() { worker_->WaitIdle(); }

 private:
  std::optional<std::string> Find(std::string_view key, char type) const;
  bool Write(std::string_view key, std::string value);
  void Push();
  // Worker thread: sends everything pending; false when the server did not take it.
  bool SendPending();

  std::shared_ptr<ServerLeaderboards> server_;
  std::string alias_;
  bool initialized_ = false;
  bool initializing_ = false;
  int batchDepth_ = 0;
  std::map<std::string, std::string, std::less<>> values_;  // main thread
  std::mutex pendingMutex_;
  std::map<std::string, std::string> pending_;  // written, not yet taken by the server
  std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
  std::unique_ptr<ServiceWorker> worker_ = std::make_unique<ServiceWorker>();
};

}  // namespace engine
