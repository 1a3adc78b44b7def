#pragma once
// Appends each event as one JSON object on its own line to a file (analytics.jsonl in the data folder):
// {"time":"2026-12-22T21:40:00.123Z","event":"custom","name":"SetCountry","data":{"countryID":"MY"}}
// Each line goes out in one append, so lines of a crashed run are whole or absent.
#include "engine/services/AnalyticsEvent.h"

#include <filesystem>
#include <string>

namespace engine {

class JsonLinesAnalyticsSink : public AnalyticsSink {
 public:
  explicit JsonLinesAnalyticsSink(std::filesystem::path file) : file_(std::move(file)) {}
  bool Record(const AnalyticsEvent& event) override;

  // The line written for an event, without its line end.
  static std::string ToJsonLine(const AnalyticsEvent& event);

 private:
  std::filesystem::path file_;
};

}  // namespace engine
