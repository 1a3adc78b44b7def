#pragma once
// Making the scan content from its sources: the package pictures from the catalogue's recipes, and
// the regional datasets from the committed pictures. Each step either writes its outputs or checks
// that the committed ones are what the sources make; it returns the problems found (empty: all good).
#include "game/scantargets/TargetCatalogue.h"

#include <filesystem>
#include <string>
#include <vector>

namespace game {

enum class BuildMode { Write, Check };

std::vector<std::string> PaintPackages(const TargetCatalogue& catalogue, const std::filesystem::path& assets, BuildMode mode);
std::vector<std::string> BuildDatasets(const TargetCatalogue& catalogue, const std::filesystem::path& assets, BuildMode mode);
// The dataset of one region, built from the committed pictures (empty targets when one is missing).
engine::ar::ImageTargetDataset BuildDataset(const RegionalDataset& dataset, float widthMetres,
                                            const std::filesystem::path& assets, std::vector<std::string>* problems);

}  // namespace game
