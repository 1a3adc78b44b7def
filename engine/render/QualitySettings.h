#pragma once
// The renderer's quality choices that game code may change while running.
namespace engine {

enum class ShadowQuality { Disable = 0, HardOnly = 1, All = 2 };

struct QualitySettings {
  // Which shadows are cast: none, hard shadows only, or hard and soft ones.
  static ShadowQuality& shadows() {
    static ShadowQuality value = ShadowQuality::HardOnly;
    return value;
  }
};

}  // namespace engine
