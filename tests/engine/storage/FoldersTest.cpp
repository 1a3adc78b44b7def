/*
 * Checks how the data folder is chosen: a path set by the program comes first, then an absolute
 * XDG_DATA_HOME, then .local/share below HOME. Asking for the path also creates the folder.
 */
#include "engine/storage/Folders.h"

#include "engine/log/Log.h"
#include "tests/support/ScopedEnvironment.h"
#include "tests/support/TemporaryFolder.h"

#include <gtest/gtest.h>

namespace engine {
namespace {

using testing_support::ScopedEnvironment;
using testing_support::TemporaryFolder;

TEST(Folders, DataFolderFollowsXdgThenHomeAndIsCreatedOnDemand) {
  Log::SetConsole(false);
  TemporaryFolder folder;
  // An empty path removes the override. It is static and outlives the test, so it is cleared here
  // and again at the end; otherwise it would hide the environment variables.
  Folders::SetPersistentDataPath({});
  ScopedEnvironment home("HOME", (folder / "home").string());
  {
    ScopedEnvironment xdg("XDG_DATA_HOME", (folder / "xdg").string());
    EXPECT_EQ(Folders::PersistentDataPath(), folder / "xdg" / "corsavia");
    EXPECT_TRUE(std::filesystem::is_directory(folder / "xdg" / "corsavia"));
  }
  {
    // A relative XDG_DATA_HOME is not valid and is ignored.
    ScopedEnvironment xdg("XDG_DATA_HOME", "relative/path");
    EXPECT_EQ(Folders::PersistentDataPath(), folder / "home" / ".local" / "share" / "corsavia");
  }
  Folders::SetPersistentDataPath(folder / "override" / "data");
  EXPECT_EQ(Folders::PersistentDataPath(), folder / "override" / "data");
  EXPECT_TRUE(std::filesystem::is_directory(folder / "override" / "data"));
  Folders::SetPersistentDataPath({});
}

}  // namespace
}  // namespace engine
