#include "engine/render/RenderQuality.h"

#include "engine/log/Log.h"

#include <atomic>

namespace engine::RenderQuality {

namespace {
// The draw distances keep the whole circuit in sight at every level; the coast road's far hills fade.
// Low draws no shadows and no highlights at all: their pass and lookups, and the highlight's sums per
// pixel, are a large share of a software-rendered frame. High's shadow map is 1536 texels a side
// (6 cm a texel over the 90 m square): clearing and filling 2048 cost a twelfth of its frame more.
// Low takes each picture's nearest texel: one lookup instead of four, a sixth of its frame.
constexpr RenderQualitySettings kLevels[] = {
    {0, false, false, 0.35f, 450.0f, false},
    {1024, false, true, 0.7f, 800.0f, true},
    {1536, true, true, 1.0f, 1200.0f, true},
};
std::atomic<QualityLevel> level{QualityLevel::High};
}  // namespace

QualityLevel Level() { return level.load(); }

void Set(QualityLevel next) {
  if (level.exchange(next) != next) Log::Info("Render quality: {}", Name(next));
}

bool Lower() {
  const QualityLevel now = level.load();
  if (now == QualityLevel::Low) return false;
  Set(static_cast<QualityLevel>(static_cast<int>(now) - 1));
  return true;
}

const RenderQualitySettings& SettingsOf(QualityLevel which) { return kLevels[static_cast<int>(which)]; }
const RenderQualitySettings& Settings() { return SettingsOf(level.load()); }

const char* Name(QualityLevel which) {
  switch (which) {
    case QualityLevel::Low:
      return "low";
    case QualityLevel::Medium:
      return "medium";
    case QualityLevel::High:
      return "high";
  }
  return "high";
}

std::optional<QualityLevel> Parse(std::string_view name) {
  for (QualityLevel which : {QualityLevel::Low, QualityLevel::Medium, QualityLevel::High})
    if (name == Name(which)) return which;
  return std::nullopt;
}

}  // namespace engine::RenderQuality
