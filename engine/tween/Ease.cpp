/*
 * Maps a tween's fraction of time to its eased progress, limiting the fraction to 0..1 first.
 */
#include "engine/tween/Ease.h"

#include "engine/math/Mathf.h"

namespace engine {

float Easing::Evaluate(Ease ease, float t) {
  t = Mathf::Clamp01(t);
  switch (ease) {
    case Ease::Linear:
      return t;
    case Ease::InQuad:
      return t * t;
    case Ease::OutQuad:
      return t * (2.0f - t);
    case Ease::InOutQuad:
      // The halves meet at t = 0.5, where both formulas give 0.5; the cubic version below joins
      // there too.
      return t < 0.5f ? 2.0f * t * t : 1.0f - 2.0f * (1.0f - t) * (1.0f - t);
    case Ease::InCubic:
      return t * t * t;
    case Ease::OutCubic: {
      const float u = 1.0f - t;
      return 1.0f - u * u * u;
    }
    case Ease::InOutCubic: {
      if (t < 0.5f) return 4.0f * t * t * t;
      const float u = 1.0f - t;
      return 1.0f - 4.0f * u * u * u;
    }
  }
  return t;
}

}  // namespace engine
