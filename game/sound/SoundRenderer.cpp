/*
 * Renders a recipe to doubles, then scales them to its peak. Effect and Music both lay their notes
 * over one another in one buffer through AddNote, which runs the oscillators, filter and envelope
 * sample by sample. They differ in how a loop is closed: Effect renders a little too much and
 * folds it into the start, while Music lets ringing notes wrap round. Normalising comes last,
 * since the sums before it may exceed the peak.
 */
#include "game/sound/SoundRenderer.h"

#include "engine/audio/SoundFile.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace game::SoundRenderer {

namespace {
// At 22050 Hz the cutoff moves about every 0.7 ms, which spares working out the filter's
// coefficients for each sample.
constexpr int kFilterUpdate = 16;  // samples between cutoff updates of a moving filter
constexpr double kTwoPi = 2.0 * std::numbers::pi;
}  // namespace

void AddNote(const ToneRecipe& tone, double freq, double freqEnd, double held, int rate, std::uint32_t seed,
             std::vector<double>& out, std::size_t offset, bool wrap) {
  if (out.empty() || freq <= 0.0) return;
  const double length = tone.envelope.Length(held);
  const auto count = static_cast<std::size_t>(std::ceil(length * rate));
  synth::Oscillator first(tone.wave, rate, seed);
  // The seed differs so that two noise voices are not the same stream, and the quarter-cycle phase
  // keeps the pair from starting aligned.
  synth::Oscillator second(tone.wave, rate, seed ^ 0x5bd1e995u);
  second.SetPhase(0.25);
  const double detuneRatio = std::pow(2.0, tone.detune / 1200.0);
  synth::Filter filter(tone.filter, rate, tone.q);
  const double cutoffEnd = tone.cutoffEnd > 0.0 ? tone.cutoffEnd : tone.cutoff;
  const double sweep = tone.sweepSeconds >= 0.0 ? tone.sweepSeconds : held;
  const double endFreq = freqEnd > 0.0 ? freqEnd : freq;
  for (std::size_t i = 0; i < count; ++i) {
    const double t = double(i) / rate;
    double f = synth::Glide(freq, endFreq, t, sweep);
    if (tone.vibratoDepth > 0.0) f *= std::pow(2.0, tone.vibratoDepth * std::sin(kTwoPi * tone.vibratoRate * t) / 12.0);
    double s = first.Next(f);
    if (tone.detune != 0.0) s = 0.5 * (s + second.Next(f * detuneRatio));
    if (i % kFilterUpdate == 0) filter.SetCutoff(synth::Glide(tone.cutoff, cutoffEnd, t, length));
    s = filter.Process(s);
    double gain = tone.amp * tone.envelope.At(t, held);
    // Tremolo only lowers the level: a depth of 0.4 swings the gain between 0.6 and 1.
    if (tone.tremoloDepth > 0.0) gain *= 1.0 - tone.tremoloDepth * (0.5 + 0.5 * std::sin(kTwoPi * tone.tremoloRate * t));
    std::size_t at = offset + i;
    if (at >= out.size()) {
      if (!wrap) break;
      // In a buffer of 1000 samples, position 1050 lands on 50; the modulo also serves a tail
      // longer than the whole loop.
      at %= out.size();
    }
    out[at] += gain * s;
  }
}

void Normalise(std::vector<double>& samples, double peak) {
  double loudest = 0.0;
  for (double s : samples) loudest = std::max(loudest, std::fabs(s));
  if (loudest <= 0.0) return;
  const double scale = peak / loudest;
  for (double& s : samples) s *= scale;
}

// The result ends just before the extra samples, and its new start begins almost wholly with them,
// so the jump from end to start continues the sound as rendered. 1100 samples with a fade of 100
// become 1000.
void CloseLoop(std::vector<double>& samples, std::size_t fade) {
  if (fade == 0 || fade * 2 > samples.size()) return;
  const std::size_t length = samples.size() - fade;
  for (std::size_t i = 0; i < fade; ++i) {
    // Equal power: the two sides are unrelated noise and tone, so their powers add.
    const double k = (double(i) + 0.5) / double(fade);
    samples[i] = samples[i] * std::sin(0.5 * std::numbers::pi * k) + samples[length + i] * std::cos(0.5 * std::numbers::pi * k);
  }
  samples.resize(length);
}

