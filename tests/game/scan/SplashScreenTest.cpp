// The boot splash on the real boot scene, at a fixed frame time of 1/4 s: the consent popup of the first
// start, the delay before the garage load, the loading percentage, the dataset copy and the sign-in.
#include "game/scan/SplashScreen.h"

#include "SourceDir.h"

#include "engine/core/Engine.h"
#include "engine/core/MainThreadQueue.h"
#include "engine/core/Object.h"
#include "engine/core/Scene.h"
#include "engine/core/SceneManager.h"
#include "engine/log/Log.h"
#include "engine/services/MemoryAnalyticsSink.h"
#include "engine/services/Platform.h"
#include "engine/storage/Files.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"
#include "engine/ui/Toggle.h"
#include "game/scan/RecognitionDatasets.h"
#include "game/scan/SplashPrivacyPopup.h"
#include "game/scenes/GameScenes.h"
#include "tests/support/ScopedEnvironment.h"
#include "tests/support/TemporaryFolder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <fstream>
#include <thread>
#include <memory>
#include <string>
#include <vector>

namespace game {
namespace {
using namespace engine;

// Plays the boot scene frame by frame and checks what the splash does before it hands over to the
// garage. A test first makes the platform, then stores the consent if it wants to skip the popup,
// writes any dataset sources, and only then boots. From there time moves only by the frames it
// runs, kFrame seconds each, so 4 frames are one second. Results are read from the active scene,
// the settings, the captured log lines, the recorded analytics events and the files in the
// temporary folder.
constexpr double kFrame = 0.25;

class SplashTest : public ::testing::Test {
 protected:
  // The body runs after the members are built, so the engine already exists when the scenes are
  // registered.
  SplashTest() {
    Log::SetConsole(false);
    // The queue is shared by the whole process, so work left by an earlier test is dropped before
    // this one runs frames.
    MainThreadQueue::Clear();
    // The texts of the real assets; the streaming assets are each test's own.
    std::filesystem::create_directories(folder / "assets" / "Resources");
    std::filesystem::copy(std::filesystem::path(CORSAVIA_SOURCE_DIR) / "assets" / "Resources", folder / "assets" / "Resources",
                          std::filesystem::copy_options::recursive);
    // The boot alone: the garage that follows it is an empty stand-in.
    SceneManager::RegisterScene(kBootSceneName, kBootSceneIndex, [](Scene&) { BuildBootScene(); });
    SceneManager::RegisterScene(kGarageSceneName, kGarageSceneIndex, [](Scene&) { Object::Create("GarageStandIn"); });
  }
  // Runs before the members are destroyed, so queued work is dropped while the engine and the
  // platform still exist.
  ~SplashTest() override { MainThreadQueue::Clear(); }

