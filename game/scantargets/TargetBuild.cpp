/*
 * Makes the scan content in two steps that meet on disk: PaintPackages turns recipes into PNG
 * files, and BuildDatasets reads those files back to make the datasets. When writing, the pictures
 * must therefore be painted first, or the datasets are built from the earlier ones. In Check mode
 * both steps redo the work in memory, compare it with the files and write nothing. Problems are
 * gathered in a list instead of ending the run at the first.
 */
#include "game/scantargets/TargetBuild.h"

#include "engine/vision/DatasetBuilder.h"
#include "engine/image/ImageFile.h"
#include "engine/storage/Files.h"

namespace game {

std::vector<std::string> PaintPackages(const TargetCatalogue& catalogue, const std::filesystem::path& assets, BuildMode mode) {
  std::vector<std::string> problems;
  for (const RegionalDataset& dataset : catalogue.datasets) {
    for (const PackageTarget& package : dataset.packages) {
      // Painted in both modes, as Check needs it to compare with; the check relies on a recipe
      // giving the same pixels every time.
      const engine::Picture picture = engine::ar::PaintPackageArt(package.recipe);
      const std::filesystem::path path = TargetCatalogue::PicturePath(assets, dataset.name, package.targetName);
      if (mode == BuildMode::Write) {
        if (!engine::Files::CreateDirectory(path.parent_path()) || !engine::ImageFile::WritePng(path, picture))
          problems.push_back("cannot write " + path.string());
        continue;
      }
      // Decoded size and pixels are compared, not file bytes, so a PNG that is merely compressed
      // differently still passes.
      const auto committed = engine::ImageFile::ReadPng(path);
      if (!committed) {
        problems.push_back(path.string() + " is missing");
      } else if (committed->width() != picture.width() || committed->height() != picture.height() ||
                 committed->pixels() != picture.pixels()) {
        problems.push_back(path.string() + " differs from what its recipe paints");
      }
    }
  }
  return problems;
}

engine::ar::ImageTargetDataset BuildDataset(const RegionalDataset& dataset, float widthMetres,
                                            const std::filesystem::path& assets, std::vector<std::string>* problems) {
  engine::ar::ImageTargetDataset built;
  built.name = dataset.name;
  for (const PackageTarget& package : dataset.packages) {
    const std::filesystem::path path = TargetCatalogue::PicturePath(assets, dataset.name, package.targetName);
    const auto picture = engine::ImageFile::ReadPng(path);
    if (!picture) {
      // The list may be null. A missing picture only drops its own target, so the returned dataset
      // can hold fewer targets than the region has packages.
      if (problems) problems->push_back("no picture " + path.string());
      continue;
    }
    built.targets.push_back(engine::ar::BuildImageTarget(package.targetName, *picture, widthMetres));
  }
  return built;
}

std::vector<std::string> BuildDatasets(const TargetCatalogue& catalogue, const std::filesystem::path& assets, BuildMode mode) {
  std::vector<std::string> problems;
  const std::filesystem::path folder = TargetCatalogue::DatasetFolder(assets);
  for (const RegionalDataset& dataset : catalogue.datasets) {
    const engine::ar::ImageTargetDataset built = BuildDataset(dataset, catalogue.widthMetres, assets, &problems);
    // The list is shared by all datasets, so after the first problem no further dataset is written
    // or compared. Later ones still go through BuildDataset, which reports their missing pictures
    // too. This keeps a dataset with missing targets from being saved.
    if (!problems.empty()) continue;
    if (mode == BuildMode::Write) {
      if (!built.Save(folder)) problems.push_back("cannot write dataset " + dataset.name + " in " + folder.string());
      continue;
    }
    const auto xml = engine::Files::ReadAllText(folder / (dataset.name + ".xml"));
    const auto data = engine::Files::ReadAllBytes(folder / (dataset.name + ".dat"));
    // A file that cannot be read is reported as differing, just like one with other contents.
    if (!xml || *xml != built.ToXml()) problems.push_back(dataset.name + ".xml differs from what its pictures make");
    if (!data || *data != built.ToData()) problems.push_back(dataset.name + ".dat differs from what its pictures make");
  }
  return problems;
}

}  // namespace game
