// `corsavia-tools art build [--assets DIR] [--check]`: makes every model and picture from its source
// (see game/art/ArtBuild.h) and writes those that changed; with --check writes nothing and fails when
// a file on disk differs from what its source makes.
// `corsavia-tools art pictures`: the track pictures, drawn from the real tracks (TrackPictures.cpp).
// `corsavia-tools art compare REFERENCE PICTURE [--max-mean M] [--max-share S] [--diff PNG]`: whether a
// picture matches its reference picture within a tolerance (exit 0) or not (exit 1), with the figures.
#include "app/tools/ToolCommand.h"
#include "app/tools/TrackPictures.h"
#include "engine/image/ImageCompare.h"
#include "engine/image/ImageFile.h"
#include "engine/log/Log.h"
#include "engine/storage/Files.h"
#include "engine/storage/Folders.h"
#include "game/art/ArtBuild.h"

#include <iostream>
#include <memory>

namespace {
// BuildAllArt makes every file in memory before the loop touches the disk, so a failed build
// leaves the assets as they were. Each result is then compared with its file, and just the
// differences are written or reported.
int RunArtBuild(const std::string& assetsFolder, bool check) {
  engine::Log::SetConsole(false);
  // Holds what is logged during the build, since the console is off; the lines are printed only if
  // the build fails.
  engine::LogCapture log;
  const std::filesystem::path assets = assetsFolder.empty() ? engine::Folders::AssetsPath() : std::filesystem::path(assetsFolder);
  std::vector<game::art::ArtFile> files;
  std::string error;
  if (!game::art::BuildAllArt(assets, files, error)) {
    std::cerr << "art build: " << error << "\n";
    for (const std::string& line : log.Texts()) std::cerr << line << "\n";
    return 1;
  }
  int changed = 0;
  for (const game::art::ArtFile& file : files) {
    const std::filesystem::path path = assets / file.path;
    const auto existing = engine::Files::ReadAllBytes(path);
    // A file that is missing or cannot be read has no bytes to compare and so counts as changed.
    // Equal files are left alone, which keeps their modification times.
    if (existing && *existing == file.bytes) continue;
    ++changed;
    // A check goes on through the whole list so that one run names each difference, whereas a
    // failed write below ends the build at once.
    if (check) {
      std::cerr << "art build: " << path.string() << " differs from what its source makes\n";
      continue;
    }
    std::error_code ec;
    // The error code keeps this from throwing; a folder that could not be made shows up as a
    // failed write on the next step.
    std::filesystem::create_directories(path.parent_path(), ec);
    if (!engine::Files::WriteAllBytes(path, file.bytes)) {
      std::cerr << "art build: " << path.string() << " could not be written\n";
      return 1;
    }
    std::cout << "wrote " << path.string() << " (" << file.bytes.size() << " bytes)\n";
  }
  std::cout << files.size() << " files, " << changed << (check ? " differ\n" : " written\n");
  // With two files changed, a check returns 1, while a build that wrote both returns 0.
  return check && changed > 0 ? 1 : 0;
}

// The limits use different scales: maxMean is in channel steps from 0 to 255, maxShare is a
// fraction, so 0.01 allows 1 % of the pixels.
struct CompareOptions {
  std::string reference, picture, diff;
  double maxMean = 3.0;
  double maxShare = 0.01;
};

int RunCompare(const CompareOptions& o) {
  engine::Log::SetConsole(false);
  engine::LogCapture log;
  const auto reference = engine::ImageFile::ReadPng(o.reference);
  const auto picture = engine::ImageFile::ReadPng(o.picture);
  // When neither picture can be read, the message names the reference.
  if (!reference || !picture) {
    std::cerr << "art compare: " << (!reference ? o.reference : o.picture) << " could not be read\n";
    return 1;
  }
  const engine::ImageDifference d = engine::CompareImages(*reference, *picture);
  // Pictures of unequal size are refused before the figures are used, and without a difference
  // picture.
  if (!d.sameSize) {
    std::cerr << "art compare: " << o.picture << " is " << picture->width() << "x" << picture->height() << ", "
              << o.reference << " " << reference->width() << "x" << reference->height() << "\n";
    return 1;
  }
  const bool within = d.Within(o.maxMean, o.maxShare);
  std::cout << o.picture << ": mean difference " << d.meanDifference << " (at most " << o.maxMean << "), "
            << d.differingShare * 100 << " % of pixels differ (at most " << o.maxShare * 100 << " %): "
            << (within ? "matches " : "does not match ") << o.reference << "\n";
  // Drawn just for a failed match, and only when --diff was given. The exit code depends on the
  // match alone, not on whether this picture could be written.
  if (!within && !o.diff.empty() && engine::ImageFile::WritePng(o.diff, engine::DifferenceImage(*reference, *picture)))
    std::cout << "differences drawn in " << o.diff << "\n";
  return within ? 0 : 1;
}

// The outer function declares the options and returns the function that main calls after parsing.
// CLI11 fills the variables between those two moments, so they are held by shared_ptr: plain
// locals would be gone by then.
tools::ToolCommandRegistrar art{{[](CLI::App& program) {
  auto* command = program.add_subcommand("art", "Models and pictures made from their sources");
  auto* build = command->add_subcommand("build", "Make every model and picture under assets/art from its source");
  // Exactly one subcommand must be given, which lets the function returned below treat whatever is
  // neither build nor pictures as compare.
  command->require_subcommand(1);
  // Shared by build and pictures, which cannot both be given in one call. Left empty it means the
  // default folder, as RunArtBuild resolves it.
  auto assets = std::make_shared<std::string>();
  auto check = std::make_shared<bool>(false);
  build->add_option("--assets", *assets, "The assets folder (default: the game's)");
  build->add_flag("--check", *check, "Write nothing; fail when a file differs from what its source makes");
  auto options = std::make_shared<CompareOptions>();
  auto* compare = command->add_subcommand("compare", "Whether a picture matches its reference picture within a tolerance");
  compare->add_option("reference", options->reference, "The reference PNG")->required();
  compare->add_option("picture", options->picture, "The PNG to check")->required();
  compare->add_option("--max-mean", options->maxMean, "Largest mean channel difference allowed (0-255)");
  compare->add_option("--max-share", options->maxShare, "Largest share of clearly differing pixels allowed (0-1)");
  compare->add_option("--diff", options->diff, "Where to draw the differences when they are too large");
  auto* pictures = command->add_subcommand("pictures", "Draw the track pictures the game shows (needs a display)");
  pictures->add_option("--assets", *assets, "The assets folder (default: the game's)");
  return std::function<int()>([assets, check, build, pictures, options] {
    if (build->parsed()) return RunArtBuild(*assets, *check);
    if (pictures->parsed()) return tools::RunTrackPictures(*assets);
    return RunCompare(*options);
  });
}}};
}  // namespace
