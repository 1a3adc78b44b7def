/*
 * Checks the language lookup, the device facts and the hand-over of quit requests and links to the
 * outside. Languages come from a locale name or from the environment variables, so those tests set
 * the variables before asking. The identifier tests build a second Application on the same folder
 * to see what survives on disk. The link tests replace the system opener with a small shell script
 * that writes what it received to a file, which the tests then poll for, because the script runs
 * as its own process.
 */
#include "engine/services/Application.h"

#include "engine/log/Log.h"
#include "engine/storage/Files.h"
#include "tests/support/ScopedEnvironment.h"
#include "tests/support/TemporaryFolder.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <thread>

namespace engine {
namespace {

using testing_support::ScopedEnvironment;
using testing_support::TemporaryFolder;

TEST(SystemLanguage, LocaleNamesGiveTheirLanguage) {
  // The region, encoding and modifier after the language do not hinder the match, but for Chinese
  // the region decides the script: zh_CN is simplified, zh_TW and zh_HK are traditional. Both id
  // and in give Indonesian, while Malay (ms) must stay Unknown and not be folded into it.
  const std::pair<const char*, SystemLanguage> cases[] = {
      {"en_US.UTF-8", SystemLanguage::English},   {"en_GB", SystemLanguage::English},
      {"id_ID.UTF-8", SystemLanguage::Indonesian}, {"in_ID", SystemLanguage::Indonesian},
      {"ms_MY.UTF-8", SystemLanguage::Unknown},    {"ms", SystemLanguage::Unknown},
      {"zh_CN.UTF-8", SystemLanguage::ChineseSimplified}, {"zh_TW.Big5", SystemLanguage::ChineseTraditional},
      {"zh_HK.UTF-8", SystemLanguage::ChineseTraditional}, {"th_TH", SystemLanguage::Thai},
      {"pt_BR.UTF-8@x", SystemLanguage::Portuguese}, {"nb_NO", SystemLanguage::Norwegian},
      {"C", SystemLanguage::English},              {"C.UTF-8", SystemLanguage::English},
      {"POSIX", SystemLanguage::English},          {"", SystemLanguage::Unknown},
      {"tlh_QO", SystemLanguage::Unknown},
  };
  for (const auto& [locale, language] : cases) {
    EXPECT_EQ(SystemLanguageFromLocale(locale), language) << locale << " gave " << ToString(SystemLanguageFromLocale(locale));
  }
}

TEST(SystemLanguage, LcAllWinsOverLcMessagesOverLang) {
  ScopedEnvironment lang("LANG", "id_ID.UTF-8");
  {
    ScopedEnvironment messages("LC_MESSAGES", "ms_MY.UTF-8");
    // An empty LC_ALL counts as unset, so LC_MESSAGES decides. Its ms_MY gives Unknown, and that
    // answer stands: the lookup does not go on to LANG, which would give Indonesian.
    ScopedEnvironment all("LC_ALL", "");
    EXPECT_EQ(SystemLanguageFromEnvironment(), SystemLanguage::Unknown);
    ScopedEnvironment allSet("LC_ALL", "en_US.UTF-8");
    EXPECT_EQ(SystemLanguageFromEnvironment(), SystemLanguage::English);
  }
  // Both are emptied so that values from the machine running the tests cannot win over LANG.
  ScopedEnvironment messages("LC_MESSAGES", "");
  ScopedEnvironment all("LC_ALL", "");
  EXPECT_EQ(SystemLanguageFromEnvironment(), SystemLanguage::Indonesian);
  EXPECT_EQ(Application({}).GetSystemLanguage(), SystemLanguage::Indonesian);
}

ApplicationOptions InFolder(const std::filesystem::path& dataFolder) {
  ApplicationOptions options;
  options.dataFolder = dataFolder;
  return options;
}

TEST(Application, DeviceIdentifierIsMadeOnceAndKept) {
  TemporaryFolder folder;
  std::string first;
  {
    Application application(InFolder(folder.Path()));
    first = application.DeviceUniqueIdentifier();
    // The identifier is 32 lower-case hexadecimal digits; npos on the next line means that no
    // other character was found.
    EXPECT_EQ(first.size(), 32u);
    EXPECT_EQ(first.find_first_not_of("0123456789abcdef"), std::string::npos) << first;
    EXPECT_EQ(application.DeviceUniqueIdentifier(), first);
  }
  // The first Application is gone by now, so an equal identifier must have come from the data
  // folder. The different folder below must give another one, which shows that it is not computed
  // from the machine alone.
  EXPECT_EQ(Application(InFolder(folder.Path())).DeviceUniqueIdentifier(), first) << "the next run reads the same one";
  TemporaryFolder other;
  EXPECT_NE(Application(InFolder(other.Path())).DeviceUniqueIdentifier(), first);
}

TEST(Application, FactsAboutTheDevice) {
  ApplicationOptions options;
  options.developmentBuild = false;
  Application application(options);
  EXPECT_EQ(ToString(application.Platform()), "Linux");
  EXPECT_FALSE(application.IsDevelopmentBuild());
  EXPECT_FALSE(application.DeviceModel().empty());
  EXPECT_NE(application.OperatingSystem().find("Linux "), std::string::npos) << application.OperatingSystem();
}

TEST(Application, QuitGoesToTheInstalledHandler) {
  Log::SetConsole(false);
  Application application({});
  LogCapture log;
  application.Quit();
  EXPECT_TRUE(log.Contains("Quit requested, but nothing handles it"));
  // Starts at zero after the unhandled request above, so a final count of 1 also shows that the
  // earlier request is not replayed once a handler is installed.
  int quits = 0;
  application.SetQuitHandler([&] { ++quits; });
  application.Quit();
  EXPECT_EQ(quits, 1);
}

class OpenUrlTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Log::SetConsole(false);
    // A stand-in opener that records how many arguments it got and the first one.
    std::ofstream(opener_) << "#!/bin/sh\nprintf '%s\\n%s\\n' \"$#\" \"$1\" > \"$0.out.tmp\" && mv \"$0.out.tmp\" \"$0.out\"\n";
    // The script is run as a program, so it needs the execute permission, which can be set once
    // the file exists.
    std::filesystem::permissions(opener_, std::filesystem::perms::owner_all);
    options_.linkOpener = opener_.string();
  }

