/*
 * Reads an engine's character and the shared sound recipe from text, then synthesises a car's
 * engine sounds as samples. Both readers return nullopt with the reasons when their input cannot
 * be used. Note and Start each create an EngineVoice, call it with a speed for one sample after
 * another, and normalise the finished buffer. The voice carries its phase, noise burst and filter
 * state from sample to sample, so samples must be drawn in order and each new sound needs a new
 * voice.
 */
#include "game/sound/EngineSound.h"

#include "game/sound/SoundRenderer.h"
#include "game/sound/Synth.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <numbers>
#include <sstream>

namespace game {

// Walks the words before the first '|' (the whole text if there is none), remembering the previous
// word. In "2.5 L V6", "L" makes it read "2.5" as litres, and "V6" gives six cylinders and sets
// vee. A later match replaces an earlier one; if both values are missing, the error names the
// displacement.
std::optional<EngineCharacter> EngineCharacter::FromInfoText(const std::string& text, std::string& error) {
  const std::string engineLine = text.substr(0, text.find('|'));
  EngineCharacter e;
  std::istringstream words(engineLine);
  std::string word, previous;
  bool haveLitres = false, haveCylinders = false;
  static const std::pair<const char*, int> kCounts[] = {{"three", 3}, {"four", 4}, {"five", 5}, {"six", 6},
                                                        {"eight", 8}, {"ten", 10}, {"twelve", 12}};
  while (words >> word) {
    if ((word == "L" || word == "l") && !previous.empty()) {
      char* end = nullptr;
      const double litres = std::strtod(previous.c_str(), &end);
      if (end && *end == '\0' && litres > 0.2 && litres < 10.0) {
        e.litres = litres;
        haveLitres = true;
      }
    }
    if (word.find("turbo") != std::string::npos) e.turbo = true;
    if ((word[0] == 'V' || word[0] == 'W') && word.size() > 1) {
      const int count = std::atoi(word.c_str() + 1);
      if (count >= 2 && count <= 16) {
        e.cylinders = count;
        e.vee = true;
        haveCylinders = true;
      }
    }
    for (const auto& [name, count] : kCounts) {
      // The part after the last hyphen is what counts: "inline-four" gives "four", while
      // "twin-turbo" gives "turbo" and matches no count.
      const std::string w = word.substr(word.rfind('-') == std::string::npos ? 0 : word.rfind('-') + 1);
      if (w == name) {
        e.cylinders = count;
        haveCylinders = true;
      }
    }
    previous = word;
  }
  if (!haveLitres || !haveCylinders) {
    error = "\"" + engineLine + "\" names no " + std::string(!haveLitres ? "displacement (\"1.6 L\")" : "cylinders (\"V6\", \"inline-four\")");
    return std::nullopt;
  }
  return e;
}

namespace {
// A missing key quietly takes the fallback. A wrong type or a value outside min to max (both ends
// allowed) is reported and takes it too, so reading goes on and one run can collect several
// errors.
double Number(const nlohmann::json& object, const char* key, double fallback, double min, double max,
              const std::string& where, std::vector<std::string>& errors) {
  if (!object.contains(key)) return fallback;
  const auto& v = object[key];
  if (!v.is_number() || v.get<double>() < min || v.get<double>() > max) {
    std::ostringstream range;
    range << min << " .. " << max;
    errors.push_back(where + "." + key + " is not a number in " + range.str());
    return fallback;
  }
  return v.get<double>();
}

EngineLayerRecipe ReadLayer(const nlohmann::json& object, const std::string& where, std::vector<std::string>& errors) {
  EngineLayerRecipe layer;
  if (!object.is_object()) {
    errors.push_back(where + " is not an object");
    return layer;
  }
  layer.level = Number(object, "level", layer.level, 0.0, 4.0, where, errors);
  layer.noise = Number(object, "noise", layer.noise, 0.0, 4.0, where, errors);
  layer.cutoff = Number(object, "cutoff", layer.cutoff, 50.0, 10000.0, where, errors);
  layer.cutoffPerCylinder = Number(object, "cutoffPerCylinder", layer.cutoffPerCylinder, 0.0, 2000.0, where, errors);
  layer.whistle = Number(object, "whistle", layer.whistle, 0.0, 1.0, where, errors);
  return layer;
}
}  // namespace

std::optional<EngineRecipe> EngineRecipe::Load(const std::filesystem::path& file, std::vector<std::string>& errors) {
  std::ifstream in(file, std::ios::binary);
  const std::string where = file.stem().string();
  if (!in) {
    errors.push_back(file.string() + " cannot be read");
    return std::nullopt;
  }
  std::ostringstream text;
  text << in.rdbuf();
  const nlohmann::json doc = nlohmann::json::parse(text.str(), nullptr, false);
  if (doc.is_discarded() || !doc.is_object()) {
    errors.push_back(where + " is not a JSON object");
    return std::nullopt;
  }
  // The caller's list may already hold errors from other files, so only growth from here on counts
  // as a failure of this one.
  const std::size_t before = errors.size();
  EngineRecipe r;
  r.rate = static_cast<int>(Number(doc, "rate", r.rate, 8000, 48000, where, errors));
  r.loopCycles = static_cast<int>(Number(doc, "loopCycles", r.loopCycles, 1, 200, where, errors));
  r.resonance = Number(doc, "resonance", r.resonance, 30, 3000, where, errors);
  r.startSeconds = Number(doc, "startSeconds", r.startSeconds, 0.5, 10, where, errors);
  r.peak = Number(doc, "peak", r.peak, 0.01, 1.0, where, errors);
  // Unknown keys are errors, which catches misspelt ones. "kind" is accepted but not read, and
  // baseRpm is not a key: it keeps its default until the caller sets it.
  for (const auto& [key, value] : doc.items()) {
    if (key == "on") r.on = ReadLayer(value, where + ".on", errors);
    else if (key == "off") r.off = ReadLayer(value, where + ".off", errors);
    else if (key != "rate" && key != "loopCycles" && key != "resonance" && key != "startSeconds" &&
             key != "peak" && key != "kind")
      errors.push_back(where + "." + key + " is not a field of this");
  }
  if (errors.size() != before) return std::nullopt;
  return r;
}

namespace {

// The engine turning at a speed that may change sample by sample: firing pulses through the exhaust.
class EngineVoice {
 public:
  // The recipe and engine are kept by reference and must outlive the voice; the layer is copied.
  EngineVoice(const EngineRecipe& recipe, const EngineCharacter& engine, const EngineLayerRecipe& layer,
              std::uint32_t seed)
      : recipe_(recipe), engine_(engine), layer_(layer), noise_(seed),
        low_(synth::FilterType::BandPass, recipe.rate, 2.5), high_(synth::FilterType::BandPass, recipe.rate, 4.0),
        tone_(synth::FilterType::LowPass, recipe.rate, 0.8), whistle_(synth::Wave::Sine, recipe.rate, seed) {
    // Smaller cylinders ring higher; a bigger engine sounds a little deeper overall.
    const double perCylinder = engine.litres / engine.cylinders;
    // For a 1.6 L four each cylinder is 0.4 L, so the first factor is 1 and the second about 1.03:
    // a recipe resonance of 260 Hz becomes about 269, and the upper one about 726.
    const double resonance = recipe.resonance * std::sqrt(0.4 / perCylinder) * std::pow(2.0 / engine.litres, 0.15);
    low_.SetCutoff(resonance);
    high_.SetCutoff(resonance * 2.7);
    tone_.SetCutoff(layer.cutoff + layer.cutoffPerCylinder * engine.cylinders);
    // Each cylinder's own strength: fewer cylinders and a V8's cross-plane crank are lumpier.
    const double lumpiness = engine.vee && engine.cylinders == 8 ? 0.3 : engine.cylinders <= 3 ? 0.25 : 0.6 / engine.cylinders;
    synth::Noise cylinderNoise(seed ^ 0xC0FFEEu);
    for (int c = 0; c < engine.cylinders; ++c) strength_.push_back(1.0 + lumpiness * cylinderNoise.Next());
  }

