#pragma once
// Pictures of the screen for the game's share flow. The window's renderer provides the pixels; a
// headless run has no screen, so a capture there gives an empty picture (logged) and a file is not
// written. Call it from an end-of-frame routine to get the finished frame.
#include "engine/image/Picture.h"

#include <filesystem>
#include <functional>

namespace engine {

class ScreenCapture {
 public:
  // The last drawn frame as RGBA pixels, row 0 at the top; empty when there is no screen.
  static Picture CaptureScreenshotAsTexture();
  // The same written as a PNG file; false (logged) when there is no screen or the write fails.
  static bool CaptureScreenshot(const std::filesystem::path& path);

  // For the renderer: what gives the pixels (nullptr: no screen).
  using Provider = std::function<Picture()>;
  static void SetProvider(Provider provider);
};

}  // namespace engine
