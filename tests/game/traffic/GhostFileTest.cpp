// The ghost file's text: the number form written and read, and what a file must hold to be used.
#include "game/traffic/GhostFile.h"

#include <gtest/gtest.h>

#include <string>

namespace game {
namespace {

using engine::Quaternion;
using engine::Vector3;

// The line is used both ways: FormatLine must give it for the pose, and Parse must turn it back
// into the pose.
struct LineCase {
  Vector3 position;
  Quaternion rotation;
  const char* line;
};

TEST(GhostFileLine, IsSevenGeneralNumbersTwoSpacesApart) {
  const LineCase cases[] = {
      {{12.5f, 0.25f, -3.0f}, Quaternion::identity, "12.5  0.25  -3  0  0  0  1"},
      {{0.00001f, -1234567.0f, 12345678.0f}, {0.5f, -0.5f, 0.5f, -0.5f}, "1E-05  -1234567  1.234568E+07  0.5  -0.5  0.5  -0.5"},
      {{0.1f, 100.0f, -0.0001f}, {0, 0.7071068f, 0, 0.7071068f}, "0.1  100  -0.0001  0  0.7071068  0  0.7071068"},
  };
  for (const LineCase& c : cases) {
    EXPECT_EQ(GhostFile::FormatLine(c.position, c.rotation), c.line);
    std::string error;
    const auto run = GhostFile::Parse(std::string(c.line) + "\n", error);
    ASSERT_TRUE(run) << c.line << ": " << error;
    ASSERT_EQ(run->positions.size(), 1u);
    EXPECT_FLOAT_EQ(run->positions[0].x, c.position.x) << c.line;
    EXPECT_FLOAT_EQ(run->positions[0].y, c.position.y) << c.line;
    // Seven significant digits lose the end of 12345678: it is written 1.234568E+07 and reads back
    // as 12345680. Floats of that size are 1 apart, so the two differ by 2 units in the last
    // place, inside the 4 that EXPECT_FLOAT_EQ allows.
    EXPECT_FLOAT_EQ(run->positions[0].z, c.position.z) << c.line;
    EXPECT_FLOAT_EQ(run->rotations[0].y, c.rotation.y) << c.line;
    EXPECT_FLOAT_EQ(run->rotations[0].w, c.rotation.w) << c.line;
  }
}

TEST(GhostFileText, ReadsEveryLineInOrderWithEitherLineEnd) {
  std::string error;
  // One text holds three endings: CR LF, LF alone, and none after the last line. The CR right
  // behind the first line's seventh number must not spoil that number.
  const auto run = GhostFile::Parse("1  2  3  0  0  0  1\r\n4  5  6  0  1  0  0\n7  8  9  0  0  1  0", error);
  ASSERT_TRUE(run) << error;
  ASSERT_EQ(run->positions.size(), 3u);
  EXPECT_EQ(run->positions[1], Vector3(4, 5, 6));
  EXPECT_EQ(run->positions[2], Vector3(7, 8, 9));
  EXPECT_EQ(run->rotations[1].y, 1.0f);
  EXPECT_EQ(run->rotations[2].z, 1.0f);
}

TEST(GhostFileText, ALineWithMoreThanSevenPiecesIsReadFromItsFirstSeven) {
  std::string error;
  // A separator after the last number, and a writer's extra column.
  const auto run = GhostFile::Parse("1  2  3  0  0  0  1  \n4  5  6  0  1  0  0  99\n", error);
  ASSERT_TRUE(run) << error;
  ASSERT_EQ(run->positions.size(), 2u);
  EXPECT_EQ(run->positions[0], Vector3(1, 2, 3));
  EXPECT_EQ(run->rotations[0].w, 1.0f);
  EXPECT_EQ(run->positions[1], Vector3(4, 5, 6));
  EXPECT_EQ(run->rotations[1].y, 1.0f);
  // The eighth piece, 99, must not take the place of w, which is the seventh.
  EXPECT_EQ(run->rotations[1].w, 0.0f);
}

TEST(GhostFileText, FormatThenParseGivesTheRunBack) {
  GhostRun run;
  for (int i = 0; i < 50; ++i) {
    const float s = static_cast<float>(i);
    run.positions.emplace_back(s * 1.37f - 20.0f, 0.01f * s, -s * 123.456f);
    run.rotations.push_back(Quaternion::Euler(0, s * 7.3f, 0));
  }
  std::string error;
  const auto back = GhostFile::Parse(GhostFile::Format(run), error);
  ASSERT_TRUE(back) << error;
  ASSERT_EQ(back->positions.size(), run.positions.size());
  for (std::size_t i = 0; i < run.positions.size(); ++i) {
    // The allowance grows with the value, since the text keeps significant digits and not
    // decimals: the last z, about -6049.3, may be off by 0.006. The fixed 1e-6 leaves some room
    // for the first sample, whose z is 0.
    EXPECT_NEAR(back->positions[i].z, run.positions[i].z, 1e-6f * std::abs(run.positions[i].z) + 1e-6f);
    EXPECT_NEAR(back->rotations[i].y, run.rotations[i].y, 1e-6f);
  }
}

TEST(GhostFileText, RefusesAFileThatDoesNotReadBackWhole) {
  struct Bad {
    const char* text;
    const char* reason;  // part of the error
  };
  // One faulty line refuses the whole text, even after a good one. Pieces are split at two spaces,
  // so the line with single spaces counts as one piece. A blank line between samples is an error,
  // while a line end after the last sample is not.
  const Bad cases[] = {
      {"", "no sample"},
      {"1  2  3  0  0  0  1\n\n4  5  6  0  0  0  1\n", "line 2 is blank"},
      {"1  2  3  0  0  0  1\n4  5  6  0  0  0\n", "line 2 has 6"},
      {"1 2 3 0 0 0 1\n", "line 1 has 1"},
      {"1  2  3  0  0  0  1\n1  2  x  0  0  0  1\n", "line 2: \"x\""},
      {"1  2  3  0  0  0  1\n1  2  3  0  0  0  1.5.2\n", "line 2"},
      {"1  2  3  0  0  0  1\n1  2  3  0  ", "line 2"},  // cut short in the middle of a line
  };
  for (const Bad& c : cases) {
    std::string error;
    EXPECT_FALSE(GhostFile::Parse(c.text, error)) << c.text;
    EXPECT_NE(error.find(c.reason), std::string::npos) << "\"" << c.text << "\" gave: " << error;
  }
}

TEST(GhostFilePath, OnlyPlainChallengeNamesHaveAFile) {
  EXPECT_EQ(GhostFile::PathOf("ALDA_TimeAttack_CircuitB")->filename(), "ALDA_TimeAttack_CircuitB.txt");
  EXPECT_EQ(GhostFile::PathOf("ALDA_TimeAttack_CircuitB")->parent_path().filename(), "GhostTimers");
  // Separators and dot names would lead somewhere other than a file directly in the ghost folder,
  // so they get no path.
  for (const char* name : {"", ".", "..", "../settings", "a/b", "a\\b"}) EXPECT_FALSE(GhostFile::PathOf(name)) << name;
}

}  // namespace
}  // namespace game
