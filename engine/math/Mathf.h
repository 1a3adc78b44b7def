/*
 * Gives stateless float and int arithmetic: clamping, blending, wrapping, stepping towards a
 * target and rounding. The angle functions are built from the plain ones: Repeat wraps a
 * difference, DeltaAngle makes it the shortest turn, and the blending, stepping and damping of
 * angles then work on current plus that turn. Because of this their results stay continuous with
 * the starting angle and may lie outside [0, 360). Damping alone needs memory between calls, and
 * the caller holds it in velocity.
 */
#pragma once
// Scalar helpers in the game's units: angles in degrees unless a name says radians.
#include <algorithm>
#include <cmath>
#include <limits>

namespace engine {

struct Mathf {
  static constexpr float PI = 3.14159265358979f;
  static constexpr float Deg2Rad = PI / 180.0f;
  static constexpr float Rad2Deg = 180.0f / PI;
  // The smallest positive float; Approximately scales it, so tolerances stay meaningful near zero.
  static constexpr float Epsilon = std::numeric_limits<float>::denorm_min();
  static constexpr float Infinity = std::numeric_limits<float>::infinity();
  static constexpr float NegativeInfinity = -std::numeric_limits<float>::infinity();

  static float Abs(float f) { return std::fabs(f); }
  static int Abs(int i) { return i < 0 ? -i : i; }
  static float Min(float a, float b) { return a < b ? a : b; }
  static float Max(float a, float b) { return a > b ? a : b; }
  static int Min(int a, int b) { return a < b ? a : b; }
  static int Max(int a, int b) { return a > b ? a : b; }

  // Tests min first, so a value below min gives min even if the bounds are swapped. NaN fails both
  // tests and comes back unchanged.
  static float Clamp(float value, float min, float max) {
    if (value < min) return min;
    if (value > max) return max;
    return value;
  }
  static int Clamp(int value, int min, int max) {
    if (value < min) return min;
    if (value > max) return max;
    return value;
  }
  static float Clamp01(float value) { return Clamp(value, 0.0f, 1.0f); }

  static float Lerp(float a, float b, float t) { return a + (b - a) * Clamp01(t); }
  static float LerpUnclamped(float a, float b, float t) { return a + (b - a) * t; }
  // Where value lies between a and b, clamped to [0, 1]; 0 when the range is empty.
  static float InverseLerp(float a, float b, float value) {
    // Equal bounds would divide by zero below. Reversed bounds work: from 10 to 0, the value 2.5
    // gives -7.5 / -10 = 0.75.
    if (a == b) return 0.0f;
    return Clamp01((value - a) / (b - a));
  }

  // Zero counts as positive.
  static float Sign(float f) { return f >= 0.0f ? 1.0f : -1.0f; }

  // The tolerance is a millionth of the larger magnitude, about 0.001 at 1000. The Epsilon term
  // keeps it above zero, so that two zeros pass the strict comparison; 0 and 1e-10 still count as
  // different.
  static bool Approximately(float a, float b) {
    return Abs(b - a) < Max(1e-6f * Max(Abs(a), Abs(b)), Epsilon * 8.0f);
  }

  // Lands exactly on target once it is within maxDelta, so repeated calls settle instead of
  // swinging around it. A negative maxDelta moves away from target.
  static float MoveTowards(float current, float target, float maxDelta) {
    if (Abs(target - current) <= maxDelta) return target;
    return current + Sign(target - current) * maxDelta;
  }

  // t wrapped into [0, length).
  static float Repeat(float t, float length) {
    // Floor rounds down, so negative t wraps upwards: -30 with length 360 gives -30 + 360 = 330.
    // The clamp catches results that rounding pushes just outside the range.
    return Clamp(t - std::floor(t / length) * length, 0.0f, length);
  }
  // Folds a wrap of twice the length into a rise and a fall: with length 3, t = 4 gives 3 - |4 -
  // 3| = 2.
  static float PingPong(float t, float length) {
    t = Repeat(t, length * 2.0f);
    return length - Abs(t - length);
  }
  // Shortest signed difference from current to target, in (-180, 180].
  static float DeltaAngle(float current, float target) {
    // From 10 to 350 the wrapped difference is 340, which becomes -20; from 350 to 10 it is 20.
    // Exactly 180 stays positive.
    float delta = Repeat(target - current, 360.0f);
    if (delta > 180.0f) delta -= 360.0f;
    return delta;
  }
  // The result is not wrapped: halfway from 350 to 10 is 360.
  static float LerpAngle(float a, float b, float t) { return a + DeltaAngle(a, b) * Clamp01(t); }
  static float MoveTowardsAngle(float current, float target, float maxDelta) {
    float delta = DeltaAngle(current, target);
    // Within reach, target is returned as the caller wrote it. Otherwise the step continues from
    // current: 350 towards 10 by 5 gives 355, and a step of exactly 20 gives 370.
    if (-maxDelta < delta && delta < maxDelta) return target;
    return MoveTowards(current, current + delta, maxDelta);
  }

  // Critically damped spring towards target; velocity carries the state between calls.
  static float SmoothDamp(float current, float target, float& velocity, float smoothTime, float maxSpeed,
                          float deltaTime);
  static float SmoothDampAngle(float current, float target, float& velocity, float smoothTime,
                               float maxSpeed, float deltaTime) {
    // Re-expressing target as current plus the shortest turn keeps the spring from going the long
    // way round: from 350 to 10 it aims at 370.
    return SmoothDamp(current, current + DeltaAngle(current, target), velocity, smoothTime, maxSpeed,
                      deltaTime);
  }

  static float Floor(float f) { return std::floor(f); }
  // A bare cast truncates towards zero, so the floor is needed for negatives: -0.5 gives -1, not
  // 0.
  static int FloorToInt(float f) { return static_cast<int>(std::floor(f)); }
  static float Ceil(float f) { return std::ceil(f); }
  static int CeilToInt(float f) { return static_cast<int>(std::ceil(f)); }
  // Halves go to the even neighbour: 0.5 -> 0, 1.5 -> 2, 2.5 -> 2.
  static float RoundToEven(float f);
  static float Round(float f) { return RoundToEven(f); }
  static int RoundToInt(float f) { return static_cast<int>(RoundToEven(f)); }

  static float Sqrt(float f) { return std::sqrt(f); }
  static float Pow(float f, float p) { return std::pow(f, p); }
  static float Exp(float f) { return std::exp(f); }
  static float Log(float f) { return std::log(f); }
  static float Sin(float radians) { return std::sin(radians); }
  static float Cos(float radians) { return std::cos(radians); }
  static float Tan(float radians) { return std::tan(radians); }
  static float Asin(float f) { return std::asin(f); }
  static float Acos(float f) { return std::acos(f); }
  static float Atan(float f) { return std::atan(f); }
  static float Atan2(float y, float x) { return std::atan2(y, x); }
  static float SinDeg(float degrees) { return std::sin(degrees * Deg2Rad); }
  static float CosDeg(float degrees) { return std::cos(degrees * Deg2Rad); }
  static float TanDeg(float degrees) { return std::tan(degrees * Deg2Rad); }
  static bool IsFinite(float f) { return std::isfinite(f); }
};

}  // namespace engine
