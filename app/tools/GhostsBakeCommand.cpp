// `corsavia-tools ghosts bake`: makes the built-in ghost of every TIME_ATTACK challenge (or of those
// named) by playing it headless with the game itself, the AI driving the challenge's car at the full
// lane speeds, and keeping the run the race saves as the resource "Ghosts/" + challenge name. The game
// runs as a separate program per challenge, a few at a time, each in a data folder of its own.
// `corsavia-tools ghosts check` plays them the same way and compares each run with the committed ghost
// byte for byte instead of keeping it, so a change to how a time attack drives shows as a failure.
#include "SourceDir.h"
#include "app/tools/ToolCommand.h"
#include "engine/log/Log.h"
#include "engine/storage/Files.h"
#include "game/core/ChallengeDefinition.h"
#include "game/core/ChallengeType.h"
#include "game/core/RecordStore.h"
#include "game/traffic/GhostFile.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <map>
#include <optional>
#include <string>
#include <vector>

extern char** environ;

namespace {

namespace fs = std::filesystem;

struct Options {
  std::vector<std::string> challenges;  // empty: every TIME_ATTACK
  std::string game;                     // the game program; empty: the one built beside this tool
  std::string assets = std::string(CORSAVIA_SOURCE_DIR) + "/assets";
  int jobs = 4;
};

fs::path GameBesideTool() {
  std::error_code error;
  const fs::path self = fs::read_symlink("/proc/self/exe", error);
  return self.parent_path().parent_path() / "corsavia" / "corsavia";
}

// Starts the game on one challenge; the child's pid, or -1.
pid_t StartRun(const fs::path& game, const std::string& challenge, const fs::path& dataFolder, const fs::path& log) {
  std::vector<std::string> args = {game.string(), "--autoplay", "--skill", "expert", "--challenge", challenge,
                                   "--data-dir", dataFolder.string()};
  std::vector<char*> argv;
  for (std::string& a : args) argv.push_back(a.data());
  argv.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, log.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  posix_spawn_file_actions_adddup2(&actions, STDOUT_FILENO, STDERR_FILENO);
  pid_t pid = -1;
  const int failed = posix_spawn(&pid, game.c_str(), &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  return failed ? -1 : pid;
}

enum class Mode { Keep, Compare };

// The run the race saved; nothing (printed) when it is missing or malformed.
std::optional<std::string> SavedRun(const std::string& challenge, const fs::path& dataFolder) {
  const fs::path saved = dataFolder / game::GhostFile::kFolderName / (challenge + ".txt");
  std::optional<std::string> text = engine::Files::ReadAllText(saved);
  std::string error = "the race saved no ghost";
  if (!text || !game::GhostFile::Parse(*text, error)) {
    std::cerr << challenge << ": " << error << " (see " << (dataFolder / "bake.log").string() << ")\n";
    return std::nullopt;
  }
  return text;
}

// The first line (from 1) at which two texts differ; 0 when they are the same.
std::size_t FirstDifferentLine(const std::string& a, const std::string& b) {
  if (a == b) return 0;
  const auto [ia, ib] = std::mismatch(a.begin(), a.end(), b.begin(), b.end());
  return static_cast<std::size_t>(std::count(a.begin(), ia, '\n')) + 1;
}

// Keeps the run as the resource, or compares it with the committed one; false (printed) on a failure.
bool UseRun(Mode mode, const std::string& challenge, const fs::path& dataFolder, const fs::path& resources) {
  const std::optional<std::string> text = SavedRun(challenge, dataFolder);
  if (!text) return false;
  const fs::path resource = resources / (challenge + ".txt");
  if (mode == Mode::Compare) {
    const std::optional<std::string> committed = engine::Files::ReadAllText(resource);
    if (!committed) {
      std::cerr << challenge << ": no committed ghost at " << resource.string() << "\n";
      return false;
    }
    if (const std::size_t line = FirstDifferentLine(*committed, *text)) {
      std::cerr << challenge << ": the run differs from the committed ghost from line " << line
                << " on; if the change is meant, bake it again with corsavia-tools ghosts bake --challenge " << challenge << "\n";
      return false;
    }
    std::cout << challenge << ": the same as the committed ghost\n";
    return true;
  }
  if (!engine::Files::WriteAllText(resource, *text)) return false;
  std::cout << challenge << ": " << std::count(text->begin(), text->end(), '\n') << " samples\n";
  return true;
}

int Bake(const Options& options, Mode mode) {
  game::RecordStore store;
  const fs::path assets(options.assets);
  store.Load(assets / "records");
  std::vector<std::string> names = options.challenges;
  if (names.empty()) {
    for (const game::ChallengeDefinition* c : store.Challenges()) {
      if (c && c->type == game::ChallengeType::TIME_ATTACK) names.push_back(c->name);
    }
  }
  const fs::path game = options.game.empty() ? GameBesideTool() : fs::path(options.game);
  if (!engine::Files::FileExists(game)) {
    std::cerr << "ghosts bake: no game program at " << game.string() << " (build it, or give --game)\n";
    return 1;
  }
  const fs::path resources = assets / "Resources" / "Ghosts";
  if (mode == Mode::Keep && !engine::Files::CreateDirectory(resources)) return 1;
  // A folder of its own: process numbers repeat across containers, and two checks sharing a folder
  // delete each other's runs.
  std::string pattern = (fs::temp_directory_path() / "corsavia-ghost-bake-XXXXXX").string();
  if (::mkdtemp(pattern.data()) == nullptr) {
    std::cerr << "ghosts: no temporary folder at " << pattern << "\n";
    return 1;
  }
  const fs::path work(pattern);

  std::map<pid_t, std::string> running;
  std::size_t next = 0;
  int failures = 0;
  while (next < names.size() || !running.empty()) {
    while (next < names.size() && static_cast<int>(running.size()) < std::max(1, options.jobs)) {
      const std::string& name = names[next++];
      const fs::path folder = work / name;
      engine::Files::DeleteDirectory(folder);
      engine::Files::CreateDirectory(folder);
      const pid_t pid = StartRun(game, name, folder, folder / "bake.log");
      if (pid < 0) {
        std::cerr << name << ": the game did not start\n";
        ++failures;
      } else {
        running.emplace(pid, name);
      }
    }
    if (running.empty()) break;
    int status = 0;
    const pid_t done = ::waitpid(-1, &status, 0);
    auto it = running.find(done);
    if (it == running.end()) continue;
    const std::string name = it->second;
    running.erase(it);
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
      std::cerr << name << ": the game's run failed (see " << (work / name / "bake.log").string() << ")\n";
      ++failures;
    } else if (!UseRun(mode, name, work / name, resources)) {
      ++failures;
    }
  }
  if (failures == 0) engine::Files::DeleteDirectory(work);
  std::cout << names.size() - static_cast<std::size_t>(failures) << " of " << names.size()
            << (mode == Mode::Keep ? " ghosts baked\n" : " ghosts as committed\n");
  return failures == 0 ? 0 : 1;
}

tools::ToolCommandRegistrar ghosts{{[](CLI::App& program) {
  auto options = std::make_shared<Options>();
  CLI::App* group = program.add_subcommand("ghosts", "Built-in ghosts of the time attacks");
  group->require_subcommand(1);
  CLI::App* bake = group->add_subcommand("bake", "Play each time attack with the AI at its best and keep its run as the built-in ghost");
  CLI::App* check = group->add_subcommand("check", "Play each time attack as the bake does and compare its run with the committed ghost");
  for (CLI::App* command : {bake, check}) {
    command->add_option("--challenge", options->challenges, "challenge record names (default: every TIME_ATTACK)");
    command->add_option("--game", options->game, "the game program (default: the one built beside this tool)");
    command->add_option("--assets", options->assets, "assets folder to read the records and ghosts from (and write the ghosts to)");
    command->add_option("--jobs", options->jobs, "games run at once")->check(CLI::Range(1, 16));
  }
  return std::function<int()>([bake, check, options] {
    if (bake->parsed()) return Bake(*options, Mode::Keep);
    if (check->parsed()) return Bake(*options, Mode::Compare);
    return 1;
  });
}}};

}  // namespace
