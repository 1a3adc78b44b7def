/*
 * Checks that samples survive being written as FLAC and read back, and that unusable input is
 * turned down. The tests that need files write them into a temporary folder of their own.
 * SoundFile reports failure through its return value and an error string, while AudioClip and
 * AudioClipLibrary return null and log, so the later tests count the lines a LogCapture holds. The
 * library's clips are reached through static calls, so its test clears them at both ends.
 */
#include "engine/audio/SoundFile.h"

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioClipLibrary.h"
#include "engine/log/Log.h"
#include "tests/support/ScopedEnvironment.h"
#include "tests/support/TemporaryFolder.h"

#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <iterator>

namespace engine {
namespace {

// A file that cannot be opened gives an empty vector, so two missing files would compare equal;
// callers must first know that the files were written.
std::vector<char> Bytes(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

TEST(SoundFileTest, FlacKeepsEverySampleAndTheSameSamplesMakeTheSameBytes) {
  testing_support::TemporaryFolder folder;
  std::vector<std::int16_t> samples;
  // 7919 is odd, so the products do not repeat modulo 65536: the 6000 values are all different and
  // spread over the 16-bit range. i = 0 gives -32768, i = 1 gives -24849. The even count also
  // splits into 3000 frames of two channels.
  for (int i = 0; i < 6000; ++i) samples.push_back(static_cast<std::int16_t>((i * 7919) % 65536 - 32768));
  std::string error;
  for (int channels : {1, 2}) {
    SCOPED_TRACE(channels);
    ASSERT_TRUE(SoundFile::WriteFlac(folder / "a.flac", samples, channels, 22050, error)) << error;
    ASSERT_TRUE(SoundFile::WriteFlac(folder / "b.flac", samples, channels, 22050, error)) << error;
    EXPECT_EQ(Bytes(folder / "a.flac"), Bytes(folder / "b.flac"));
    auto data = SoundFile::Read(folder / "a.flac", error);
    ASSERT_TRUE(data) << error;
    EXPECT_EQ(data->channels, channels);
    EXPECT_EQ(data->sampleRate, 22050);
    ASSERT_EQ(data->samples.size(), samples.size());
    // Multiplying by 32768, a power of two, is exact in float, so plain equality shows a lossless
    // round trip: -32768 must have been read as -1.0.
    for (std::size_t i = 0; i < samples.size(); ++i) ASSERT_EQ(data->samples[i] * 32768.0f, float(samples[i])) << i;
  }
}

TEST(SoundFileTest, PcmConversionRoundsAndClips) {
  struct Case {
    float in;
    std::int16_t out;
  };
  // Full scale is symmetric: -1 gives -32767, not -32768. 0.5 lies at 16383.5 of 32767 and must
  // come out as 16384, so cutting off the fraction would fail. Infinity is not clipped like 2.0
  // but becomes silence, as NaN does.
  for (Case c : {Case{0.0f, 0}, Case{1.0f, 32767}, Case{-1.0f, -32767}, Case{2.0f, 32767}, Case{-3.0f, -32767},
                 Case{0.5f, 16384}, Case{NAN, 0}, Case{INFINITY, 0}}) {
    EXPECT_EQ(SoundFile::ToPcm16(c.in), c.out) << c.in;
  }
}

TEST(SoundFileTest, BadFilesAndBadWritesAreRefusedWithAReason) {
  testing_support::TemporaryFolder folder;
  std::ofstream(folder / "junk.flac") << "not a sound at all";
  std::string error;
  EXPECT_FALSE(SoundFile::Read(folder / "missing.flac", error));
  EXPECT_FALSE(error.empty());
  // Emptied so that the message from the missing file cannot satisfy the check on the junk file.
  error.clear();
  EXPECT_FALSE(SoundFile::Read(folder / "junk.flac", error));
  EXPECT_FALSE(error.empty());
  // Three samples cannot be shared out between two channels. The next calls try no samples, a rate
  // of zero and a folder that does not exist.
  EXPECT_FALSE(SoundFile::WriteFlac(folder / "odd.flac", {1, 2, 3}, 2, 22050, error));
  EXPECT_FALSE(SoundFile::WriteFlac(folder / "none.flac", {}, 1, 22050, error));
  EXPECT_FALSE(SoundFile::WriteFlac(folder / "rate.flac", {1, 2}, 1, 0, error));
  EXPECT_FALSE(SoundFile::WriteFlac(folder / "no" / "folder.flac", {1, 2}, 1, 22050, error));
  LogCapture log;
  EXPECT_EQ(AudioClip::Load((folder / "junk.flac").string()), nullptr);
  ASSERT_EQ(log.Lines().size(), 1u);
  EXPECT_EQ(log.Lines()[0].level, LogLevel::Error);
  EXPECT_TRUE(log.Lines()[0].text.starts_with("Audio: cannot load \"" + (folder / "junk.flac").string() + "\": "));
}

// A loaded clip reads its samples only when they are first asked for (a headless run never asks), and
// whatever it finds then, it keeps the length its header gave: playback was counted on it.
TEST(SoundFileTest, AClipDecodesOnFirstUseAndKeepsItsLengthWhateverTheFileHoldsThen) {
  struct Case {
    const char* name;
    std::vector<std::int16_t> replacement;  // written over the file after loading; empty: junk bytes
    bool untouched;
    std::size_t audible;  // leading samples of the original's value 1000 (the rest silence)
    const char* logged;   // start of the error, or nullptr
  };
  // The first and last rows both have an empty replacement; the untouched flag tells them apart.
  const Case cases[] = {
      {"as loaded", {}, true, 100, nullptr},
      {"shortened", std::vector<std::int16_t>(40, 1000), false, 40, "holds 40 of its 100 frames"},
      {"junk", {}, false, 0, "cannot decode"},
  };
  for (const Case& c : cases) {
    testing_support::TemporaryFolder folder;
    const std::filesystem::path path = folder / "Beep.flac";
    std::string error;
    ASSERT_TRUE(SoundFile::WriteFlac(path, std::vector<std::int16_t>(100, 1000), 1, 22050, error));
    const std::shared_ptr<AudioClip> clip = AudioClip::Load(path.string());
    ASSERT_NE(clip, nullptr);
    if (!c.untouched && c.replacement.empty()) std::ofstream(path, std::ios::trunc) << "not a sound any more";
    if (!c.replacement.empty()) {
      ASSERT_TRUE(SoundFile::WriteFlac(path, c.replacement, 1, 22050, error));
    }
    // Started after Load, so the lines counted below come from the decoding that samples() sets
    // off.
    LogCapture log;
    const std::vector<float>& samples = clip->samples();
    EXPECT_EQ(clip->samplesPerChannel(), 100) << c.name;
    ASSERT_EQ(samples.size(), 100u) << c.name;
    for (std::size_t i = 0; i < samples.size(); ++i) {
      // 1000 / 32768 is about 0.0305. In the shortened case samples 0 to 39 have that value and 40
      // to 99 are zeros filling up the promised 100.
      EXPECT_NEAR(samples[i], i < c.audible ? 1000.0f / 32768.0f : 0.0f, 1e-4f) << c.name << " sample " << i;
    }
    if (c.logged) {
      ASSERT_EQ(log.Lines().size(), 1u) << c.name;
      EXPECT_NE(log.Lines()[0].text.find(c.logged), std::string::npos) << log.Lines()[0].text;
    } else {
      EXPECT_TRUE(log.Lines().empty()) << c.name;
    }
    // Decoded once: what the file holds later changes nothing.
    std::ofstream(path, std::ios::trunc) << "changed again";
    log.Clear();
    // The junk case matters here too: its silence is kept, and asking again neither decodes nor
    // logs a second time.
    EXPECT_NEAR(clip->samples()[0], c.audible > 0 ? 1000.0f / 32768.0f : 0.0f, 1e-4f) << c.name;
    EXPECT_TRUE(log.Lines().empty()) << c.name;
  }
}

TEST(SoundFileTest, TheLibraryFindsSoundsByNameOnceAndRefusesPathsOutOfItsFolder) {
  testing_support::TemporaryFolder folder;
  std::filesystem::create_directories(folder / "Sounds");
  std::string error;
  ASSERT_TRUE(SoundFile::WriteFlac(folder / "Sounds" / "Beep.flac", std::vector<std::int16_t>(100, 1000), 1, 22050,
                                   error));
  std::ofstream(folder / "Secret.flac") << "x";
  // Must be set before the first Find, which looks for Beep in the Sounds folder below this path.
  testing_support::ScopedEnvironment assets("CORSAVIA_ASSETS", folder.Path().string());
  AudioClipLibrary::Clear();
  auto beep = AudioClipLibrary::Find("Beep");
  ASSERT_NE(beep, nullptr);
  EXPECT_EQ(beep->name(), "Beep");
  EXPECT_EQ(beep->samplesPerChannel(), 100);
  EXPECT_EQ(AudioClipLibrary::Find("Beep"), beep);  // shared
  LogCapture log;
  for (const char* bad : {"../Secret", "Sounds/../../Secret", "", "/etc/passwd"}) {
    EXPECT_EQ(AudioClipLibrary::Find(bad), nullptr) << bad;
  }
  EXPECT_EQ(AudioClipLibrary::Find("Missing"), nullptr);
  EXPECT_EQ(AudioClipLibrary::Find("Missing"), nullptr);
  // Four refused names and one for Missing, whose second lookup adds no line.
  EXPECT_EQ(log.Lines().size(), 5u);  // each bad or missing name once
  AudioClipLibrary::Clear();
}

}  // namespace
}  // namespace engine
