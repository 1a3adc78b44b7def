#pragma once
// The angle between two directions, in degrees exactly as Vector3::Angle gives it, for code that only
// compares it with a few limits: a comparison far from its limit is answered from the cosine alone,
// and the arc cosine (costly, and asked for every car every step) is taken only near a limit. Every
// answer is the one comparing Vector3::Angle itself would give.
#include "engine/math/Vector3.h"

#include <cmath>

namespace engine {

// A limit for LazyAngle, with the cosines of a degree either side of it: an angle whose cosine lies
// beyond those is certainly on that side of the limit, whatever the rounding.
struct AngleLimit {
  explicit AngleLimit(float limitDegrees)
      : degrees(limitDegrees),
        cosBelow(limitDegrees > 1.0f ? std::cos((limitDegrees - 1.0) * kRadiansPerDegree) : 2.0),
        cosAbove(limitDegrees < 179.0f ? std::cos((limitDegrees + 1.0) * kRadiansPerDegree) : -2.0) {}
  float degrees;
  double cosBelow;  // a cosine above this: the angle is below the limit
  double cosAbove;  // a cosine below this: the angle is above the limit

  static constexpr double kRadiansPerDegree = 3.14159265358979323846 / 180.0;
};

class LazyAngle {
 public:
  LazyAngle(const Vector3& from, const Vector3& to) {
    const double denominator = std::sqrt(static_cast<double>(from.sqrMagnitude()) * to.sqrMagnitude());
    if (denominator < 1e-15) {
      degrees_ = 0.0f;  // as Vector3::Angle: no direction, no angle
      known_ = true;
      cosine_ = 1.0;
      return;
    }
    const double cosine = Vector3::Dot(from, to) / denominator;
    cosine_ = cosine < -1.0 ? -1.0 : (cosine > 1.0 ? 1.0 : cosine);
  }

  bool Below(const AngleLimit& limit) {
    if (!known_) {
      if (cosine_ > limit.cosBelow) return true;
      if (cosine_ < limit.cosAbove) return false;
    }
    return degrees() < limit.degrees;
  }
  bool Above(const AngleLimit& limit) {
    if (!known_) {
      if (cosine_ < limit.cosAbove) return true;
      if (cosine_ > limit.cosBelow) return false;
    }
    return degrees() > limit.degrees;
  }
  float degrees() {
    if (!known_) {
      degrees_ = static_cast<float>(std::acos(cosine_) * (180.0 / 3.14159265358979323846));
      known_ = true;
    }
    return degrees_;
  }

 private:
  double cosine_ = 1.0;
  float degrees_ = 0.0f;
  bool known_ = false;
};

}  // namespace engine
