#pragma once
// A car's engine, made from its record: the cylinders, the displacement and a turbo read from the
// record's engine line ("2.5 L V6", "0.9 L turbo three"), the idle speed from its performance rating.
// From them come three sounds: the engine note at full throttle and off the throttle, each a seamless
// loop at the model's base engine speed (the game plays it faster or slower with the engine), and the
// engine-start sound the garage plays.
//
// The sound is a train of firing pulses (one per cylinder per two turns of the crank, each cylinder a
// little louder or softer than the next, a V8's pulses unevenly spaced) through two resonances of the
// exhaust and a low-pass, with some noise on each pulse and a turbo's whistle.
#include "game/sound/SoundRecipe.h"

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace game {

struct EngineCharacter {
  int cylinders = 4;
  double litres = 1.6;
  bool turbo = false;
  bool vee = false;

  // From a record's info line: its first part, such as "1.6 L inline-four" or "3.2 L twin-turbo V6".
  // nullopt with the reason in `error` when no displacement or cylinder count can be read.
  static std::optional<EngineCharacter> FromInfoText(const std::string& text, std::string& error);
};

// How one of the two engine notes sounds (full throttle: "on"; throttle shut: "off").
struct EngineLayerRecipe {
  double level = 1.0;       // pulse strength
  double noise = 0.15;      // noise on each pulse, against the pulse
  double cutoff = 3000.0;   // low-pass, Hz, plus `cutoffPerCylinder` for each cylinder
  double cutoffPerCylinder = 200.0;
  double whistle = 0.0;     // turbo whistle level (turbo engines only)
};

// The model shared by every car (the source file "engine.json").
struct EngineRecipe {
  int rate = 22050;
  double baseRpm = 3000.0;  // the speed the loops are made at (the game's GameSounds::kEngineNoteRpm)
  int loopCycles = 12;      // engine cycles (two turns each) in a loop
  double resonance = 260.0;  // exhaust resonance of 0.4 L cylinders of a 2 L engine, Hz
  double startSeconds = 2.0;
  double peak = 0.8;
  EngineLayerRecipe on, off;

  static std::optional<EngineRecipe> Load(const std::filesystem::path& file, std::vector<std::string>& errors);
};

namespace EngineSound {
// The engine note loop at the recipe's base speed.
std::vector<double> Note(const EngineRecipe& recipe, const EngineCharacter& engine, bool onThrottle,
                         const std::string& seedName);
// The start: the starter cranking, the engine catching, a blip of revs and the settle to `idleRpm`.
std::vector<double> Start(const EngineRecipe& recipe, const EngineCharacter& engine, double idleRpm,
                          const std::string& seedName);
}  // namespace EngineSound

}  // namespace game
