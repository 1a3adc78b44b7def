#include "engine/window/UiDrawer.h"

#include "engine/core/Object.h"
#include "engine/core/Transform.h"
#include "engine/input/Input.h"
#include "engine/input/InputSystem.h"
#include "engine/input/Screen.h"
#include "engine/log/Log.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/InputField.h"
#include "engine/ui/RawImage.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "engine/ui/Toggle.h"
#include "engine/ui/DebugPanel.h"
#include "engine/image/PictureSummary.h"
#include "engine/window/DebugPanelDrawer.h"
#include "engine/window/UiListRenderer.h"

#include <imgui.h>

#include <algorithm>
#include <array>
#include <cfloat>
#include <cmath>
#include <filesystem>
#include <vector>

namespace engine {

namespace {
// A font with accents, drawn large so that scaled-down texts stay sharp; ImGui's own font otherwise.
constexpr const char* kFontFile = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
constexpr float kFontPixels = 40.0f;

struct Quad {
  std::array<ImVec2, 4> corners;  // picture pixels, y down: bottom-left, top-left, top-right, bottom-right
};

ImU32 ToImColor(const Color& c, float alpha) {
  return ImGui::ColorConvertFloat4ToU32(ImVec4(c.r, c.g, c.b, std::clamp(c.a * alpha, 0.0f, 1.0f)));
}

// One thing to draw, in the order it is drawn.
struct UiItem {
  int order;
  int sequence;
  Object* object;
};

void Collect(Object* object, int order, std::vector<UiItem>& items) {
  if (!object->activeInHierarchy()) return;
  if (const Canvas* canvas = object->GetComponent<Canvas>(); canvas && !canvas->isRootCanvas() &&
                                                              canvas->overrideSorting)
    order = canvas->effectiveSortingOrder();
  items.push_back({order, static_cast<int>(items.size()), object});
  const Transform* t = object->transform();
  for (int i = 0; i < t->childCount(); ++i) Collect(t->GetChild(i)->gameObject(), order, items);
}

class Painter {
 public:
  Painter(ImDrawList* list, int height, float scale, ImFont* font, const UiDrawer::TextureLookup& textures)
      : list_(list), height_(static_cast<float>(height)), scale_(scale), font_(font), textures_(textures) {}

  void DrawObject(Object* object) {
    if (auto* image = object->GetComponent<Image>(); image && image->IsDrawn()) DrawImage(*image);
    if (auto* raw = object->GetComponent<RawImage>(); raw && raw->IsDrawn()) DrawRawImage(*raw);
    if (auto* text = object->GetComponent<Text>(); text && text->IsDrawn()) DrawText(*text);
    if (auto* rect = object->GetComponent<RectTransform>()) {
      const Canvas* canvas = FindCanvas(object);
      if (!canvas || !canvas->visible()) return;
      if (auto* slider = object->GetComponent<Slider>(); slider && slider->isActiveAndEnabled()) DrawSlider(*slider, *rect);
      if (auto* toggle = object->GetComponent<Toggle>(); toggle && toggle->isActiveAndEnabled()) DrawToggle(*toggle, *rect);
      if (auto* field = object->GetComponent<InputField>(); field && field->isFocused()) DrawFocusFrame(*rect);
    }
  }

 private:
  static const Canvas* FindCanvas(Object* object) {
    for (Transform* t = object->transform(); t; t = t->parent())
      if (const Canvas* c = t->gameObject()->GetComponent<Canvas>()) return c;
    return nullptr;
  }

  Quad QuadOf(const RectTransform& rect) const {
    const auto corners = rect.GetWorldCorners();
    Quad quad;
    for (int i = 0; i < 4; ++i) quad.corners[i] = ImVec2(corners[i].x * scale_, height_ - corners[i].y * scale_);
    return quad;
  }

