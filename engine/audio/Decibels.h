#pragma once
// Levels in decibels, as the mixer's exposed volume parameters take them. -80 dB and below is silence,
// so that a slider at zero mutes for real instead of leaving a faint 1e-4.
#include <cmath>

namespace engine {

namespace Decibels {
constexpr float kSilence = -80.0f;
constexpr float kMaximum = 20.0f;

inline float ToLinear(float decibels) {
  if (!(decibels > kSilence)) return 0.0f;
  return std::pow(10.0f, decibels / 20.0f);
}

inline float FromLinear(float gain) {
  if (!(gain > 0.0f)) return kSilence;
  const float db = 20.0f * std::log10(gain);
  return db < kSilence ? kSilence : db;
}
}  // namespace Decibels

}  // namespace engine
