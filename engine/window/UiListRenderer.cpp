/*
 * Draws ImGui's finished draw lists with GL, using two programs built from one pair of sources,
 * with and without a texture lookup. Callers put marks into a list while filling it; Render meets
 * them in command order and picks program and blending for the commands that follow. Vertices and
 * indices of each list go through the same two buffers, which grow as needed. The ImGui and GL
 * contexts must be current for construction, drawing and destruction.
 */
#include "engine/window/UiListRenderer.h"

#include "engine/log/Log.h"
#include "engine/window/Gl.h"
#include "engine/window/ShaderProgram.h"

#include <imgui.h>

#include <cstddef>

namespace engine {

namespace {
const char* kVertexSource = R"(#version 330 core
layout(location = 0) in vec2 position;
layout(location = 1) in vec2 uv;
layout(location = 2) in vec4 color;
uniform mat4 projection;
#ifdef TEXTURED
out vec2 pictureUv;
#endif
out vec4 tint;
void main() {
#ifdef TEXTURED
  pictureUv = uv;
#endif
  tint = color;
  gl_Position = projection * vec4(position, 0.0, 1.0);
}
)";

const char* kFragmentSource = R"(#version 330 core
#ifdef TEXTURED
uniform sampler2D picture;
in vec2 pictureUv;
#endif
in vec4 tint;
out vec4 fragColor;
void main() {
#ifdef TEXTURED
  fragColor = tint * texture(picture, pictureUv);
#else
  fragColor = tint;
#endif
}
)";

std::string WithTexture(const char* source, bool textured) {
  std::string text(source);
  // GLSL wants #version ahead of everything but comments and blanks, so the define goes in after
  // the first line break, not at the start.
  if (textured) text.insert(text.find('\n') + 1, "#define TEXTURED\n");
  return text;
}

// Marks are callbacks that are never called: the renderer reads their mode where they stand.
void MarkCallback(const ImDrawList*, const ImDrawCmd*) {}
}  // namespace

struct UiListRenderer::Program {
  explicit Program(bool textured)
      : shader(textured ? "ui textured" : "ui plain", WithTexture(kVertexSource, textured).c_str(),
               WithTexture(kFragmentSource, textured).c_str()),
        projection(shader.Uniform("projection")),
        picture(shader.Uniform("picture")) {}
  // Must stay declared before the two locations: members are initialised in this order, and both
  // are looked up in the shader.
  ShaderProgram shader;
  int projection;
  int picture;
};

void UiListRenderer::Mark(ImDrawList* list, Mode mode) {
  // The mode travels as the pointer's value itself, so there is nothing to own or free.
  // AddCallback also closes the current command, so shapes added later cannot merge with those
  // before the mark.
  list->AddCallback(MarkCallback, reinterpret_cast<void*>(static_cast<std::intptr_t>(mode)));
}

UiListRenderer::UiListRenderer()
    : textured_(std::make_unique<Program>(true)), plain_(std::make_unique<Program>(false)) {
  ImGuiIO& io = ImGui::GetIO();
  io.BackendRendererName = "corsavia";
  io.BackendFlags |= ImGuiBackendFlags_RendererHasVtxOffset;  // lists beyond 64k vertices keep 16-bit indices
  unsigned char* pixels = nullptr;
  int width = 0, height = 0;
  // This builds the atlas if needed, so the fonts have to be added before the renderer is
  // constructed.
  io.Fonts->GetTexDataAsRGBA32(&pixels, &width, &height);
  glGenTextures(1, &fontTexture_);
  glBindTexture(GL_TEXTURE_2D, fontTexture_);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
  // Unpack settings are shared by the whole context; a row length left by another upload would
  // skew the atlas.
  glPixelStorei(GL_UNPACK_ROW_LENGTH, 0);
  glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
  glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, width, height, 0, GL_RGBA, GL_UNSIGNED_BYTE, pixels);
  glBindTexture(GL_TEXTURE_2D, 0);
  // Commands that draw text carry this id, which is how Render comes to bind the atlas for them.
  io.Fonts->SetTexID(reinterpret_cast<ImTextureID>(static_cast<std::intptr_t>(fontTexture_)));

  glGenVertexArrays(1, &vertexArray_);
  glGenBuffers(2, buffers_);
  glBindVertexArray(vertexArray_);
  glBindBuffer(GL_ARRAY_BUFFER, buffers_[0]);
  glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, buffers_[1]);
  constexpr GLsizei kStride = sizeof(ImDrawVert);
  glEnableVertexAttribArray(0);
  glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, kStride, reinterpret_cast<void*>(offsetof(ImDrawVert, pos)));
  glEnableVertexAttribArray(1);
  glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, kStride, reinterpret_cast<void*>(offsetof(ImDrawVert, uv)));
  glEnableVertexAttribArray(2);
  // Colours are four bytes, normalised on the way in: 255 reaches the shader as 1.0.
  glVertexAttribPointer(2, 4, GL_UNSIGNED_BYTE, GL_TRUE, kStride, reinterpret_cast<void*>(offsetof(ImDrawVert, col)));
  glBindVertexArray(0);
  if (!textured_->shader.valid() || !plain_->shader.valid()) Log::Error("UiListRenderer: the UI cannot be drawn");
}

