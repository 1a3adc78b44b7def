// `corsavia-tools art build [--assets DIR] [--check]`: makes every model and picture from its source
// (see game/art/ArtBuild.h) and writes those that changed; with --check writes nothing and fails when
// a file on disk differs from what its source makes.
#include "app/tools/ToolCommand.h"
#include "engine/log/Log.h"
#include "engine/storage/Files.h"
#include "engine/storage/Folders.h"
#include "game/art/ArtBuild.h"

#include <iostream>

namespace {
int RunArtBuild(const std::string& assetsFolder, bool check) {
  engine::Log::SetConsole(false);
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
    if (existing && *existing == file.bytes) continue;
    ++changed;
    if (check) {
      std::cerr << "art build: " << path.string() << " differs from what its source makes\n";
      continue;
    }
    std::error_code ec;
    std::filesystem::create_directories(path.parent_path(), ec);
    if (!engine::Files::WriteAllBytes(path, file.bytes)) {
      std::cerr << "art build: " << path.string() << " could not be written\n";
      return 1;
    }
    std::cout << "wrote " << path.string() << " (" << file.bytes.size() << " bytes)\n";
  }
  std::cout << files.size() << " files, " << changed << (check ? " differ\n" : " written\n");
  return check && changed > 0 ? 1 : 0;
}

tools::ToolCommandRegistrar art{{[](CLI::App& program) {
  auto* command = program.add_subcommand("art", "Models and pictures made from their sources");
  auto* build = command->add_subcommand("build", "Make every model and picture under assets/art from its source");
  command->require_subcommand(1);
  auto assets = std::make_shared<std::string>();
  auto check = std::make_shared<bool>(false);
  build->add_option("--assets", *assets, "The assets folder (default: the game's)");
  build->add_flag("--check", *check, "Write nothing; fail when a file differs from what its source makes");
  return std::function<int()>([assets, check] { return RunArtBuild(*assets, *check); });
}}};
}  // namespace
