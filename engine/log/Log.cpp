/*
 * Sends each line to the console, to an optional file and to every live LogCapture, all under the
 * one mutex in LogState. Captures add themselves to the shared list when built and leave it when
 * destroyed. The order of locks is the state's mutex first, then a capture's own; the reading
 * methods take only the latter, so tests can read while other threads log.
 */
#include "engine/log/Log.h"

#include <spdlog/sinks/basic_file_sink.h>
#include <spdlog/sinks/stdout_color_sinks.h>
#include <spdlog/spdlog.h>

#include <algorithm>

namespace engine {
namespace {

// The mutex guards every other field. The capture pointers are not owned: each is valid because
// LogCapture's destructor takes it out.
struct LogState {
  std::mutex mutex;
  std::shared_ptr<spdlog::logger> console;
  std::shared_ptr<spdlog::logger> file;
  bool consoleEnabled = true;
  std::vector<LogCapture*> captures;
};

// Built on first use, so logging works during static initialisation too, and a static LogCapture,
// whose constructor calls this, is destroyed before the state.
LogState& State() {
  static LogState state;
  return state;
}

spdlog::level::level_enum ToSpd(LogLevel level) {
  switch (level) {
    case LogLevel::Info: return spdlog::level::info;
    case LogLevel::Warning: return spdlog::level::warn;
    case LogLevel::Error: return spdlog::level::err;
  }
  return spdlog::level::info;
}

std::shared_ptr<spdlog::logger> MakeConsole() {
  // Everything on stderr, so stdout stays free for a program's own output (summary lines, figures).
  auto sink = std::make_shared<spdlog::sinks::stderr_color_sink_mt>();
  auto logger = std::make_shared<spdlog::logger>("corsavia", sink);
  logger->set_pattern("[%l] %v");
  logger->set_level(spdlog::level::info);
  return logger;
}

}  // namespace

void Log::Write(LogLevel level, std::string_view message) { WriteFrom(level, {}, message); }

void Log::WriteFrom(LogLevel level, std::string_view source, std::string_view message) {
  LogState& state = State();
  std::lock_guard lock(state.mutex);
  // Source "Car" and message "stopped" show as "Car: stopped"; captures get the two apart.
  const std::string shown = source.empty() ? std::string(message) : fmt::format("{}: {}", source, message);
  if (state.consoleEnabled) {
    if (!state.console) state.console = MakeConsole();
    // Passed as an argument, not as the format, so braces in a message are printed as they are.
    state.console->log(ToSpd(level), "{}", shown);
  }
  if (state.file) state.file->log(ToSpd(level), "{}", shown);
  for (LogCapture* capture : state.captures) capture->Receive(level, message, source);
}

void Log::SetFile(const std::string& path) {
  LogState& state = State();
  std::lock_guard lock(state.mutex);
  // The old file is let go before the new one opens, so after a failed open no file is written.
  state.file.reset();
  if (path.empty()) return;
  try {
    auto sink = std::make_shared<spdlog::sinks::basic_file_sink_mt>(path, false);
    state.file = std::make_shared<spdlog::logger>("corsavia-file", sink);
    state.file->set_pattern("[%Y-%m-%d %H:%M:%S.%e] [%l] %v");
    // Info is the lowest level used here, so every line is flushed as it is written.
    state.file->flush_on(spdlog::level::info);
  } catch (const spdlog::spdlog_ex& e) {
    // Goes straight to the console logger: Log::Error would lock the mutex this function already
    // holds.
    if (state.console) state.console->error("Cannot open log file {}: {}", path, e.what());
  }
}

void Log::SetConsole(bool enabled) {
  LogState& state = State();
  std::lock_guard lock(state.mutex);
  state.consoleEnabled = enabled;
}

LogCapture::LogCapture() {
  LogState& state = State();
  std::lock_guard lock(state.mutex);
  state.captures.push_back(this);
}

LogCapture::~LogCapture() {
  LogState& state = State();
  std::lock_guard lock(state.mutex);
  std::erase(state.captures, this);
}

void LogCapture::Receive(LogLevel level, std::string_view text, std::string_view source) {
  std::lock_guard lock(mutex_);
  lines_.push_back({level, std::string(text), std::string(source)});
}

std::vector<LogLine> LogCapture::Lines() const {
  std::lock_guard lock(mutex_);
  return lines_;
}

std::vector<std::string> LogCapture::Texts() const {
  std::lock_guard lock(mutex_);
  std::vector<std::string> texts;
  for (const LogLine& line : lines_) texts.push_back(line.text);
  return texts;
}

// Takes no lock itself, because Count locks mutex_, which is not recursive.
bool LogCapture::Contains(std::string_view text) const { return Count(text) > 0; }

// Counts lines whose whole text equals the argument; a part of a line or its source does not
// match.
int LogCapture::Count(std::string_view text) const {
  std::lock_guard lock(mutex_);
  return static_cast<int>(std::count_if(lines_.begin(), lines_.end(),
                                         [&](const LogLine& line) { return line.text == text; }));
}

void LogCapture::Clear() {
  std::lock_guard lock(mutex_);
  lines_.clear();
}

}  // namespace engine
