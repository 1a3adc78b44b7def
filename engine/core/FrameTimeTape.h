#pragma once
// The frame clock of a stretch of play, so that the stretch can run again frame for frame whatever the
// machine replaying it does: what each frame advanced the clocks by (the frame time as measured or
// fed, and the time scale it ran at) and, where the stretch began, the fixed-step clock's lag behind
// the frame clock and the clocks of the frame it began in. Game logic that counts frame times (a race
// clock, a countdown) and the number of physics steps between two frames then come out the same.
//
// The game loop passes every frame's time through the tape it is given (GameLoop::SetFrameTimeTape).
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

struct TimeState;

class FrameTimeTape {
 public:
  struct Frame {
    double seconds = 0;    // the frame's time before the time scale and the longest-frame cut
    float timeScale = 1;
    bool operator==(const Frame&) const = default;
  };
  // Where the stretch began: in the middle of a frame (a race state's entry), so that frame's own
  // clocks are kept as well as the fixed-step lag.
  struct Start {
    double fixedLag = 0;  // time - fixedTime
    float deltaTime = 0;
    float unscaledDeltaTime = 0;
    float smoothDeltaTime = 0;
    bool operator==(const Start&) const = default;
  };

  static FrameTimeTape Recording() { return FrameTimeTape(false, {}, {}); }
  static FrameTimeTape Playing(Start start, std::vector<Frame> frames) {
    return FrameTimeTape(true, start, std::move(frames));
  }

  // Recording: notes where the stretch begins. Playing: puts the clocks back where the recording began.
  void Begin(TimeState& time);
  // Recording: keeps the frame's time and scale. Playing: replaces them with the next recorded frame's;
  // past its end the frame runs as the loop makes it.
  void Pass(double& seconds, float& timeScale);

  bool IsPlaying() const { return playing_; }
  const Start& start() const { return start_; }
  const std::vector<Frame>& Frames() const { return frames_; }
  std::size_t Position() const { return position_; }

  // Text form for a file or a request: the exact bits, compressed and in base64.
  std::string Encode() const;
  // Nothing when the text is not a frame tape (or holds more than `maxFrames`).
  static std::optional<FrameTimeTape> Decode(std::string_view text, std::size_t maxFrames = 1u << 20);

 private:
  FrameTimeTape(bool playing, Start start, std::vector<Frame> frames)
      : playing_(playing), start_(start), frames_(std::move(frames)) {}

  bool playing_;
  Start start_;
  std::vector<Frame> frames_;
  std::size_t position_ = 0;
};

}  // namespace engine
