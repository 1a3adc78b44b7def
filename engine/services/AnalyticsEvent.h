#pragma once
// One analytics event: a custom event or a level progress event, with its name and its data.
#include <chrono>
#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <variant>

namespace engine {

using AnalyticsValue = std::variant<std::string, std::int64_t, double, bool>;
using AnalyticsData = std::map<std::string, AnalyticsValue>;

enum class AnalyticsEventKind { Custom, LevelStart, LevelComplete, LevelFail, LevelQuit };

// "custom", "level_start", "level_complete", "level_fail", "level_quit": the names written to the log file.
std::string_view ToString(AnalyticsEventKind kind);

struct AnalyticsEvent {
  AnalyticsEventKind kind = AnalyticsEventKind::Custom;
  std::string name;
  AnalyticsData data;
  std::chrono::system_clock::time_point time;
};

// Receives every event sent; the file sink and the memory sink of tests are the two kinds.
class AnalyticsSink {
 public:
  virtual ~AnalyticsSink() = default;
  // False when the event could not be kept (the sink logs why).
  virtual bool Record(const AnalyticsEvent& event) = 0;
};

}  // namespace engine
