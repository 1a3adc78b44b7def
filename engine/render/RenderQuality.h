#pragma once
// How much the renderer draws: three levels that trade looks for frame time. The game reads and sets
// the level (a frame-rate watch lowers it, the developer options pick one); the renderer follows it on
// the next frame. The developer options' shadow switch (QualitySettings::shadows) caps the shadows of
// every level.
//
//   engine::RenderQuality::Set(engine::QualityLevel::Low);
//   const auto& s = engine::RenderQuality::Settings();   // s.shadowMapSize, s.sceneryDensity, ...
#include <optional>
#include <string_view>

namespace engine {

enum class QualityLevel { Low = 0, Medium = 1, High = 2 };

struct RenderQualitySettings {
  int shadowMapSize;     // pixels along the shadow map's side; 0: no shadows
  bool softShadows;      // several samples per shadow lookup
  bool highlights;       // glossy materials shine where the sun reflects towards the eye
  float sceneryDensity;  // share of the placed trees, rocks and posts that are drawn, 0..1
  float drawDistance;    // metres; the haze closes in before it
  bool smoothPictures;   // a surface's picture blends its four nearest texels; false: the nearest one
};

namespace RenderQuality {

QualityLevel Level();
void Set(QualityLevel level);
// One level down; false when already at the lowest.
bool Lower();
const RenderQualitySettings& Settings();
const RenderQualitySettings& SettingsOf(QualityLevel level);
// "low", "medium", "high".
const char* Name(QualityLevel level);
std::optional<QualityLevel> Parse(std::string_view name);

}  // namespace RenderQuality

}  // namespace engine
