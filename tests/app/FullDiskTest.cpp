// A whole autoplay session on a disk that fills up: whatever cannot be written, the race goes on to
// its results, and a session that cannot reach them says why and exits non-zero.
#include "tests/app/ProgramRun.h"
#include "tests/support/TemporaryFolder.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using testing_support::ExitCode;
using testing_support::Finished;
using testing_support::Program;

bool Has(const Finished& finished, const std::string& text) { return finished.output.find(text) != std::string::npos; }

TEST(FullDiskTest, ASessionOnAFillingDiskReachesItsResultsOrSaysWhyNot) {
  // Bytes each file may hold: nothing at all, the stored settings' first pages, the cloud store's
  // first commits, the leaderboards' seeding.
  for (const rlim_t limit : {rlim_t{0}, rlim_t{8192}, rlim_t{16384}, rlim_t{65536}}) {
    testing_support::TemporaryFolder folder;
    Program session({"--autoplay", "--seed", "1", "--data-dir", (folder / "data").string()}, limit);
    const Finished finished = session.Wait();
    const bool result = Has(finished, "\nRESULT challenge=");
    if (ExitCode(finished) == 0) {
      EXPECT_TRUE(result && Has(finished, "Autoplay: done")) << limit << " bytes:\n" << finished.output;
    } else {
      EXPECT_TRUE(Has(finished, "[error] Autoplay: ")) << limit << " bytes: no reason given\n" << finished.output;
    }
    // A full disk costs what could not be saved, never the race.
    EXPECT_TRUE(result) << limit << " bytes:\n" << finished.output;
  }
}

}  // namespace
