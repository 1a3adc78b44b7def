/*
 * Draws each frame in a fixed order: the enabled cameras' render textures, then the screen
 * cameras, then the widgets, which look pictures up by name among the render textures, live
 * pictures and registered files. OnDraw leaves the finished picture in the back buffer or in
 * frame_, takes any requested screenshot from there, and OnEndOfFrame then swaps and handles the
 * window's events. Textures are made on first use and kept in maps by name, so setting a size or
 * registering a file only records what the next lookup will build. Everything here makes GL calls
 * and so needs the context that comes with window_.
 */
#include "engine/window/RenderSystem.h"

#include "engine/render/Drawing.h"
#include "engine/render/LiveTextures.h"

#include "engine/camera/Camera.h"
#include "engine/core/Engine.h"
#include "engine/core/Object.h"
#include "engine/core/Time.h"
#include "engine/image/ImageFile.h"
#include "engine/input/SdlInputSource.h"
#include "engine/log/Log.h"
#include "engine/render/ScreenCapture.h"
#include "engine/window/FragmentCounter.h"
#include "engine/window/Gl.h"
#include "engine/window/HeapReuse.h"
#include "engine/window/RenderTarget.h"
#include "engine/window/SceneDrawer.h"
#include "engine/window/UiCover.h"
#include "engine/window/UiDrawer.h"

#include <SDL.h>

#include <algorithm>
#include <optional>
#include <set>
#include <utility>
#include <vector>

namespace engine {

// Looks for an installed system first, so a second call gives that one back and its options are
// ignored. The window must open before the constructor runs, because the drawers built there need
// its GL context.
RenderSystem* RenderSystem::Install(Engine& engine, const WindowOptions& options) {
  if (RenderSystem* existing = engine.loop().GetSystem<RenderSystem>()) return existing;
  KeepFreedMemoryForReuse();
  auto window = Window::Open(options);
  if (!window) return nullptr;
  return engine.loop().AddSystem(std::unique_ptr<RenderSystem>(new RenderSystem(std::move(window))),
                                 SystemOrder::Render);
}

RenderSystem* RenderSystem::Current() {
  Engine* engine = Engine::Current();
  return engine ? engine->loop().GetSystem<RenderSystem>() : nullptr;
}

// Members are initialised in the order the header declares them, not the order written here.
// window_ has to stay declared before scene_ and ui_, or the drawers would be built without a GL
// context.
RenderSystem::RenderSystem(std::unique_ptr<Window> window)
    : window_(std::move(window)), scene_(std::make_unique<SceneDrawer>()), ui_(std::make_unique<UiDrawer>()) {
  ScreenCapture::SetProvider([this] { return LastFrame(); });
  Drawing::SetActive(true);
}

RenderSystem::~RenderSystem() {
  // The provider holds a bare `this`, so it is taken away before anything it reads from is
  // destroyed.
  ScreenCapture::SetProvider(nullptr);
  Drawing::SetActive(false);
  for (auto& [name, file] : files_)
    if (file.id) glDeleteTextures(1, &file.id);
  // GL objects go before the context does.
  targets_.clear();
  frame_.reset();
  ui_.reset();
  scene_.reset();
  window_.reset();
}

void RenderSystem::SetInputSource(SdlInputSource* source) {
  input_ = source;
  if (input_) input_->SetWindowSize(window_->drawableWidth(), window_->drawableHeight());
}

// Between frames a shown window's picture is in the front buffer, since OnEndOfFrame has swapped
// it there. The size is the one recorded by OnDraw, not the window's present one, which a resize
// may have changed since.
Picture RenderSystem::LastFrame() const {
  if (!drawn_) return Picture();
  if (frame_) return frame_->ReadPixels();
  // Shown already: what the window holds.
  return RenderTarget::ReadPixels(0, GL_FRONT, drawnWidth_, drawnHeight_);
}

void RenderSystem::SetTextureSize(const std::string& name, int width, int height) {
  if (width <= 0 || height <= 0) {
    Log::Error("RenderSystem: render texture {} cannot be {}x{}", name, width, height);
    return;
  }
  targetSizes_[name] = {width, height};
  // Dropping the old target makes Target build a new one with this size at its next call.
  // References returned by Target earlier are invalid from here on.
  targets_.erase(name);
}

void RenderSystem::RegisterTextureFile(const std::string& name, std::filesystem::path path) {
  // The new entry starts with no texture and `tried` false, so registering a name again makes
  // FileTexture read the new path, even after the old one failed.
  if (auto it = files_.find(name); it != files_.end() && it->second.id) glDeleteTextures(1, &it->second.id);
  files_[name] = FileTextureEntry{std::move(path)};
}

// A size given to SetTextureSize wins over the camera's: with 256x128 set, a camera asking for
// 1024 still gets 256x128. The preferred size counts only when the target is made; later calls
// return the existing one whatever they ask for.
RenderTarget& RenderSystem::Target(const std::string& name, int preferredSize) {
  auto& target = targets_[name];
  if (!target) {
    auto size = targetSizes_.find(name);
    const int side = preferredSize > 0 ? preferredSize : kDefaultTextureSize;
    target = size == targetSizes_.end() ? std::make_unique<RenderTarget>(side, side)
                                        : std::make_unique<RenderTarget>(size->second.first, size->second.second);
  }
  return *target;
}

RenderSystem::FileTextureEntry* RenderSystem::FileTexture(std::string_view name) {
  auto it = files_.find(name);
  if (it == files_.end()) return nullptr;
  FileTextureEntry& file = it->second;
  if (!file.tried) {
    file.tried = true;  // a missing or broken file is reported once, then drawn as a plain rectangle
    if (auto image = ImageFile::ReadPng(file.path)) {
      glGenTextures(1, &file.id);
      glBindTexture(GL_TEXTURE_2D, file.id);
      glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
      glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, image->width(), image->height(), 0, GL_RGBA, GL_UNSIGNED_BYTE,
                   image->pixels().data());
      // The default minifying filter needs mipmaps, and only level 0 is uploaded; without this
      // line the texture would be incomplete and could not be sampled.
      glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
      glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
      glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
      glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
      // Its pixels and running sums take four words a pixel: kept for pictures of a widget's size.
      constexpr int kLargestSummary = 256 * 256;
      // The limit is on the area, 65536 pixels: 256x256 and 512x128 get a summary, 512x512 does
      // not and leaves it null.
      if (image->width() * image->height() <= kLargestSummary) file.summary = std::make_unique<PictureSummary>(*image);
    } else {
      Log::Error("RenderSystem: picture {} for {} could not be read", file.path.string(), name);
    }
  }
  return &file;
}

