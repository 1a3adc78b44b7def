#include "engine/window/Window.h"

#include "engine/log/Log.h"
#include "engine/window/Gl.h"

#include <SDL.h>

#include <string>

// The display libraries (X11, the GL driver, D-Bus) keep allocations of their own for the life of the
// process; the leak checker of sanitizer builds is told so, by library name.
extern "C" const char* __lsan_default_suppressions() {
  return "leak:libdbus-1.so\nleak:libX11.so\nleak:libxcb.so\nleak:libGLX_mesa.so\nleak:libGLdispatch.so\n"
         "leak:swrast_dri.so\nleak:libgallium\nleak:libLLVM\nleak:libEGL_mesa.so\nleak:libSDL2\n";
}

namespace engine {

namespace {
// Video stays initialised once it has started: shutting it down unloads the GL driver, after which its
// leftover allocations could no longer be told apart by library, and a later window would reload it.
// SDL's stand-in drivers for machines without a display do not count as a display: the game then runs
// headless rather than drawing for nobody.
bool StartVideo(std::string& whyNot) {
  static bool started = false;
  if (started) return true;
  if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
    whyNot = SDL_GetError();
    return false;
  }
  const std::string driver = SDL_GetCurrentVideoDriver() ? SDL_GetCurrentVideoDriver() : "";
  if (driver == "offscreen" || driver == "dummy") {
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
    whyNot = "only the " + driver + " video driver is available";
    return false;
  }
  started = true;
  return true;
}
}  // namespace

std::unique_ptr<Window> Window::Open(const WindowOptions& options) {
  if (std::string whyNot; !StartVideo(whyNot)) {
    Log::Error("Window: no display could be opened ({})", whyNot);
    return nullptr;
  }
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
  SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
  SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
  Uint32 flags = SDL_WINDOW_OPENGL | SDL_WINDOW_ALLOW_HIGHDPI;
  flags |= SDL_WINDOW_RESIZABLE;
  if (options.hidden) flags |= SDL_WINDOW_HIDDEN;
  if (options.fullscreen && !options.hidden) flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
  SDL_Window* window = SDL_CreateWindow(options.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                                        options.width, options.height, flags);
  if (!window) {
    Log::Error("Window: the window could not be created ({})", SDL_GetError());
    return nullptr;
  }
  SDL_GLContext context = SDL_GL_CreateContext(window);
  if (!context) {
    Log::Error("Window: no OpenGL 3.3 core context ({})", SDL_GetError());
    SDL_DestroyWindow(window);
    return nullptr;
  }
  // Hidden windows never present, so they do not wait for the display either.
  if (SDL_GL_SetSwapInterval(options.vsync && !options.hidden ? 1 : 0) != 0 && options.vsync)
    Log::Warning("Window: the display's pace is not available ({})", SDL_GetError());
  Log::Info("Window: {}x{}, OpenGL {} on {}", options.width, options.height,
            reinterpret_cast<const char*>(glGetString(GL_VERSION)),
            reinterpret_cast<const char*>(glGetString(GL_RENDERER)));
  return std::unique_ptr<Window>(new Window(window, context, options.hidden));
}

Window::~Window() {
  SDL_GL_DeleteContext(static_cast<SDL_GLContext>(context_));
  SDL_DestroyWindow(window_);
}

int Window::drawableWidth() const {
  int w = 0, h = 0;
  SDL_GL_GetDrawableSize(window_, &w, &h);
  return w;
}

int Window::drawableHeight() const {
  int w = 0, h = 0;
  SDL_GL_GetDrawableSize(window_, &w, &h);
  return h;
}

bool Window::fullscreen() const { return (SDL_GetWindowFlags(window_) & SDL_WINDOW_FULLSCREEN_DESKTOP) != 0; }

bool Window::SetFullscreen(bool on) {
  if (SDL_SetWindowFullscreen(window_, on ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0) != 0) {
    Log::Warning("Window: fullscreen could not be {} ({})", on ? "entered" : "left", SDL_GetError());
    return false;
  }
  Log::Info("Window: {}", on ? "fullscreen" : "windowed");
  return true;
}

void Window::SwapBuffers() { SDL_GL_SwapWindow(window_); }

bool Window::PollEvent(SDL_Event& event) { return SDL_PollEvent(&event) == 1; }

}  // namespace engine
