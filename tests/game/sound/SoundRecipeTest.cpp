/*
 * Checks how JSON text becomes an effect or a piece of music, and how a bad source is turned down.
 * Parse takes a name and the text, and hands back a result that tests false on failure, with the
 * reasons put in the caller's list. Good sources are checked through the fields they fill, bad
 * ones through the exact wording of a message, so rewording a message means changing it here too.
 * Load is tried only on a path that cannot be read.
 */
#include "game/sound/SoundRecipe.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace game {
namespace {

TEST(SoundRecipeTest, AGoodEffectAndAGoodMusicAreRead) {
  std::vector<std::string> errors;
  auto effect = SoundRecipe::Parse("Beep", R"({"kind": "effect", "seconds": 0.2, "rate": 16000,
      "layers": [{"wave": "square", "freq": 880, "freqEnd": 440, "length": 0.1,
                  "envelope": {"attack": 0.01, "release": 0.02},
                  "filter": {"type": "lowpass", "cutoff": 3000}}]})", errors);
  ASSERT_TRUE(effect) << (errors.empty() ? "" : errors[0]);
  ASSERT_TRUE(effect->effect);
  EXPECT_EQ(effect->effect->rate, 16000);
  ASSERT_EQ(effect->effect->layers.size(), 1u);
  EXPECT_EQ(effect->effect->layers[0].tone.wave, synth::Wave::Square);
  EXPECT_EQ(effect->effect->layers[0].freqEnd, 440.0);
  EXPECT_EQ(effect->effect->layers[0].tone.filter, synth::FilterType::LowPass);
  EXPECT_EQ(effect->effect->layers[0].tone.envelope.attack, 0.01);
  EXPECT_EQ(effect->effect->layers[0].tone.envelope.sustain, 1.0);  // untouched default

  auto music = SoundRecipe::Parse("Tune", R"({"kind": "music", "tempo": 100, "bars": 2,
      "instruments": {"bass": {"wave": "saw"}, "kick": {"freq": 60}},
      "tracks": [{"instrument": "bass", "pattern": "C2 - . G1+D2"}, {"instrument": "kick", "pattern": "x ."}]})",
                                  errors);
  ASSERT_TRUE(music) << (errors.empty() ? "" : errors[0]);
  // The pattern is split at its spaces: a hold or a rest is a step like a note, and notes joined
  // by + stay together as one step.
  EXPECT_EQ(music->music->tracks[0].steps, (std::vector<std::string>{"C2", "-", ".", "G1+D2"}));
  // At tempo 100 a beat lasts 0.6 s, and 2 bars of 4 beats make 8 beats, so 4.8 s. The tracks have
  // 4 steps and 2 steps, so the length follows from tempo and bars.
  EXPECT_DOUBLE_EQ(music->music->seconds(), 4.8);
}

TEST(SoundRecipeTest, EachFaultOfASourceIsNamedWithItsField) {
  struct Case {
    const char* text;
    const char* problem;
  };
  // Each message starts with the name given to Parse, here S, then the path to the field, with
  // list positions counted from 0. The last case fails on its sum: at tempo 30 a beat is 2 s, a
  // bar of 4 beats 8 s, and 64 bars 512 s.
  const Case cases[] = {
      {"{", "S is not valid JSON"},
      {R"([1, 2])", "S is not an object"},
      {R"({"kind": "noise"})", "S.kind \"noise\" is neither effect nor music"},
      {R"({"kind": "effect", "layers": []})", "S.layers must be a list of at least one layer"},
      {R"({"kind": "effect", "volume": 1, "layers": [{}]})", "S.volume is not a field of this"},
      {R"({"kind": "effect", "layers": [{"wave": "organ"}]})",
       "S.layers[0].wave \"organ\" is none of sine, triangle, saw, square, noise"},
      {R"({"kind": "effect", "layers": [{"freq": -5}]})", "S.layers[0].freq is out of its range 1 .. 20000"},
      {R"({"kind": "effect", "layers": [{"freq": "high"}]})", "S.layers[0].freq is not a number"},
      {R"({"kind": "effect", "layers": [{"envelope": {"sustain": 2}}]})",
       "S.layers[0].envelope.sustain is out of its range 0 .. 1"},
      {R"({"kind": "effect", "layers": [{"filter": {"type": "comb"}}]})",
       "S.layers[0].filter.type \"comb\" is none of lowpass, highpass, bandpass"},
      {R"({"kind": "effect", "seconds": 0.1, "loop": true, "crossfade": 0.2, "layers": [{}]})",
       "S.crossfade is not shorter than the sound"},
      {R"({"kind": "effect", "rate": 22050.5, "layers": [{}]})", "S.rate is not a whole number"},
      {R"({"kind": "music", "instruments": {"a": {}}, "tracks": [{"instrument": "b", "pattern": "C3"}]})",
       "S.tracks[0].instrument \"b\" is not one of the instruments"},
      {R"({"kind": "music", "instruments": {"a": {}}, "tracks": [{"instrument": "a", "pattern": "C3 H3"}]})",
       "S.tracks[0].pattern step \"H3\" is no note, x, - or ."},
      {R"({"kind": "music", "instruments": {"a": {}}, "tracks": [{"instrument": "a", "pattern": "x"}]})",
       "S.tracks[0].pattern plays x on an instrument without a freq"},
      {R"({"kind": "music", "instruments": {"a": {}}, "tracks": [{"instrument": "a", "pattern": " "}]})",
       "S.tracks[0].pattern has no steps"},
      {R"({"kind": "music", "tempo": 30, "bars": 64, "instruments": {"a": {}}, "tracks": [{"instrument": "a", "pattern": "C3"}]})",
       "S.bars make a loop longer than a minute"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    // A fresh list for each case, so a message from an earlier one cannot satisfy the search.
    std::vector<std::string> errors;
    EXPECT_FALSE(SoundRecipe::Parse("S", c.text, errors));
    // The whole message must match, but it may stand anywhere in the list, so a source may report
    // further problems as well.
    EXPECT_NE(std::find(errors.begin(), errors.end(), c.problem), errors.end())
        << (errors.empty() ? "no error" : errors[0]);
  }
}

TEST(SoundRecipeTest, AMissingFileIsAnError) {
  std::vector<std::string> errors;
  EXPECT_FALSE(SoundRecipe::Load("/nonexistent/Beep.json", errors));
  // Exactly one error: an unreadable file must not also be reported as bad JSON. The check also
  // guards the access to errors[0].
  ASSERT_EQ(errors.size(), 1u);
  EXPECT_EQ(errors[0], "/nonexistent/Beep.json cannot be read");
}

}  // namespace
}  // namespace game
