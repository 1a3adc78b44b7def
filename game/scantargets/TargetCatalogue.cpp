/*
 * Combines the JSON source with the car records into a catalogue in which every dataset lists the
 * same cars in the same order. The source gives sizes, seeds and taglines; titles, years and
 * colours come from the records. Load returns either a complete catalogue or nothing with a
 * reason. The path helpers fix the folder layout in one place, so that the steps writing the
 * pictures and datasets and those reading them agree.
 */
#include "game/scantargets/TargetCatalogue.h"

#include "engine/storage/Files.h"
#include "engine/storage/JsonNesting.h"
#include "game/core/CarDefinition.h"
#include "game/core/RecordStore.h"

#include <nlohmann/json.hpp>

#include <algorithm>

namespace game {

namespace {
// Clamps each channel, then rounds to the nearest byte: 0.5 becomes 127.5 + 0.5 = 128. The
// source's alpha is dropped and the result is fully opaque.
engine::Color32 ToColor32(const engine::Color& c) {
  auto byte = [](float v) { return static_cast<std::uint8_t>(std::clamp(v, 0.0f, 1.0f) * 255.0f + 0.5f); };
  return engine::Color32{byte(c.r), byte(c.g), byte(c.b), 255};
}
}  // namespace

std::filesystem::path TargetCatalogue::PicturePath(const std::filesystem::path& assets, const std::string& dataset,
                                                   const std::string& target) {
  return assets / "art" / "targets" / dataset / (target + ".png");
}

std::filesystem::path TargetCatalogue::DatasetFolder(const std::filesystem::path& assets) {
  return assets / "StreamingAssets" / engine::ar::kDatasetFolderName;
}

// The result points into the datasets vector, so it must not be used after that vector changes or
// the catalogue is gone. Null means no dataset has the name.
const RegionalDataset* TargetCatalogue::Find(const std::string& datasetName) const {
  for (const RegionalDataset& dataset : datasets)
    if (dataset.name == datasetName) return &dataset;
  return nullptr;
}

std::optional<TargetCatalogue> TargetCatalogue::Load(const std::filesystem::path& assets, const RecordStore& records,
                                                     std::string* error) {
  // Stands in for a null error pointer, so that the failure returns below can write the reason
  // without testing it.
  std::string ignored;
  if (!error) error = &ignored;
  const std::filesystem::path path = assets / kSourceFile;
  const auto text = engine::Files::ReadAllText(path);
  // The comma operator stores the reason first and then makes nullopt the value returned, here and
  // in the other failure returns.
  if (!text) return *error = "cannot read " + path.string(), std::nullopt;
  const nlohmann::json source = engine::ParseNestingLimitedJson(*text);
  if (source.is_discarded() || !source.is_object()) return *error = path.string() + " is not a JSON object", std::nullopt;
  // at() and get() throw on a missing key or a wrong type, and the handler below turns that into
  // the error text, so the fields need no checks of their own.
  try {
    TargetCatalogue catalogue;
    catalogue.widthMetres = source.at("widthMetres").get<float>();
    const int width = source.at("pictureSize").at(0).get<int>();
    const int height = source.at("pictureSize").at(1).get<int>();
    const auto cars = source.at("cars").get<std::vector<std::string>>();
    for (const nlohmann::json& entry : source.at("datasets")) {
      RegionalDataset dataset;
      dataset.name = entry.at("name").get<std::string>();
      dataset.region = entry.at("region").get<std::string>();
      const std::uint32_t seed = entry.at("seed").get<std::uint32_t>();
      const std::string tagline = entry.at("tagline").get<std::string>();
      for (std::size_t i = 0; i < cars.size(); ++i) {
        const CarDefinition* car = records.FindCarByID(cars[i]);
        if (!car) return *error = "no car record for " + cars[i], std::nullopt;
        PackageTarget package;
        package.carID = car->ID;
        package.targetName = PackageTargetName(car->ID);
        engine::ar::PackageArtRecipe& recipe = package.recipe;
        recipe.width = width;
        recipe.height = height;
        recipe.title = car->carNameText;
        recipe.subtitle = car->yearText;
        recipe.code = car->ID;
        recipe.tagline = tagline;
        // The seed depends on the car's place in the list: with a base of 100 the third car gets
        // 102. Reordering the cars or inserting one therefore changes the recipes of those that
        // move.
        recipe.seed = seed + static_cast<std::uint32_t>(i);
        const auto& paints = car->carPaints;
        engine::Color32* colours[3] = {&recipe.primary, &recipe.secondary, &recipe.accent};
        // Uses at most the first three paints. A car with one paint sets only the primary colour,
        // and the other two keep the recipe's defaults.
        for (std::size_t p = 0; p < 3 && p < paints.size(); ++p) *colours[p] = ToColor32(paints[p].uiColor);
        dataset.packages.push_back(std::move(package));
      }
      catalogue.datasets.push_back(std::move(dataset));
    }
    return catalogue;
  } catch (const nlohmann::json::exception& e) {
    return *error = path.string() + ": " + e.what(), std::nullopt;
  }
}

}  // namespace game
