/*
 * Turns the JSON text of one sound into a checked recipe, or into a list of problems and no
 * recipe. Load reads the file and hands its text to Parse, which picks the effect or music reader
 * from the field kind. Both read through Fields, which ties each lookup to a key, a range and a
 * default, and they share one tone reader for layers and instruments. Problems are collected
 * rather than ending the read at the first. The renderer relies on what is refused here, such as
 * empty patterns and unknown instruments.
 */
#include "game/sound/SoundRecipe.h"

#include <nlohmann/json.hpp>

#include <cmath>
#include <fstream>
#include <sstream>

namespace game {

namespace {
using nlohmann::json;

// Reads fields of one JSON object, collecting a problem for each mistyped, out-of-range or unknown
// field; a field that cannot be read keeps its default.
class Fields {
 public:
  // Keeps references to the object and the error list, so both must outlive the reader.
  Fields(const json& object, std::string where, std::vector<std::string>& errors)
      : object_(object), where_(std::move(where)), errors_(errors) {
    if (!object_.is_object()) Problem("", "is not an object");
  }
  // Unknown keys can be told only once the reading is over, so they are reported when the reader
  // goes out of scope. A new field must be asked for on each path that accepts it, or a correct
  // source is refused.
  ~Fields() {
    if (!object_.is_object()) return;
    for (const auto& [key, value] : object_.items()) {
      bool known = false;
      for (const std::string& k : known_) known = known || k == key;
      if (!known) Problem(key, "is not a field of this");
    }
  }

  // The key is noted as known before any check, so a mistyped value is not reported a second time
  // as an unknown field.
  void Number(const char* key, double& value, double min, double max) {
    known_.push_back(key);
    if (!object_.is_object() || !object_.contains(key)) return;
    const json& v = object_[key];
    if (!v.is_number() || !std::isfinite(v.get<double>())) return Problem(key, "is not a number");
    const double d = v.get<double>();
    if (d < min || d > max) return Problem(key, "is out of its range " + Range(min, max));
    value = d;
  }
  // Reads through a double, so 4.0 passes as 4 while 4.5 is reported and the default stays.
  void Integer(const char* key, int& value, int min, int max) {
    double d = value;
    Number(key, d, min, max);
    if (d != std::floor(d)) return Problem(key, "is not a whole number");
    value = static_cast<int>(d);
  }
  void Boolean(const char* key, bool& value) {
    known_.push_back(key);
    if (!object_.is_object() || !object_.contains(key)) return;
    if (!object_[key].is_boolean()) return Problem(key, "is not true or false");
    value = object_[key].get<bool>();
  }
  void Text(const char* key, std::string& value) {
    known_.push_back(key);
    if (!object_.is_object() || !object_.contains(key)) return;
    if (!object_[key].is_string()) return Problem(key, "is not a text");
    value = object_[key].get<std::string>();
  }
  const json* Child(const char* key) {
    known_.push_back(key);
    if (!object_.is_object() || !object_.contains(key)) return nullptr;
    return &object_[key];
  }
  bool Has(const char* key) const { return object_.is_object() && object_.contains(key); }
  // A freq of 0 in the first layer of horn gives "horn.layers[0].freq is out of its range 1 ..
  // 20000"; an empty key names the object itself.
  void Problem(const std::string& key, const std::string& what) {
    errors_.push_back(where_ + (key.empty() ? "" : "." + key) + " " + what);
  }
  const std::string& where() const { return where_; }

