#include "engine/math/Random.h"

namespace engine {

Random::Random(std::uint32_t seed) : generator_(seed) {}

void Random::Seed(std::uint32_t seed) { generator_.seed(seed); }

float Random::Value() {
  // 24 random bits map exactly onto floats, and dividing by 2^24 - 1 reaches both 0 and 1.
  const std::uint32_t bits = generator_() >> 8;
  return static_cast<float>(bits) / 16777215.0f;
}

float Random::Range(float min, float max) { return min + (max - min) * Value(); }

int Random::Range(int min, int max) {
  if (min >= max) return min;
  const std::uint64_t span = static_cast<std::uint64_t>(static_cast<std::int64_t>(max) - min);
  // Reject the top partial block so every value is equally likely.
  const std::uint64_t limit = (std::uint64_t{1} << 32) - ((std::uint64_t{1} << 32) % span);
  std::uint64_t draw;
  do {
    draw = generator_();
  } while (draw >= limit);
  return static_cast<int>(static_cast<std::int64_t>(min) + static_cast<std::int64_t>(draw % span));
}

Vector3 Random::InsideUnitSphere() {
  for (;;) {
    const Vector3 p{Range(-1.0f, 1.0f), Range(-1.0f, 1.0f), Range(-1.0f, 1.0f)};
    if (p.sqrMagnitude() <= 1.0f) return p;
  }
}

Random& Random::Default() {
  static Random instance{std::random_device{}()};
  return instance;
}

}  // namespace engine
