#pragma once
#include <string>

namespace game {

// The name of a toy's recognition target (its package front) in the datasets.
inline std::string PackageTargetName(const std::string& carID) { return carID + "_Package"; }

}  // namespace game
