#pragma once
// The one ORB set-up of targets and camera pictures: their descriptors are comparable only when
// both sides use the same patch size and sampling.
#include <opencv2/features2d.hpp>

namespace engine::ar {

inline constexpr float kOrbScaleFactor = 1.2f;
inline constexpr int kOrbPatchSize = 31;
inline constexpr int kOrbFastThreshold = 20;

inline cv::Ptr<cv::ORB> MakeOrb(int features, int levels) {
  return cv::ORB::create(features, kOrbScaleFactor, levels, kOrbPatchSize, 0, 2, cv::ORB::HARRIS_SCORE, kOrbPatchSize,
                         kOrbFastThreshold);
}

}  // namespace engine::ar
