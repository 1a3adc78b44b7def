/*
 * Turns an analytics event into a line of JSON and appends it to the sink's file. Record builds
 * the whole line first, then opens, writes and closes the file on each call, so no descriptor is
 * held between events. A failed open or write is logged and returned as false.
 */
#include "engine/services/JsonLinesAnalyticsSink.h"

#include "engine/log/Log.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <ctime>
#include <nlohmann/json.hpp>

namespace engine {
namespace {

std::string IsoUtcTime(std::chrono::system_clock::time_point time) {
  // strftime has no field below a second, so the milliseconds are taken apart here and joined on
  // below: 7 ms becomes ".007".
  const auto millis =
      std::chrono::duration_cast<std::chrono::milliseconds>(time.time_since_epoch()).count() % 1000;
  const std::time_t seconds = std::chrono::system_clock::to_time_t(time);
  std::tm utc{};
  ::gmtime_r(&seconds, &utc);
  char text[32];
  std::strftime(text, sizeof text, "%Y-%m-%dT%H:%M:%S", &utc);
  return fmt::format("{}.{:03}Z", text, millis);
}

}  // namespace

std::string JsonLinesAnalyticsSink::ToJsonLine(const AnalyticsEvent& event) {
  nlohmann::ordered_json data = nlohmann::ordered_json::object();
  for (const auto& [key, value] : event.data) {
    // Visiting keeps the value's own type, so a number is written as a JSON number and not as
    // text.
    std::visit([&, &key = key](const auto& v) { data[key] = v; }, value);
  }
  nlohmann::ordered_json line;
  line["time"] = IsoUtcTime(event.time);
  line["event"] = ToString(event.kind);
  line["name"] = event.name;
  line["data"] = std::move(data);
  // Invalid UTF-8 in a name or value is replaced rather than dropping the whole event.
  return line.dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace);
}

bool JsonLinesAnalyticsSink::Record(const AnalyticsEvent& event) {
  const std::string line = ToJsonLine(event) + "\n";
  int fd = ::open(file_.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0644);
  if (fd < 0) {
    Log::Error("Cannot write analytics to {}: {}", file_.string(), std::strerror(errno));
    return false;
  }
  ssize_t written = ::write(fd, line.data(), line.size());
  // close may overwrite errno, so it is saved before the log needs it.
  int savedErrno = errno;
  ::close(fd);
  if (written != static_cast<ssize_t>(line.size())) {
    Log::Error("Cannot write analytics to {}: {}", file_.string(),
               written < 0 ? std::strerror(savedErrno) : "short write");
    return false;
  }
  return true;
}

}  // namespace engine
