// `corsavia-tools track ...`: building, inspecting and drawing track models.
#include "app/tools/ToolCommand.h"
#include "app/tools/TrackCommands.h"

#include <memory>

namespace {

// Declares the track subcommands and routes the parsed one to its run function, whose result
// becomes the exit code. All three bind their file argument to the same input field, which works
// because the group demands exactly one subcommand per run.
struct TrackOptions {
  std::string input;
  std::string output;
  int size = 512;
};

tools::ToolCommandRegistrar track{{[](CLI::App& program) {
  CLI::App* group = program.add_subcommand("track", "Track models: build from a layout, inspect, draw the minimap");
  group->require_subcommand(1);
  // Shared ownership keeps the option targets alive after this lambda returns, since parsing
  // writes to them later.
  auto options = std::make_shared<TrackOptions>();

  CLI::App* build = group->add_subcommand("build", "Build a track model from a layout file through the authoring operations");
  build->add_option("layout", options->input, "Layout file (JSON)")->required();
  build->add_option("-o,--output", options->output, "Track model file to write")->required();

  CLI::App* info = group->add_subcommand("info", "Print a track model's size, lanes and speeds and every broken invariant");
  info->add_option("track", options->input, "Track model file")->required();

  CLI::App* minimap = group->add_subcommand("minimap", "Draw a track model from above as a PNG picture");
  minimap->add_option("track", options->input, "Track model file")->required();
  minimap->add_option("-o,--output", options->output, "PNG file to write")->required();
  // Sizes outside 64 to 4096 are rejected while parsing; without the option the picture is 512
  // pixels square.
  minimap->add_option("--size", options->size, "Picture width and height in pixels")->check(CLI::Range(64, 4096));

  // The captures are copies of pointers, so parsed() and the options are read when the callback
  // runs, after parsing.
  return std::function<int()>([=] {
    if (build->parsed()) return tools::RunTrackBuild(options->input, options->output);
    if (info->parsed()) return tools::RunTrackInfo(options->input);
    if (minimap->parsed()) return tools::RunTrackMinimap(options->input, options->output, options->size);
    return 1;
  });
}}};

}  // namespace
