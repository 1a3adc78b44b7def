#pragma once
// Keeps every event in memory, for tests that check what the game sent.
#include "engine/services/AnalyticsEvent.h"

#include <mutex>
#include <vector>

namespace engine {

class MemoryAnalyticsSink : public AnalyticsSink {
 public:
  bool Record(const AnalyticsEvent& event) override {
    std::lock_guard lock(mutex_);
    events_.push_back(event);
    return true;
  }
  std::vector<AnalyticsEvent> Events() const {
    std::lock_guard lock(mutex_);
    return events_;
  }
  void Clear() {
    std::lock_guard lock(mutex_);
    events_.clear();
  }

 private:
  mutable std::mutex mutex_;
  std::vector<AnalyticsEvent> events_;
};

}  // namespace engine
