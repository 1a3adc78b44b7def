// The track tests read log lines through LogCapture; the console stays quiet so test output shows
// only the results.
#include "engine/log/Log.h"

namespace {
const bool kQuiet = [] {
  engine::Log::SetConsole(false);
  return true;
}();
}  // namespace
