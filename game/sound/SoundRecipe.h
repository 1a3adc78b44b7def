#pragma once
// The small sources the game's sounds are made from: a JSON description per sound, read into the
// recipes below. An effect is a few layers (each a tone with its own start, length, pitch sweep,
// envelope and filter); a music loop is a set of instruments (tones) played by a step sequencer.
//
//   {"kind": "effect", "seconds": 0.2, "layers": [{"wave": "sine", "freq": 880, "length": 0.1}]}
//   {"kind": "music", "tempo": 120, "bars": 8, "instruments": {"bass": {"wave": "saw"}},
//    "tracks": [{"instrument": "bass", "stepBeats": 0.5, "pattern": "C2 . C2 - G1 ."}]}
#include "game/sound/Synth.h"

#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace game {

struct ToneRecipe {
  synth::Wave wave = synth::Wave::Sine;
  double amp = 1.0;
  synth::Envelope envelope;
  synth::FilterType filter = synth::FilterType::None;
  double cutoff = 2000.0;
  double cutoffEnd = -1.0;  // negative: the cutoff stays
  double q = 0.707;
  double vibratoRate = 0.0, vibratoDepth = 0.0;  // Hz, semitones
  double tremoloRate = 0.0, tremoloDepth = 0.0;  // Hz, 0..1
  double detune = 0.0;  // cents of a second oscillator beside the first; 0: none
  double sweepSeconds = -1.0;  // how long the pitch sweep takes; negative: the whole note
};

struct LayerRecipe {
  ToneRecipe tone;
  double freq = 440.0;
  double freqEnd = -1.0;  // negative: no sweep
  double start = 0.0;
  double length = 0.1;  // held; the release follows
};

struct EffectRecipe {
  int rate = 22050;
  double seconds = 0.5;
  double peak = 0.8;       // the finished sound's loudest sample
  bool loop = false;       // made to repeat without a seam
  double crossfade = 0.05;  // seconds of the seam's blend, for a loop
  std::vector<LayerRecipe> layers;
};

struct InstrumentRecipe {
  ToneRecipe tone;
  double freq = 0.0;        // a drum's own pitch, played by the step "x"
  double sweepRatio = 1.0;  // the pitch at the note's end over its start (a kick's drop)
};

struct TrackRecipe {
  std::string instrument;
  double stepBeats = 0.5;
  double gate = 0.9;  // share of its steps a note is held
  double volume = 1.0;
  // Steps separated by spaces: a note ("C3", "F#2", chords "C3+E3+G3"), "x" (the drum's pitch),
  // "-" (the note before goes on) or "." (rest). Repeated to fill the loop.
  std::vector<std::string> steps;
};

struct MusicRecipe {
  int rate = 22050;
  double tempo = 120.0;
  int beatsPerBar = 4;
  int bars = 8;
  double peak = 0.7;
  std::map<std::string, InstrumentRecipe> instruments;
  std::vector<TrackRecipe> tracks;
  double seconds() const { return bars * beatsPerBar * 60.0 / tempo; }
};

struct SoundSource {
  std::string name;
  std::optional<EffectRecipe> effect;
  std::optional<MusicRecipe> music;
};

namespace SoundRecipe {
// A source file (its stem names the sound). nullopt with every problem found in `errors`, each naming
// the file and the field.
std::optional<SoundSource> Load(const std::filesystem::path& file, std::vector<std::string>& errors);
std::optional<SoundSource> Parse(const std::string& name, const std::string& text, std::vector<std::string>& errors);
}  // namespace SoundRecipe

}  // namespace game
