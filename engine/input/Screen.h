#pragma once
// The size of the screen (the window on a desktop) in pixels. Reported by the input source with its
// events (window resizes) or set directly by a headless run; 1280 x 720 until told otherwise.
namespace engine {

class Screen {
 public:
  static int width();
  static int height();
  // For headless runs and tests; takes effect at once. Non-positive sizes are refused (logged).
  static void SetResolution(int width, int height);
};

}  // namespace engine
