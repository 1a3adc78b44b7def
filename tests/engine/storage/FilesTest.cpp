/*
 * Checks reading, writing and folder handling on real files, each test in a temporary folder of
 * its own. Failures come back as false or an empty optional together with a log line, so tests of
 * failing calls look at both the result and the log. WriteRaw and FolderEntries go to the disk
 * directly, which keeps the set-up and the checks independent of the code being tested.
 */
#include "engine/storage/Files.h"

#include "engine/log/Log.h"
#include "tests/support/TemporaryFolder.h"

#include <gtest/gtest.h>

#include <fstream>

namespace engine {
namespace {

using testing_support::TemporaryFolder;

// Binary mode keeps line ends as given, which the "\r\n" cases of ReadLines depend on. The stream
// is a temporary, so the file is closed before the function returns.
void WriteRaw(const std::filesystem::path& path, const std::string& content) {
  std::ofstream(path, std::ios::binary) << content;
}

std::vector<std::string> FolderEntries(const std::filesystem::path& folder) {
  std::vector<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(folder)) names.push_back(entry.path().filename());
  // The order of a directory iterator is unspecified; sorting makes the list comparable.
  std::sort(names.begin(), names.end());
  return names;
}

TEST(Files, AtomicWriteReplacesContentAndLeavesNoTemporaryFile) {
  TemporaryFolder folder;
  const auto file = folder / "Ghost.txt";
  // The old text is longer than the new one, so a write that failed to cut the file would leave
  // its tail behind "new".
  WriteRaw(file, "old content that is longer than the new one");
  ASSERT_TRUE(Files::WriteAllText(file, "new"));
  EXPECT_EQ(Files::ReadAllText(file), "new");
  EXPECT_EQ(FolderEntries(folder.Path()), std::vector<std::string>{"Ghost.txt"});
}

TEST(Files, FailedWriteIsLoggedAndKeepsNothingBehind) {
  Log::SetConsole(false);
  TemporaryFolder folder;
  LogCapture log;
  const auto file = folder / "missing" / "file.txt";
  EXPECT_FALSE(Files::WriteAllText(file, "x"));
  EXPECT_TRUE(log.Contains("Cannot write " + file.string() + ": No such file or directory"));
  EXPECT_TRUE(FolderEntries(folder.Path()).empty());
}

TEST(Files, BytesRoundTripWithZeros) {
  TemporaryFolder folder;
  // The zeros in the middle would end a C string early, and 0xff and the line end would show any
  // text conversion.
  const std::vector<std::uint8_t> bytes{0x89, 'P', 'N', 'G', 0, 0, 0xff, '\n'};
  ASSERT_TRUE(Files::WriteAllBytes(folder / "shot.png", bytes));
  EXPECT_EQ(Files::ReadAllBytes(folder / "shot.png"), bytes);
}

TEST(Files, ReadLinesSplitsOnEitherLineEnd) {
  struct Case {
    std::string content;
    std::vector<std::string> lines;
  };
  // A line end closes a line and does not open another: "a\n" is one line, while "a\n\nb" is three
  // because the empty line lies between two others.
  const Case cases[] = {
      {"", {}},
      {"a", {"a"}},
      {"a\n", {"a"}},
      {"a\r\nb\r\n", {"a", "b"}},
      {"a\n\nb", {"a", "", "b"}},
      {"1 2 3\r\n4 5 6", {"1 2 3", "4 5 6"}},
  };
  TemporaryFolder folder;
  for (const Case& c : cases) {
    WriteRaw(folder / "lines.txt", c.content);
    EXPECT_EQ(Files::ReadLines(folder / "lines.txt"), c.lines) << "content: " << c.content;
  }
}

TEST(Files, ReadingAMissingFileIsLogged) {
  Log::SetConsole(false);
  TemporaryFolder folder;
  LogCapture log;
  EXPECT_EQ(Files::ReadAllText(folder / "none.txt"), std::nullopt);
  EXPECT_TRUE(log.Contains("Cannot read " + (folder / "none.txt").string() + ": No such file or directory"));
  // A path that exists but is a folder also reads as no value, not as an empty text.
  EXPECT_EQ(Files::ReadAllText(folder.Path()), std::nullopt);
}

TEST(Files, FoldersAreCreatedAndDeletedRecursively) {
  Log::SetConsole(false);
  TemporaryFolder folder;
  const auto deep = folder / "GhostTimers" / "a" / "b";
  ASSERT_TRUE(Files::CreateDirectory(deep));
  EXPECT_TRUE(Files::DirectoryExists(deep));
  EXPECT_FALSE(Files::FileExists(deep));
  WriteRaw(deep / "run.txt", "1");
  EXPECT_TRUE(Files::FileExists(deep / "run.txt"));

  EXPECT_TRUE(Files::DeleteDirectory(folder / "GhostTimers"));
  EXPECT_FALSE(Files::DirectoryExists(folder / "GhostTimers"));
  EXPECT_TRUE(Files::DeleteDirectory(folder / "GhostTimers")) << "deleting what is gone already succeeds";
}

TEST(Files, FolderOperationsRefuseAFileInTheWay) {
  Log::SetConsole(false);
  TemporaryFolder folder;
  WriteRaw(folder / "plain", "data");
  LogCapture log;
  EXPECT_FALSE(Files::CreateDirectory(folder / "plain"));
  EXPECT_FALSE(Files::CreateDirectory(folder / "plain" / "below"));
  EXPECT_FALSE(Files::DeleteDirectory(folder / "plain"));
  EXPECT_EQ(Files::ReadAllText(folder / "plain"), "data") << "a refused delete keeps the file";
  // One line for each of the three refused operations; the successful read in between adds none.
  EXPECT_EQ(log.Lines().size(), 3u);
}

}  // namespace
}  // namespace engine