// Compares the version uploaded last with the picture's current one, so an unchanged picture costs
// two lookups and no upload. Must be called with the context current, as it may create or fill a
// texture.
unsigned RenderSystem::LiveTexture(std::string_view name) {
  const engine::LiveTexture* live = LiveTextures::Find(name);
  if (!live || live->picture.width() <= 0) return 0;
  auto it = live_.find(name);
  if (it == live_.end()) it = live_.emplace(std::string(name), LiveTextureEntry{}).first;
  LiveTextureEntry& entry = it->second;
  if (entry.id == 0) {
    glGenTextures(1, &entry.id);
    glBindTexture(GL_TEXTURE_2D, entry.id);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    // Any version other than the current one forces the first upload below. For version 0 the
    // unsigned value wraps round and still differs.
    entry.version = live->version - 1;
  }
  if (entry.version != live->version) {
    glBindTexture(GL_TEXTURE_2D, entry.id);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, live->picture.width(), live->picture.height(), 0, GL_RGBA,
                 GL_UNSIGNED_BYTE, live->picture.pixels().data());
    entry.version = live->version;
  }
  return entry.id;
}

void RenderSystem::OnDraw() {
  // At least one pixel each way, so the aspect divisions and the off-screen target never meet a
  // zero size.
  const int width = std::max(window_->drawableWidth(), 1);
  const int height = std::max(window_->drawableHeight(), 1);
  // A shown window is drawn into directly; copying a finished frame over costs a software renderer a
  // full-screen pass. A hidden one draws off screen, where its frames are read back.
  if (window_->hidden() && (!frame_ || frame_->width() != width || frame_->height() != height))
    frame_ = std::make_unique<RenderTarget>(width, height);

  std::vector<Camera*> cameras;
  for (Camera* camera : Object::FindObjectsOfType<Camera>())
    if (camera->isActiveAndEnabled()) cameras.push_back(camera);
  // Stable, so cameras of equal depth keep the order in which they were found. The one sorted list
  // serves both the texture cameras and the screen cameras.
  std::stable_sort(cameras.begin(), cameras.end(), [](const Camera* a, const Camera* b) { return a->depth < b->depth; });

  scene_->stats() = {};
  std::optional<FragmentCounter> counter;
  // The exchange clears the request as it is read, so counting covers this frame alone.
  if (std::exchange(countFragments_, false)) {
    counter.emplace();
    counter->Begin();
  }
  std::set<std::string, std::less<>> cleared;
  for (Camera* camera : cameras) {
    if (camera->targetTexture.empty()) continue;
    RenderTarget& target = Target(camera->targetTexture, camera->targetTextureSize);
    target.Bind();
    camera->aspect = static_cast<float>(target.width()) / static_cast<float>(target.height());
    // `insert` reports true only for the first camera of a texture in this frame. If two cameras
    // of depth 0 and 1 share one, the first clears it and the second draws over its picture,
    // clearing depth only.
    scene_->Draw(*camera, target.width(), target.height(), cleared.insert(camera->targetTexture).second);
  }

  // The texture cameras left their own framebuffers and viewports bound, so the frame has to be
  // bound again before the screen cameras draw.
  BindFrame(width, height);
  // What the screens' opaque bars will cover is not drawn beneath them.
  const CoveredRows covered = OpaqueBars(width, height);
  bool screenCleared = false;
  for (Camera* camera : cameras) {
    if (!camera->targetTexture.empty()) continue;
    camera->aspect = static_cast<float>(width) / static_cast<float>(height);
    scene_->Draw(*camera, width, height, !screenCleared, covered);
    screenCleared = true;
  }
  // With no screen camera nothing has cleared the frame, and the widgets would be drawn over
  // leftovers of an earlier one.
  if (!screenCleared) {
    glClearColor(0, 0, 0, 1);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
  }

  FragmentCounter::Counts sceneFragments;
  // The counter is ended and begun again here, which splits the scene's fragments, texture cameras
  // included, from the widgets'.
  if (counter) {
    sceneFragments = counter->End();
    counter->Begin();
  }
  ui_->Draw(width, height, Time::unscaledDeltaTime(), [this](std::string_view name) {
    // Render textures hide live pictures of the same name, and those hide files. A registered file
    // that could not be read still gives an entry, with id 0; an unknown name gives an empty
    // Texture.
    if (auto it = targets_.find(name); it != targets_.end()) return UiDrawer::Texture{it->second->texture(), true};
    if (const unsigned live = LiveTexture(name)) return UiDrawer::Texture{live, false};
    const FileTextureEntry* file = FileTexture(name);
    return file ? UiDrawer::Texture{file->id, false, file->summary.get()} : UiDrawer::Texture{};
  });
  drawn_ = true;
  drawnWidth_ = width;
  drawnHeight_ = height;
  // Copied before the fragment counts are filled in, as the copy replaces the whole structure.
  lastStats_ = scene_->stats();
  if (counter) {
    lastStats_.sceneFragments = sceneFragments.shaded;
    lastStats_.sceneFragmentsPassed = sceneFragments.passed;
    lastStats_.uiFragments = counter->End().shaded;
  }

  if (!capturePath_.empty()) {
    const std::filesystem::path path = std::exchange(capturePath_, {});
    // Read before OnEndOfFrame swaps, while the back buffer still holds this frame; its contents
    // are undefined after a swap. The path is already cleared, so a failed write is not tried
    // again next frame.
    const Picture picture = frame_ ? frame_->ReadPixels() : RenderTarget::ReadPixels(0, GL_BACK, width, height);
    if (ImageFile::WritePng(path, picture)) Log::Info("Screenshot written to {}", path.string());
  }
  glBindFramebuffer(GL_FRAMEBUFFER, 0);
}

