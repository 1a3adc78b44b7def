#pragma once
// The game's window: opened for a run that draws, with the mouse, fingers and keys of the window as the
// game's input (unless a script plays), and the last drawn frame written out for --screenshot.
#include <filesystem>

namespace engine {
class Engine;
}

struct GameWindowOptions {
  bool hidden = false;     // screenshots: drawn off screen, never shown
  bool windowInput = true;  // false when a script (autoplay) gives the input
  bool fullscreen = false;
  bool vsync = true;
  int width = 1280, height = 720;
};

// False (logged) when no window can be opened; the run then goes on headless.
bool OpenGameWindow(engine::Engine& engine, const GameWindowOptions& options);
// Writes the frame drawn last as a PNG; false (logged) without a window or a drawn frame.
bool WriteLastFrame(const std::filesystem::path& path);
