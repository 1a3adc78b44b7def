#pragma once
// Conversions between the engine's pictures and OpenCV's, for the engine's own AR code only.
#include "engine/image/Picture.h"

#include <opencv2/core.hpp>

namespace engine::ar {

// RGBA picture -> 8-bit BGR and grey matrices, and back.
cv::Mat ToBgr(const Picture& image);
cv::Mat ToGray(const Picture& image);
Picture FromBgr(const cv::Mat& bgr);
Picture FromGray(const cv::Mat& gray);

}  // namespace engine::ar