  // The colour a selectable's state gives the graphic it shows.
  static Color StateColor(const Graphic& graphic) {
    Color color = graphic.color;
    const auto* selectable = graphic.GetComponent<Selectable>();
    if (!selectable || (selectable->targetGraphic.get() && selectable->targetGraphic.get() != &graphic)) return color;
    if (!selectable->IsInteractable()) return Color{color.r * 0.8f, color.g * 0.8f, color.b * 0.8f, color.a * 0.5f};
    if (selectable->isPointerDown()) return Color{color.r * 0.78f, color.g * 0.78f, color.b * 0.78f, color.a};
    return color;
  }

  // Whether what is best drawn in `wanted` looks the same drawn in `mode`: blending draws everything,
  // a picture's modes draw plain colours too (from the font's white texel), opaque ones only what is
  // opaque.
  static bool Draws(UiListRenderer::Mode mode, UiListRenderer::Mode wanted) {
    using Mode = UiListRenderer::Mode;
    switch (mode) {
      case Mode::kBlended:
        return true;
      case Mode::kBlendedPlain:
        return wanted == Mode::kBlendedPlain || wanted == Mode::kOpaquePlain;
      case Mode::kOpaque:
        return wanted == Mode::kOpaque || wanted == Mode::kOpaquePlain;
      case Mode::kOpaquePlain:
        return wanted == Mode::kOpaquePlain;
    }
    return false;
  }

  // Later drawing of `pixels` best drawn in `wanted` is done in a mode that draws it. A change of mode
  // ends the batch, and a draw costs the software renderer about as much as a few thousand pixels
  // blended: a small shape stays in the mode at hand when that draws it, else goes to blending, which
  // draws whatever follows; only a large one asks for its cheapest mode.
  void Use(UiListRenderer::Mode wanted, float pixels) {
    constexpr float kPixelsWorthADraw = 4096.0f;
    UiListRenderer::Mode mode = wanted;
    if (pixels < kPixelsWorthADraw) mode = Draws(mode_, wanted) ? mode_ : UiListRenderer::Mode::kBlended;
    if (mode == mode_) return;
    UiListRenderer::Mark(list_, mode);
    mode_ = mode;
  }

  static float PixelsOf(const Quad& q) {
    // The shoelace sum of the four corners.
    float twice = 0;
    for (int i = 0; i < 4; ++i) {
      const ImVec2 a = q.corners[static_cast<size_t>(i)], b = q.corners[static_cast<size_t>((i + 1) % 4)];
      twice += a.x * b.y - b.x * a.y;
    }
    return std::abs(twice) * 0.5f;
  }

  // A quad of one colour: drawn over without blending when opaque. Only a see-through one keeps
  // ImGui's soft edge, a fringe that fades out and so needs blending.
  void FillPlain(const Quad& q, ImU32 color, bool softEdge) {
    const bool opaque = ((color >> IM_COL32_A_SHIFT) & 0xFF) == 0xFF;
    Use(opaque ? UiListRenderer::Mode::kOpaquePlain : UiListRenderer::Mode::kBlendedPlain, PixelsOf(q));
    const ImDrawListFlags flags = list_->Flags;
    if (opaque || !softEdge) list_->Flags &= ~ImDrawListFlags_AntiAliasedFill;
    list_->AddQuadFilled(q.corners[0], q.corners[1], q.corners[2], q.corners[3], color);
    list_->Flags = flags;
  }

  // The texels a quad showing uv (v up) of a file's picture reads: linear filtering reaches half a
  // texel past the outermost pixels' centres.
  static PictureRegionLook RegionShown(const PictureSummary& summary, ImVec2 uvMin, ImVec2 uvMax) {
    const float w = static_cast<float>(summary.width()), h = static_cast<float>(summary.height());
    const float left = std::min(uvMin.x, uvMax.x) * w, right = std::max(uvMin.x, uvMax.x) * w;
    const float top = (1.0f - std::max(uvMin.y, uvMax.y)) * h, bottom = (1.0f - std::min(uvMin.y, uvMax.y)) * h;
    return summary.Look(static_cast<int>(std::floor(left - 0.5f)), static_cast<int>(std::floor(top - 0.5f)),
                        static_cast<int>(std::ceil(right + 0.5f)), static_cast<int>(std::ceil(bottom + 0.5f)));
  }

