#pragma once
// The angle between two directions, in degrees exactly as Vector3::Angle gives it, for code that only
// compares it with a few limits: a comparison far from its limit is answered from the squared cosine
// alone (no square root, no division, no arc cosine: all asked for every car every step), and the exact
// angle is taken only near a limit. Every answer is the one comparing Vector3::Angle itself would give.
#include "engine/math/Vector3.h"

#include <cmath>

namespace engine {

// A cosine bound c held as c * |c|, so that cosine > c can be told from dot * |dot| > c * |c| * |a|^2 |b|^2
// (both sides keep their signs) without taking the lengths' square root.
struct SignedSquareCosine {
  explicit SignedSquareCosine(double cosine) : value(cosine * std::fabs(cosine)) {}
  double value;
};

// A limit for LazyAngle, with the cosines of a degree either side of it: an angle whose cosine lies
// beyond those is certainly on that side of the limit, whatever the rounding.
struct AngleLimit {
  explicit AngleLimit(float limitDegrees)
      : degrees(limitDegrees),
        cosBelow(limitDegrees > 1.0f ? std::cos((limitDegrees - 1.0) * kRadiansPerDegree) : 2.0),
        cosAbove(limitDegrees < 179.0f ? std::cos((limitDegrees + 1.0) * kRadiansPerDegree) : -2.0) {}
  float degrees;
  SignedSquareCosine cosBelow;  // a cosine above this: the angle is below the limit
  SignedSquareCosine cosAbove;  // a cosine below this: the angle is above the limit

  static constexpr double kRadiansPerDegree = 3.14159265358979323846 / 180.0;
};

class LazyAngle {
 public:
  LazyAngle(const Vector3& from, const Vector3& to)
      : dot_(Vector3::Dot(from, to)), lengths_(static_cast<double>(from.sqrMagnitude()) * to.sqrMagnitude()) {
    // sqrt(lengths) < 1e-15 needs lengths below 2e-30, so the root is taken only for nearly no direction.
    if (lengths_ < 2e-30 && std::sqrt(lengths_) < 1e-15) {
      degrees_ = 0.0f;  // as Vector3::Angle: no direction, no angle
      known_ = true;
    }
  }

  bool Below(const AngleLimit& limit) {
    if (!known_) {
      if (CosineAbove(limit.cosBelow)) return true;
      if (CosineUnder(limit.cosAbove)) return false;
    }
    return degrees() < limit.degrees;
  }
  bool Above(const AngleLimit& limit) {
    if (!known_) {
      if (CosineUnder(limit.cosAbove)) return true;
      if (CosineAbove(limit.cosBelow)) return false;
    }
    return degrees() > limit.degrees;
  }
  float degrees() {
    if (!known_) {
      const double cosine = dot_ / std::sqrt(lengths_);
      const double clamped = cosine < -1.0 ? -1.0 : (cosine > 1.0 ? 1.0 : cosine);
      degrees_ = static_cast<float>(std::acos(clamped) * (180.0 / 3.14159265358979323846));
      known_ = true;
    }
    return degrees_;
  }

 private:
  // cosine = dot / sqrt(lengths), compared through its signed square.
  bool CosineAbove(SignedSquareCosine bound) const { return dot_ * std::fabs(dot_) > bound.value * lengths_; }
  bool CosineUnder(SignedSquareCosine bound) const { return dot_ * std::fabs(dot_) < bound.value * lengths_; }

  double dot_;
  double lengths_;  // |from|^2 |to|^2
  float degrees_ = 0.0f;
  bool known_ = false;
};

}  // namespace engine