  // The script writes to a temporary name and then renames it, so once the .out file exists it is
  // complete. Polling stops after 2000 waits of 5 ms, about 10 seconds, and then gives nullopt,
  // which compares unequal to any expected text.
  std::optional<std::string> OpenerOutput() {
    const auto output = std::filesystem::path(opener_.string() + ".out");
    for (int i = 0; i < 2000 && !Files::FileExists(output); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(5));
    if (!Files::FileExists(output)) return std::nullopt;
    return Files::ReadAllText(output);
  }

  // Must stay declared before opener_, whose initializer uses it.
  TemporaryFolder folder_;
  std::filesystem::path opener_ = folder_ / "opener";
  ApplicationOptions options_;
};

TEST_F(OpenUrlTest, LinkGoesToTheOpenerAsOneArgumentWithoutAShell) {
  ScopedEnvironment display("DISPLAY", ":99");
  Application application(options_);
  // A shell would split this link at & and ; and run the parts in $( ) and backticks. The expected
  // output starts with 1, the argument count, followed by the link unchanged.
  const std::string link = "https://corsavia.example/privacy?a=1&b=$(touch pwned); echo 'x' `id`";
  EXPECT_TRUE(application.OpenURL(link));
  EXPECT_EQ(OpenerOutput(), "1\n" + link + "\n");
  EXPECT_FALSE(Files::FileExists("pwned"));
}

TEST_F(OpenUrlTest, WithoutADisplayTheLinkIsOnlyLogged) {
  // Empty values count as no display, and both variables have to be empty for the link to be held
  // back.
  ScopedEnvironment display("DISPLAY", "");
  ScopedEnvironment wayland("WAYLAND_DISPLAY", "");
  Application application(options_);
  LogCapture log;
  EXPECT_FALSE(application.OpenURL("https://corsavia.example/"));
  EXPECT_TRUE(log.Contains("No display to open https://corsavia.example/"));
  // Gives an opener that was started by mistake some time to leave its output before the check
  // that there is none.
  std::this_thread::sleep_for(std::chrono::milliseconds(20));
  EXPECT_FALSE(Files::FileExists(opener_.string() + ".out"));
}

TEST_F(OpenUrlTest, OnlyWebAndMailLinksAreOpened) {
  ScopedEnvironment display("DISPLAY", ":99");
  Application application(options_);
  // The https link is refused for its line break although its scheme is allowed. A fresh
  // LogCapture per link keeps an earlier refusal from satisfying the check.
  for (const char* link : {"--help", "file:///etc/passwd", "/usr/bin/xterm", "javascript:alert(1)", "https://a\nb", ""}) {
    LogCapture log;
    EXPECT_FALSE(application.OpenURL(link)) << link;
    EXPECT_TRUE(log.Contains(std::string("Refused to open \"") + link + "\": only http, https and mailto links are opened"))
        << link;
  }
  EXPECT_TRUE(application.OpenURL("mailto:support@corsavia.example"));
  EXPECT_EQ(OpenerOutput(), "1\nmailto:support@corsavia.example\n");
}

}  // namespace
}  // namespace engine
