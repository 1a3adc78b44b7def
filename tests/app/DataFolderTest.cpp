// The program and its data folder: one process per folder, and a folder it cannot use is one clear
// line and exit status 2.
#include "tests/app/ProgramRun.h"
#include "tests/support/TemporaryFolder.h"

#include <gtest/gtest.h>

#include <fstream>
#include <string>

namespace {

using testing_support::ExitCode;
using testing_support::Finished;
using testing_support::Lines;
using testing_support::Program;

TEST(DataFolderTest, ASecondInstanceOnTheSameFolderIsRefusedAndTheFirstGoesOn) {
  testing_support::TemporaryFolder folder;
  const std::string data = (folder / "data").string();
  Program first({"--headless", "--data-dir", data});
  // The second program may start only once the first has reported the folder open; otherwise
  // either could get it first.
  ASSERT_TRUE(first.WaitForLine("Data folder: " + data));

  Program second({"--headless", "--frames", "3", "--data-dir", data});
  const Finished refused = second.Wait();
  // Status 3 sets a folder in use apart from one that cannot be used, which gives 2.
  EXPECT_EQ(ExitCode(refused), 3) << refused.output;
  EXPECT_NE(refused.output.find("the data folder " + data + " is in use by another running corsavia"),
            std::string::npos)
      << refused.output;
  EXPECT_EQ(refused.output.find("Data folder:"), std::string::npos) << "nothing of the folder was opened";

  // A killed first instance leaves no lock behind.
  first.Kill();
  // Kill only sends the signal. Wait reads the output to its end and reaps the process, so the
  // first instance is gone before the third one starts.
  first.Wait();
  Program third({"--headless", "--frames", "3", "--data-dir", data});
  const Finished after = third.Wait();
  EXPECT_EQ(ExitCode(after), 0) << after.output;
}

TEST(DataFolderTest, AFolderThatCannotBeUsedIsOneClearLineAndStatusTwo) {
  testing_support::TemporaryFolder folder;
  std::ofstream(folder / "plain") << "a file where a folder should be";
  // Two ways to be unusable: the path is itself a file, or it would need a folder made beneath a
  // file.
  for (const std::string& data : {(folder / "plain").string(), (folder / "plain" / "corsavia").string()}) {
    Program program({"--headless", "--frames", "3", "--data-dir", data});
    const Finished finished = program.Wait();
    EXPECT_EQ(ExitCode(finished), 2) << finished.output;
    int errors = 0;
    // Adds one for each line holding the word, however often it occurs there, so a second
    // complaint on another line fails the test.
    for (const std::string& line : Lines(finished.output)) errors += line.find("error") != std::string::npos;
    EXPECT_EQ(errors, 1) << finished.output;
    EXPECT_NE(finished.output.find("cannot use the data folder " + data), std::string::npos) << finished.output;
  }
}

}  // namespace
