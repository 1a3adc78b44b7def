/*
 * Turns the sound sources and car records under the assets folder into named 16-bit sounds, and
 * writes such sounds out as FLAC files. Build renders the listed sources first and the cars'
 * engine sounds after them, passing each through Add, which checks its name. Problems go into the
 * errors list while the remaining work continues, so the returned list can be incomplete and
 * callers need to look at both. Write is a separate step that takes the finished list.
 */
#include "game/sound/SoundCatalog.h"

#include "engine/audio/SoundFile.h"
#include "engine/vehicle/VehicleTuning.h"
#include "game/core/RecordStore.h"
#include "game/frontend/GameSounds.h"
#include "game/sound/EngineSound.h"
#include "game/sound/SoundRecipe.h"
#include "game/sound/SoundRenderer.h"

#include <algorithm>
#include <set>

namespace game::SoundCatalog {

namespace {
// Write makes a file name from this, so dots, slashes and spaces are refused, as is an empty name.
bool SafeName(const std::string& name) {
  return !name.empty() && std::all_of(name.begin(), name.end(), [](char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' || c == '-';
  });
}

void Add(std::vector<BuiltSound>& sounds, std::set<std::string>& names, std::string name, int rate,
         const std::vector<double>& samples, std::vector<std::string>& errors) {
  if (!SafeName(name)) {
    errors.push_back("\"" + name + "\" cannot name a sound file (letters, digits, _ and - only)");
    return;
  }
  // The first sound to claim a name keeps it. The set spans sources and cars alike, so a car's
  // start sound can also clash with an effect.
  if (!names.insert(name).second) {
    errors.push_back("two sounds are named " + name);
    return;
  }
  sounds.push_back(BuiltSound{std::move(name), rate, SoundRenderer::ToPcm16(samples)});
}
}  // namespace

std::vector<BuiltSound> Build(const std::filesystem::path& assetsRoot, std::vector<std::string>& errors) {
  std::vector<BuiltSound> sounds;
  std::set<std::string> names;
  const std::filesystem::path sources = assetsRoot / "Sounds" / kSourcesFolder;

  std::vector<std::filesystem::path> files;
  std::error_code error;
  // With the error code, a folder that cannot be opened gives an empty listing instead of an
  // exception, and is reported after the loop.
  for (const auto& entry : std::filesystem::directory_iterator(sources, error)) {
    if (entry.path().extension() == ".json" && entry.path().filename() != kEngineModel) files.push_back(entry.path());
  }
  if (error) errors.push_back(sources.string() + " cannot be listed: " + error.message());
  // Directory order is unspecified; sorting settles the order of errors and which of two equal
  // names wins.
  std::sort(files.begin(), files.end());
  for (const auto& file : files) {
    if (auto source = SoundRecipe::Load(file, errors)) {
      const int rate = source->effect ? source->effect->rate : source->music->rate;
      Add(sounds, names, source->name, rate, SoundRenderer::Render(*source), errors);
    }
  }

  std::optional<EngineRecipe> model = EngineRecipe::Load(sources / kEngineModel, errors);
  // Without a model no car gets engine sounds, but those rendered above are still returned.
  if (model) {
    // The loops must be made at the speed the game takes them to have, so its constant replaces
    // the recipe's default.
    model->baseRpm = GameSounds::kEngineNoteRpm;
    RecordStore records;
    if (!records.Load(assetsRoot / "records")) {
      for (const RecordProblem& problem : records.Problems()) errors.push_back(problem.file.string() + ": " + problem.message);
    }
    for (const CarDefinition* car : records.Cars()) {
      std::string why;
      std::optional<EngineCharacter> engine = EngineCharacter::FromInfoText(car->carInfoText, why);
      if (!engine) {
        errors.push_back(car->ID + ": its engine line " + why);
        continue;
      }
      const double idle = engine::VehicleTuning::FromPerformance(car->performance).idleRpm;
      Add(sounds, names, GameSounds::EngineNote(car->ID), model->rate,
          EngineSound::Note(*model, *engine, true, car->ID), errors);
      Add(sounds, names, GameSounds::EngineNoteOff(car->ID), model->rate,
          EngineSound::Note(*model, *engine, false, car->ID), errors);
      if (!car->carStartSound.empty()) {
        Add(sounds, names, car->carStartSound, model->rate, EngineSound::Start(*model, *engine, idle, car->ID), errors);
      }
    }
  }
  std::sort(sounds.begin(), sounds.end(), [](const BuiltSound& a, const BuiltSound& b) { return a.name < b.name; });
  return sounds;
}

bool Write(const std::vector<BuiltSound>& sounds, const std::filesystem::path& folder, std::vector<std::string>& errors) {
  std::error_code error;
  std::filesystem::create_directories(folder, error);
  bool ok = true;
  // A file that fails is reported and the rest are still tried; false means at least one failed.
  for (const BuiltSound& sound : sounds) {
    std::string why;
    const auto path = folder / (sound.name + ".flac");
    if (!engine::SoundFile::WriteFlac(path, sound.samples, 1, sound.rate, why)) {
      errors.push_back(path.string() + ": " + why);
      ok = false;
    }
  }
  return ok;
}

}  // namespace game::SoundCatalog
