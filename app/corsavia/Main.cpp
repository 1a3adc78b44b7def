// corsavia: the game. With a display it opens a window; --headless runs without one.
#include <CLI/CLI.hpp>

#include "engine/log/Log.h"

#include <cstdio>
#include <string>

int main(int argc, char** argv) {
  CLI::App app{"Corsavia: race the toy cars you own."};
  app.set_version_flag("--version", std::string("corsavia ") + CORSAVIA_VERSION);

  bool headless = false;
  int frames = 0;
  std::string dataDir;
  app.add_flag("--headless", headless, "Run without a window, sound or camera");
  app.add_option("--frames", frames, "Stop after this many frames (0: run until the session ends)");
  app.add_option("--data-dir", dataDir, "Folder for saved progress and settings (default $XDG_DATA_HOME/corsavia)");
  CLI11_PARSE(app, argc, argv);

  engine::Log::Info("corsavia {} starting{}", CORSAVIA_VERSION, headless ? " headless" : "");
  return 0;
}