  // Has to come before Boot(), and before a test touches the settings, since the platform is null
  // until then. The remote settings name a file that is not created here.
  void MakePlatform(bool offline) {
    PlatformOptions options;
    options.dataFolder = folder / "data";
    options.cloudFolder = folder / "cloud";
    options.remoteSettingsSource = (folder / "none.json").string();
    options.offline = offline;
    platform = std::make_unique<Platform>(options);
    // The sink is added before the boot, so Sent() also counts events from the first frame.
    platform->analytics().AddSink(events);
    platform->settings().SetString("Country", "MY");  // no detection request
  }
  SplashScreen* Boot() {
    EXPECT_TRUE(SceneManager::LoadScene(kBootSceneIndex));
    return Object::FindObjectOfType<SplashScreen>();
  }
  void Frames(int n) { engine.loop().RunFrames(n); }
  // Frames until `done` (at most 2000, each a couple of milliseconds of wall clock, so the file reads,
  // which finish on a worker thread, have time to end).
  template <typename Condition>
  void FramesUntil(Condition done) {
    // The limit keeps a copy that never ends from hanging the test. Reaching it is no failure
    // here, so the caller checks the outcome itself.
    for (int i = 0; i < 2000 && !done(); ++i) {
      Frames(1);
      std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
  }
  bool GarageActive() const { return SceneManager::GetActiveScene()->name() == kGarageSceneName; }
  int Sent(const std::string& name) const {
    int count = 0;
    // The comparison adds 1 for an event of that name and 0 for another.
    for (const AnalyticsEvent& event : events->Events()) count += event.name == name;
    return count;
  }
  void WriteSource(const std::string& file, const std::string& bytes) {
    std::filesystem::create_directories(folder / "assets" / "StreamingAssets" / kRecognitionDatasetFolder);
    // The stream is a temporary, so the file is flushed and closed by the end of the statement,
    // before the boot can read it.
    std::ofstream(folder / "assets" / "StreamingAssets" / kRecognitionDatasetFolder / file, std::ios::binary) << bytes;
  }
  std::filesystem::path Copied(const std::string& file) const { return folder / "data" / kRecognitionDatasetFolder / file; }
  // Whether a line starts with `prefix`.
  bool Logged(const std::string& prefix) const {
    // Searching backwards from position 0 can match only at the start of the line, so the prefix
    // further in does not count.
    for (const std::string& line : log.Texts())
      if (line.rfind(prefix, 0) == 0) return true;
    return false;
  }
  std::string AllLines() const {
    std::string all;
    for (const std::string& line : log.Texts()) all += line + "\n";
    return all;
  }
  // A file that cannot be read gives a marker text, so the comparison fails with a readable
  // message.
  static std::string Read(const std::filesystem::path& path) { return Files::ReadAllText(path).value_or("<none>"); }

  // The order of the members matters. The folder comes first because the environment variable is
  // built from its path, and it is removed last.
  testing_support::TemporaryFolder folder;
  testing_support::ScopedEnvironment assets{"CORSAVIA_ASSETS", (folder / "assets").string()};
  std::shared_ptr<MemoryAnalyticsSink> events = std::make_shared<MemoryAnalyticsSink>();
  std::unique_ptr<Platform> platform;
  LogCapture log;
  // Declared last, so it is destroyed first, while the platform and the log capture still exist.
  Engine engine{GameLoopSettings{kFrame, false}};
};

TEST(SplashPercent, HalfTimeHalfLoad) {
  struct Case {
    float time, progress;
    int percent;
  };
  // Time gives up to 50 over 2 s and progress up to 50, and the sum is cut, not rounded: 0.5 s and
  // 0.3 make 12.5 + 15 = 27.5, so 27. At 5 s the time's share stays at 50.
  const Case cases[] = {{0, 0, 0}, {1, 0, 25}, {2, 0, 50}, {5, 0, 50}, {0.5f, 0.3f, 27},
                        {2, 0.9f, 95}, {2, 1, 100}, {1.99f, 0, 49}};
  for (const Case& c : cases)
    EXPECT_EQ(SplashScreen::LoadingPercent(c.time, c.progress), c.percent) << c.time << " s, " << c.progress;
}

TEST_F(SplashTest, TheFirstStartWaitsForEveryStatementThenLoadsAfterTheDelay) {
  MakePlatform(false);
  SplashScreen* splash = Boot();
  ASSERT_NE(splash, nullptr);
  Frames(1);
  auto* popup = Object::FindObjectOfType<SplashPrivacyPopup>();
  ASSERT_NE(popup, nullptr) << "the popup is shown";
  EXPECT_EQ(Sent("AgeCheckShown"), 1);
  ASSERT_EQ(popup->toggles.size(), 2u);
  // The button's state is read a frame after each change, so the popup has had time to update it.
  Frames(1);
  EXPECT_FALSE(popup->confirmButton->IsInteractable());
  popup->toggles[0]->Press();
  Frames(1);
  EXPECT_FALSE(popup->confirmButton->IsInteractable()) << "one statement is not enough";
  popup->toggles[1]->Press();
  Frames(1);
  ASSERT_TRUE(popup->confirmButton->Press());
  EXPECT_EQ(platform->settings().GetString("PrivacyOK", "false"), "true");
  EXPECT_EQ(Sent("AgeCheckValidated"), 1);
  Frames(7);  // 1.75 s after the confirmation
  EXPECT_FALSE(splash->garageLoadStarted());
  // Nine frames make 2.25 s, so the load has to start later than 1.75 s and no later than that.
  Frames(2);
  EXPECT_TRUE(splash->garageLoadStarted());
  Frames(10);
  EXPECT_TRUE(GarageActive());
}

TEST_F(SplashTest, WithoutTheConsentTheGarageNeverLoads) {
  MakePlatform(false);
  Boot();
  // 40 frames are 10 s, far beyond the delay, so it is the missing consent that holds the garage
  // back.
  Frames(40);
  EXPECT_FALSE(GarageActive());
  EXPECT_EQ(platform->settings().GetString("PrivacyOK", "false"), "false");
}

TEST_F(SplashTest, ALaterStartShowsNoPopupAndCountsTheLoadingPercentage) {
  MakePlatform(false);
  // Stored before the boot, so the splash finds the consent at its start.
  platform->settings().SetString("PrivacyOK", "true");
  SplashScreen* splash = Boot();
  // Read only while the boot scene is active; after the last frames the garage has taken its
  // place.
  Text* percent = splash->loadingText.get();
  Frames(4);  // 1 s
  EXPECT_EQ(Object::FindObjectOfType<SplashPrivacyPopup>(), nullptr);
  EXPECT_EQ(Sent("AgeCheckShown"), 0);
  // The load has not started, so only time counts: half of the 2 s gives half of 50.
  EXPECT_EQ(percent->text, "25%");
  EXPECT_FALSE(splash->garageLoadStarted());
  Frames(4);  // 2 s
  EXPECT_EQ(percent->text, "50%");
  Frames(20);
  EXPECT_TRUE(GarageActive());
}

TEST_F(SplashTest, TheDatasetsAreCopiedOverAnyEarlierCopy) {
  MakePlatform(false);
  platform->settings().SetString("PrivacyOK", "true");
  // Each source holds its own name, so two files swapped in the copy would show.
  for (const char* file : kRecognitionDatasetFiles) WriteSource(file, std::string("new ") + file);
  // No file "x" is made; the name only leads to the folder that holds the copies.
  std::filesystem::create_directories(Copied("x").parent_path());
  std::ofstream(Copied(kRecognitionDatasetFiles[0])) << "an older copy";
  SplashScreen* splash = Boot();
  // Set after the boot but before the first frame. At 1/4 s a frame the delay lasts 400 frames.
  splash->loadingDelay = 100;  // the copy ends long before the garage load
  FramesUntil([this] { return log.Contains("Extraction Done"); });
  ASSERT_TRUE(log.Contains("Extraction Done")) << AllLines();
  for (const char* file : kRecognitionDatasetFiles) {
    EXPECT_EQ(Read(Copied(file)), std::string("new ") + file);
    EXPECT_TRUE(log.Contains("OBB Extractor - File successfully saved at: " + Copied(file).string()));
  }
  EXPECT_FALSE(splash->garageLoadStarted()) << "the copy's end waits for the delay";
}

TEST_F(SplashTest, AMissingDatasetKeepsItsEarlierCopyAndTheOthersAreStillCopied) {
  MakePlatform(false);
  platform->settings().SetString("PrivacyOK", "true");
  // Only the second file has a source. The first has just an earlier copy, and the third has
  // neither.
  WriteSource(kRecognitionDatasetFiles[1], "xml");
  std::filesystem::create_directories(Copied("x").parent_path());
  std::ofstream(Copied(kRecognitionDatasetFiles[0])) << "kept";
  Boot()->loadingDelay = 100;
  FramesUntil([this] { return log.Contains("Extraction Done"); });
  EXPECT_EQ(Read(Copied(kRecognitionDatasetFiles[0])), "kept");
  EXPECT_EQ(Read(Copied(kRecognitionDatasetFiles[1])), "xml");
  // Compared as a whole line, so the level has to be Error as well as the text right.
  const engine::LogLine missing{engine::LogLevel::Error,
                                "OBB Extractor - Failure - File does not exist at: " + Copied(kRecognitionDatasetFiles[2]).string()};
  const std::vector<engine::LogLine> lines = log.Lines();
  EXPECT_NE(std::find(lines.begin(), lines.end(), missing), lines.end()) << AllLines();
}

TEST_F(SplashTest, TheGarageLoadStartsOnceWhenTheCopyEndsAfterTheDelay) {
  MakePlatform(false);
  platform->settings().SetString("PrivacyOK", "true");
  for (const char* file : kRecognitionDatasetFiles) WriteSource(file, "d");
  SplashScreen* splash = Boot();
  splash->loadingDelay = 0;  // the delay is over before the copy of the first file ends
  Frames(1);
  FramesUntil([this] { return GarageActive(); });
  EXPECT_TRUE(GarageActive());
  // The end of the delay and the end of the copy can each lead to the load, so the log must show a
  // single one.
  EXPECT_EQ(log.Count("Loaded scene \"Garage_Scene\" (single)"), 1);
}

TEST_F(SplashTest, ASignInFailureIsLoggedAndTheGarageStillLoads) {
  MakePlatform(true);
  platform->settings().SetString("PrivacyOK", "true");
  Boot();
  // 7.5 s, enough for the delay and the load after the failed sign-in.
  Frames(30);
  // Only the start is compared, as the error's own text follows it.
  EXPECT_TRUE(Logged("Sign-In Failed with error ")) << AllLines();
  EXPECT_FALSE(log.Contains("Sign-In Successfully"));
  EXPECT_TRUE(GarageActive());
  EXPECT_FALSE(platform->gameServices().IsAuthenticated());
}

TEST_F(SplashTest, ASignInSuccessLogsTheUser) {
  MakePlatform(false);
  platform->settings().SetString("PrivacyOK", "true");
  Boot();
  Frames(2);
  EXPECT_TRUE(log.Contains("Sign-In Successfully"));
  EXPECT_TRUE(log.Contains("Local User Details : " + platform->gameServices().LocalPlayer().Description()));
}

}  // namespace
}  // namespace game
