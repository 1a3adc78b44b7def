#pragma once
// Ease curves: how far along its change a tween is at a fraction t (0..1) of its time. Every curve
// starts at 0 and ends at 1.
namespace engine {

enum class Ease { Linear, InQuad, OutQuad, InOutQuad, InCubic, OutCubic, InOutCubic };

namespace Easing {
float Evaluate(Ease ease, float t);
}  // namespace Easing

}  // namespace engine