  static ImU32 Tinted(ImU32 color, Color32 texel) {
    auto channel = [color](int shift, std::uint8_t by) {
      return static_cast<ImU32>((((color >> shift) & 0xFF) * by + 127) / 255) << shift;
    };
    return channel(IM_COL32_R_SHIFT, texel.r) | channel(IM_COL32_G_SHIFT, texel.g) | channel(IM_COL32_B_SHIFT, texel.b) |
           channel(IM_COL32_A_SHIFT, texel.a);
  }

  void FillQuad(const Quad& q, ImU32 color, const UiDrawer::Texture* texture, ImVec2 uvMin, ImVec2 uvMax) {
    if (!texture || texture->id == 0) {
      FillPlain(q, color, true);
      return;
    }
    UiListRenderer::Mode mode = UiListRenderer::Mode::kBlended;
    if (texture->summary && !texture->bottomRowFirst) {
      const PictureRegionLook look = RegionShown(*texture->summary, uvMin, uvMax);
      // A sliced panel's middle is mostly one colour: the same pixels without a lookup each.
      if (look.uniform) {
        FillPlain(q, Tinted(color, look.color), false);
        return;
      }
      if (look.opaque && ((color >> IM_COL32_A_SHIFT) & 0xFF) == 0xFF) mode = UiListRenderer::Mode::kOpaque;
    }
    Use(mode, PixelsOf(q));
    // uv given with v up (0 at the bottom of the picture); files keep their top row first.
    auto v = [texture](float up) { return texture->bottomRowFirst ? up : 1.0f - up; };
    const auto id = reinterpret_cast<ImTextureID>(static_cast<intptr_t>(texture->id));
    list_->AddImageQuad(id, q.corners[0], q.corners[1], q.corners[2], q.corners[3], ImVec2(uvMin.x, v(uvMin.y)),
                        ImVec2(uvMin.x, v(uvMax.y)), ImVec2(uvMax.x, v(uvMax.y)), ImVec2(uvMax.x, v(uvMin.y)), color);
  }

  // The sprite shown: a held button's pressed picture when it has one, else the image's own.
  static const Sprite& ShownSprite(const Image& image) {
    const auto* selectable = image.GetComponent<Selectable>();
    if (selectable && selectable->targetGraphic.get() == &image && selectable->isPointerDown() &&
        selectable->IsInteractable() && !selectable->pressedSprite.empty())
      return selectable->pressedSprite;
    return image.sprite;
  }

  void DrawImage(const Image& image) {
    Quad q = QuadOf(*image.rectTransform());
    // Gauges fill from the left edge.
    const float fill = std::clamp(image.fillAmount, 0.0f, 1.0f);
    if (fill <= 0.0f) return;
    auto lerp = [fill](ImVec2 a, ImVec2 b) { return ImVec2(a.x + (b.x - a.x) * fill, a.y + (b.y - a.y) * fill); };
    q.corners[2] = lerp(q.corners[1], q.corners[2]);
    q.corners[3] = lerp(q.corners[0], q.corners[3]);
    const Sprite& sprite = ShownSprite(image);
    UiDrawer::Texture texture;
    if (!sprite.empty()) texture = textures_(sprite.name);
    const ImU32 color = ToImColor(StateColor(image), image.EffectiveAlpha() / std::max(image.color.a, 1e-6f));
    if (image.type == ImageType::Sliced && texture.id != 0 && !sprite.border.empty() && sprite.size.x > 0 && sprite.size.y > 0) {
      DrawSliced(q, *image.rectTransform(), sprite, color, texture);
      return;
    }
    FillQuad(q, color, &texture, ImVec2(0, 0), ImVec2(fill, 1));
  }

