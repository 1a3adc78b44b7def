/*
 * Checks remote settings loaded from a file, where Refresh has done its work by the time it
 * returns and no queue needs pumping. A load either replaces the whole set and fires the updated
 * event, or logs one reason and changes nothing. The fixture counts the events, so a test can tell
 * a refused load from one that brought the same values. The last tests cover the file in the
 * assets folder and the nesting limit.
 */
#include "engine/storage/RemoteSettings.h"

#include "engine/log/Log.h"
#include "engine/storage/Folders.h"
#include "tests/support/TemporaryFolder.h"

#include <gtest/gtest.h>

#include <fstream>

namespace engine {
namespace {

using testing_support::TemporaryFolder;

class RemoteSettingsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Log::SetConsole(false);
    settings_.updated.Add([this] { ++updates_; });
  }
  // Overwrites the file whole. The temporary stream closes at the end of the statement, so a
  // Refresh right after it reads the complete text.
  void WriteSettings(const std::string& json) { std::ofstream(file_) << json; }

  TemporaryFolder folder_;
  // The order of these members matters: the path is built from the folder, and the settings from
  // the path.
  std::filesystem::path file_ = folder_ / "remote_settings.json";
  RemoteSettings settings_{file_.string()};
  int updates_ = 0;
};

TEST_F(RemoteSettingsTest, FileValuesAreReadWithTheirKeys) {
  WriteSettings(R"({"GOLA_Unlock_MY": "6/15/2019 10:00:00 AM", "LUMA_Unlock_ID": "1/15/2027 9:00:00 AM",
                    "MaxTraffic": 12, "Sale": true})");
  settings_.Refresh();
  EXPECT_EQ(updates_, 1);
  EXPECT_EQ(settings_.GetKeys(), (std::vector<std::string>{"GOLA_Unlock_MY", "LUMA_Unlock_ID", "MaxTraffic", "Sale"}));
  EXPECT_EQ(settings_.GetString("GOLA_Unlock_MY"), "6/15/2019 10:00:00 AM");
  // Values that are not strings are handed out as their JSON text: the number 12 as "12", the
  // boolean as "true".
  EXPECT_EQ(settings_.GetString("MaxTraffic"), "12");
  EXPECT_EQ(settings_.GetString("Sale"), "true");
  EXPECT_EQ(settings_.GetString("Missing", "none"), "none");
  EXPECT_FALSE(settings_.HasKey("Missing"));

  // A later load replaces the whole set.
  WriteSettings(R"({"ALDA_Unlock_MY": "12/25/2026 10:00:00 AM"})");
  settings_.Refresh();
  EXPECT_EQ(updates_, 2);
  EXPECT_EQ(settings_.GetKeys(), std::vector<std::string>{"ALDA_Unlock_MY"});
}

TEST_F(RemoteSettingsTest, BadFilesKeepThePreviousValues) {
  WriteSettings(R"({"ALDA_Unlock_MY": "12/25/2026 10:00:00 AM"})");
  settings_.Refresh();
  ASSERT_EQ(updates_, 1);

  // A cut-off object, an array, a string and an empty file. The second and third are valid JSON,
  // but only an object has keys to offer, so all four get the same message.
  const std::string bad[] = {R"({"ALDA_Unlock_MY": )", "[1, 2, 3]", "\"text\"", ""};
  for (const std::string& content : bad) {
    // A new capture in each round, so that the message must come from this content and not from
    // the one before.
    LogCapture log;
    WriteSettings(content);
    settings_.Refresh();
    EXPECT_TRUE(log.Contains("Remote settings not updated: " + file_.string() + " is not a JSON object")) << content;
    EXPECT_EQ(settings_.GetString("ALDA_Unlock_MY"), "12/25/2026 10:00:00 AM") << content;
  }
  std::filesystem::remove(file_);
  LogCapture log;
  settings_.Refresh();
  EXPECT_TRUE(log.Contains("Remote settings not updated: cannot read " + file_.string()));
  EXPECT_EQ(updates_, 1) << "no update is announced for a failed load";
  EXPECT_EQ(settings_.Count(), 1);
}

TEST_F(RemoteSettingsTest, AddressWithoutAFetcherIsLogged) {
  // The fixture gives its settings a path and no fetcher, so a web address cannot be loaded.
  settings_.SetSource("https://settings.example.invalid/corsavia.json");
  LogCapture log;
  settings_.Refresh();
  EXPECT_TRUE(log.Contains("Remote settings not updated: nothing can fetch https://settings.example.invalid/corsavia.json"));
  EXPECT_EQ(updates_, 0);
}

// Loads the file from the assets folder itself, so an edit that breaks its JSON fails here.
TEST(RemoteSettingsAsset, DefaultFileIsAJsonObject) {
  RemoteSettings settings((Folders::AssetsPath() / "remote_settings.json").string());
  int updates = 0;
  settings.updated.Add([&] { ++updates; });
  settings.Refresh();
  EXPECT_EQ(updates, 1);
}

}  // namespace
}  // namespace engine

namespace engine {
namespace {

TEST_F(RemoteSettingsTest, ADocumentNestedTooDeepIsRefusedAndThePreviousValuesStay) {
  WriteSettings(R"({"GOLA_Unlock_MY": "6/15/2019 10:00:00 AM"})");
  settings_.Refresh();
  // The smallest text that ran the main thread's stack out: arrays in arrays, as a value.
  const std::string deep = "{\"X\": " + std::string(200000, '[') + std::string(200000, ']') + "}";
  LogCapture log;
  EXPECT_FALSE(settings_.LoadFromJson(deep, "https://example.invalid/settings"));
  EXPECT_EQ(settings_.GetString("GOLA_Unlock_MY"), "6/15/2019 10:00:00 AM");
  EXPECT_FALSE(settings_.HasKey("X"));
  // The object is level 1 and its opening text takes 6 bytes. The next 63 brackets, bytes 7 to 69,
  // reach level 64, so the bracket at byte 70, counted from 1, is the first one too deep.
  EXPECT_TRUE(log.Contains("Remote settings not updated: https://example.invalid/settings is nested deeper than 64 "
                           "levels (at byte 70)"));
  // Nesting up to the limit is a document like any other.
  const std::string limit = "{\"Y\": " + std::string(63, '[') + std::string(63, ']') + "}";
  // The object and 63 arrays make exactly 64 levels. The value is read back as its JSON text, 63
  // opening and 63 closing brackets, hence 126 characters.
  EXPECT_TRUE(settings_.LoadFromJson(limit, "file"));
  EXPECT_EQ(settings_.GetString("Y").size(), 126u);
}

}  // namespace
}  // namespace engine
