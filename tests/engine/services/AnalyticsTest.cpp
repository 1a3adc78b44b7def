/*
 * Checks that analytics events pass from one front object to the sinks added to it, one keeping
 * events in memory and one appending a JSON line per event to a file. The memory sink serves as
 * the reference against which the file's lines are compared. Further tests cover appending, text
 * that is not valid UTF-8, and events that are refused or cannot be written.
 */
#include "engine/services/Analytics.h"

#include "engine/log/Log.h"
#include "engine/services/JsonLinesAnalyticsSink.h"
#include "engine/services/MemoryAnalyticsSink.h"
#include "engine/storage/Files.h"
#include "tests/support/TemporaryFolder.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <cctype>

namespace engine {
namespace {

using testing_support::TemporaryFolder;

// "2026-12-22T21:40:00.123Z": digits where the pattern has 9, the other characters as they stand.
bool IsIsoUtcTime(const std::string& text) {
  const std::string pattern = "9999-99-99T99:99:99.999Z";
  if (text.size() != pattern.size()) return false;
  for (std::size_t i = 0; i < text.size(); ++i) {
    // The cast is needed because isdigit is undefined for negative values, which a plain char can
    // hold for bytes above 127.
    if (pattern[i] == '9' ? !std::isdigit(static_cast<unsigned char>(text[i])) : text[i] != pattern[i]) return false;
  }
  return true;
}

TEST(Analytics, EveryKindReachesEverySinkInOrder) {
  Log::SetConsole(false);
  TemporaryFolder folder;
  // The test keeps its own shared pointer so that it can read the events back after handing the
  // sink over.
  auto memory = std::make_shared<MemoryAnalyticsSink>();
  Analytics analytics;
  analytics.AddSink(memory);
  analytics.AddSink(std::make_shared<JsonLinesAnalyticsSink>(folder / "analytics.jsonl"));

  EXPECT_TRUE(analytics.CustomEvent("SetCountry", {{"countryID", "MY"}}));
  EXPECT_TRUE(analytics.LevelStart("ALDA/RACE/Race_Circuit"));
  EXPECT_TRUE(analytics.LevelComplete("ALDA/RACE/Race_Circuit", {{"time", 95.25}, {"points", 150}, {"won", true}}));
  EXPECT_TRUE(analytics.LevelFail("ALDA/DELIVERY/Coast_Road_new"));
  EXPECT_TRUE(analytics.LevelQuit("ALDA/TEST_DRIVE/Coast_Road_new"));

  const auto events = memory->Events();
  // Stops the test on a wrong count, since the lines below index into the events.
  ASSERT_EQ(events.size(), 5u);
  EXPECT_EQ(events[0].kind, AnalyticsEventKind::Custom);
  EXPECT_EQ(std::get<std::string>(events[0].data.at("countryID")), "MY");
  EXPECT_EQ(events[2].kind, AnalyticsEventKind::LevelComplete);
  // The plain int 150 passed above is stored as a 64-bit integer; asking the variant for another
  // type would throw.
  EXPECT_EQ(std::get<std::int64_t>(events[2].data.at("points")), 150);

  const auto lines = Files::ReadLines(folder / "analytics.jsonl");
  ASSERT_TRUE(lines.has_value());
  ASSERT_EQ(lines->size(), 5u);
  const std::string kinds[] = {"custom", "level_start", "level_complete", "level_fail", "level_quit"};
  for (std::size_t i = 0; i < lines->size(); ++i) {
    // Each line is parsed by itself, so an event spread over several lines would fail here.
    const auto json = nlohmann::json::parse((*lines)[i]);
    EXPECT_EQ(json.at("event"), kinds[i]);
    EXPECT_EQ(json.at("name"), events[i].name);
    EXPECT_TRUE(IsIsoUtcTime(json.at("time").get<std::string>())) << json.at("time");
  }
  // Comparing parsed values keeps the order of keys and the spacing out of the check.
  EXPECT_EQ(nlohmann::json::parse((*lines)[0]).at("data"), nlohmann::json::parse(R"({"countryID":"MY"})"));
  EXPECT_EQ(nlohmann::json::parse((*lines)[2]).at("data"),
            nlohmann::json::parse(R"({"points":150,"time":95.25,"won":true})"));
}

TEST(Analytics, FileSinkAppendsAcrossRuns) {
  TemporaryFolder folder;
  for (int run = 0; run < 2; ++run) {
    // A new sink on the same path each time plays the part of a restarted program. Truncating on
    // open would leave one line, not two.
    JsonLinesAnalyticsSink sink(folder / "analytics.jsonl");
    EXPECT_TRUE(sink.Record({AnalyticsEventKind::Custom, "Boot", {{"run", std::int64_t{run}}}, {}}));
  }
  const auto lines = Files::ReadLines(folder / "analytics.jsonl");
  ASSERT_EQ(lines->size(), 2u);
  // The second line must carry run 1, which shows that new events go after the old ones.
  EXPECT_EQ(nlohmann::json::parse((*lines)[1]).at("data").at("run"), 1);
}

TEST(Analytics, TextThatIsNotUtf8IsReplacedNotLost) {
  // The byte 0xFF cannot occur in UTF-8. It must come out as the replacement character U+FFFD,
  // bytes EF BF BD, with the readable "car" before it kept.
  AnalyticsEvent event{AnalyticsEventKind::Custom, "Scan", {{"target", std::string("car\xff")}}, {}};
  const auto json = nlohmann::json::parse(JsonLinesAnalyticsSink::ToJsonLine(event));
  EXPECT_EQ(json.at("data").at("target"), "car\xEF\xBF\xBD");
}

TEST(Analytics, RefusedEventsAreLogged) {
  Log::SetConsole(false);
  TemporaryFolder folder;
  LogCapture log;
  Analytics analytics;
  auto memory = std::make_shared<MemoryAnalyticsSink>();
  analytics.AddSink(memory);
  EXPECT_FALSE(analytics.LevelStart(""));
  EXPECT_TRUE(log.Contains("Analytics event level_start without a name was not sent"));
  EXPECT_TRUE(memory->Events().empty());

  // The "missing" folder is not created, so opening the file inside it fails.
  analytics.AddSink(std::make_shared<JsonLinesAnalyticsSink>(folder / "missing" / "analytics.jsonl"));
  // One failing sink makes the whole call return false, even though the memory sink took the
  // event.
  EXPECT_FALSE(analytics.CustomEvent("Boot"));
  EXPECT_TRUE(log.Contains("Cannot write analytics to " + (folder / "missing" / "analytics.jsonl").string() +
                           ": No such file or directory"));
  // Exactly one: the nameless event was stopped before it reached a sink, and Boot arrived despite
  // the other sink's failure.
  EXPECT_EQ(memory->Events().size(), 1u) << "the other sinks still get the event";
}

}  // namespace
}  // namespace engine
