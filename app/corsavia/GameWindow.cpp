/*
 * Opens the render system's window, registers PNG files as textures under their names, connects
 * the window's events to the input system, and later saves the last frame as a PNG. The two public
 * functions share nothing directly: WriteLastFrame finds the render system through
 * RenderSystem::Current(), so OpenGameWindow has to succeed first for there to be a frame.
 */
#include "app/corsavia/GameWindow.h"

#include "engine/core/Engine.h"
#include "engine/image/ImageFile.h"
#include "engine/input/InputSystem.h"
#include "engine/input/Screen.h"
#include "engine/input/SdlInputSource.h"
#include "engine/log/Log.h"
#include "engine/storage/Folders.h"
#include "engine/storage/Folders.h"
#include "engine/window/RenderSystem.h"

#include <filesystem>
#include <memory>

namespace {
// The pictures widgets name: each PNG under assets/art/pictures by its name, and each track's minimap
// as "Minimap_<track>".
void RegisterPictureFiles(engine::RenderSystem& render) {
  // Passing an error code makes a folder that cannot be opened an empty loop instead of an
  // exception, so a missing pictures folder does not stop the window from opening.
  std::error_code error;
  const auto assets = engine::Folders::AssetsPath();
  for (const auto& entry : std::filesystem::directory_iterator(assets / "art" / "pictures", error))
    if (entry.path().extension() == ".png") render.RegisterTextureFile(entry.path().stem().string(), entry.path());
  for (const auto& entry : std::filesystem::directory_iterator(assets / "tracks" / "minimaps", error))
    if (entry.path().extension() == ".png")
      render.RegisterTextureFile("Minimap_" + entry.path().stem().string(), entry.path());
}
}  // namespace

bool OpenGameWindow(engine::Engine& engine, const GameWindowOptions& options) {
  engine::WindowOptions window;
  window.hidden = options.hidden;
  window.fullscreen = options.fullscreen;
  window.vsync = options.vsync;
  window.width = options.width;
  window.height = options.height;
  engine::RenderSystem* render = engine::RenderSystem::Install(engine, window);
  if (!render) {
    engine::Log::Warning("corsavia: no window, running headless");
    return false;
  }
  // The screens' pictures go by their file names: "Icon_Versus" is art/textures/ui/Icon_Versus.png.
  std::error_code error;
  const std::filesystem::path pictures = engine::Folders::AssetsPath() / "art" / "textures" / "ui";
  for (const auto& entry : std::filesystem::directory_iterator(pictures, error))
    if (entry.path().extension() == ".png") render->RegisterTextureFile(entry.path().stem().string(), entry.path());
  RegisterPictureFiles(*render);
  // Without the window's events nothing reports its size: the screens are told it here.
  if (!options.windowInput) engine::Screen::SetResolution(render->window().drawableWidth(), render->window().drawableHeight());
  // The source starts with the window's drawable size, so the window must exist by now. The input
  // system receives the source itself; the render system gets what SetSource returns.
  if (options.windowInput) {
    engine::InputSystem* input = engine::InputSystem::Install(engine);
    render->SetInputSource(input->SetSource(std::make_unique<engine::SdlInputSource>(
        render->window().drawableWidth(), render->window().drawableHeight())));
  }
  return true;
}

bool WriteLastFrame(const std::filesystem::path& path) {
  engine::RenderSystem* render = engine::RenderSystem::Current();
  // Without a render system an empty picture stands in, so both "no window" and "nothing drawn"
  // end in the width check below.
  const engine::Picture frame = render ? render->LastFrame() : engine::Picture();
  if (frame.width() == 0) {
    engine::Log::Error("corsavia: no frame was drawn, {} not written", path.string());
    return false;
  }
  if (!engine::ImageFile::WritePng(path, frame)) return false;
  engine::Log::Info("Screenshot written to {}", path.string());
  return true;
}
