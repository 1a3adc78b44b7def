/*
 * Computes the single samples and levels that notes are built from. An Oscillator gives the wave,
 * a Filter shapes it and an Envelope gives its level, while Glide moves pitch and cutoff.
 * Oscillator, Noise and Filter carry state from one call to the next, so their samples must be
 * asked for in order; Envelope and Glide keep none and can be asked for any time.
 */
#include "game/sound/Synth.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace game::synth {

std::uint32_t Noise::SeedFrom(std::string_view name, std::uint32_t salt) {
  std::uint32_t hash = 2166136261u ^ salt;
  for (char c : name) hash = (hash ^ static_cast<unsigned char>(c)) * 16777619u;
  // Xorshift never leaves zero, so a zero hash is replaced.
  return hash ? hash : 1u;
}

double Noise::Next() {
  state_ ^= state_ << 13;
  state_ ^= state_ >> 17;
  state_ ^= state_ << 5;
  return double(state_) / 2147483647.5 - 1.0;
}

namespace {
// The polyBLEP correction around a step of the wave at phase 0 (t: phase, dt: phase step).
double PolyBlep(double t, double dt) {
  // Within one phase step of the jump the saw is bent to meet at 0 from both sides: at phase 0, -1
  // minus the correction of -1 gives 0.
  if (dt <= 0.0) return 0.0;
  if (t < dt) {
    t /= dt;
    return t + t - t * t - 1.0;
  }
  if (t > 1.0 - dt) {
    t = (t - 1.0) / dt;
    return t * t + t + t + 1.0;
  }
  return 0.0;
}
}  // namespace

double Oscillator::Next(double frequency) {
  // At most half a cycle per sample, so the single subtraction below is enough to keep the phase
  // under 1.
  const double dt = std::clamp(frequency / rate_, 0.0, 0.5);
  double out = 0.0;
  switch (wave_) {
    case Wave::Sine: out = std::sin(2.0 * std::numbers::pi * phase_); break;
    case Wave::Triangle: out = 1.0 - 4.0 * std::fabs(phase_ - 0.5); break;
    case Wave::Saw: out = 2.0 * phase_ - 1.0 - PolyBlep(phase_, dt); break;
    case Wave::Square: {
      out = phase_ < 0.5 ? 1.0 : -1.0;
      out += PolyBlep(phase_, dt);
      out -= PolyBlep(std::fmod(phase_ + 0.5, 1.0), dt);
      break;
    }
    case Wave::Noise: out = noise_.Next(); break;
  }
  phase_ += dt;
  if (phase_ >= 1.0) phase_ -= 1.0;
  return out;
}

double Envelope::At(double t, double held) const {
  if (t < 0.0) return 0.0;
  auto levelWhileHeld = [this](double s) {
    if (s < attack) return attack > 0.0 ? s / attack : 1.0;
    s -= attack;
    if (s < decay) return 1.0 + (sustain - 1.0) * (decay > 0.0 ? s / decay : 1.0);
    return sustain;
  };
  if (t < held) return levelWhileHeld(t);
  // Release starts from the level reached: a note held 0.05 s with an attack of 0.1 s fades from
  // 0.5.
  const double from = levelWhileHeld(held);
  const double after = t - held;
  if (release <= 0.0 || after >= release) return 0.0;
  return from * (1.0 - after / release);
}

void Filter::SetCutoff(double hz) {
  // An unchanged cutoff returns early, so a fixed one costs the trigonometry once.
  if (type_ == FilterType::None || hz == cutoff_) return;
  cutoff_ = hz;
  const double f = std::clamp(hz, 10.0, rate_ * 0.45);
  const double w = 2.0 * std::numbers::pi * f / rate_;
  const double alpha = std::sin(w) / (2.0 * std::max(q_, 0.05));
  const double c = std::cos(w);
  double b0 = 0, b1 = 0, b2 = 0;
  switch (type_) {
    case FilterType::LowPass: b0 = (1 - c) / 2; b1 = 1 - c; b2 = (1 - c) / 2; break;
    case FilterType::HighPass: b0 = (1 + c) / 2; b1 = -(1 + c); b2 = (1 + c) / 2; break;
    case FilterType::BandPass: b0 = alpha; b1 = 0; b2 = -alpha; break;
    case FilterType::None: break;
  }
  const double a0 = 1 + alpha;
  b0_ = b0 / a0;
  b1_ = b1 / a0;
  b2_ = b2 / a0;
  a1_ = -2 * c / a0;
  a2_ = (1 - alpha) / a0;
}

double Filter::Process(double x) {
  if (type_ == FilterType::None) return x;
  const double y = b0_ * x + b1_ * x1_ + b2_ * x2_ - a1_ * y1_ - a2_ * y2_;
  x2_ = x1_;
  x1_ = x;
  y2_ = y1_;
  y1_ = y;
  return y;
}

double Glide(double from, double to, double t, double seconds) {
  // The ratio needs both ends above zero. Halfway from 100 to 400 is 200, not 250.
  if (seconds <= 0.0 || from <= 0.0 || to <= 0.0 || from == to) return from;
  const double k = std::clamp(t / seconds, 0.0, 1.0);
  return from * std::pow(to / from, k);
}

double NoteFrequency(std::string_view note) {
  if (note.size() < 2) return 0.0;
  static constexpr int kSemitones[] = {9, 11, 0, 2, 4, 5, 7};  // A B C D E F G from C
  const char letter = note[0];
  if (letter < 'A' || letter > 'G') return 0.0;
  int semitone = kSemitones[letter - 'A'];
  std::size_t at = 1;
  if (note[at] == '#') {
    ++semitone;
    ++at;
  } else if (note[at] == 'b') {
    --semitone;
    ++at;
  }
  // Comparing the size first keeps "C#" from being read past its end.
  if (at + 1 != note.size() || note[at] < '0' || note[at] > '8') return 0.0;
  const int octave = note[at] - '0';
  // A4 gives 12 * 5 + 9 = 69; Cb4 gives 59, the B below.
  const int midi = 12 * (octave + 1) + semitone;
  return 440.0 * std::pow(2.0, (midi - 69) / 12.0);
}

}  // namespace game::synth
