/*
 * Judges synthesised sound by measuring it: note pitch, envelope, noise and filters are tested
 * alone, then the steps that make a buffer loop, then whole engine notes. An engine's info text is
 * parsed into an EngineCharacter, which together with a recipe yields the note. Notes come as
 * doubles and are narrowed to floats, so that Rms and ToneLevel can judge loudness and spectrum.
 */
#include "game/sound/EngineSound.h"
#include "game/sound/SoundRenderer.h"
#include "game/sound/Synth.h"
#include "tests/support/Spectrum.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

namespace game {
namespace {

std::vector<float> Floats(const std::vector<double>& samples) { return {samples.begin(), samples.end()}; }

TEST(SynthTest, NoteNamesGiveEqualTemperedFrequencies) {
  struct Case {
    const char* note;
    double hz;
  };
  // Equal temperament counts semitones from A4: C4 lies nine below, 440 x 2^(-9/12) = 261.6256.
  // Cb4 keeps the octave number of its letter, so it sounds as the B just below C4. Names outside
  // the accepted form or range give 0.
  const Case cases[] = {{"A4", 440.0},    {"C4", 261.6256}, {"A#4", 466.1638}, {"Bb4", 466.1638}, {"E2", 82.4069},
                        {"B0", 30.8677},  {"C8", 4186.009}, {"Cb4", 246.9417}, {"H4", 0},         {"C9", 0},
                        {"C", 0},         {"A44", 0},       {"a4", 0},         {"", 0}};
  for (const Case& c : cases) EXPECT_NEAR(synth::NoteFrequency(c.note), c.hz, 1e-3) << c.note;
}

TEST(SynthTest, EnvelopeRisesDecaysHoldsAndReleases) {
  // Attack, decay, sustain level and release. Held for 1.0 s, the level at 0.2 is halfway from 1
  // down to 0.5, and at 1.2 the release is half done, so 0.25 is left.
  const synth::Envelope env{0.1, 0.2, 0.5, 0.4};
  struct Case {
    double t, held, level;
  };
  const Case cases[] = {{-0.1, 1.0, 0.0}, {0.0, 1.0, 0.0},  {0.05, 1.0, 0.5}, {0.1, 1.0, 1.0},  {0.2, 1.0, 0.75},
                        {0.3, 1.0, 0.5},  {0.9, 1.0, 0.5},  {1.2, 1.0, 0.25}, {1.4, 1.0, 0.0},  {2.0, 1.0, 0.0},
                        // let go during the attack: the release starts from where the level was
                        {0.05, 0.05, 0.5}, {0.25, 0.05, 0.25}};
  for (const Case& c : cases) EXPECT_NEAR(env.At(c.t, c.held), c.level, 1e-9) << c.t << " held " << c.held;
  EXPECT_DOUBLE_EQ(env.Length(1.0), 1.4);
}

TEST(SynthTest, NoiseIsTheSameForTheSameNameAndDiffersForAnother) {
  synth::Noise a(synth::Noise::SeedFrom("Tyre_Squeal")), b(synth::Noise::SeedFrom("Tyre_Squeal")),
      c(synth::Noise::SeedFrom("Impact_Light"));
  int same = 0;
  double lo = 1, hi = -1;
  for (int i = 0; i < 1000; ++i) {
    const double x = a.Next();
    EXPECT_EQ(x, b.Next());
    // c must also step once per pass, so that equal positions of the two sequences are compared;
    // one chance match is allowed.
    if (x == c.Next()) ++same;
    lo = std::min(lo, x);
    hi = std::max(hi, x);
  }
  EXPECT_LT(same, 2);
  EXPECT_GE(lo, -1.0);
  EXPECT_LE(hi, 1.0);
  // Staying within -1 to 1 is not enough: 1000 draws must also come near both ends.
  EXPECT_LT(lo, -0.95);
  EXPECT_GT(hi, 0.95);
}

TEST(SynthTest, FiltersPassTheirBandAndStopTheRest) {
  struct Case {
    synth::FilterType type;
    double tone;
    bool passes;
  };
  const Case cases[] = {{synth::FilterType::LowPass, 200, true},   {synth::FilterType::LowPass, 8000, false},
                        {synth::FilterType::HighPass, 8000, true}, {synth::FilterType::HighPass, 200, false},
                        {synth::FilterType::BandPass, 1000, true}, {synth::FilterType::BandPass, 8000, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.tone);
    synth::Filter filter(c.type, 22050, 0.707);
    filter.SetCutoff(1000);
    std::vector<float> out;
    for (int i = 0; i < 22050; ++i) out.push_back(float(filter.Process(std::sin(2 * std::numbers::pi * c.tone * i / 22050))));
    // The first half second is left out so that the filter's start-up does not count. A sine's RMS
    // is its peak over the square root of 2, so level is the peak, 1.0 for a tone passed
    // unchanged.
    const double level = testing_support::Rms(std::span(out).subspan(11025)) * std::sqrt(2.0);
    if (c.passes) EXPECT_GT(level, 0.7);
    else EXPECT_LT(level, 0.1);
  }
}

TEST(SynthTest, ALoopClosesWithoutASeamAndANoteRingingPastItsEndComesRoundToTheStart) {
  // A sine whose period does not divide the length: cut plainly it would jump at the seam.
  std::vector<double> s;
  for (int i = 0; i < 1100; ++i) s.push_back(std::sin(2 * std::numbers::pi * 0.013 * i));
  SoundRenderer::CloseLoop(s, 100);
  ASSERT_EQ(s.size(), 1000u);
  // A unit sine changes by at most 2 pi x 0.013, about 0.082, per sample; the seam may be half as
  // much again, about 0.123.
  const double largestStep = 2 * std::numbers::pi * 0.013;
  EXPECT_LT(std::fabs(s.front() - s.back()), largestStep * 1.5);

  ToneRecipe tone;
  tone.envelope = {0.0, 0.0, 1.0, 0.0};
  std::vector<double> loop(100, 0.0), plain(100, 0.0);
  // The note lasts 20 samples from index 90 of a buffer of 100, so ten run over the end. With the
  // last argument true they land on 0 to 9, otherwise they are dropped.
  SoundRenderer::AddNote(tone, 1000, 0, 20.0 / 22050, 22050, 1, loop, 90, true);
  SoundRenderer::AddNote(tone, 1000, 0, 20.0 / 22050, 22050, 1, plain, 90, false);
  double wrapped = 0, dropped = 0;
  for (int i = 0; i < 10; ++i) {
    wrapped += std::fabs(loop[i]);
    dropped += std::fabs(plain[i]);
  }
  EXPECT_GT(wrapped, 1.0);
  EXPECT_EQ(dropped, 0.0);
}

TEST(EngineSoundTest, TheEngineLineGivesCylindersDisplacementAndTurbo) {
  struct Case {
    const char* text;
    int cylinders;
    double litres;
    bool turbo, vee;
  };
  const Case cases[] = {{"1.6 L inline-four | 110 hp | 0-100 km/h 10.9 s", 4, 1.6, false, false},
                        {"2.2 L turbo four | 210 hp", 4, 2.2, true, false},
                        {"3.0 L V8 | 260 hp", 8, 3.0, false, true},
                        {"0.9 L turbo three | 95 hp", 3, 0.9, true, false},
                        {"3.2 L twin-turbo V6 | 330 hp", 6, 3.2, true, true},
                        {"3.0 L inline-six | 250 hp", 6, 3.0, false, false},
                        {"4.5 L V12 | 420 hp", 12, 4.5, false, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    std::string error;
    auto e = EngineCharacter::FromInfoText(c.text, error);
    ASSERT_TRUE(e) << error;
    EXPECT_EQ(e->cylinders, c.cylinders);
    EXPECT_DOUBLE_EQ(e->litres, c.litres);
    EXPECT_EQ(e->turbo, c.turbo);
    EXPECT_EQ(e->vee, c.vee);
  }
  // Both parts must be readable from the text, displacement first, and have plausible values: 99
  // litres or a single cylinder is refused. A refusal must also give a reason in error.
  for (const char* bad : {"", "inline-four | 1.6 L", "1.6 L | V6", "electric | 300 hp", "99 L V8", "1.6 L V1"}) {
    std::string error;
    EXPECT_FALSE(EngineCharacter::FromInfoText(bad, error)) << bad;
    EXPECT_FALSE(error.empty()) << bad;
  }
}

TEST(EngineSoundTest, TheNoteLoopsAtTheFiringRateOfItsCylinders) {
  EngineRecipe recipe;
  struct Case {
    const char* text;
    double firingHz;  // cylinders x 3000 rpm / 120
  };
  for (const Case& c : {Case{"1.1 L inline-four", 100.0}, Case{"3.0 L V8", 200.0}, Case{"0.9 L turbo three", 75.0},
                        Case{"3.0 L inline-six", 150.0}}) {
    SCOPED_TRACE(c.text);
    std::string error;
    const EngineCharacter engine = *EngineCharacter::FromInfoText(c.text, error);
    const std::vector<float> note = Floats(EngineSound::Note(recipe, engine, true, "Test"));
    // A four-stroke cycle takes two turns, 120 / rpm seconds, so twelve at 3000 rpm last 0.48 s.
    // Whole cycles let the note repeat: at 100 Hz it holds 48 firings.
    EXPECT_NEAR(note.size() / double(recipe.rate), 12 * 120.0 / recipe.baseRpm, 1e-3);
    // The firing rate and its harmonics carry the note; halfway between them there is little.
    const double at = testing_support::ToneLevel(note, c.firingHz, recipe.rate) +
                      testing_support::ToneLevel(note, 2 * c.firingHz, recipe.rate);
    const double between = testing_support::ToneLevel(note, 1.5 * c.firingHz, recipe.rate) +
                           testing_support::ToneLevel(note, 2.5 * c.firingHz, recipe.rate);
    EXPECT_GT(at, 3.0 * between);
    // Off the throttle it is quieter.
    const std::vector<float> off = Floats(EngineSound::Note(recipe, engine, false, "Test"));
    EXPECT_LT(testing_support::Rms(off), testing_support::Rms(note));
  }
}

}  // namespace
}  // namespace game
