/*
 * Serialises a race's run as JSON and lets the services fetch the current run through one
 * process-wide callback. SetSource installs the callback, For calls it, and a mutex guards the
 * shared slot between them.
 */
#include "engine/services/RunRecord.h"

#include <nlohmann/json.hpp>

#include <mutex>

namespace engine {
namespace {

std::mutex& SourceMutex() {
  static std::mutex mutex;
  return mutex;
}

RunRecords::Source& CurrentSource() {
  static RunRecords::Source source;
  return source;
}

}  // namespace

std::string RunRecord::ToJson() const {
  return nlohmann::json{{"challenge", challenge}, {"car", car},       {"seed", seed},
                        {"build", build},         {"tape", tape},     {"frames", frames},
                        {"driver", aiDriven ? "ai" : "player"}}
      .dump();
}

void RunRecords::SetSource(Source source) {
  std::lock_guard lock(SourceMutex());
  CurrentSource() = std::move(source);
}

void RunRecords::ClearSource() { SetSource({}); }

std::optional<RunRecord> RunRecords::For(std::string_view challenge) {
  Source source;
  {
    std::lock_guard lock(SourceMutex());
    source = CurrentSource();
  }
  // Called on a copy after the lock is released, so the source may itself call SetSource without
  // deadlocking.
  return source ? source(challenge) : std::nullopt;
}

}  // namespace engine
