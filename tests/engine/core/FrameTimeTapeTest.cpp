// A stretch of frames recorded under one frame clock runs again frame for frame under another: the
// same frame times, time scales and physics steps in each frame, whatever the replaying loop's own
// frame time, its absolute time, or where in the fixed-step cycle it stood.
#include "engine/core/Engine.h"
#include "engine/core/FrameTimeTape.h"
#include "engine/core/Object.h"
#include "engine/core/PackedRecords.h"
#include "engine/core/Time.h"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <limits>
#include <random>
#include <vector>

namespace engine {
namespace {

// What game logic sees each frame: its time, its steps, and a clock that adds frame times as a
// race clock does.
struct FrameLog : Component {
  struct Seen {
    float deltaTime;
    int steps;
    float clock;
    bool operator==(const Seen&) const = default;
  };
  std::vector<Seen> frames;
  int steps = 0;
  float clock = 0;
  void FixedUpdate() override { ++steps; }
  void Update() override {
    clock += Time::deltaTime();
    frames.push_back({Time::deltaTime(), steps, clock});
    steps = 0;
  }
};

constexpr int kStretch = 300;

// Runs `before` frames, then `kStretch` frames through `tape` (begun between two frames, as a race
// state's entry would be), pausing for a while when `pause` asks; what the stretch's frames saw.
std::vector<FrameLog::Seen> RunStretch(GameLoopSettings settings, int before, FrameTimeTape& tape, bool pause) {
  Engine engine(settings);
  engine.loop().RunFrames(before);
  FrameLog* log = Object::Create("log")->AddComponent<FrameLog>();
  engine.loop().RunFrames(1);  // the log starts
  log->frames.clear();
  log->clock = 0;
  engine.loop().SetFrameTimeTape(&tape);
  for (int frame = 0; frame < kStretch; ++frame) {
    if (pause && frame == 100) Time::SetTimeScale(0);
    if (pause && frame == 130) Time::SetTimeScale(1);
    engine.loop().RunFrames(1);
  }
  engine.loop().SetFrameTimeTape(nullptr);
  return log->frames;
}

GameLoopSettings Uneven(unsigned seed) {
  GameLoopSettings settings;
  settings.frameTimes = [random = std::mt19937(seed)]() mutable {
    return std::uniform_real_distribution<double>(1.0 / 144.0, 1.0 / 20.0)(random);
  };
  return settings;
}

TEST(FrameTimeTape, AStretchOfUnevenFramesRunsAgainFrameForFrameAtAnotherPace) {
  FrameTimeTape recording = FrameTimeTape::Recording();
  const std::vector<FrameLog::Seen> recorded = RunStretch(Uneven(7), 37, recording, true);
  ASSERT_EQ(recorded.size(), std::size_t(kStretch));
  ASSERT_EQ(recording.Frames().size(), std::size_t(kStretch));

  // Through its text, into a loop at the headless pace that has run another number of frames and is
  // not paused by anyone: the tape holds the pause.
  std::optional<FrameTimeTape> playing = FrameTimeTape::Decode(recording.Encode());
  ASSERT_TRUE(playing.has_value());
  const std::vector<FrameLog::Seen> replayed = RunStretch(GameLoopSettings{}, 11, *playing, false);
  EXPECT_EQ(replayed, recorded);
  EXPECT_EQ(std::bit_cast<std::uint32_t>(replayed.back().clock), std::bit_cast<std::uint32_t>(recorded.back().clock));

  // Without the tape the same loop sees other frames: the figure above is not the same by chance.
  FrameTimeTape unused = FrameTimeTape::Recording();
  EXPECT_NE(RunStretch(GameLoopSettings{}, 11, unused, false), recorded);
}

TEST(FrameTimeTape, PastItsEndTheLoopsOwnFrameTimeIsBack) {
  FrameTimeTape tape = FrameTimeTape::Playing({}, {{0.05, 1.0f}, {0.05, 1.0f}});
  Engine engine;
  engine.loop().SetFrameTimeTape(&tape);
  std::vector<float> deltas;
  for (int i = 0; i < 4; ++i) {
    engine.loop().RunFrames(1);
    deltas.push_back(Time::deltaTime());
  }
  const float ownFrame = static_cast<float>(1.0 / 60.0);
  EXPECT_EQ(deltas, (std::vector<float>{0.05f, 0.05f, ownFrame, ownFrame}));
}

TEST(FrameTimeTape, TextsThatAreNoFrameRecordingAreRefused) {
  auto packed = [](std::vector<double> seconds, std::vector<float> scales, double lag = 0.0) {
    std::vector<unsigned char> raw;
    auto put = [&](double wide, float a, float b) {
      for (int i = 0; i < 8; ++i) raw.push_back(static_cast<unsigned char>(std::bit_cast<std::uint64_t>(wide) >> (8 * i)));
      for (float f : {a, b}) {
        for (int i = 0; i < 4; ++i) raw.push_back(static_cast<unsigned char>(std::bit_cast<std::uint32_t>(f) >> (8 * i)));
      }
    };
    put(lag, 0.0f, 0.0f);
    put(0.0, 0.0f, 0.0f);
    for (std::size_t i = 0; i < seconds.size(); ++i) put(seconds[i], scales[i], 0.0f);
    return PackRecords(static_cast<std::uint32_t>(seconds.size() + 2), raw);
  };
  ASSERT_TRUE(FrameTimeTape::Decode(packed({0.016, 0.02}, {1.0f, 0.0f})).has_value());
  const double nan = std::numeric_limits<double>::quiet_NaN();
  const struct {
    const char* what;
    std::string text;
  } cases[] = {
      {"not base64", "not a tape!"},
      {"base64 of too few bytes", "AAA="},
      {"a count beyond its bytes", packed({0.016}, {1.0f}).replace(0, 4, "/wAA")},
      {"a frame running time backwards", packed({0.016, -0.016}, {1.0f, 1.0f})},
      {"a frame of no number", packed({nan}, {1.0f})},
      {"a frame of a minute and more", packed({61.0}, {1.0f})},
      {"a negative time scale", packed({0.016}, {-1.0f})},
      {"a time scale that runs steps without end", packed({0.016}, {1e30f})},
      {"a fixed-step lag of hours", packed({0.016}, {1.0f}, 3600.0)},
  };
  for (const auto& bad : cases) EXPECT_FALSE(FrameTimeTape::Decode(bad.text).has_value()) << bad.what;
  // More frames than the reader allows is refused before anything is inflated.
  EXPECT_FALSE(FrameTimeTape::Decode(packed({0.016, 0.016, 0.016}, {1.0f, 1.0f, 1.0f}), 2).has_value());
}

}  // namespace
}  // namespace engine
