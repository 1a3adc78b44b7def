#pragma once
// Turns recipes into samples: mono, at the recipe's rate, scaled so the loudest sample is the
// recipe's peak. Loops come out seamless: an effect loop blends its end into its start, and notes of
// a music loop that ring past its end are added back at its start.
#include "game/sound/SoundRecipe.h"

#include <cstdint>
#include <string>
#include <vector>

namespace game::SoundRenderer {

// Adds one note of `tone` into `out` from sample `offset`: pitch from `freq` to `freqEnd` (<= 0: no
// sweep), held `held` seconds then released. With `wrap` > 0 samples past the end go round to the
// start of `out` (a loop); otherwise they are dropped.
void AddNote(const ToneRecipe& tone, double freq, double freqEnd, double held, int rate, std::uint32_t seed,
             std::vector<double>& out, std::size_t offset, bool wrap);

std::vector<double> Effect(const EffectRecipe& recipe, const std::string& name);
std::vector<double> Music(const MusicRecipe& recipe, const std::string& name);
std::vector<double> Render(const SoundSource& source);

// Scales `samples` so the loudest is `peak` (silence stays silence).
void Normalise(std::vector<double>& samples, double peak);
// Blends the last `fade` samples' continuation into the start so the sound repeats without a seam;
// the result is `samples.size() - fade` long.
void CloseLoop(std::vector<double>& samples, std::size_t fade);
// 16-bit samples as the sound files store them.
std::vector<std::int16_t> ToPcm16(const std::vector<double>& samples);

}  // namespace game::SoundRenderer
