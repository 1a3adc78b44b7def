#pragma once
// The toys' package art and the recognition datasets made from it, as the sources describe them
// (assets/art/targets/packages.json): one dataset per region, one target per toy, named after the
// car ID + "_Package". Used by the tools that paint the pictures and build the datasets, and by the
// tests that rebuild both and compare them with the committed files.
#include "engine/ar/ImageTargetDataset.h"
#include "engine/vision/PackageArt.h"
#include "game/scan/PackageTargetName.h"

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace game {

class RecordStore;

struct PackageTarget {
  std::string carID;
  std::string targetName;
  engine::ar::PackageArtRecipe recipe;
};

struct RegionalDataset {
  std::string name;    // the dataset files' base name
  std::string region;  // "MY" or "ID"
  std::vector<PackageTarget> packages;
};

struct TargetCatalogue {
  float widthMetres = 0.16f;
  std::vector<RegionalDataset> datasets;

  static constexpr const char* kSourceFile = "art/targets/packages.json";

  // Reads the sources under the assets folder; the cars' names, years and colours come from their
  // records. Nullopt with the reason in `error` when the sources are malformed or name a car without
  // a record.
  static std::optional<TargetCatalogue> Load(const std::filesystem::path& assets, const RecordStore& records,
                                             std::string* error);

  // assets/art/targets/<dataset>/<target>.png
  static std::filesystem::path PicturePath(const std::filesystem::path& assets, const std::string& dataset,
                                           const std::string& target);
  // assets/StreamingAssets/<dataset folder>
  static std::filesystem::path DatasetFolder(const std::filesystem::path& assets);

  const RegionalDataset* Find(const std::string& datasetName) const;
};

}  // namespace game