  // Nine parts: the cuts at the border's widths (in canvas units, as the picture's pixels), shrunk
  // together when the frame is smaller than the two borders; the picture cut at the same places.
  void DrawSliced(const Quad& q, const RectTransform& rect, const Sprite& sprite, ImU32 color, const UiDrawer::Texture& texture) {
    const Rect frame = rect.rect();
    if (!(frame.width > 0) || !(frame.height > 0)) return;
    const SpriteBorder& b = sprite.border;
    const float shrinkX = std::min(1.0f, frame.width / std::max(b.left + b.right, 1e-6f));
    const float shrinkY = std::min(1.0f, frame.height / std::max(b.bottom + b.top, 1e-6f));
    const float cutX[4] = {0, b.left * shrinkX / frame.width, 1 - b.right * shrinkX / frame.width, 1};
    const float cutY[4] = {0, b.bottom * shrinkY / frame.height, 1 - b.top * shrinkY / frame.height, 1};
    const float uvX[4] = {0, b.left / sprite.size.x, 1 - b.right / sprite.size.x, 1};
    const float uvY[4] = {0, b.bottom / sprite.size.y, 1 - b.top / sprite.size.y, 1};
    // A point of the frame at (fx, fy), 0 to 1 from its bottom-left, in picture pixels.
    auto at = [&q](float fx, float fy) {
      const ImVec2 bottom(q.corners[0].x + (q.corners[3].x - q.corners[0].x) * fx, q.corners[0].y + (q.corners[3].y - q.corners[0].y) * fx);
      const ImVec2 top(q.corners[1].x + (q.corners[2].x - q.corners[1].x) * fx, q.corners[1].y + (q.corners[2].y - q.corners[1].y) * fx);
      return ImVec2(bottom.x + (top.x - bottom.x) * fy, bottom.y + (top.y - bottom.y) * fy);
    };
    // The eight border parts first and the middle last: the parts do not overlap, and the middle,
    // often drawn in a cheaper mode, then changes the mode once rather than twice.
    for (int i = 0; i < 9; ++i) {
      const int x = i == 8 ? 1 : (i >= 4 ? i + 1 : i) % 3, y = i == 8 ? 1 : (i >= 4 ? i + 1 : i) / 3;
      if (cutX[x + 1] <= cutX[x] || cutY[y + 1] <= cutY[y]) continue;
      const Quad cell{{at(cutX[x], cutY[y]), at(cutX[x], cutY[y + 1]), at(cutX[x + 1], cutY[y + 1]), at(cutX[x + 1], cutY[y])}};
      FillQuad(cell, color, &texture, ImVec2(uvX[x], uvY[y]), ImVec2(uvX[x + 1], uvY[y + 1]));
    }
  }

  void DrawRawImage(const RawImage& raw) {
    UiDrawer::Texture texture;
    if (!raw.texture.empty()) texture = textures_(raw.texture);
    const Rect uv = raw.uvRect;
    FillQuad(QuadOf(*raw.rectTransform()), ToImColor(StateColor(raw), raw.EffectiveAlpha() / std::max(raw.color.a, 1e-6f)),
             &texture, ImVec2(uv.xMin(), uv.yMin()), ImVec2(uv.xMax(), uv.yMax()));
  }

