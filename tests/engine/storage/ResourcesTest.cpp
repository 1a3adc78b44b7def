/*
 * Checks how resource names become files below the Resources folder of the assets root. A name may
 * carry its extension or leave it out, and it must not lead out of the folder. The fixture builds
 * a small tree and points CORSAVIA_ASSETS at it, so the tests do not depend on the real assets.
 * Missing and refused names both give no text but log different messages.
 */
#include "engine/storage/Resources.h"

#include "engine/log/Log.h"
#include "engine/storage/Folders.h"
#include "tests/support/ScopedEnvironment.h"
#include "tests/support/TemporaryFolder.h"

#include <gtest/gtest.h>

#include <fstream>

namespace engine {
namespace {

using testing_support::ScopedEnvironment;
using testing_support::TemporaryFolder;

// Points the assets root at a small tree made for the test.
class ResourcesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Log::SetConsole(false);
    std::filesystem::create_directories(assets_ / "Resources" / "Ghosts");
    Write("Resources/Ghosts/ALDA_TimeAttack_1.txt", "ghost lines");
    Write("Resources/localization.csv", "key,en");
    Write("Resources/notes.md", "markdown");
    Write("Resources/notes.txt", "text first");
    // Lies beside Resources, not in it. It has to exist, so that a name leading to it is turned
    // away for where it points and not because nothing is there.
    Write("secret.txt", "outside");
  }

  void Write(const std::string& relative, const std::string& content) { std::ofstream(assets_ / relative) << content; }

  TemporaryFolder assets_;
  // Declared after the folder because it needs its path; being destroyed in reverse order, it is
  // gone before the folder is.
  ScopedEnvironment assetsRoot_{"CORSAVIA_ASSETS", assets_.Path().string()};
};

TEST_F(ResourcesTest, NamesFindTheirFiles) {
  struct Case {
    const char* name;
    const char* text;
  };
  // Two files are called notes, and the name without an extension must find the .txt one; notes.md
  // is reached by its full name.
  const Case cases[] = {
      {"Ghosts/ALDA_TimeAttack_1", "ghost lines"},
      {"Ghosts/ALDA_TimeAttack_1.txt", "ghost lines"},
      {"localization.csv", "key,en"},
      {"localization", "key,en"},
      {"notes", "text first"},
      {"notes.md", "markdown"},
  };
  for (const Case& c : cases) EXPECT_EQ(Resources::LoadText(c.name), c.text) << c.name;
  EXPECT_EQ(Folders::ResourcesPath(), assets_ / "Resources");
  EXPECT_EQ(Folders::StreamingAssetsPath(), assets_ / "StreamingAssets");
}

TEST_F(ResourcesTest, MissingResourceIsLogged) {
  LogCapture log;
  EXPECT_EQ(Resources::LoadText("Ghosts/NOPE"), std::nullopt);
  EXPECT_TRUE(log.Contains("No resource named \"Ghosts/NOPE\""));
}

TEST_F(ResourcesTest, NamesLeavingTheFolderAreRefused) {
  const std::string outside = (assets_ / "secret.txt").string();
  // The rule goes by the form of the name and not just by where it ends up: "./localization.csv"
  // would lead to a file inside the folder and is still refused, as are the empty name and a
  // backslash path.
  const std::string names[] = {"../secret",  "../secret.txt", "Ghosts/../../secret", outside,
                               "/etc/passwd", "",              "./localization.csv",  "..\\secret"};
  for (const std::string& name : names) {
    LogCapture log;
    EXPECT_EQ(Resources::LoadText(name), std::nullopt) << name;
    EXPECT_TRUE(log.Contains("Refused resource name \"" + name + "\": it must stay inside the resources folder"))
        << name;
  }
}

}  // namespace
}  // namespace engine
