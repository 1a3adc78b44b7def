#pragma once
// Small measurements of sound for tests: the level of one frequency in a stretch of samples, and the
// strongest frequency of a band.
#include <cmath>
#include <numbers>
#include <span>

namespace testing_support {

// Amplitude of the `frequency` component (a sine of amplitude a reads a), by the Goertzel algorithm
// over a Hann window.
inline double ToneLevel(std::span<const float> samples, double frequency, double sampleRate) {
  const std::size_t n = samples.size();
  if (n < 2) return 0.0;
  const double w = 2.0 * std::numbers::pi * frequency / sampleRate;
  const double coefficient = 2.0 * std::cos(w);
  double s1 = 0.0, s2 = 0.0, windowSum = 0.0;
  for (std::size_t i = 0; i < n; ++i) {
    const double hann = 0.5 - 0.5 * std::cos(2.0 * std::numbers::pi * double(i) / double(n - 1));
    windowSum += hann;
    const double s = hann * samples[i] + coefficient * s1 - s2;
    s2 = s1;
    s1 = s;
  }
  const double power = s1 * s1 + s2 * s2 - coefficient * s1 * s2;
  return 2.0 * std::sqrt(std::max(0.0, power)) / windowSum;
}

// The frequency of `from` .. `to` Hz (in `step` Hz steps) with the highest level.
inline double StrongestFrequency(std::span<const float> samples, double sampleRate, double from, double to,
                                 double step) {
  double best = from, bestLevel = -1.0;
  for (double f = from; f <= to; f += step) {
    const double level = ToneLevel(samples, f, sampleRate);
    if (level > bestLevel) {
      bestLevel = level;
      best = f;
    }
  }
  return best;
}

// Root mean square level.
inline double Rms(std::span<const float> samples) {
  if (samples.empty()) return 0.0;
  double sum = 0.0;
  for (float s : samples) sum += double(s) * s;
  return std::sqrt(sum / double(samples.size()));
}

}  // namespace testing_support