  void DrawText(const Text& text) {
    if (text.text.empty()) return;
    const RectTransform& rect = *text.rectTransform();
    const Quad q = QuadOf(rect);
    ImVec2 min(FLT_MAX, FLT_MAX), max(-FLT_MAX, -FLT_MAX);
    for (const ImVec2& c : q.corners) {
      min = ImVec2(std::min(min.x, c.x), std::min(min.y, c.y));
      max = ImVec2(std::max(max.x, c.x), std::max(max.y, c.y));
    }
    // The frame's own scale (canvas and transform) applies to the letters too.
    const float frameWidth = rect.rect().width;
    const float widgetScale = frameWidth > 0.0f ? (max.x - min.x) / frameWidth : scale_;
    const float size = static_cast<float>(text.fontSize) * widgetScale;
    if (size <= 0.5f) return;
    const char* begin = text.text.c_str();
    const char* end = begin + text.text.size();
    const float wrap = max.x - min.x;
    const ImVec2 extent = font_->CalcTextSizeA(size, FLT_MAX, wrap, begin, end);
    const int anchor = static_cast<int>(text.alignment);
    const int column = anchor % 3, row = anchor / 3;  // 0 left/upper, 1 centre/middle, 2 right/lower
    const ImVec2 at(min.x + (max.x - min.x - extent.x) * 0.5f * static_cast<float>(column),
                    min.y + (max.y - min.y - extent.y) * 0.5f * static_cast<float>(row));
    Use(UiListRenderer::Mode::kBlended, 0);
    list_->AddText(font_, size, at, ToImColor(text.color, text.EffectiveAlpha() / std::max(text.color.a, 1e-6f)), begin,
                   end, wrap);
  }

  void DrawSlider(const Slider& slider, const RectTransform& rect) {
    Use(UiListRenderer::Mode::kBlended, 0);
    const Quad q = QuadOf(rect);
    const float t = std::clamp(slider.normalizedValue(), 0.0f, 1.0f);
    auto lerp = [t](ImVec2 a, ImVec2 b) { return ImVec2(a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t); };
    // The middle third of the frame's height is the bar.
    auto along = [](ImVec2 a, ImVec2 b, float f) { return ImVec2(a.x + (b.x - a.x) * f, a.y + (b.y - a.y) * f); };
    const ImVec2 bl = along(q.corners[0], q.corners[1], 1.0f / 3.0f), tl = along(q.corners[0], q.corners[1], 2.0f / 3.0f);
    const ImVec2 br = along(q.corners[3], q.corners[2], 1.0f / 3.0f), tr = along(q.corners[3], q.corners[2], 2.0f / 3.0f);
    const float alpha = slider.IsInteractable() ? 1.0f : 0.5f;
    list_->AddQuadFilled(bl, tl, tr, br, ToImColor(Color{0.2f, 0.2f, 0.2f, 0.8f}, alpha));
    list_->AddQuadFilled(bl, tl, lerp(tl, tr), lerp(bl, br), ToImColor(Color{0.95f, 0.75f, 0.1f, 1.0f}, alpha));
    const ImVec2 handle = lerp(along(q.corners[0], q.corners[1], 0.5f), along(q.corners[3], q.corners[2], 0.5f));
    const float dx = q.corners[1].x - q.corners[0].x, dy = q.corners[1].y - q.corners[0].y;
    list_->AddCircleFilled(handle, 0.5f * std::sqrt(dx * dx + dy * dy), ToImColor(Color::white, alpha));
  }

  void DrawToggle(const Toggle& toggle, const RectTransform& rect) {
    Use(UiListRenderer::Mode::kBlended, 0);
    const Quad q = QuadOf(rect);
    // A square box against the left edge, as tall as the frame.
    const float side = std::min(std::abs(q.corners[1].y - q.corners[0].y), std::abs(q.corners[3].x - q.corners[0].x));
    const ImVec2 min(q.corners[1].x, q.corners[1].y), max(min.x + side, min.y + side);
    const float alpha = toggle.IsInteractable() ? 1.0f : 0.5f;
    list_->AddRectFilled(min, max, ToImColor(Color{0.15f, 0.15f, 0.15f, 0.9f}, alpha));
    list_->AddRect(min, max, ToImColor(Color::white, alpha), 0.0f, 0, std::max(1.0f, side * 0.08f));
    if (toggle.isOn()) {
      const float inset = side * 0.25f;
      list_->AddRectFilled(ImVec2(min.x + inset, min.y + inset), ImVec2(max.x - inset, max.y - inset),
                           ToImColor(Color::white, alpha));
    }
  }

