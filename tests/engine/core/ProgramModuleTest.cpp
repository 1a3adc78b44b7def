// The module loader with modules that are missing, damaged, built for another version or for another
// program: each gives nothing and a log line that says which file and why, and the program goes on.
#include "engine/core/ProgramModule.h"
#include "engine/log/Log.h"
#include "tests/engine/modules/TestModule.h"
#include "tests/support/TemporaryFolder.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

namespace engine {
namespace {

using testing_support::TestModule;

// Both paths are macros supplied by the build, which must point them at the compiled test modules.
const std::filesystem::path kBuiltAt = CORSAVIA_TEST_MODULE_BUILT_AT;
const std::filesystem::path kUnfittingBuiltAt = CORSAVIA_TEST_UNFITTING_MODULE_BUILT_AT;

// The same module seen through an interface of another version, or with an entry it does not have.
struct NewerInterface : TestModule {
  // Hides the inherited constant; file name and entry stay those of TestModule, so the version is
  // the only mismatch.
  static constexpr int kInterfaceVersion = TestModule::kInterfaceVersion + 1;
};
struct OtherEntry : TestModule {
  // The file opens and only the lookup of this name fails.
  static constexpr const char* kEntry = "CorsaviaTestModuleOfAnotherName";
};
struct Absent : TestModule {
  static constexpr const char* kFileName = "corsavia-test-absent-module.so";
};

constexpr const char* kOtherVersion = "The test module was built for another version";

// A logged line holds `text`.
bool Mentions(const LogCapture& log, const std::string& text) {
  // Searches for a part of a line, because some messages go on with paths or loader text that the
  // tests do not spell out.
  for (const std::string& line : log.Texts())
    if (line.find(text) != std::string::npos) return true;
  return false;
}

TEST(ProgramModule, AModuleThatFitsAnswersItsInterface) {
  // Both binding modes must work for a module whose functions can all be resolved.
  for (const ModuleBinding binding : {ModuleBinding::Now, ModuleBinding::Lazy}) {
    LogCapture log;
    const TestModule* module = OpenModuleInterface<TestModule>(kBuiltAt, binding, kOtherVersion);
    ASSERT_NE(module, nullptr);
    EXPECT_EQ(module->Answer(), 42);
    EXPECT_TRUE(log.Contains("Opened the module " + kBuiltAt.string()));
  }
}

TEST(ProgramModule, AModuleThatDoesNotFitGivesNothingAndSaysWhy) {
  struct Case {
    const char* what;
    // A plain function pointer is enough because the lambdas capture nothing; kBuiltAt and
    // kOtherVersion have namespace scope. Casting to const void* lets different interface types
    // share one table.
    const void* (*open)();
    std::string logged;
  };
  const Case cases[] = {
      {"another interface version",
       [] { return static_cast<const void*>(OpenModuleInterface<NewerInterface>(kBuiltAt, ModuleBinding::Now, kOtherVersion)); },
       kOtherVersion},
      {"no such entry",
       [] { return static_cast<const void*>(OpenModuleInterface<OtherEntry>(kBuiltAt, ModuleBinding::Lazy, kOtherVersion)); },
       "The module " + kBuiltAt.string() + " has no CorsaviaTestModuleOfAnotherName"},
      {"no such file",
       [] {
         // Looks in the real module's folder, so the folder exists and just the file is absent.
         return static_cast<const void*>(
             OpenModuleInterface<Absent>(kBuiltAt.parent_path() / Absent::kFileName, ModuleBinding::Now, kOtherVersion));
       },
       "No module corsavia-test-absent-module.so (looked for "},
      {"a function the program lacks, bound at once",
       [] {
         // Binding at once makes the loader resolve every function while opening, so the missing
         // one is reported here. With lazy binding it could go unnoticed until its first call.
         return static_cast<const void*>(OpenProgramModule(kUnfittingBuiltAt.filename().string(), kUnfittingBuiltAt,
                                                           "CorsaviaTestUnfittingModule", ModuleBinding::Now));
       },
       "cannot be opened: " + kUnfittingBuiltAt.string() + ": undefined symbol: CorsaviaTestFunctionTheProgramLacks"},
  };
  for (const Case& c : cases) {
    // A new capture for each case, so a line logged by an earlier case cannot satisfy this one.
    LogCapture log;
    EXPECT_EQ(c.open(), nullptr) << c.what;
    EXPECT_TRUE(Mentions(log, c.logged)) << c.what << ": " << ::testing::PrintToString(log.Texts());
  }
}

TEST(ProgramModule, AFileThatIsNotAModuleIsLoggedAndLeftAlone) {
  testing_support::TemporaryFolder folder;
  const std::filesystem::path damaged = folder / TestModule::kFileName;
  // The temporary stream is flushed and closed at the end of this statement, so the text is on
  // disk before the module is opened.
  std::ofstream(damaged) << "not a shared library";
  LogCapture log;
  EXPECT_EQ(OpenModuleInterface<TestModule>(damaged, ModuleBinding::Now, kOtherVersion), nullptr);
  EXPECT_TRUE(Mentions(log, "The module " + damaged.string() + " cannot be opened: "))
      << ::testing::PrintToString(log.Texts());
  // A failed open must not delete or replace the file.
  EXPECT_TRUE(std::filesystem::is_regular_file(damaged));
}

}  // namespace
}  // namespace engine
