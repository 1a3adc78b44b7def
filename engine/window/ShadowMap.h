#pragma once
// The sun's depth picture: a square depth texture with its own framebuffer, compared in the lookup
// (several neighbouring texels blended by the hardware's filter).
namespace engine {

class ShadowMap {
 public:
  explicit ShadowMap(int size);
  ~ShadowMap();
  ShadowMap(const ShadowMap&) = delete;
  ShadowMap& operator=(const ShadowMap&) = delete;

  int size() const { return size_; }
  unsigned texture() const { return texture_; }
  // Makes it the picture drawn on, cleared, with the viewport covering it.
  void BindAndClear() const;

 private:
  int size_;
  unsigned framebuffer_ = 0;
  unsigned texture_ = 0;
};

}  // namespace engine
