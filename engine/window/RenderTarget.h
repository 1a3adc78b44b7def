#pragma once
// A picture drawn off screen: a colour texture and a depth buffer in one framebuffer. A hidden
// window's frame is drawn into one of these (nothing is shown, everything is read back); cameras with
// a target texture draw into their own.
#include "engine/image/Picture.h"

namespace engine {

class RenderTarget {
 public:
  RenderTarget(int width, int height);
  ~RenderTarget();
  RenderTarget(const RenderTarget&) = delete;
  RenderTarget& operator=(const RenderTarget&) = delete;

  int width() const { return width_; }
  int height() const { return height_; }
  unsigned texture() const { return texture_; }
  unsigned framebuffer() const { return framebuffer_; }
  bool complete() const { return complete_; }

  // Makes it the picture drawn on, with the viewport covering it.
  void Bind() const;
  // The pixels, row 0 at the top (GL keeps the bottom row first).
  Picture ReadPixels() const;
  // The pixels of a colour buffer of any framebuffer (0 with GL_BACK or GL_FRONT: the window's).
  static Picture ReadPixels(unsigned framebuffer, unsigned colourBuffer, int width, int height);

 private:
  int width_;
  int height_;
  unsigned framebuffer_ = 0;
  unsigned texture_ = 0;
  unsigned depth_ = 0;
  bool complete_ = false;
};

}  // namespace engine
