/*
 * Checks audio clips made from a generated tone, from given samples and from WAV files. The WAV
 * files are written here byte by byte, so that format, channels, rate and sample size can be
 * chosen for each case and the loaded samples compared with known values. Input that cannot become
 * a clip must give an empty result and one logged line.
 */
#include "engine/audio/AudioClip.h"

#include "engine/log/Log.h"
#include "tests/support/TemporaryFolder.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <fstream>
#include <vector>

namespace engine {
namespace {

// A RIFF/WAVE file with one "fmt " and one "data" chunk.
void WriteWav(const std::filesystem::path& path, std::uint16_t format, std::uint16_t channels, std::uint32_t rate,
              std::uint16_t bits, const std::vector<std::uint8_t>& data) {
  std::vector<std::uint8_t> out;
  // Numbers are stored low byte first, as RIFF asks, whatever the byte order of the machine.
  auto u32 = [&](std::uint32_t v) { for (int i = 0; i < 4; ++i) out.push_back(std::uint8_t(v >> (8 * i))); };
  auto u16 = [&](std::uint16_t v) { for (int i = 0; i < 2; ++i) out.push_back(std::uint8_t(v >> (8 * i))); };
  auto tag = [&](const char* t) { out.insert(out.end(), t, t + 4); };
  tag("RIFF");
  // The size of all that follows this field: 4 bytes for "WAVE", 8 + 16 for the "fmt " chunk, 8
  // for the head of the "data" chunk, and the data.
  u32(36 + std::uint32_t(data.size()));
  tag("WAVE");
  tag("fmt ");
  u32(16);
  u16(format);
  u16(channels);
  u32(rate);
  // Bytes per second, then bytes per frame: 16-bit mono at 22050 Hz gives 44100 and 2.
  u32(rate * channels * bits / 8);
  u16(std::uint16_t(channels * bits / 8));
  u16(bits);
  tag("data");
  u32(std::uint32_t(data.size()));
  out.insert(out.end(), data.begin(), data.end());
  // The stream is a temporary, closed at the end of this statement, so the file is complete before
  // a test loads it.
  std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(out.data()), std::streamsize(out.size()));
}

// Copies the values as they lie in memory. That matches the byte order of a WAV file on a
// little-endian machine.
template <typename T>
std::vector<std::uint8_t> Bytes(const std::vector<T>& values) {
  std::vector<std::uint8_t> bytes(values.size() * sizeof(T));
  std::memcpy(bytes.data(), values.data(), bytes.size());
  return bytes;
}

TEST(AudioClipTest, ToneHasItsLengthFrequencyAndAmplitude) {
  auto tone = AudioClip::Tone("beep", 1000.0f, 0.5f, 0.8f, 48000);
  ASSERT_TRUE(tone);
  EXPECT_EQ(tone->name(), "beep");
  EXPECT_EQ(tone->channels(), 1);
  // 0.5 s at 48000 samples a second.
  EXPECT_EQ(tone->samplesPerChannel(), 24000);
  EXPECT_FLOAT_EQ(tone->length(), 0.5f);
  // 48 samples a period: a crest at sample 12, a trough at 36, back through zero at 48.
  EXPECT_NEAR(tone->samples()[12], 0.8f, 1e-5f);
  EXPECT_NEAR(tone->samples()[36], -0.8f, 1e-5f);
  EXPECT_NEAR(tone->samples()[48], 0.0f, 1e-5f);
}

TEST(AudioClipTest, ImpossibleClipsAreRefusedWithALoggedError) {
  LogCapture log;
  EXPECT_FALSE(AudioClip::Tone("a", 0.0f, 1.0f));
  EXPECT_FALSE(AudioClip::Tone("b", 440.0f, -1.0f));
  // Three samples cannot be shared out evenly over two channels.
  EXPECT_FALSE(AudioClip::FromSamples("c", {0.1f, 0.2f, 0.3f}, 2, 48000));
  EXPECT_FALSE(AudioClip::FromSamples("d", {0.1f}, 3, 48000));
  // One line for each of the four refusals.
  EXPECT_EQ(log.Lines().size(), 4u);
}

// The expected channels stand apart from the file's own, because a clip can have fewer channels
// than its file.
struct WavCase {
  const char* label;
  std::uint16_t format;  // 1 PCM, 3 float
  std::uint16_t channels;
  std::uint32_t rate;
  std::uint16_t bits;
  std::vector<std::uint8_t> data;
  int expectChannels;
  int expectFrames;
  float expectFirst;  // first sample after conversion
};

TEST(AudioClipTest, WavFilesOfEveryCommonFormatLoadAsFloatSamples) {
  testing_support::TemporaryFolder folder;
  // The samples of a case are all equal, so checking the first is enough. 16-bit 16384 / 32768 is
  // 0.5; 8-bit samples are unsigned around 128, so 192 gives (192 - 128) / 128 = 0.5; floats stay
  // as they are. Four channels come out as two, with the frame count still 441.
  const std::vector<WavCase> cases = {
      {"pcm16 mono", 1, 1, 22050, 16, Bytes(std::vector<std::int16_t>(2205, 16384)), 1, 2205, 0.5f},
      {"pcm8 stereo", 1, 2, 8000, 8, std::vector<std::uint8_t>(800 * 2, 192), 2, 800, 0.5f},
      {"float mono", 3, 1, 48000, 32, Bytes(std::vector<float>(480, -0.25f)), 1, 480, -0.25f},
      {"pcm16 quad", 1, 4, 44100, 16, Bytes(std::vector<std::int16_t>(441 * 4, 0)), 2, 441, 0.0f},
  };
  for (const WavCase& c : cases) {
    SCOPED_TRACE(c.label);
    const auto path = folder / (std::string(c.label) + ".wav");
    WriteWav(path, c.format, c.channels, c.rate, c.bits, c.data);
    auto clip = AudioClip::LoadWav(path.string());
    ASSERT_TRUE(clip);
    // The clip takes its name from the file, without folder or extension.
    EXPECT_EQ(clip->name(), c.label);
    EXPECT_EQ(clip->channels(), c.expectChannels);
    EXPECT_EQ(clip->frequency(), int(c.rate));
    EXPECT_EQ(clip->samplesPerChannel(), c.expectFrames);
    EXPECT_NEAR(clip->length(), float(c.expectFrames) / float(c.rate), 1e-6f);
    EXPECT_NEAR(clip->samples().front(), c.expectFirst, 1e-4f);
  }
}

TEST(AudioClipTest, MissingOrBrokenWavFilesGiveNoClipAndALoggedError) {
  testing_support::TemporaryFolder folder;
  std::ofstream(folder / "noise.wav") << "this is not a sound";
  LogCapture log;
  EXPECT_FALSE(AudioClip::LoadWav((folder / "absent.wav").string()));
  EXPECT_FALSE(AudioClip::LoadWav((folder / "noise.wav").string()));
  // Stops the test here if a line is missing, since the checks below index into the list.
  ASSERT_EQ(log.Lines().size(), 2u);
  EXPECT_EQ(log.Lines()[0].level, LogLevel::Error);
  EXPECT_NE(log.Lines()[1].text.find("noise.wav"), std::string::npos);
}

}  // namespace
}  // namespace engine
