#pragma once
// The sky behind everything: a gradient from the haze at the horizon to the zenith's blue, the sun's
// disc and its glow, drawn over the whole picture from the camera's view rays.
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

  void Draw(const Matrix4x4& viewProjection, const Vector3& cameraPosition, const Vector3& towardsSun,
            const Color& zenith, const Color& horizon, const Color& sun);

 private:
  ShaderProgram program_;
  unsigned vertexArray_ = 0;
  int inverseViewProjection_, cameraPosition_, towardsSun_, zenith_, horizon_, sun_;
};

}  // namespace engine
