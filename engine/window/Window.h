#pragma once
// The desktop window: an SDL2 window with an OpenGL 3.3 core context current on the main thread.
// Open fails cleanly (logged, nullptr) when there is no display, so the game can run headless instead.
// The window can be resized; the frame follows its drawable size. A hidden window still has a working context: pictures are drawn off screen and read back (tests,
// screenshots under a virtual display).
#include <memory>
#include <string>

struct SDL_Window;
union SDL_Event;

namespace engine {

struct WindowOptions {
  std::string title = "Corsavia";
  int width = 1280;
  int height = 720;
  bool hidden = false;
  bool vsync = true;  // present at the display's pace
  bool fullscreen = false;  // the whole desktop, at the desktop's own resolution
};

class Window {
 public:
  static std::unique_ptr<Window> Open(const WindowOptions& options);
  ~Window();
  Window(const Window&) = delete;
  Window& operator=(const Window&) = delete;

  // The drawable size in pixels (may differ from the window size on high-density displays).
  int drawableWidth() const;
  int drawableHeight() const;
  bool hidden() const { return hidden_; }
  bool fullscreen() const;
  // Between a window and the whole desktop (F11 and Alt+Enter in the game); false when refused.
  bool SetFullscreen(bool on);

  void SwapBuffers();
  // Takes the next pending event; false when there is none.
  bool PollEvent(SDL_Event& event);

 private:
  Window(SDL_Window* window, void* context, bool hidden) : window_(window), context_(context), hidden_(hidden) {}
  SDL_Window* window_;
  void* context_;
  bool hidden_;
};

}  // namespace engine