std::vector<double> Effect(const EffectRecipe& recipe, const std::string& name) {
  const auto length = static_cast<std::size_t>(std::lround(recipe.seconds * recipe.rate));
  const std::size_t fade = recipe.loop ? static_cast<std::size_t>(std::lround(recipe.crossfade * recipe.rate)) : 0;
  // The extra samples carry the sound on past its end; CloseLoop uses them up, so a loop keeps its
  // stated length.
  std::vector<double> out(length + fade, 0.0);
  for (std::size_t i = 0; i < recipe.layers.size(); ++i) {
    const LayerRecipe& layer = recipe.layers[i];
    AddNote(layer.tone, layer.freq, layer.freqEnd, layer.length, recipe.rate,
            synth::Noise::SeedFrom(name, static_cast<std::uint32_t>(i)), out,
            static_cast<std::size_t>(std::lround(layer.start * recipe.rate)), false);
  }
  CloseLoop(out, fade);
  Normalise(out, recipe.peak);
  return out;
}

namespace {
std::vector<double> StepNotes(const std::string& step, const InstrumentRecipe& instrument) {
  if (step == "x") return {instrument.freq};
  std::vector<double> notes;
  std::size_t from = 0;
  while (true) {
    const std::size_t plus = step.find('+', from);
    notes.push_back(synth::NoteFrequency(step.substr(from, plus == std::string::npos ? std::string::npos : plus - from)));
    if (plus == std::string::npos) break;
    from = plus + 1;
  }
  return notes;
}
}  // namespace

std::vector<double> Music(const MusicRecipe& recipe, const std::string& name) {
  const double beatSeconds = 60.0 / recipe.tempo;
  const double totalBeats = double(recipe.bars) * recipe.beatsPerBar;
  const auto length = static_cast<std::size_t>(std::lround(recipe.seconds() * recipe.rate));
  std::vector<double> out(length, 0.0);
  std::uint32_t noteIndex = 0;
  for (std::size_t t = 0; t < recipe.tracks.size(); ++t) {
    const TrackRecipe& track = recipe.tracks[t];
    const InstrumentRecipe& instrument = recipe.instruments.at(track.instrument);
    ToneRecipe tone = instrument.tone;
    tone.amp *= track.volume;
    // The small addition keeps a quotient just under a whole number from losing its last step. A
    // part step is dropped: 4 beats at 1.5 per step give 2.
    const auto stepCount = static_cast<std::size_t>(std::floor(totalBeats / track.stepBeats + 1e-9));
    for (std::size_t s = 0; s < stepCount; ++s) {
      const std::string& step = track.steps[s % track.steps.size()];
      if (step == "." || step == "-") continue;
      // The note lasts its own step and every "-" after it.
      std::size_t steps = 1;
      while (s + steps < stepCount && track.steps[(s + steps) % track.steps.size()] == "-") ++steps;
      // At tempo 120, two steps of 0.5 beats with a gate of 0.9 are held for 2 * 0.5 * 0.5 * 0.9 =
      // 0.45 seconds.
      const double held = double(steps) * track.stepBeats * beatSeconds * track.gate;
      // Taken from the step's index, not added up, so rounding does not build up along the loop.
      const auto offset = static_cast<std::size_t>(std::lround(double(s) * track.stepBeats * beatSeconds * recipe.rate));
      for (double freq : StepNotes(step, instrument)) {
        // The index runs on through chords and tracks, giving each note its own salt; adding a
        // note changes the seeds of those after it.
        AddNote(tone, freq, freq * instrument.sweepRatio, held, recipe.rate,
                synth::Noise::SeedFrom(name, noteIndex++), out, offset, true);
      }
    }
  }
  Normalise(out, recipe.peak);
  return out;
}

std::vector<double> Render(const SoundSource& source) {
  if (source.effect) return Effect(*source.effect, source.name);
  if (source.music) return Music(*source.music, source.name);
  return {};
}

std::vector<std::int16_t> ToPcm16(const std::vector<double>& samples) {
  std::vector<std::int16_t> pcm(samples.size());
  for (std::size_t i = 0; i < samples.size(); ++i) pcm[i] = engine::SoundFile::ToPcm16(static_cast<float>(samples[i]));
  return pcm;
}

}  // namespace game::SoundRenderer
