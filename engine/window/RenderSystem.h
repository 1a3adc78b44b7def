#pragma once
// The frame's drawing, as an engine system: every frame it draws what the enabled cameras see (cameras
// with a target texture into that texture first, then the screen cameras in ascending depth) and the
// widget tree over them, into the window; at the end of the frame it presents and hands the window's
// events to the input source; F11 or Alt+Enter switches fullscreen. A hidden window draws the same
// frame off screen, so screenshots under a virtual display are the pictures a shown window gets.
//
//   auto* render = engine::RenderSystem::Install(engine, {});   // nullptr without a display (logged)
//   if (render) render->SetInputSource(sdlInput);
#include "engine/core/EngineSystem.h"
#include "engine/image/Picture.h"
#include "engine/image/PictureSummary.h"
#include "engine/render/RenderStats.h"
#include "engine/window/Window.h"

#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <string_view>

namespace engine {

class Engine;
class RenderTarget;
class SceneDrawer;
class SdlInputSource;
class UiDrawer;

class RenderSystem final : public EngineSystem {
 public:
  // Size of the render textures cameras draw into, unless SetTextureSize or the camera says otherwise.
  static constexpr int kDefaultTextureSize = 512;

  // Opens the window and adds the system to the engine's loop; nullptr (logged, nothing added) when no
  // window can be opened. One per engine: a second Install gives the first.
  static RenderSystem* Install(Engine& engine, const WindowOptions& options);
  static RenderSystem* Current();

  ~RenderSystem() override;

  Window& window() { return *window_; }
  // Where the window's events go (nullptr: dropped, except a close, which always quits). The source
  // is told the window's size at once, so the screen has it from the next frame on.
  void SetInputSource(SdlInputSource* source);

  // The next drawn frame is written to this PNG file.
  void CaptureNextFrame(std::filesystem::path path) { capturePath_ = std::move(path); }
  // The frame drawn last, RGBA, row 0 at the top; empty before the first frame.
  Picture LastFrame() const;

  // Pixel size of the render texture of this name (what a camera's targetTexture names).
  void SetTextureSize(const std::string& name, int width, int height);
  // A picture file shown by images whose sprite (or raw images whose texture) has this name.
  void RegisterTextureFile(const std::string& name, std::filesystem::path path);

  // Waits until everything drawn so far is finished (frame timing in benchmarks).
  void WaitForDrawing();
  // What the last frame cost: draw calls and triangles of every pass.
  const RenderStats& lastFrameStats() const { return lastStats_; }
  // The next drawn frame also counts its fragments (RenderStats); it waits for its drawing to do so.
  void CountFragmentsOfNextFrame() { countFragments_ = true; }

  void OnDraw() override;
  void OnEndOfFrame() override;

 private:
  explicit RenderSystem(std::unique_ptr<Window> window);
  // The render texture of this name, made `preferredSize` a side (0: the default) unless a size was set.
  RenderTarget& Target(const std::string& name, int preferredSize);
  struct FileTextureEntry {
    std::filesystem::path path;
    unsigned id = 0;
    bool tried = false;
    std::unique_ptr<PictureSummary> summary;  // for the UI's pictures, not the large ones
  };
  // The registered picture file of this name, read and uploaded when first asked for; null when none.
  FileTextureEntry* FileTexture(std::string_view name);
  // The texture of a live picture (LiveTextures.h), uploaded again when it changed; 0 when none.
  unsigned LiveTexture(std::string_view name);
  void PumpEvents();
  // Makes the frame the picture drawn on: the window's own, or the off-screen one of a hidden window.
  void BindFrame(int width, int height);

  std::unique_ptr<Window> window_;
  bool countFragments_ = false;
  std::unique_ptr<SceneDrawer> scene_;
  std::unique_ptr<UiDrawer> ui_;
  std::unique_ptr<RenderTarget> frame_;
  std::map<std::string, std::unique_ptr<RenderTarget>, std::less<>> targets_;
  std::map<std::string, std::pair<int, int>, std::less<>> targetSizes_;
  std::map<std::string, FileTextureEntry, std::less<>> files_;
  struct LiveTextureEntry {
    unsigned id = 0;
    unsigned version = 0;
  };
  std::map<std::string, LiveTextureEntry, std::less<>> live_;
  SdlInputSource* input_ = nullptr;
  std::filesystem::path capturePath_;
  bool drawn_ = false;
  int drawnWidth_ = 0, drawnHeight_ = 0;
  RenderStats lastStats_;
};

}  // namespace engine
