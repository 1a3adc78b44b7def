#pragma once
// corsavia-tools is a set of subcommands, one file each. A command file defines a ToolCommand and
// registers it with a static ToolCommandRegistrar, so adding a command touches no other file.
#include <CLI/CLI.hpp>

#include <functional>
#include <string>
#include <vector>

namespace tools {

struct ToolCommand {
  // Adds the subcommand and its options to the program; the returned callback runs it and gives
  // the program's exit code.
  std::function<std::function<int()>(CLI::App& program)> attach;
};

std::vector<ToolCommand>& ToolCommands();

struct ToolCommandRegistrar {
  explicit ToolCommandRegistrar(ToolCommand command) { ToolCommands().push_back(std::move(command)); }
};

}  // namespace tools
