// `corsavia-tools about`: what this build is, so tool output in reports can be traced to a build.
#include "SourceDir.h"
#include "app/tools/ToolCommand.h"

#include <iostream>

namespace {
tools::ToolCommandRegistrar about{{[](CLI::App& program) {
  program.add_subcommand("about", "Print the build's version and source folder");
  return std::function<int()>([] {
    std::cout << "corsavia-tools " << CORSAVIA_VERSION << " (" << CORSAVIA_SOURCE_DIR << ")\n";
    return 0;
  });
}}};
}  // namespace
