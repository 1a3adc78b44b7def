/*
 * Keeps a main-thread map of typed text values that readers use directly, and mirrors changes to
 * the game server from a worker thread. InitializeAsync signs in, fetches the values and hands
 * them to the main thread; until that succeeds, reads, writes and Synchronize are turned away. An
 * accepted write lands both in the map and in a mutex-guarded pending set, which SendPending
 * uploads as one request and trims only after a 200 answer.
 */
#include "engine/services/ServerCloudStore.h"

#include "engine/core/MainThreadQueue.h"
#include "engine/log/Log.h"
#include "engine/storage/JsonNesting.h"

#include <nlohmann/json.hpp>

#include <charconv>
#include <cmath>

namespace engine {

ServerCloudStore::ServerCloudStore(std::shared_ptr<ServerLeaderboards> server, std::string alias)
    : server_(std::move(server)), alias_(std::move(alias)) {}

// Joins the worker while server_, alias_ and the pending set still exist, because its jobs reach
// them through this.
ServerCloudStore::~ServerCloudStore() { worker_.reset(); }

void ServerCloudStore::InitializeAsync() {
  if (initialized_ || initializing_) {
    Log::Warning("The cloud store on the game server is already initialised");
    return;
  }
  initializing_ = true;
  // Lets the posted result notice that the store was destroyed before the main thread ran it. The
  // job itself needs no such check, as the destructor waits for it.
  std::weak_ptr<bool> alive = alive_;
  worker_->Run([this, alive] {
    ServerAccount account;
    std::string error = server_->SignIn(alias_, &account);
    std::map<std::string, std::string, std::less<>> values;
    if (error.empty()) {
      HttpAnswer answer = server_->Send(account, "GET", "/v1/cloud");
      nlohmann::json body = ParseNestingLimitedJson(answer.body);
      if (!answer.error.empty() || answer.status != 200) {
        error = ServerLeaderboards::Describe(answer);
      } else if (!body.is_object() || !body.contains("values") || !body["values"].is_object()) {
        error = "the game server's answer is malformed";
      } else {
        for (const auto& [key, value] : body["values"].items()) {
          if (value.is_string()) values.emplace(key, value.get<std::string>());
        }
      }
    }
    // The flags and values_ belong to the main thread, so the worker only hands over its result. A
    // failure clears initializing_ and leaves initialized_ false, which allows another attempt.
    MainThreadQueue::Post([this, alive, error, values = std::move(values)]() mutable {
      if (alive.expired()) return;
      initializing_ = false;
      if (!error.empty()) {
        Log::Error("Cannot initialise the cloud store on the game server: {}", error);
        initialized.Invoke(false);
        return;
      }
      // Values written before the answer came stay (they are newer than the server's).
      for (auto& [key, value] : values) values_.try_emplace(key, std::move(value));
      initialized_ = true;
      initialized.Invoke(true);
    });
  });
}

// Checks the type prefix and strips it: for type 'i', "i:42" gives "42", while "s:42" gives
// nothing. A stored "s:" is a present but empty string, not an absent one.
std::optional<std::string> ServerCloudStore::Find(std::string_view key, char type) const {
  if (!initialized_) {
    Log::Warning("Cloud store read of \"{}\" ignored: the store is not initialised", key);
    return std::nullopt;
  }
  auto found = values_.find(key);
  if (found == values_.end()) return std::nullopt;
  const std::string& stored = found->second;
  if (stored.size() < 2 || stored[1] != ':' || stored[0] != type) {
    Log::Warning("Cloud value \"{}\" is not of the type asked for; it reads as absent", key);
    return std::nullopt;
  }
  return stored.substr(2);
}

std::optional<std::string> ServerCloudStore::FindString(std::string_view key) const { return Find(key, 's'); }

std::optional<std::int64_t> ServerCloudStore::FindLong(std::string_view key) const {
  std::optional<std::string> text = Find(key, 'i');
  if (!text) return std::nullopt;
  std::int64_t value = 0;
  auto [end, error] = std::from_chars(text->data(), text->data() + text->size(), value);
  // Both tests are needed: overflow or empty text sets the error, while "12x" parses as 12 and
  // shows only in end stopping early.
  if (error != std::errc() || end != text->data() + text->size()) {
    Log::Warning("Cloud value \"{}\" is not a whole number; it reads as absent", key);
    return std::nullopt;
  }
  return value;
}

std::optional<double> ServerCloudStore::FindDouble(std::string_view key) const {
  std::optional<std::string> text = Find(key, 'd');
  if (!text) return std::nullopt;
  double value = 0;
  auto [end, error] = std::from_chars(text->data(), text->data() + text->size(), value);
  // from_chars also accepts "inf" and "nan", hence the extra finiteness test.
  if (error != std::errc() || end != text->data() + text->size() || !std::isfinite(value)) {
    Log::Warning("Cloud value \"{}\" is not a finite number; it reads as absent", key);
    return std::nullopt;
  }
  return value;
}

// True means accepted locally, not that the server has the value. A second write to a key before
// the upload replaces the first in pending_, so just the latest goes out.
bool ServerCloudStore::Write(std::string_view key, std::string value) {
  if (!initialized_) {
    Log::Warning("Cloud store write of \"{}\" ignored: the store is not initialised", key);
    return false;
  }
  values_.insert_or_assign(std::string(key), value);
  {
    std::lock_guard lock(pendingMutex_);
    pending_.insert_or_assign(std::string(key), std::move(value));
  }
  if (batchDepth_ == 0) Push();
  return true;
}

bool ServerCloudStore::SetString(std::string_view key, std::string_view value) {
  return Write(key, "s:" + std::string(value));
}

bool ServerCloudStore::SetLong(std::string_view key, std::int64_t value) { return Write(key, "i:" + std::to_string(value)); }

bool ServerCloudStore::SetDouble(std::string_view key, double value) {
  if (!std::isfinite(value)) {
    Log::Error("Cloud value \"{}\" not changed: {} is not a finite number", key, value);
    return false;
  }
  return Write(key, fmt::format("d:{}", value));  // shortest text that reads back as the same double
}

bool ServerCloudStore::EndBatch() {
  // Nested batches count: with two open, the first EndBatch leaves 1 and sends nothing, the second
  // reaches 0 and pushes. A call with no batch open changes nothing.
  if (batchDepth_ > 0 && --batchDepth_ == 0) Push();
  return true;
}

void ServerCloudStore::Push() {
  worker_->Run([this] { SendPending(); });
}

// Works on a copy so that the lock is not held during the request and the main thread can keep
// writing. An empty set makes no request.
bool ServerCloudStore::SendPending() {
  std::map<std::string, std::string> sending;
  {
    std::lock_guard lock(pendingMutex_);
    sending = pending_;
  }
  if (sending.empty()) return true;
  ServerAccount account;
  std::string error = server_->SignIn(alias_, &account);
  if (error.empty()) {
    HttpAnswer answer = server_->Send(account, "PUT", "/v1/cloud", nlohmann::json{{"values", sending}}.dump());
    if (answer.error.empty() && answer.status == 200) {
      std::lock_guard lock(pendingMutex_);
      // Only what was sent and not written again since leaves the pending set.
      for (const auto& [key, value] : sending) {
        // If "i:1" was sent and "i:2" written meanwhile, the values differ and "i:2" stays for the
        // next send.
        auto found = pending_.find(key);
        if (found != pending_.end() && found->second == value) pending_.erase(found);
      }
      return true;
    }
    error = ServerLeaderboards::Describe(answer);
  }
  Log::Warning("Cloud values wait for the game server: {}", error);
  return false;
}

void ServerCloudStore::RemoveAllKeys() {
  if (!initialized_) return;
  std::vector<std::string> keys;
  for (const auto& [key, value] : values_) keys.push_back(key);
  values_.clear();
  {
    std::lock_guard lock(pendingMutex_);
    pending_.clear();
  }
  worker_->Run([this, keys] {
    ServerAccount account;
    if (!server_->SignIn(alias_, &account).empty()) return;
    for (const std::string& key : keys) server_->Send(account, "DELETE", "/v1/cloud/" + key);
  });
}

// Lets the queued jobs finish, then sends what is left on the calling thread, so it blocks for the
// exchange and reports whether the server took it.
bool ServerCloudStore::Synchronize() {
  if (!initialized_) return false;
  worker_->WaitIdle();
  return SendPending();
}

}  // namespace engine