  // One sample at `rpm`; `noise` is the pulse noise to use (the loop hands in its own, repeating).
  double Next(double rpm, double noise) {
    // A four at 3000 rpm fires 100 times a second, or every 220.5 samples at a rate of 22050.
    // Adding up the fractions keeps the phase continuous when rpm changes between samples.
    const double firingsPerSecond = rpm / 120.0 * engine_.cylinders;
    firing_ += firingsPerSecond / recipe_.rate;
    double impulse = 0.0;
    if (firing_ >= next_) {
      ++count_;
      // The next time is counted from the whole firing number, so a late pulse does not push back
      // the ones after it.
      next_ = double(count_ + 1) + Offset(count_ + 1);
      impulse = layer_.level * strength_[static_cast<std::size_t>(count_ % engine_.cylinders)];
      burst_ = 1.0;
    }
    // The burst halves in about 46 samples, roughly 2 ms at 22050 Hz.
    burst_ *= 0.985;
    const double excitation = impulse + layer_.noise * burst_ * noise;
    double y = 0.6 * low_.Process(excitation) + 0.4 * high_.Process(excitation);
    y = tone_.Process(y);
    // At 1.1 Hz per rpm the whistle makes 132 turns in an engine cycle of 120 / rpm seconds, a
    // whole number, so it too meets itself at the loop's seam.
    if (engine_.turbo && layer_.whistle > 0.0) y += layer_.whistle * 0.05 * whistle_.Next(rpm * 1.1);
    return y;
  }
  double NextNoise() { return noise_.Next(); }

