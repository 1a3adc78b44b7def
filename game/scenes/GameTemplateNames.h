#pragma once
// Names of the templates the scenes refer to (the car templates are named by the car records).
namespace game {

inline constexpr const char* kHiddenNovaTemplate = "hiddenNova";
inline constexpr const char* kCarUnlockTextTemplate = "CarUnlockText";
inline constexpr const char* kCinematicCameraTemplate = "CinematicCamera";
inline constexpr const char* kGhostTag = "Ghost";

}  // namespace game
