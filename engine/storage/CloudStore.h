#pragma once
// The cloud key-value store: strings, 64-bit integers and doubles shared between the installations of
// one player. Initialisation is asynchronous: its result arrives through `initialized` on the main
// thread; before that, and after a failed one, every operation is a logged no-op that finds nothing.
//
// Find* give nothing for a key that is absent, holds another type (logged with the key), holds a
// double that is not finite (logged) or cannot be read (logged). Get* are the same reads with "", 0
// and 0.0 for nothing: an absent key reads as those.
//
// Writes return false (logged) when the value did not arrive, so a caller can keep it. The writes
// between BeginBatch and EndBatch reach the store together or not at all; inside a batch a write's
// true is provisional and EndBatch has the last word.
#include "engine/core/CallbackList.h"

#include <cstdint>
#include <optional>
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
  // Between InitializeAsync and its answer on `initialized`.
  virtual bool IsInitializing() const = 0;

  virtual std::optional<std::string> FindString(std::string_view key) const = 0;
  virtual std::optional<std::int64_t> FindLong(std::string_view key) const = 0;
  virtual std::optional<double> FindDouble(std::string_view key) const = 0;
  virtual bool SetString(std::string_view key, std::string_view value) = 0;
  virtual bool SetLong(std::string_view key, std::int64_t value) = 0;
  // A value that is not finite is refused (logged).
  virtual bool SetDouble(std::string_view key, double value) = 0;
  virtual void RemoveAllKeys() = 0;
  // Makes this installation's writes visible to the others and theirs to it; false on failure.
  virtual bool Synchronize() = 0;

  // Batches nest; the outermost EndBatch commits. False when the batch's writes did not all arrive
  // (then none did).
  virtual void BeginBatch() = 0;
  virtual bool EndBatch() = 0;

  std::string GetString(std::string_view key) const { return FindString(key).value_or(std::string()); }
  std::int64_t GetLong(std::string_view key) const { return FindLong(key).value_or(0); }
  double GetDouble(std::string_view key) const { return FindDouble(key).value_or(0.0); }
};

}  // namespace engine
