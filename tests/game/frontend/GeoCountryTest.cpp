// Country detection against a geolocation service on the loopback address: each kind of answer, the
// failures that fall back on the system language, and the reading of the answer and its country code.
#include "game/frontend/GeoCountry.h"

#include "engine/core/Engine.h"
#include "engine/core/MainThreadQueue.h"
#include "engine/core/Object.h"
#include "engine/log/Log.h"
#include "engine/services/MemoryAnalyticsSink.h"
#include "engine/services/Platform.h"
#include "game/frontend/GameLinks.h"
#include "tests/engine/services/LoopbackServer.h"
#include "tests/support/TemporaryFolder.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <memory>
#include <optional>
#include <string>
#include <thread>

namespace game {
namespace {
using namespace engine;

// A first start: no region stored, on a device with the given language.
class GeoCountryTest : public ::testing::Test {
 protected:
  // Each test calls this itself, before Detect(), because the device language is fixed when the
  // platform is built and Detect() reads the stored region through the platform. Both data folders
  // lie under the fixture's temporary folder, so a region stored by one test is not found by the
  // next.
  void MakePlatform(SystemLanguage language) {
    PlatformOptions options;
    options.dataFolder = folder / "data";
    options.cloudFolder = folder / "cloud";
    options.remoteSettingsSource = (folder / "none.json").string();
    options.offline = true;
    options.systemLanguage = language;
    platform = std::make_unique<Platform>(options);
    // The fixture keeps its own shared pointer to the sink, which lets SentCountry() read the
    // events afterwards.
    platform->analytics().AddSink(events);
  }
  void SetUp() override {
    Log::SetConsole(false);
    MainThreadQueue::Clear();
    // Current() hands out a reference that tests write through, so the whole struct is copied here
    // and put back in TearDown(). Without that, one test's host and time-out would carry over into
    // later tests.
    saved = GameLinks::Current();
    GameLinks::Current().geolocationTimeoutSeconds = 0.5;
  }
  void TearDown() override {
    GameLinks::Current() = saved;
    MainThreadQueue::Clear();
  }
  // The route is registered before the server starts, and the host is set from the server's URL
  // after it. The handler captures status and body by value because it runs after Serve() has
  // returned.
  void Serve(int status, std::string body) {
    server.Routes().Get("/json", [this, status, body](const httplib::Request&, httplib::Response& response) {
      ++requests;
      response.status = status;
      response.set_content(body, "application/json");
    });
    server.Start();
    GameLinks::Current().geolocationHost = server.Url("");
  }
  // Runs frames until the detection has stored a region (a bounded number of frames, each a few
  // milliseconds of wall clock, so a stalled answer meets its time-out).
  std::string Detect() {
    auto* country = Object::Create("GeoCountry")->AddComponent<GeoCountry>();
    // 2000 rounds of at least 2 ms give four seconds or more, well beyond the 0.5 s time-out set
    // in SetUp(), so a stalled request has time to fail before the loop gives up.
    for (int i = 0; i < 2000 && !country->finished(); ++i) {
      engine.loop().RunFrames(1);
      std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    EXPECT_TRUE(country->finished());
    // The default "NotFound" matches neither "ID" nor "MY", so a detection that stores nothing
    // cannot pass for a region.
    return platform->settings().GetString("Country", "NotFound");
  }
  // Whether a line starts with `prefix`.
  bool Logged(const std::string& prefix) const {
    // Searching backwards from position 0 can match at the very start alone, which makes this a
    // prefix test.
    for (const std::string& line : log.Texts())
      if (line.rfind(prefix, 0) == 0) return true;
    return false;
  }
  std::string AllLines() const {
    std::string all;
    for (const std::string& line : log.Texts()) all += line + "\n";
    return all;
  }
  // The first "SetCountry" event decides. An empty result means that no such event was sent, which
  // differs from an event carrying an empty string.
  std::optional<std::string> SentCountry() const {
    for (const AnalyticsEvent& event : events->Events())
      if (event.name == "SetCountry") return std::get<std::string>(event.data.at("countryID"));
    return std::nullopt;
  }

  // Members are destroyed in reverse order: the engine goes first and this folder last, after the
  // platform whose files lie in it.
  testing_support::TemporaryFolder folder;
  std::shared_ptr<MemoryAnalyticsSink> events = std::make_shared<MemoryAnalyticsSink>();
  std::unique_ptr<Platform> platform;
  testing_support::LoopbackServer server;
  // Atomic because the handler counts on a server thread while the test thread reads the value.
  std::atomic<int> requests{0};
  GameLinks saved;
  LogCapture log;
  Engine engine;
};

struct Answer {
  // Also used as the name of the generated test, so it must be unique and hold only letters,
  // digits or underscores.
  const char* what;
  int status;
  const char* body;
  SystemLanguage language;
  const char* region;
  const char* logLine;  // a line the path writes
};

// GoogleTest finds this overload by argument-dependent lookup and prints the case's name instead
// of the struct's raw bytes.
void PrintTo(const Answer& answer, std::ostream* out) { *out << answer.what; }

class GeoCountryAnswers : public GeoCountryTest, public ::testing::WithParamInterface<Answer> {};

// The region must be both stored and reported to analytics. The request count of one also holds
// for the error and unreadable answers, so a failure leads to the fallback and not to a second
// request.
TEST_P(GeoCountryAnswers, StoreTheRegionAndSayHow) {
  const Answer& answer = GetParam();
  MakePlatform(answer.language);
  Serve(answer.status, answer.body);
  EXPECT_EQ(Detect(), answer.region);
  EXPECT_EQ(SentCountry(), answer.region);
  EXPECT_TRUE(Logged(answer.logLine)) << answer.logLine << "\n" << AllLines();
  EXPECT_EQ(requests, 1);
}

const char* const kSingapore = R"({"status":"success","countryCode":"SG","query":"203.0.113.7"})";
const char* const kUnitedStates = R"({"status":"success","countryCode":"US","query":"198.51.100.2"})";

// In the Thailand row the code wins over the language: TH gives MY even on an Indonesian device.
// US belongs to no region, so the language decides: English gives ID, Unknown gives MY. A missing
// code is logged as an empty string and falls back the same way.
INSTANTIATE_TEST_SUITE_P(
    Detection, GeoCountryAnswers,
    ::testing::Values(
        Answer{"Singapore", 200, kSingapore, SystemLanguage::English, "MY",
               "User's Country: \"SG\"; Query: \"203.0.113.7\""},
        Answer{"Indonesia", 200, R"({"countryCode":"ID","query":"q"})", SystemLanguage::Unknown, "ID",
               "User's Country: \"ID\"; Query: \"q\""},
        Answer{"Thailand", 200, R"({"countryCode":"TH"})", SystemLanguage::Indonesian, "MY", "User's Country: \"TH\""},
        Answer{"UsOnEnglish", 200, kUnitedStates, SystemLanguage::English, "ID", "User's Country: \"US\""},
        Answer{"UsOnUnknownLanguage", 200, kUnitedStates, SystemLanguage::Unknown, "MY", "User's Country: \"US\""},
        Answer{"NoCountryCode", 200, R"({"status":"fail"})", SystemLanguage::Unknown, "MY", "User's Country: \"\""},
        Answer{"ServerError", 500, "{}", SystemLanguage::Indonesian, "ID", "Error : "},
        Answer{"NotJson", 200, "<html>busy</html>", SystemLanguage::English, "ID", "Could not get geo data: "},
        Answer{"NotAnObject", 200, "[1,2]", SystemLanguage::Unknown, "MY", "Could not get geo data: "},
        Answer{"CodeNotAString", 200, R"({"countryCode":7})", SystemLanguage::Unknown, "MY",
               "Could not get geo data: \"countryCode\" is not a string"}),
    [](const ::testing::TestParamInfo<Answer>& info) { return info.param.what; });

TEST_F(GeoCountryTest, AnUnreachableServiceFallsBackOnTheLanguage) {
  MakePlatform(SystemLanguage::Indonesian);
  GameLinks::Current().geolocationHost = "http://127.0.0.1:" + std::to_string(testing_support::UnusedLoopbackPort());
  EXPECT_EQ(Detect(), "ID");
  EXPECT_TRUE(Logged("Error : "));
}

TEST_F(GeoCountryTest, ASlowAnswerTimesOutAndFallsBackOnTheLanguage) {
  MakePlatform(SystemLanguage::Unknown);
  server.Routes().Get("/json", [this](const httplib::Request&, httplib::Response& response) {
    ++requests;
    // The handler holds its answer for up to 500 × 10 ms = 5 s, ten times the client's time-out.
    // Checking Stopping() lets the server shut down without waiting out the rest.
    for (int i = 0; i < 500 && !server.Stopping(); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(10));
    response.set_content(kSingapore, "application/json");
  });
  server.Start();
  GameLinks::Current().geolocationHost = server.Url("");
  EXPECT_EQ(Detect(), "MY");
  // The region alone proves little here, since SG and an unknown language both lead to MY. The two
  // log checks tell the fallback from a late answer that was read.
  EXPECT_TRUE(Logged("Error : ")) << "the time-out is logged";
  EXPECT_FALSE(Logged("User's Country")) << "the late answer is not read";
}

TEST_F(GeoCountryTest, AStoredRegionMakesNoRequest) {
  MakePlatform(SystemLanguage::Unknown);
  // The stored region differs from what the served answer would give (SG maps to MY), so a result
  // of "ID" can only come from the settings.
  platform->settings().SetString("Country", "ID");
  Serve(200, kSingapore);
  EXPECT_EQ(Detect(), "ID");
  EXPECT_EQ(requests, 0);
  EXPECT_TRUE(log.Contains("Country : ID"));
  EXPECT_FALSE(SentCountry());
}

TEST(GeoCountryMapping, CountryCodesToRegions) {
  // Codes are matched exactly: lower-case "my" and three-letter "IDN" give no region, just like
  // the empty code.
  const std::pair<const char*, std::optional<std::string>> cases[] = {
      {"ID", "ID"}, {"MY", "MY"}, {"SG", "MY"}, {"TH", "MY"},
      {"US", std::nullopt}, {"", std::nullopt}, {"my", std::nullopt}, {"IDN", std::nullopt}};
  for (const auto& [code, region] : cases) EXPECT_EQ(GeoCountry::RegionOfCountry(code), region) << code;
}

}  // namespace
}  // namespace game
