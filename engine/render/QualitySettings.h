#pragma once
// The renderer's quality choices that game code may change while running: the quality level, lowest
// first (game code lowers it when the frame rate drops and reads it for its analytics; the renderer
// reads it to choose how much to draw), and which shadows are cast. "Expensive" changes of a level
// (those that rebuild render targets or shaders) may be put off by the caller.
#include <string>
#include <vector>

namespace engine {

enum class ShadowQuality { Disable = 0, HardOnly = 1, All = 2 };

struct QualitySettings {
  // Which shadows are cast at most: none, hard shadows only, or hard and soft ones (as the render
  // quality level draws them, RenderQuality.h).
  static ShadowQuality& shadows() {
    static ShadowQuality value = ShadowQuality::All;
    return value;
  }

  static const std::vector<std::string>& names();
  static int count() { return static_cast<int>(names().size()); }
  static int GetQualityLevel();
  // Clamped into 0 .. count - 1; logged when it changes.
  static void SetQualityLevel(int level, bool applyExpensiveChanges = true);
  static void IncreaseLevel(bool applyExpensiveChanges = false);
  static void DecreaseLevel(bool applyExpensiveChanges = false);
  // Whether the last change asked for the expensive changes as well.
  static bool expensiveChangesApplied();
};

}  // namespace engine
