#pragma once
// Seeded pseudo-random numbers. The same seed gives the same sequence on every run, so headless runs
// and tests are repeatable; Default() is the process-wide source that play code shares.
#include "engine/math/Vector3.h"

#include <cstdint>
#include <random>

namespace engine {

class Random {
 public:
  explicit Random(std::uint32_t seed);

  void Seed(std::uint32_t seed);
  // In [0, 1], both ends included.
  float Value();
  // In [min, max], both ends included.
  float Range(float min, float max);
  // In [min, max): max is excluded; min when min >= max.
  int Range(int min, int max);
  // A point inside (or on) the unit sphere.
  Vector3 InsideUnitSphere();

  // The shared source, seeded from the system's entropy until someone calls Seed.
  static Random& Default();

 private:
  std::mt19937 generator_;
};

}  // namespace engine
