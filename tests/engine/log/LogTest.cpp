/*
 * Checks that log captures and the log file receive formatted lines with their level and source. A
 * capture records what is logged while it is in scope, so the inner one stops at the end of its
 * block while the outer one carries on. Both tests turn the console off before they log.
 */
#include "engine/log/Log.h"
#include "tests/support/TemporaryFolder.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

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
  // Both lines of the inner block plus the later warning make three: a nested capture takes
  // nothing away from the one around it.
  EXPECT_EQ(outer.Lines().size(), 3u);
}

// A line about an object keeps the message's exact text for captures, with the object beside it, and
// shows the object's name before the message in the log file.
TEST(Log, ALineFromAnObjectNamesItBesideTheExactMessage) {
  Log::SetConsole(false);
  testing_support::TemporaryFolder folder;
  const std::filesystem::path file = folder / "game.log";
  Log::SetFile(file.string());
  LogCapture capture;
  // "Car" fills the braces and so becomes part of the message, while "Opponent" stays out of the
  // text and travels in its own field.
  Log::WarningFrom("Opponent", "Starting Sector Error! {}", "Car");
  Log::Error("plain");
  Log::SetFile("");
  EXPECT_EQ(capture.Lines(), (std::vector<LogLine>{{LogLevel::Warning, "Starting Sector Error! Car", "Opponent"},
                                                   {LogLevel::Error, "plain", ""}}));
  EXPECT_TRUE(capture.Contains("Starting Sector Error! Car"));
  std::stringstream written;
  written << std::ifstream(file).rdbuf();
  EXPECT_NE(written.str().find("[warning] Opponent: Starting Sector Error! Car"), std::string::npos) << written.str();
  EXPECT_NE(written.str().find("[error] plain"), std::string::npos) << written.str();
}

}  // namespace engine
