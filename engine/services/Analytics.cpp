/*
 * Turns each typed call into one time-stamped event and hands it to the sinks in the order they
 * were added. The public methods differ only in the kind they pass to Send, which does the
 * checking and delivery under the same mutex that guards AddSink.
 */
#include "engine/services/Analytics.h"

#include "engine/log/Log.h"

namespace engine {

std::string_view ToString(AnalyticsEventKind kind) {
  switch (kind) {
    case AnalyticsEventKind::Custom: return "custom";
    case AnalyticsEventKind::LevelStart: return "level_start";
    case AnalyticsEventKind::LevelComplete: return "level_complete";
    case AnalyticsEventKind::LevelFail: return "level_fail";
    case AnalyticsEventKind::LevelQuit: return "level_quit";
  }
  // Reached only by a value outside the enum.
  return "custom";
}

void Analytics::AddSink(std::shared_ptr<AnalyticsSink> sink) {
  std::lock_guard lock(mutex_);
  sinks_.push_back(std::move(sink));
}

bool Analytics::CustomEvent(std::string_view name, const AnalyticsData& data) {
  return Send(AnalyticsEventKind::Custom, name, data);
}
bool Analytics::LevelStart(std::string_view name, const AnalyticsData& data) {
  return Send(AnalyticsEventKind::LevelStart, name, data);
}
bool Analytics::LevelComplete(std::string_view name, const AnalyticsData& data) {
  return Send(AnalyticsEventKind::LevelComplete, name, data);
}
bool Analytics::LevelFail(std::string_view name, const AnalyticsData& data) {
  return Send(AnalyticsEventKind::LevelFail, name, data);
}
bool Analytics::LevelQuit(std::string_view name, const AnalyticsData& data) {
  return Send(AnalyticsEventKind::LevelQuit, name, data);
}

bool Analytics::Send(AnalyticsEventKind kind, std::string_view name, const AnalyticsData& data) {
  if (name.empty()) {
    Log::Error("Analytics event {} without a name was not sent", ToString(kind));
    return false;
  }
  AnalyticsEvent event{kind, std::string(name), data, std::chrono::system_clock::now()};
  // Held while the sinks record, so events sent from several threads reach every sink in one
  // order. A sink must not call back into this object from Record: the mutex is not recursive.
  std::lock_guard lock(mutex_);
  bool kept = !sinks_.empty();
  // Record stands left of && so that later sinks still get the event after one fails; results of
  // true, false, true give false.
  for (const auto& sink : sinks_) kept = sink->Record(event) && kept;
  if (sinks_.empty()) Log::Warning("Analytics event {} \"{}\" has nowhere to go", ToString(kind), name);
  return kept;
}

}  // namespace engine
