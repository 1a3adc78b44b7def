// corsavia-tools: authoring and baking commands (tracks, records, tuning).
#include "app/tools/ToolCommand.h"

#include <iostream>
#include <utility>

namespace tools {
// A static inside the function is made on the first call, so static objects in other source files
// can add commands before main starts, whatever order they are constructed in.
std::vector<ToolCommand>& ToolCommands() {
  static std::vector<ToolCommand> commands;
  return commands;
}
}  // namespace tools

int main(int argc, char** argv) {
  CLI::App program{"Corsavia authoring and baking tools"};
  program.require_subcommand(1);
  program.set_version_flag("--version", std::string("corsavia-tools ") + CORSAVIA_VERSION);

  std::vector<std::pair<CLI::App*, std::function<int()>>> runners;
  for (const tools::ToolCommand& command : tools::ToolCommands()) {
    // The count before and after shows whether attach added a subcommand; the last one is paired
    // with its function, so each command should add just one at the top level.
    size_t before = program.get_subcommands({}).size();
    std::function<int()> run = command.attach(program);
    auto all = program.get_subcommands({});
    if (all.size() > before) runners.emplace_back(all.back(), std::move(run));
  }
  CLI11_PARSE(program, argc, argv);
  for (auto& [subcommand, run] : runners) {
    if (subcommand->parsed()) return run();
  }
  return 1;
}