 private:
  static std::string Range(double min, double max) {
    std::ostringstream out;
    out << min << " .. " << max;
    return out.str();
  }
  const json& object_;
  std::string where_;
  std::vector<std::string>& errors_;
  std::vector<std::string> known_;
};

constexpr double kMaxHz = 20000.0;
constexpr double kMaxSeconds = 60.0;

void ReadWave(Fields& f, synth::Wave& wave) {
  std::string name;
  f.Text("wave", name);
  if (name.empty()) return;
  static const std::pair<const char*, synth::Wave> kWaves[] = {{"sine", synth::Wave::Sine},
                                                               {"triangle", synth::Wave::Triangle},
                                                               {"saw", synth::Wave::Saw},
                                                               {"square", synth::Wave::Square},
                                                               {"noise", synth::Wave::Noise}};
  for (const auto& [n, w] : kWaves) {
    if (name == n) {
      wave = w;
      return;
    }
  }
  f.Problem("wave", "\"" + name + "\" is none of sine, triangle, saw, square, noise");
}

// Reads into the caller's Fields instead of opening its own on the same object: two readers would
// each report the other's keys as unknown.
void ReadTone(Fields& f, ToneRecipe& tone, std::vector<std::string>& errors) {
  ReadWave(f, tone.wave);
  f.Number("amp", tone.amp, 0.0, 4.0);
  f.Number("detune", tone.detune, -1200.0, 1200.0);
  // The least allowed value is 0, so the default of -1, meaning the whole note, is had by leaving
  // the field out. cutoffEnd and freqEnd work alike.
  f.Number("sweepSeconds", tone.sweepSeconds, 0.0, kMaxSeconds);
  if (const json* e = f.Child("envelope")) {
    Fields env(*e, f.where() + ".envelope", errors);
    env.Number("attack", tone.envelope.attack, 0.0, kMaxSeconds);
    env.Number("decay", tone.envelope.decay, 0.0, kMaxSeconds);
    env.Number("sustain", tone.envelope.sustain, 0.0, 1.0);
    env.Number("release", tone.envelope.release, 0.0, kMaxSeconds);
  }
  if (const json* filter = f.Child("filter")) {
    Fields flt(*filter, f.where() + ".filter", errors);
    // A filter object must give its type: without one the text stays empty and falls through to
    // the problem below.
    std::string type;
    flt.Text("type", type);
    if (type == "lowpass") tone.filter = synth::FilterType::LowPass;
    else if (type == "highpass") tone.filter = synth::FilterType::HighPass;
    else if (type == "bandpass") tone.filter = synth::FilterType::BandPass;
    else flt.Problem("type", "\"" + type + "\" is none of lowpass, highpass, bandpass");
    flt.Number("cutoff", tone.cutoff, 10.0, kMaxHz);
    flt.Number("cutoffEnd", tone.cutoffEnd, 10.0, kMaxHz);
    flt.Number("q", tone.q, 0.1, 50.0);
  }
  if (const json* v = f.Child("vibrato")) {
    Fields vib(*v, f.where() + ".vibrato", errors);
    vib.Number("rate", tone.vibratoRate, 0.0, 100.0);
    vib.Number("depth", tone.vibratoDepth, 0.0, 24.0);
  }
  if (const json* t = f.Child("tremolo")) {
    Fields trem(*t, f.where() + ".tremolo", errors);
    trem.Number("rate", tone.tremoloRate, 0.0, 100.0);
    trem.Number("depth", tone.tremoloDepth, 0.0, 1.0);
  }
}

void ReadRate(Fields& f, int& rate) {
  f.Integer("rate", rate, 8000, 48000);
}

EffectRecipe ReadEffect(Fields& f, std::vector<std::string>& errors) {
  EffectRecipe effect;
  ReadRate(f, effect.rate);
  f.Number("seconds", effect.seconds, 0.01, kMaxSeconds);
  f.Number("peak", effect.peak, 0.01, 1.0);
  f.Boolean("loop", effect.loop);
  f.Number("crossfade", effect.crossfade, 0.0, 1.0);
  // The default crossfade counts too: a loop of 0.04 seconds that names no crossfade is refused,
  // as 0.05 is not shorter. CloseLoop needs a fade no longer than the finished sound.
  if (effect.loop && effect.crossfade >= effect.seconds) f.Problem("crossfade", "is not shorter than the sound");
  const json* layers = f.Child("layers");
  if (!layers || !layers->is_array() || layers->empty()) {
    f.Problem("layers", "must be a list of at least one layer");
    return effect;
  }
  for (std::size_t i = 0; i < layers->size(); ++i) {
    Fields l((*layers)[i], f.where() + ".layers[" + std::to_string(i) + "]", errors);
    LayerRecipe layer;
    ReadTone(l, layer.tone, errors);
    l.Number("freq", layer.freq, 1.0, kMaxHz);
    l.Number("freqEnd", layer.freqEnd, 1.0, kMaxHz);
    l.Number("start", layer.start, 0.0, kMaxSeconds);
    l.Number("length", layer.length, 0.0, kMaxSeconds);
    effect.layers.push_back(layer);
  }
  return effect;
}

// Splits at any run of white space, so no step is empty and a blank pattern gives no steps.
std::vector<std::string> SplitSteps(const std::string& pattern) {
  std::vector<std::string> steps;
  std::istringstream in(pattern);
  std::string step;
  while (in >> step) steps.push_back(step);
  return steps;
}

bool StepIsValid(const std::string& step) {
  if (step == "." || step == "-" || step == "x") return true;
  std::size_t from = 0;
  // Equality is let in for a trailing plus: in "C3+" the next note starts at 3, the size, and is
  // the empty text, which has no frequency and fails the step.
  while (from <= step.size()) {
    const std::size_t plus = step.find('+', from);
    const std::string note = step.substr(from, plus == std::string::npos ? std::string::npos : plus - from);
    if (synth::NoteFrequency(note) <= 0.0) return false;
    if (plus == std::string::npos) break;
    from = plus + 1;
  }
  return true;
}

MusicRecipe ReadMusic(Fields& f, std::vector<std::string>& errors) {
  MusicRecipe music;
  ReadRate(f, music.rate);
  f.Number("tempo", music.tempo, 30.0, 300.0);
  f.Integer("beatsPerBar", music.beatsPerBar, 1, 16);
  f.Integer("bars", music.bars, 1, 64);
  f.Number("peak", music.peak, 0.01, 1.0);
  // 30 bars of 4 beats at tempo 120 make 60 seconds and pass; 31 make 62 and are refused.
  if (music.seconds() > kMaxSeconds) f.Problem("bars", "make a loop longer than a minute");
  const json* instruments = f.Child("instruments");
  if (!instruments || !instruments->is_object() || instruments->empty()) {
    f.Problem("instruments", "must name at least one instrument");
  } else {
    // Instruments are read before the tracks, which are checked against their names.
    for (const auto& [name, value] : instruments->items()) {
      Fields i(value, f.where() + ".instruments." + name, errors);
      InstrumentRecipe instrument;
      ReadTone(i, instrument.tone, errors);
      i.Number("freq", instrument.freq, 1.0, kMaxHz);
      i.Number("sweepRatio", instrument.sweepRatio, 0.01, 100.0);
      music.instruments[name] = instrument;
    }
  }
  const json* tracks = f.Child("tracks");
  if (!tracks || !tracks->is_array() || tracks->empty()) {
    f.Problem("tracks", "must be a list of at least one track");
    return music;
  }
  for (std::size_t t = 0; t < tracks->size(); ++t) {
    Fields tr((*tracks)[t], f.where() + ".tracks[" + std::to_string(t) + "]", errors);
    TrackRecipe track;
    tr.Text("instrument", track.instrument);
    tr.Number("stepBeats", track.stepBeats, 0.0625, 16.0);
    tr.Number("gate", track.gate, 0.05, 1.0);
    tr.Number("volume", track.volume, 0.0, 4.0);
    std::string pattern;
    tr.Text("pattern", pattern);
    track.steps = SplitSteps(pattern);
    if (!music.instruments.count(track.instrument)) {
      tr.Problem("instrument", "\"" + track.instrument + "\" is not one of the instruments");
    } else if (track.steps.empty()) {
      // The renderer takes the step index modulo the number of steps, so an empty pattern would
      // divide by zero.
      tr.Problem("pattern", "has no steps");
    }
    for (const std::string& step : track.steps) {
      if (!StepIsValid(step)) tr.Problem("pattern", "step \"" + step + "\" is no note, x, - or .");
      // The count comes first because operator[] on the map would add a missing instrument.
      if (step == "x" && music.instruments.count(track.instrument) && music.instruments[track.instrument].freq <= 0)
        tr.Problem("pattern", "plays x on an instrument without a freq");
    }
    music.tracks.push_back(std::move(track));
  }
  return music;
}
}  // namespace

namespace SoundRecipe {

// Refuses the source if this call added any error; those already in the shared list from other
// sources do not count.
std::optional<SoundSource> Parse(const std::string& name, const std::string& text, std::vector<std::string>& errors) {
  const std::size_t before = errors.size();
  // No callback and no exceptions: a syntax error comes back as a discarded value.
  json document = json::parse(text, nullptr, false);
  if (document.is_discarded()) {
    errors.push_back(name + " is not valid JSON");
    return std::nullopt;
  }
  SoundSource source;
  source.name = name;
  {
    // The block ends before the errors are counted, because f reports unknown fields from its
    // destructor and these must refuse the source too.
    Fields f(document, name, errors);
    std::string kind;
    f.Text("kind", kind);
    if (kind == "effect") source.effect = ReadEffect(f, errors);
    else if (kind == "music") source.music = ReadMusic(f, errors);
    else f.Problem("kind", "\"" + kind + "\" is neither effect nor music");
  }
  if (errors.size() != before) return std::nullopt;
  return source;
}

std::optional<SoundSource> Load(const std::filesystem::path& file, std::vector<std::string>& errors) {
  std::ifstream in(file, std::ios::binary);
  if (!in) {
    errors.push_back(file.string() + " cannot be read");
    return std::nullopt;
  }
  std::ostringstream text;
  text << in.rdbuf();
  // "horn.json" becomes "horn". The name also seeds the noise, so renaming a source changes its
  // noise samples.
  return Parse(file.stem().string(), text.str(), errors);
}

}  // namespace SoundRecipe

}  // namespace game
