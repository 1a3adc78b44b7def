// `corsavia-tools dataset ...`: the scan content. `art` paints the toys' package fronts from their
// recipes, `build` makes the regional recognition datasets from those pictures (both write, or with
// --check compare with what is committed), and `frames` makes camera pictures of one toy for a
// headless scan (`corsavia --camera DIR`).
#include "SourceDir.h"
#include "app/tools/ToolCommand.h"
#include "engine/vision/SyntheticCamera.h"
#include "engine/image/ImageFile.h"
#include "engine/log/Log.h"
#include "engine/storage/Files.h"
#include "game/core/RecordStore.h"
#include "game/scantargets/TargetBuild.h"

#include <cstdio>
#include <iostream>
#include <memory>

namespace {

struct DatasetOptions {
  // Points into the source tree, fixed when the tool is compiled, so the current folder does not
  // matter.
  std::string assets = std::string(CORSAVIA_SOURCE_DIR) + "/assets";
  bool check = false;
  std::string dataset;  // empty: every region's package of the car
  std::string car = "ALDA";
  std::string output;
  int frames = 30;
  // Width and height have no command line option, so the clips come out at 640 by 480 unless these
  // defaults change.
  int width = 640;
  int height = 480;
  unsigned seed = 1;
};

// Turns a list of problems into output and an exit code: an empty list is success in both modes,
// any entry gives 1.
int Report(const std::vector<std::string>& problems, const char* what) {
  for (const std::string& problem : problems) std::cerr << problem << "\n";
  if (problems.empty()) std::cout << what << ": up to date\n";
  return problems.empty() ? 0 : 1;
}

// Loads the records first, because the catalogue is read with their help. Either failure prints
// its reason here, so callers just return 1 on an empty result.
std::optional<game::TargetCatalogue> LoadCatalogue(const std::filesystem::path& assets) {
  game::RecordStore records;
  if (!records.Load(assets / "records")) {
    std::cerr << "cannot read the records in " << (assets / "records").string() << "\n";
    return std::nullopt;
  }
  std::string error;
  auto catalogue = game::TargetCatalogue::Load(assets, records, &error);
  if (!catalogue) std::cerr << error << "\n";
  return catalogue;
}

// One clip per regional package of the car (or of the one dataset asked for), each picture named
// <dataset>-frameNNNN.png, so a folder shows the toy whichever region's scan screen looks at it.
int Frames(const DatasetOptions& o) {
  const auto catalogue = LoadCatalogue(o.assets);
  if (!catalogue) return 1;
  // Caught before the loop, which would otherwise skip every dataset and report 0 pictures as a
  // success.
  if (!o.dataset.empty() && !catalogue->Find(o.dataset)) {
    std::cerr << "no dataset " << o.dataset << "\n";
    return 1;
  }
  if (!engine::Files::CreateDirectory(o.output)) return 1;
  const std::string target = game::PackageTargetName(o.car);
  int written = 0;
  unsigned seed = o.seed;
  for (const game::RegionalDataset& dataset : catalogue->datasets) {
    // A skipped dataset does not advance the seed. With three regions and seed 1, a full run uses
    // 1, 2 and 3, but asking for the third one alone makes its clip with seed 1.
    if (!o.dataset.empty() && dataset.name != o.dataset) continue;
    const auto picture = engine::ImageFile::ReadPng(game::TargetCatalogue::PicturePath(o.assets, dataset.name, target));
    // A missing picture ends the run; clips already written for earlier regions stay in the
    // folder.
    if (!picture) {
      std::cerr << "no package picture of " << o.car << " in " << dataset.name << "\n";
      return 1;
    }
    // A new camera for each package, with a seed of its own, so the regions do not share one view
    // while the whole run stays repeatable from --seed.
    engine::ar::SyntheticCamera camera(o.width, o.height, seed++);
    const auto clip = camera.Clip(&*picture, o.frames);
    for (std::size_t i = 0; i < clip.size(); ++i) {
      // Large enough for any index: 6 characters before the number, up to 20 digits, 4 after it
      // and the closing zero make 31. The padding to four digits keeps the files in frame order
      // when sorted by name, as in -frame0007.png.
      char name[32];
      std::snprintf(name, sizeof name, "-frame%04zu.png", i);
      if (!engine::ImageFile::WritePng(std::filesystem::path(o.output) / (dataset.name + name), clip[i])) return 1;
      ++written;
    }
  }
  std::cout << written << " camera pictures of " << target << " in " << o.output << "\n";
  return 0;
}

tools::ToolCommandRegistrar dataset{{[](CLI::App& program) {
  CLI::App* group = program.add_subcommand("dataset", "Scan content: package pictures, recognition datasets, camera pictures");
  group->require_subcommand(1);
  auto o = std::make_shared<DatasetOptions>();

  CLI::App* art = group->add_subcommand("art", "Paint every toy's package front from " + std::string(game::TargetCatalogue::kSourceFile));
  CLI::App* build = group->add_subcommand("build", "Make the regional recognition datasets from the package pictures");
  // Both commands bind the same fields, so one options object serves whichever of them is given.
  for (CLI::App* command : {art, build}) {
    command->add_option("--assets", o->assets, "The assets folder");
    command->add_flag("--check", o->check, "Compare with the committed files instead of writing them");
  }
  CLI::App* frames = group->add_subcommand("frames", "Write camera pictures of one toy's packages (a hand-held clip of each)");
  frames->add_option("--assets", o->assets, "The assets folder");
  frames->add_option("--dataset", o->dataset, "Only this dataset's package (default: every region's)");
  frames->add_option("--car", o->car, "The car ID of the toy");
  // The upper bound of 10000 makes the last index 9999, which still fits the four digits of the
  // file names.
  frames->add_option("--frames", o->frames, "How many pictures of each package")->check(CLI::Range(1, 10000));
  frames->add_option("--seed", o->seed, "Seed of the view, the clutter and the noise");
  frames->add_option("-o,--output", o->output, "Folder to write <dataset>-frame0000.png ... into")->required();

  // Captures by value, so the function keeps the shared options alive after this lambda has
  // returned.
  return std::function<int()>([=] {
    engine::Log::SetConsole(false);
    // Comes before the load below because Frames loads the catalogue itself.
    if (frames->parsed()) return Frames(*o);
    const auto catalogue = LoadCatalogue(o->assets);
    if (!catalogue) return 1;
    const game::BuildMode mode = o->check ? game::BuildMode::Check : game::BuildMode::Write;
    if (art->parsed()) return Report(game::PaintPackages(*catalogue, o->assets, mode), "package pictures");
    if (build->parsed()) return Report(game::BuildDatasets(*catalogue, o->assets, mode), "datasets");
    return 1;
  });
}}};

}  // namespace
