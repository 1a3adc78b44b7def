/*
 * Creates a framebuffer with a colour texture and a depth buffer, and reads framebuffers back as
 * pictures with the top row first. Construction and reading both leave framebuffer 0 bound, for
 * drawing and reading or for reading alone, so Bind has to be called before drawing into a target.
 */
#include "engine/window/RenderTarget.h"

#include "engine/log/Log.h"
#include "engine/window/Gl.h"

#include <algorithm>
#include <cstring>

namespace engine {

// Sizes below 1 are raised to 1. The texture's storage is allocated without data, so its contents
// are undefined until the first clear or draw.
RenderTarget::RenderTarget(int width, int height) : width_(std::max(width, 1)), height_(std::max(height, 1)) {
  glGenTextures(1, &texture_);
  glBindTexture(GL_TEXTURE_2D, texture_);
  glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, width_, height_, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
  glGenRenderbuffers(1, &depth_);
  glBindRenderbuffer(GL_RENDERBUFFER, depth_);
  glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH_COMPONENT24, width_, height_);
  glGenFramebuffers(1, &framebuffer_);
  glBindFramebuffer(GL_FRAMEBUFFER, framebuffer_);
  glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, texture_, 0);
  glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, depth_);
  complete_ = glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
  if (!complete_) Log::Error("RenderTarget: a {}x{} picture cannot be drawn on", width_, height_);
  glBindFramebuffer(GL_FRAMEBUFFER, 0);
}

RenderTarget::~RenderTarget() {
  glDeleteFramebuffers(1, &framebuffer_);
  glDeleteRenderbuffers(1, &depth_);
  glDeleteTextures(1, &texture_);
}

void RenderTarget::Bind() const {
  glBindFramebuffer(GL_FRAMEBUFFER, framebuffer_);
  glViewport(0, 0, width_, height_);
}

Picture RenderTarget::ReadPixels() const { return ReadPixels(framebuffer_, GL_COLOR_ATTACHMENT0, width_, height_); }

Picture RenderTarget::ReadPixels(unsigned framebuffer, unsigned colourBuffer, int width, int height) {
  Picture image(width, height);
  std::vector<std::uint8_t> rows(static_cast<size_t>(width) * height * 4);
  GLint readBuffer = 0;
  glBindFramebuffer(GL_READ_FRAMEBUFFER, framebuffer);
  // The read buffer belongs to the bound framebuffer, so it is asked for after binding and put
  // back before unbinding.
  glGetIntegerv(GL_READ_BUFFER, &readBuffer);
  glReadBuffer(colourBuffer);
  glPixelStorei(GL_PACK_ALIGNMENT, 1);
  glReadPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, rows.data());
  glReadBuffer(static_cast<GLenum>(readBuffer));
  glBindFramebuffer(GL_READ_FRAMEBUFFER, 0);
  for (int y = 0; y < height; ++y) {
    // Turns GL's bottom-up rows over: for a picture 2 wide and 3 high, y = 0 starts at byte (3 - 1
    // - 0) * 2 * 4 = 16, the last row read.
    const std::uint8_t* row = rows.data() + static_cast<size_t>(height - 1 - y) * width * 4;
    for (int x = 0; x < width; ++x) {
      // The frame is opaque whatever the blending left in alpha.
      image.SetPixel(x, y, Color32{row[x * 4], row[x * 4 + 1], row[x * 4 + 2], 255});
    }
  }
  return image;
}

}  // namespace engine
