#pragma once
// The cloud key-value store: strings, 64-bit integers and doubles shared between the installations of
// one player. Absent keys read as "", 0 and 0.0. Initialisation is asynchronous: its result arrives
// through `initialized` on the main thread; before that, and after a failed one, every operation is a
// logged no-op that reads the absent values.
#include "engine/core/CallbackList.h"

#include <cstdint>
#include <string>
#include <string_view>

namespace engine {

class CloudStore {
 public:
  virtual ~CloudStore() = default;

  // Runs with true once the store is ready, or false when it cannot be used.
  CallbackList<bool> initialized;

  virtual void InitializeAsync() = 0;
  virtual bool IsInitialized() const = 0;

  virtual std::string GetString(std::string_view key) const = 0;
  virtual void SetString(std::string_view key, std::string_view value) = 0;
  virtual std::int64_t GetLong(std::string_view key) const = 0;
  virtual void SetLong(std::string_view key, std::int64_t value) = 0;
  virtual double GetDouble(std::string_view key) const = 0;
  virtual void SetDouble(std::string_view key, double value) = 0;
  virtual void RemoveAllKeys() = 0;
  // Makes this installation's writes visible to the others and theirs to it; false on failure.
  virtual bool Synchronize() = 0;
};

}  // namespace engine