UiListRenderer::~UiListRenderer() {
  glDeleteBuffers(2, buffers_);
  glDeleteVertexArrays(1, &vertexArray_);
  glDeleteTextures(1, &fontTexture_);
  ImGui::GetIO().Fonts->SetTexID(nullptr);
}

// Writes to whichever buffer is bound to target, so the caller binds first. Growing adds half
// again: 1000 bytes reserve 1500, a later 1400 fits, and 1600 reserves 2400.
void UiListRenderer::Upload(unsigned target, std::size_t& capacity, const void* data, std::size_t bytes) {
  // The storage is kept and grown, not made anew for every list: each new storage is memory the
  // driver allocates, and a software renderer's pages fault in again when it does.
  if (bytes > capacity) {
    capacity = bytes + bytes / 2;
    glBufferData(target, static_cast<GLsizeiptr>(capacity), nullptr, GL_STREAM_DRAW);
  }
  glBufferSubData(target, 0, static_cast<GLsizeiptr>(bytes), data);
}

void UiListRenderer::Render(const ImDrawData& data) {
  const int width = static_cast<int>(data.DisplaySize.x * data.FramebufferScale.x);
  const int height = static_cast<int>(data.DisplaySize.y * data.FramebufferScale.y);
  if (width <= 0 || height <= 0 || data.CmdListsCount == 0) return;
  if (!textured_->shader.valid() || !plain_->shader.valid()) return;
  glDisable(GL_CULL_FACE);
  glDisable(GL_DEPTH_TEST);
  glDisable(GL_STENCIL_TEST);
  glEnable(GL_SCISSOR_TEST);
  glBlendEquation(GL_FUNC_ADD);
  // Alpha has its own factors so that coverage adds up in the picture: 0.5 over 0.5 gives 0.5 +
  // 0.5 * 0.5 = 0.75, where the colour factors would give 0.5.
  glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
  glViewport(0, 0, width, height);
  // ImGui's space: y down from the display's top-left corner.
  const float l = data.DisplayPos.x, r = data.DisplayPos.x + data.DisplaySize.x;
  const float t = data.DisplayPos.y, b = data.DisplayPos.y + data.DisplaySize.y;
  // Stored column by column. For an 800 x 600 display at the origin, x 0 to 800 becomes -1 to 1
  // and y 0 to 600 becomes 1 to -1, which turns the picture upright.
  const float projection[16] = {2.0f / (r - l), 0, 0, 0, 0, 2.0f / (t - b), 0, 0, 0, 0, -1, 0,
                                (r + l) / (l - r), (t + b) / (b - t), 0, 1};
  for (Program* program : {textured_.get(), plain_.get()}) {
    glUseProgram(program->shader.id());
    glUniformMatrix4fv(program->projection, 1, GL_FALSE, projection);
    if (program->picture >= 0) glUniform1i(program->picture, 0);
  }
  glActiveTexture(GL_TEXTURE0);
  glBindVertexArray(vertexArray_);
  // The vertex buffer's binding is not the vertex array's to keep, as the index buffer's is.
  glBindBuffer(GL_ARRAY_BUFFER, buffers_[0]);
  const ImVec2 clipOffset = data.DisplayPos, clipScale = data.FramebufferScale;
  // Null at first, so the first draw sets its program whichever one the loop above left in use.
  const Program* bound = nullptr;
  for (int n = 0; n < data.CmdListsCount; ++n) {
    const ImDrawList* list = data.CmdLists[n];
    // Overwrites the previous list's data; GL keeps the order of calls, so draws already issued
    // still read what they were given.
    Upload(GL_ARRAY_BUFFER, vertexBytes_, list->VtxBuffer.Data,
           static_cast<std::size_t>(list->VtxBuffer.Size) * sizeof(ImDrawVert));
    Upload(GL_ELEMENT_ARRAY_BUFFER, indexBytes_, list->IdxBuffer.Data,
           static_cast<std::size_t>(list->IdxBuffer.Size) * sizeof(ImDrawIdx));
    // A mark holds only to the end of its list. Code that tracks the mode while filling a list has
    // to assume the same start.
    Mode mode = Mode::kBlended;
    for (const ImDrawCmd& command : list->CmdBuffer) {
      if (command.UserCallback == MarkCallback) {
        mode = static_cast<Mode>(reinterpret_cast<std::intptr_t>(command.UserCallbackData));
        continue;
      }
      if (command.UserCallback) {
        // ImDrawCallback_ResetRenderState is a special value rather than a real function and must
        // not be called.
        if (command.UserCallback != ImDrawCallback_ResetRenderState) command.UserCallback(list, &command);
        continue;
      }
      const ImVec2 low((command.ClipRect.x - clipOffset.x) * clipScale.x, (command.ClipRect.y - clipOffset.y) * clipScale.y);
      const ImVec2 high((command.ClipRect.z - clipOffset.x) * clipScale.x, (command.ClipRect.w - clipOffset.y) * clipScale.y);
      // An empty clip rectangle shows nothing, and a negative size would be a GL error in
      // glScissor.
      if (command.ElemCount == 0 || high.x <= low.x || high.y <= low.y) continue;
      // The scissor counts from the bottom row: with a height of 600, a clip from y 100 to 250
      // starts at row 350 and is 150 high.
      glScissor(static_cast<int>(low.x), static_cast<int>(static_cast<float>(height) - high.y),
                static_cast<int>(high.x - low.x), static_cast<int>(high.y - low.y));
      const bool plain = mode == Mode::kBlendedPlain || mode == Mode::kOpaquePlain;
      const bool blended = mode == Mode::kBlended || mode == Mode::kBlendedPlain;
      const Program* program = plain ? plain_.get() : textured_.get();
      if (program != bound) glUseProgram(program->shader.id()), bound = program;
      if (blended) glEnable(GL_BLEND); else glDisable(GL_BLEND);
      // The plain program samples nothing, so whatever texture is bound may stay.
      if (!plain) glBindTexture(GL_TEXTURE_2D, static_cast<GLuint>(reinterpret_cast<std::intptr_t>(command.GetTexID())));
      // VtxOffset is added to each index, which lets 16-bit indices reach far vertices: index 5
      // with offset 70000 reads vertex 70005.
      glDrawElementsBaseVertex(GL_TRIANGLES, static_cast<GLsizei>(command.ElemCount),
                               sizeof(ImDrawIdx) == 2 ? GL_UNSIGNED_SHORT : GL_UNSIGNED_INT,
                               reinterpret_cast<void*>(static_cast<std::intptr_t>(command.IdxOffset * sizeof(ImDrawIdx))),
                               static_cast<GLint>(command.VtxOffset));
    }
  }
  glBindVertexArray(0);
  glBindBuffer(GL_ARRAY_BUFFER, 0);
  glUseProgram(0);
  glBindTexture(GL_TEXTURE_2D, 0);
  // A scissor left on would also limit later clears. Culling and the depth and stencil tests stay
  // off after this call.
  glDisable(GL_BLEND);
  glDisable(GL_SCISSOR_TEST);
}

}  // namespace engine
