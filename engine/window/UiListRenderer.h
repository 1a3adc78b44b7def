#pragma once
// Draws ImGui's draw lists with GL. Each stretch of a list is drawn in the way the painter marked it:
// blended and textured (ImGui's own way, for text, pictures with see-through parts and whatever is not
// marked), blended in a plain colour, or opaque (textured or plain). A software renderer pays for
// every pixel's texture lookup and for reading back what lies beneath a blend; most of a screen's
// panels and bars need neither.
#include <cstddef>
#include <cstdint>
#include <memory>

struct ImDrawData;
struct ImDrawList;

namespace engine {

class ShaderProgram;

class UiListRenderer {
 public:
  enum class Mode : std::intptr_t { kBlended, kBlendedPlain, kOpaque, kOpaquePlain };

  // What `list` holds from here on is drawn in `mode` (until the next mark; each list starts blended).
  static void Mark(ImDrawList* list, Mode mode);

  // Builds the programs and uploads the font atlas of the current ImGui context (its fonts added).
  UiListRenderer();
  ~UiListRenderer();
  UiListRenderer(const UiListRenderer&) = delete;
  UiListRenderer& operator=(const UiListRenderer&) = delete;

  // Over the bound picture of the draw data's display size in pixels. Leaves blending and the scissor
  // test off.
  void Render(const ImDrawData& data);

 private:
  struct Program;
  // Writes `bytes` of `data` into the buffer bound at `target`, growing its storage past `capacity`.
  static void Upload(unsigned target, std::size_t& capacity, const void* data, std::size_t bytes);
  std::unique_ptr<Program> textured_;
  std::unique_ptr<Program> plain_;
  unsigned vertexArray_ = 0;
  unsigned buffers_[2] = {0, 0};
  std::size_t vertexBytes_ = 0, indexBytes_ = 0;
  unsigned fontTexture_ = 0;
};

}  // namespace engine
