#pragma once
// Draws the widget tree with Dear ImGui's draw lists: root canvases in ascending sorting order (nested
// canvases that override sorting at their own order), widgets in hierarchy order within a canvas.
// Images are their sprite's texture when one is known (in nine parts for a sliced image, a held button's
// pressed picture while held), else a rectangle of their colour (cut by their fill amount); raw images show their texture (a camera's render target); texts are laid out in their
// frame by their alignment; buttons darken while held and fade when unusable; sliders show their value
// as a fill and a handle, toggles a check box, a focused input field a frame. What is opaque is drawn
// without blending, and plain colours without a texture (UiListRenderer). Clicks do not go through
// ImGui: the pointer reaches the widgets through the input system and the event system.
#include <functional>
#include <memory>
#include <string_view>

struct ImFont;
struct ImGuiContext;

namespace engine {

class PictureSummary;
class UiListRenderer;

class UiDrawer {
 public:
  struct Texture {
    unsigned id = 0;
    bool bottomRowFirst = false;  // GL's own pictures (render targets) keep their bottom row first
    // What the picture's regions hold, when known: opaque parts are drawn without blending, and parts
    // of one colour without the picture.
    const PictureSummary* summary = nullptr;
  };
  using TextureLookup = std::function<Texture(std::string_view name)>;

  UiDrawer();
  ~UiDrawer();
  UiDrawer(const UiDrawer&) = delete;
  UiDrawer& operator=(const UiDrawer&) = delete;

  // Draws over the bound picture of width x height pixels (the screen scaled to it).
  void Draw(int width, int height, float deltaTime, const TextureLookup& textures);

 private:
  ImGuiContext* context_ = nullptr;
  ImFont* font_ = nullptr;
  std::unique_ptr<UiListRenderer> renderer_;
};

}  // namespace engine
