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

std::vector<char> Bytes(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

TEST(SoundFileTest, FlacKeepsEverySampleAndTheSameSamplesMakeTheSameBytes) {
  testing_support::TemporaryFolder folder;
  std::vector<std::int16_t> samples;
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
    for (std::size_t i = 0; i < samples.size(); ++i) ASSERT_EQ(data->samples[i] * 32768.0f, float(samples[i])) << i;
  }
}

TEST(SoundFileTest, PcmConversionRoundsAndClips) {
  struct Case {
    float in;
    std::int16_t out;
  };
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
  error.clear();
  EXPECT_FALSE(SoundFile::Read(folder / "junk.flac", error));
  EXPECT_FALSE(error.empty());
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

TEST(SoundFileTest, TheLibraryFindsSoundsByNameOnceAndRefusesPathsOutOfItsFolder) {
  testing_support::TemporaryFolder folder;
  std::filesystem::create_directories(folder / "Sounds");
  std::string error;
  ASSERT_TRUE(SoundFile::WriteFlac(folder / "Sounds" / "Beep.flac", std::vector<std::int16_t>(100, 1000), 1, 22050,
                                   error));
  std::ofstream(folder / "Secret.flac") << "x";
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
  EXPECT_EQ(log.Lines().size(), 5u);  // each bad or missing name once
  AudioClipLibrary::Clear();
}

}  // namespace
}  // namespace engine