void RenderSystem::BindFrame(int width, int height) {
  if (frame_) {
    frame_->Bind();
    return;
  }
  glBindFramebuffer(GL_FRAMEBUFFER, 0);
  glViewport(0, 0, width, height);
}

void RenderSystem::WaitForDrawing() { glFinish(); }

void RenderSystem::OnEndOfFrame() {
  window_->SwapBuffers();
  PumpEvents();
}

// Drains the whole queue once a frame. A close event is also passed on to the input source, while
// a key press that switches fullscreen is not.
void RenderSystem::PumpEvents() {
  SDL_Event event;
  while (window_->PollEvent(event)) {
    if (event.type == SDL_QUIT) {
      Log::Info("Window closed");
      Engine::Quit();
    }
    const bool altEnter = event.type == SDL_KEYDOWN && event.key.keysym.sym == SDLK_RETURN && (event.key.keysym.mod & KMOD_ALT);
    // Repeats are left out so that holding the key down switches once instead of flickering
    // between the modes.
    if (event.type == SDL_KEYDOWN && !event.key.repeat && (event.key.keysym.sym == SDLK_F11 || altEnter)) {
      window_->SetFullscreen(!window_->fullscreen());
      continue;
    }
    if (input_) input_->Push(event);
  }
}

}  // namespace engine
