#pragma once
// Plain log lines at three levels. Many behaviours of the game are defined by their exact log lines,
// so the message text is written as given, and tests read it back through LogCapture.
#include <fmt/format.h>

#include <mutex>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

enum class LogLevel { Info, Warning, Error };

namespace Log {
void Write(LogLevel level, std::string_view message);
// A line about one object: the object's name goes beside the message (before it in the console and the
// file, in LogLine::source for captures), so the message keeps its exact text.
void WriteFrom(LogLevel level, std::string_view source, std::string_view message);
inline void Info(std::string_view message) { Write(LogLevel::Info, message); }
inline void Warning(std::string_view message) { Write(LogLevel::Warning, message); }
inline void Error(std::string_view message) { Write(LogLevel::Error, message); }

template <typename... Args>
void Info(fmt::format_string<Args...> format, Args&&... args) {
  Write(LogLevel::Info, fmt::format(format, std::forward<Args>(args)...));
}
template <typename... Args>
void Warning(fmt::format_string<Args...> format, Args&&... args) {
  Write(LogLevel::Warning, fmt::format(format, std::forward<Args>(args)...));
}
template <typename... Args>
void Error(fmt::format_string<Args...> format, Args&&... args) {
  Write(LogLevel::Error, fmt::format(format, std::forward<Args>(args)...));
}

template <typename... Args>
void WarningFrom(std::string_view source, fmt::format_string<Args...> format, Args&&... args) {
  WriteFrom(LogLevel::Warning, source, fmt::format(format, std::forward<Args>(args)...));
}
template <typename... Args>
void ErrorFrom(std::string_view source, fmt::format_string<Args...> format, Args&&... args) {
  WriteFrom(LogLevel::Error, source, fmt::format(format, std::forward<Args>(args)...));
}

// Also writes every line to this file (appending); an empty path stops it.
void SetFile(const std::string& path);
// Console output on or off (tests and benchmarks keep the console quiet).
void SetConsole(bool enabled);
}  // namespace Log

struct LogLine {
  LogLevel level;
  std::string text;
  std::string source;  // the object the line is about, or empty
  bool operator==(const LogLine&) const = default;
};

// Records every line written while it lives. Captures nest: each live capture sees every line.
class LogCapture {
 public:
  LogCapture();
  ~LogCapture();
  LogCapture(const LogCapture&) = delete;
  LogCapture& operator=(const LogCapture&) = delete;

  std::vector<LogLine> Lines() const;
  std::vector<std::string> Texts() const;
  bool Contains(std::string_view text) const;
  int Count(std::string_view text) const;
  void Clear();

  void Receive(LogLevel level, std::string_view text, std::string_view source = {});

 private:
  mutable std::mutex mutex_;
  std::vector<LogLine> lines_;
};

}  // namespace engine
