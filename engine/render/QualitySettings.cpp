/*
 * Keeps the quality level and the expensive-changes flag in two file-wide variables without a
 * lock; stepping up or down goes through SetQualityLevel, which clamps the level.
 */
#include "engine/render/QualitySettings.h"

#include "engine/log/Log.h"

#include <algorithm>

namespace engine {
namespace {
int gLevel = 3;
bool gExpensive = true;
}  // namespace

const std::vector<std::string>& QualitySettings::names() {
  static const std::vector<std::string> kNames = {"Very Low", "Low", "Medium", "High"};
  return kNames;
}

int QualitySettings::GetQualityLevel() { return gLevel; }

bool QualitySettings::expensiveChangesApplied() { return gExpensive; }

void QualitySettings::SetQualityLevel(int level, bool applyExpensiveChanges) {
  // Increasing from 3 asks for 4, which clamps back to 3 and returns below unlogged.
  level = std::clamp(level, 0, count() - 1);
  // Stored before the early return, so a call that keeps the level still updates the flag.
  gExpensive = applyExpensiveChanges;
  if (level == gLevel) return;
  gLevel = level;
  Log::Info("Quality level set to {} ({})", level, names()[static_cast<std::size_t>(level)]);
}

void QualitySettings::IncreaseLevel(bool applyExpensiveChanges) { SetQualityLevel(gLevel + 1, applyExpensiveChanges); }

void QualitySettings::DecreaseLevel(bool applyExpensiveChanges) { SetQualityLevel(gLevel - 1, applyExpensiveChanges); }

}  // namespace engine
