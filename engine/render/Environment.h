#pragma once
// The light and air of a scene: where the sun stands, the sky's colours from the horizon up, the haze
// that swallows what is far, and the light that fills shadows. A scene without one is drawn in its
// camera's plain background colour under a default sun, without haze or shadows.
#include "engine/core/Component.h"
#include "engine/math/Color.h"
#include "engine/math/Vector3.h"

namespace engine {

class Environment : public Component {
 public:
  Vector3 sunDirection{0.45f, -0.75f, 0.5f};  // where the sunlight travels
  Color sunColor{1.0f, 0.96f, 0.88f, 1.0f};
  Color skyZenith{0.22f, 0.45f, 0.82f, 1.0f};
  Color skyHorizon{0.72f, 0.82f, 0.92f, 1.0f};
  Color ambientSky{0.46f, 0.52f, 0.62f, 1.0f};  // fill light from above
  Color ambientGround{0.30f, 0.28f, 0.24f, 1.0f};  // fill light bounced from below
  // Fraction of the view's haze reached at the draw distance (0: clear air).
  float fog = 0.85f;
  bool sky = true;      // the gradient and the sun's disc behind everything
  bool shadows = true;  // the sun casts shadows
  // Half the side of the square around the view's focus that receives shadows, metres.
  float shadowRange = 45.0f;

  static Environment* Current();
};

}  // namespace engine
