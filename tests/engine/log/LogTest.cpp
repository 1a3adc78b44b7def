#include "engine/log/Log.h"

#include <gtest/gtest.h>

namespace engine {

TEST(Log, CaptureRecordsExactLinesWithLevelsAndNests) {
  Log::SetConsole(false);
  LogCapture outer;
  {
    LogCapture inner;
    Log::Info("Loading {} of {}", 2, 5);
    Log::Error("No track");
    EXPECT_EQ(inner.Lines(), (std::vector<LogLine>{{LogLevel::Info, "Loading 2 of 5"},
                                                   {LogLevel::Error, "No track"}}));
  }
  Log::Warning("after");
  EXPECT_EQ(outer.Count("No track"), 1);
  EXPECT_TRUE(outer.Contains("after"));
  EXPECT_EQ(outer.Lines().size(), 3u);
}

}  // namespace engine
