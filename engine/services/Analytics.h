#pragma once
// Analytics events of the game, handed to every added sink in the order they are sent.
#include "engine/services/AnalyticsEvent.h"

#include <memory>
#include <mutex>
#include <vector>

namespace engine {

class Analytics {
 public:
  void AddSink(std::shared_ptr<AnalyticsSink> sink);

  // Each returns false, with a logged error, for an event without a name or one no sink could keep.
  bool CustomEvent(std::string_view name, const AnalyticsData& data = {});
  bool LevelStart(std::string_view name, const AnalyticsData& data = {});
  bool LevelComplete(std::string_view name, const AnalyticsData& data = {});
  bool LevelFail(std::string_view name, const AnalyticsData& data = {});
  bool LevelQuit(std::string_view name, const AnalyticsData& data = {});

 private:
  bool Send(AnalyticsEventKind kind, std::string_view name, const AnalyticsData& data);

  std::mutex mutex_;
  std::vector<std::shared_ptr<AnalyticsSink>> sinks_;
};

}  // namespace engine
