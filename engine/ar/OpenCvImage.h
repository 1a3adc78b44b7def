#pragma once
// Conversions between the engine's pictures and OpenCV's, for the engine's own AR code only.
#include "engine/image/Image.h"

#include <opencv2/core.hpp>

namespace engine::ar {

// RGBA picture -> 8-bit BGR and grey matrices, and back.
cv::Mat ToBgr(const Image& image);
cv::Mat ToGray(const Image& image);
Image FromBgr(const cv::Mat& bgr);
Image FromGray(const cv::Mat& gray);

}  // namespace engine::ar
