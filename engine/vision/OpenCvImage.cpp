/*
 * Converts between the engine's RGBA pictures and OpenCV's BGR or grey matrices. An empty input
 * comes back as an empty result and never reaches cvtColor, which throws on it.
 */
#include "engine/vision/OpenCvImage.h"

#include <opencv2/imgproc.hpp>

namespace engine::ar {

namespace {
cv::Mat Rgba(const Picture& image) {
  // OpenCV only reads through this header: the picture's bytes stay where they are.
  return cv::Mat(image.height(), image.width(), CV_8UC4, const_cast<std::uint8_t*>(image.pixels().data()));
}
}  // namespace

cv::Mat ToBgr(const Picture& image) {
  cv::Mat bgr;
  if (image.width() > 0 && image.height() > 0) cv::cvtColor(Rgba(image), bgr, cv::COLOR_RGBA2BGR);
  return bgr;
}

cv::Mat ToGray(const Picture& image) {
  cv::Mat gray;
  if (image.width() > 0 && image.height() > 0) cv::cvtColor(Rgba(image), gray, cv::COLOR_RGBA2GRAY);
  return gray;
}

Picture FromBgr(const cv::Mat& bgr) {
  Picture image(bgr.cols, bgr.rows);
  if (bgr.empty()) return image;
  // A header over the picture's own pixels. It already has the size and type cvtColor asks for, so
  // the conversion fills those pixels in place and allocates no new matrix.
  cv::Mat rgba(bgr.rows, bgr.cols, CV_8UC4, const_cast<std::uint8_t*>(image.pixels().data()));
  cv::cvtColor(bgr, rgba, cv::COLOR_BGR2RGBA);
  return image;
}

Picture FromGray(const cv::Mat& gray) {
  Picture image(gray.cols, gray.rows);
  if (gray.empty()) return image;
  cv::Mat rgba(gray.rows, gray.cols, CV_8UC4, const_cast<std::uint8_t*>(image.pixels().data()));
  cv::cvtColor(gray, rgba, cv::COLOR_GRAY2RGBA);
  return image;
}

}  // namespace engine::ar
