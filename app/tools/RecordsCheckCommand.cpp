// `corsavia-tools records check`: loads every authored record and checks that everything it names
// exists: the records it refers to, its localisation keys in every language, the track models with
// their interfaces, the built-in ghosts of time attacks and (once the game has a template list) its
// templates. Each problem is printed with its file; the exit code is 1 when there is any.
#include "app/tools/ToolCommand.h"
#include "engine/localization/Localization.h"
#include "engine/log/Log.h"
#include "engine/storage/Folders.h"
#include "game/core/RecordStore.h"
#include "game/core/RecordsCheck.h"
#include "game/traffic/GhostFile.h"

#include <nlohmann/json.hpp>

#include <filesystem>
#include <fstream>
#include <iostream>
#include <sstream>

namespace {

namespace fs = std::filesystem;

// A folder that is missing or cannot be opened gives an empty list instead of an exception;
// RunRecordsCheck turns an empty list into a note, not a problem.
std::vector<fs::path> FilesWithExtension(const fs::path& folder, const std::string& extension) {
  std::vector<fs::path> files;
  std::error_code error;
  for (const auto& entry : fs::directory_iterator(folder, error)) {
    if (entry.is_regular_file() && entry.path().extension() == extension) files.push_back(entry.path());
  }
  // Directory order is unspecified, so sorting keeps the reports in the same order from run to
  // run.
  std::sort(files.begin(), files.end());
  return files;
}

// An empty optional means the file could not be opened; an empty file gives an empty string.
std::optional<std::string> ReadText(const fs::path& file) {
  std::ifstream stream(file, std::ios::binary);
  if (!stream) return std::nullopt;
  std::stringstream text;
  text << stream.rdbuf();
  return text.str();
}

// Track models by record name, with their interface count when the file lists its interfaces.
std::map<std::string, std::optional<int>> TrackModels(const std::vector<fs::path>& files,
                                                      std::vector<game::RecordProblem>& problems) {
  std::map<std::string, std::optional<int>> tracks;
  for (const fs::path& file : files) {
    // Stays empty when the model has no interface list, which differs from a list with 0 entries.
    std::optional<int> count;
    // An unreadable file is parsed as empty text, which is not valid JSON, so it is reported by
    // the same message as a broken one.
    nlohmann::json track = nlohmann::json::parse(ReadText(file).value_or(""), nullptr, false);
    if (track.is_discarded()) {
      problems.push_back({file, "track model is not valid JSON"});
    } else if (track.is_object() && track.contains("interfaces") && track["interfaces"].is_array()) {
      count = static_cast<int>(track["interfaces"].size());
    }
    // Entered even when the JSON is broken, so the name is still known to the check. The key is
    // the file name without its extension: coast.json becomes coast.
    tracks.emplace(file.stem().string(), count);
  }
  return tracks;
}

// Gathers problems from loading the records, then fills a context with the localisation, tracks
// and ghosts that could be read, and hands both to CheckRecords. All problems end up in one list
// that decides the exit code; notes are printed but do not affect it.
int RunRecordsCheck(const fs::path& assets) {
  engine::Log::SetConsole(false);
  std::vector<game::RecordProblem> problems;
  std::vector<std::string> notes;

  game::RecordStore store;
  store.Load(assets / "records");
  // Assigns the whole list, so it must come before anything is added: a later assignment would
  // drop the problems found so far.
  problems = store.Problems();

  // Declared at this level because the context keeps its address, which must stay valid until
  // CheckRecords has run.
  engine::Localization localization;
  fs::path table = assets / "Resources" / engine::Localization::kTableResource;
  game::RecordsCheckContext context;
  if (std::optional<std::string> text = ReadText(table)) {
    // The pointer is set only after the table has loaded, so the check is not given a half-read
    // table.
    if (localization.LoadTable(*text, table.generic_string())) context.localization = &localization;
    else problems.push_back({table, "the first line must be \"key\" followed by the language codes"});
  } else {
    problems.push_back({table, "localisation table is missing"});
  }

  std::vector<fs::path> trackFiles = FilesWithExtension(assets / "tracks", ".json");
  if (trackFiles.empty()) {
    notes.push_back("track models not checked: assets/tracks holds no track files yet");
  } else {
    context.tracks = TrackModels(trackFiles, problems);
  }
  std::vector<fs::path> ghostFiles = FilesWithExtension(assets / "Resources" / "Ghosts", ".txt");
  if (ghostFiles.empty()) {
    notes.push_back("ghosts not checked: assets/Resources/Ghosts holds no ghost files yet");
  } else {
    // Only a ghost that reads back whole counts: the game would refuse the others.
    context.ghosts.emplace();
    for (const fs::path& file : ghostFiles) {
      // This text is used when the file cannot be read, since Parse is then not called; otherwise
      // Parse receives the string to put its own reason in.
      std::string error = "it cannot be read";
      const std::optional<std::string> text = ReadText(file);
      if (text && game::GhostFile::Parse(*text, error)) {
        context.ghosts->insert(file.stem().string());
      } else {
        problems.push_back({file, "ghost is not loadable: " + error});
      }
    }
  }
  notes.push_back("templates not checked: the game has no template list yet");

  std::vector<game::RecordProblem> found = game::CheckRecords(store, context);
  problems.insert(problems.end(), found.begin(), found.end());

  // Paths are shown relative to the folder that holds the assets: with /game/assets, the file
  // /game/assets/records/a.json is printed as assets/records/a.json.
  fs::path base = assets.parent_path();
  for (const game::RecordProblem& problem : problems) {
    std::cout << fs::proximate(problem.file, base).generic_string() << ": " << problem.message << "\n";
  }
  for (const std::string& note : notes) std::cout << "note: " << note << "\n";
  std::cout << store.Cars().size() << " cars, " << store.Challenges().size() << " challenges, "
            << store.Params().size() << " regional parameters: " << problems.size() << " problem"
            << (problems.size() == 1 ? "" : "s") << "\n";
  return problems.empty() ? 0 : 1;
}

tools::ToolCommandRegistrar records{{[](CLI::App& program) {
  CLI::App* group = program.add_subcommand("records", "Authored game records");
  group->require_subcommand(1);
  CLI::App* check = group->add_subcommand("check", "Load every record and check everything it refers to");
  auto assets = std::make_shared<std::string>();
  check->add_option("--assets", *assets, "Assets folder (default: the game's assets)");
  // The shared pointer is captured by value so that the string CLI11 fills while parsing still
  // exists when main calls this function.
  return std::function<int()>([check, assets] {
    if (!check->parsed()) return 1;
    return RunRecordsCheck(assets->empty() ? engine::Folders::AssetsPath() : fs::path(*assets));
  });
}}};

}  // namespace
