#pragma once
// The sky behind everything: a gradient from the haze at the horizon to the zenith's blue, the sun's
// disc and its glow, drawn on a dome round the eye where nothing else was drawn. Below the horizon
// the gradient settles on one colour, which the picture is cleared to.
#include "engine/math/Color.h"
#include "engine/math/Matrix4x4.h"
#include "engine/math/Vector3.h"
#include "engine/window/ShaderProgram.h"

namespace engine {

class SkyDrawer {
 public:
  SkyDrawer();
  ~SkyDrawer();
  SkyDrawer(const SkyDrawer&) = delete;
  SkyDrawer& operator=(const SkyDrawer&) = delete;

  // The colour of the sky well below the horizon: the picture's clear colour under a sky.
  static Color BelowDome(const Color& horizon);
  void Draw(const Matrix4x4& viewProjection, const Vector3& cameraPosition, const Vector3& towardsSun,
            const Color& zenith, const Color& horizon, const Color& sun);

 private:
  ShaderProgram program_;
  unsigned vertexArray_ = 0;
  unsigned buffers_[2] = {0, 0};
  int indexCount_ = 0;
  int viewProjection_, cameraPosition_, towardsSun_, zenith_, horizon_, sun_;
  ShaderProgram sunProgram_;
  int sunViewProjection_, sunCameraPosition_, sunTowardsSun_, sunRight_, sunUp_, sunColor_;
  unsigned sunVertexArray_ = 0;
};

}  // namespace engine