  void DrawFocusFrame(const RectTransform& rect) {
    Use(UiListRenderer::Mode::kBlended, 0);
    const Quad q = QuadOf(rect);
    list_->AddQuad(q.corners[0], q.corners[1], q.corners[2], q.corners[3], ToImColor(Color::white, 1.0f), 2.0f);
  }

  ImDrawList* list_;
  float height_;
  float scale_;
  ImFont* font_;
  const UiDrawer::TextureLookup& textures_;
  UiListRenderer::Mode mode_ = UiListRenderer::Mode::kBlended;  // each list starts blended
};
}  // namespace

UiDrawer::UiDrawer() {
  IMGUI_CHECKVERSION();
  context_ = ImGui::CreateContext();
  ImGui::SetCurrentContext(context_);
  ImGuiIO& io = ImGui::GetIO();
  io.IniFilename = nullptr;  // no layout file: ImGui only draws here
  io.LogFilename = nullptr;
  std::error_code error;
  if (std::filesystem::exists(kFontFile, error)) {
    font_ = io.Fonts->AddFontFromFileTTF(kFontFile, kFontPixels, nullptr, io.Fonts->GetGlyphRangesDefault());
  }
  if (!font_) {
    Log::Warning("UiDrawer: {} is missing, texts use the built-in font", kFontFile);
    font_ = io.Fonts->AddFontDefault();
  }
  renderer_ = std::make_unique<UiListRenderer>();
}

UiDrawer::~UiDrawer() {
  ImGui::SetCurrentContext(context_);
  renderer_.reset();
  ImGui::DestroyContext(context_);
}

void UiDrawer::Draw(int width, int height, float deltaTime, const TextureLookup& textures) {
  ImGui::SetCurrentContext(context_);
  ImGuiIO& io = ImGui::GetIO();
  io.DisplaySize = ImVec2(static_cast<float>(width), static_cast<float>(height));
  io.DeltaTime = std::max(deltaTime, 1e-4f);
  // Screen pixels to picture pixels (they differ when the picture is not the screen's size).
  const float scale = static_cast<float>(width) / static_cast<float>(std::max(Screen::width(), 1));
  // Only the debug panel takes ImGui's pointer; the game's widgets get it through the event system.
  // ImGui reads the pointer as it is, since the game's view of it is empty while the panel holds it.
  InputSystem* input = InputSystem::Current();
  const Vector2 pointer = Input::mousePosition();
  io.MousePos = ImVec2(pointer.x * scale, static_cast<float>(height) - pointer.y * scale);
  io.MouseDown[0] = input && input->state().GetMouseButton(0);
  ImGui::NewFrame();
  // Over the panel, or pressed on it: the next frame's game does not see that press.
  if (input) input->SetPointerHeldByOverlay(DebugPanel::Current().started() && io.WantCaptureMouse);

  std::vector<UiItem> items;
  std::vector<Canvas*> roots;
  for (Canvas* canvas : Object::FindObjectsOfType<Canvas>())
    if (canvas->isRootCanvas() && canvas->visible()) roots.push_back(canvas);
  for (Canvas* root : roots) Collect(root->gameObject(), root->sortingOrder, items);
  std::stable_sort(items.begin(), items.end(), [](const UiItem& a, const UiItem& b) { return a.order < b.order; });

  Painter painter(ImGui::GetBackgroundDrawList(), height, scale, font_, textures);
  for (const UiItem& item : items) painter.DrawObject(item.object);
  DrawDebugPanel(DebugPanel::Current());

  ImGui::Render();
  renderer_->Render(*ImGui::GetDrawData());
}

}  // namespace engine
