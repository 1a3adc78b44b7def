#pragma once
// The frame-rate watch of a race: once a second at most, a frame rate under 20 frames a second (a
// smoothed frame time of 0.05 s or more) lowers the rendering quality by one level.
namespace game {

class QualityWatch {
 public:
  static constexpr float kInterval = 1.0f;       // seconds between two drops, at least
  static constexpr float kSlowFrameTime = 0.05f;  // 20 frames a second

  // Seconds since the last check that dropped the quality (or since the watch was reset).
  float lastQualityChange = 0.0f;

  // One frame of `dt` seconds with a smoothed frame time of `smoothedFrameTime`: true when the quality
  // is to drop one level now.
  bool Advance(float dt, float smoothedFrameTime);
};

}  // namespace game
