// `corsavia-tools sound build`: makes every sound of the game from its sources (the recipes in
// assets/Sounds/sources and the car records) into assets/Sounds/<name>.flac.
#include "app/tools/ToolCommand.h"
#include "engine/log/Log.h"
#include "engine/storage/Folders.h"
#include "game/sound/SoundCatalog.h"

#include <iostream>
#include <memory>
#include <set>

namespace {

// Resolves an assets folder and an output folder, builds all the sounds in memory, writes them,
// then reports totals and any leftover files. The registrar below attaches the command; parsing
// fills these options, and the returned callback hands them to the build. An empty string means
// the option was not given.
struct SoundOptions {
  std::string assets;
  std::string output;
};

int RunSoundBuild(const SoundOptions& options) {
  engine::Log::SetConsole(false);
  const std::filesystem::path assets = options.assets.empty() ? engine::Folders::AssetsPath() : std::filesystem::path(options.assets);
  // The default follows the chosen assets folder: with --assets X and no -o, the files go to
  // X/Sounds.
  const std::filesystem::path output = options.output.empty() ? assets / "Sounds" : std::filesystem::path(options.output);
  std::vector<std::string> errors;
  const std::vector<game::BuiltSound> sounds = game::SoundCatalog::Build(assets, errors);
  // Nothing is written if any sound failed to build; write errors join the same list, so one check
  // covers both steps.
  if (errors.empty()) game::SoundCatalog::Write(sounds, output, errors);
  if (!errors.empty()) {
    for (const std::string& e : errors) std::cerr << "error: " << e << "\n";
    return 1;
  }
  std::set<std::string> made;
  double seconds = 0.0;
  for (const game::BuiltSound& s : sounds) {
    made.insert(s.name + ".flac");
    // The cast keeps fractions: 72000 samples at rate 48000 add 1.5 s.
    seconds += double(s.samples.size()) / s.rate;
  }
  std::cout << "wrote " << sounds.size() << " sounds (" << seconds << " s) into " << output.string() << "\n";
  // With an error code, a folder that cannot be opened skips the loop instead of throwing.
  // Leftovers are only noted; the exit code stays 0.
  std::error_code error;
  for (const auto& entry : std::filesystem::directory_iterator(output, error)) {
    if (entry.path().extension() == ".flac" && !made.count(entry.path().filename().string()))
      std::cout << "note: " << entry.path().filename().string() << " is made by no source\n";
  }
  return 0;
}

tools::ToolCommandRegistrar sound{{[](CLI::App& program) {
  CLI::App* group = program.add_subcommand("sound", "Sounds: make every sound of the game from its sources");
  group->require_subcommand(1);
  auto options = std::make_shared<SoundOptions>();
  CLI::App* build = group->add_subcommand("build", "Synthesise every sound from assets/Sounds/sources and the car records");
  build->add_option("--assets", options->assets, "Assets folder to read (default: the game's)");
  build->add_option("-o,--output", options->output, "Folder to write the .flac files into (default: <assets>/Sounds)");
  return std::function<int()>([=] { return build->parsed() ? RunSoundBuild(*options) : 1; });
}}};

}  // namespace
