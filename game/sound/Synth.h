#pragma once
// The building blocks the game's sounds are made of: oscillators, a seeded noise source, envelopes
// and a resonant filter. Everything runs in double precision on a fixed sample rate and takes no input
// from outside its arguments, so the same recipe always makes the same samples.
#include <cstdint>
#include <string_view>

namespace game::synth {

enum class Wave { Sine, Triangle, Saw, Square, Noise };

// A 32-bit xorshift generator, seeded from a name so that every sound has noise of its own and the
// same noise on every build.
class Noise {
 public:
  explicit Noise(std::uint32_t seed) : state_(seed ? seed : 0x9E3779B9u) {}
  static std::uint32_t SeedFrom(std::string_view name, std::uint32_t salt = 0);
  // Uniform in -1 .. 1.
  double Next();

 private:
  std::uint32_t state_;
};

// An oscillator with band-limited edges on the saw and square (polyBLEP), so high notes do not
// alias into hiss.
class Oscillator {
 public:
  Oscillator(Wave wave, double sampleRate, std::uint32_t seed) : wave_(wave), rate_(sampleRate), noise_(seed) {}
  // The next sample at `frequency` Hz, in -1 .. 1.
  double Next(double frequency);
  void SetPhase(double phase) { phase_ = phase; }

 private:
  Wave wave_;
  double rate_;
  double phase_ = 0.0;  // 0 .. 1
  Noise noise_;
};

// Attack, decay to a sustain level, hold while the note lasts, then release; straight lines.
struct Envelope {
  double attack = 0.005;
  double decay = 0.05;
  double sustain = 1.0;
  double release = 0.05;

  // The level `t` seconds after the start of a note held for `held` seconds.
  double At(double t, double held) const;
  // How long a note held for `held` seconds sounds in all.
  double Length(double held) const { return held + release; }
};

enum class FilterType { None, LowPass, HighPass, BandPass };

// A biquad of the usual cookbook forms; its cutoff may move while it runs.
class Filter {
 public:
  Filter(FilterType type, double sampleRate, double q) : type_(type), rate_(sampleRate), q_(q) {}
  void SetCutoff(double hz);
  double Process(double x);
  FilterType type() const { return type_; }

 private:
  FilterType type_;
  double rate_;
  double q_;
  double b0_ = 1, b1_ = 0, b2_ = 0, a1_ = 0, a2_ = 0;
  double x1_ = 0, x2_ = 0, y1_ = 0, y2_ = 0;
  double cutoff_ = -1.0;
};

// A frequency moving from `from` to `to` evenly in pitch over `seconds` (a glide or a sweep).
double Glide(double from, double to, double t, double seconds);

// Hz of a note name: "A4" is 440, "C4" middle C, sharps "C#4", flats "Db4". 0 for something else.
double NoteFrequency(std::string_view note);

}  // namespace game::synth