 private:
  // A V8's cross-plane firing: every other pulse a little late.
  double Offset(long long n) const {
    // Integer halving makes the delay go in pairs: firings 2 and 3 are 0.12 of a firing late, 4
    // and 5 on time, 6 and 7 late. The pattern repeats every four firings, so it fits the eight of
    // an engine cycle.
    return engine_.vee && engine_.cylinders == 8 && (n / 2) % 2 ? 0.12 : 0.0;
  }

  const EngineRecipe& recipe_;
  const EngineCharacter& engine_;
  EngineLayerRecipe layer_;
  synth::Noise noise_;
  synth::Filter low_, high_, tone_;
  synth::Oscillator whistle_;
  std::vector<double> strength_;
  double firing_ = 0.0;  // firings so far, fractional
  double next_ = 1.0;    // when the next pulse comes
  long long count_ = 0;
  double burst_ = 0.0;
};

}  // namespace

namespace EngineSound {

std::vector<double> Note(const EngineRecipe& recipe, const EngineCharacter& engine, bool onThrottle,
                         const std::string& seedName) {
  // A whole number of engine cycles, so the pulses line up across the seam; the loop is played
  // twice and the second pass kept, by which time the filters ring as they do in the steady state.
  const double cycleSeconds = 120.0 / recipe.baseRpm;
  // With the default recipe, 12 cycles of 0.04 s at 22050 Hz make 10584 samples. Other values may
  // need rounding, which is why the speed is worked out again from the length.
  const auto length = static_cast<std::size_t>(std::lround(recipe.loopCycles * cycleSeconds * recipe.rate));
  const double rpm = 120.0 * recipe.loopCycles / (double(length) / recipe.rate);  // exact for the length
  EngineVoice voice(recipe, engine, onThrottle ? recipe.on : recipe.off,
                    synth::Noise::SeedFrom(seedName, onThrottle ? 1u : 2u));
  std::vector<double> noise(length);
  // Drawn once and used in both passes, so the noise also repeats across the seam.
  for (double& n : noise) n = voice.NextNoise();
  std::vector<double> out(length);
  for (int pass = 0; pass < 2; ++pass) {
    for (std::size_t i = 0; i < length; ++i) out[i] = voice.Next(rpm, noise[i]);
  }
  SoundRenderer::Normalise(out, recipe.peak * (onThrottle ? 1.0 : 0.6));
  return out;
}

std::vector<double> Start(const EngineRecipe& recipe, const EngineCharacter& engine, double idleRpm,
                          const std::string& seedName) {
  const auto length = static_cast<std::size_t>(std::lround(recipe.startSeconds * recipe.rate));
  constexpr double kCatch = 0.55, kFlarePeak = 0.8, kCrankRpm = 260.0;
  const double flareRpm = std::max(idleRpm * 2.4, 1800.0);
  EngineVoice voice(recipe, engine, recipe.on, synth::Noise::SeedFrom(seedName, 3u));
  synth::Oscillator starter(synth::Wave::Saw, recipe.rate, synth::Noise::SeedFrom(seedName, 4u));
  synth::Filter starterTone(synth::FilterType::LowPass, recipe.rate, 1.5);
  starterTone.SetCutoff(900.0);
  std::vector<double> out(length);
  for (std::size_t i = 0; i < length; ++i) {
    const double t = double(i) / recipe.rate;
    double rpm, engineLevel;
    if (t < kCatch) {
      rpm = kCrankRpm * (1.0 + 0.15 * std::sin(2.0 * std::numbers::pi * 9.0 * t));  // compression strokes
      engineLevel = 0.25;
    } else if (t < kFlarePeak) {
      // A quarter sine climbs from cranking speed and levels off at flareRpm, where the decay
      // below takes over, so the speed does not jump at the peak.
      rpm = kCrankRpm + (flareRpm - kCrankRpm) * std::sin(0.5 * std::numbers::pi * (t - kCatch) / (kFlarePeak - kCatch));
      engineLevel = 1.0;
    } else {
      // The excess over idle shrinks by a factor of e every 0.25 s: with an idle of 900 the flare
      // is 2160, and at 2 s the speed is down to about 910.
      rpm = idleRpm + (flareRpm - idleRpm) * std::exp(-(t - kFlarePeak) / 0.25);
      engineLevel = 1.0;
    }
    double s = engineLevel * voice.Next(rpm, voice.NextNoise());
    if (t < kCatch + 0.1) {
      const double whine = std::clamp((kCatch + 0.1 - t) / 0.1, 0.0, 1.0);
      s += 0.15 * whine * starterTone.Process(starter.Next(180.0 * (1.0 + 0.1 * std::sin(2.0 * std::numbers::pi * 9.0 * t))));
    }
    // A short fade at the end: the clip stops while the engine idles on.
    const double tail = recipe.startSeconds - t;
    if (tail < 0.15) s *= tail / 0.15;
    out[i] = s;
  }
  SoundRenderer::Normalise(out, recipe.peak);
  return out;
}

}  // namespace EngineSound

}  // namespace game
