/*
 * Reduces a picture to what the recogniser needs at run time: its size, ORB features and a small
 * grey copy. Keypoints stay in the picture's own pixels, and the metre sizes are stored beside
 * them.
 */
#include "engine/vision/DatasetBuilder.h"

#include "engine/vision/OpenCvImage.h"
#include "engine/vision/OrbSettings.h"

#include <opencv2/imgproc.hpp>

#include <algorithm>

namespace engine::ar {

namespace {
// Targets are seen smaller than their picture far more often than larger: the target's pyramid goes
// down to about a quarter of its size.
constexpr int kTargetLevels = 8;
}  // namespace

ImageTarget BuildImageTarget(const std::string& name, const Picture& picture, float widthMetres,
                             const TargetFeatureSettings& settings) {
  ImageTarget target;
  target.name = name;
  target.pixelWidth = picture.width();
  target.pixelHeight = picture.height();
  target.widthMetres = widthMetres;
  target.heightMetres = picture.width() > 0 ? widthMetres * picture.height() / picture.width() : 0;
  const cv::Mat gray = ToGray(picture);
  // Without a grey image the target keeps its name and sizes but has no features or thumbnail.
  if (gray.empty()) return target;

  std::vector<cv::KeyPoint> keypoints;
  cv::Mat descriptors;
  MakeOrb(settings.features, kTargetLevels)->detectAndCompute(gray, cv::noArray(), keypoints, descriptors);
  target.keypoints.reserve(keypoints.size());
  for (const cv::KeyPoint& k : keypoints)
    target.keypoints.push_back({k.pt.x, k.pt.y, k.size, k.angle, k.response, k.octave});
  // Packed row after row, so descriptor k belongs to keypoint k; the recogniser relies on this
  // pairing.
  if (!descriptors.empty()) target.descriptors.assign(descriptors.datastart, descriptors.dataend);

  target.thumbnailWidth = std::max(8, settings.thumbnailWidth);
  // An 800 x 600 picture at width 64 gives 64 * 600 / 800 = 48 rows.
  target.thumbnailHeight = std::max(8, settings.thumbnailWidth * picture.height() / std::max(picture.width(), 1));
  cv::Mat thumb;
  cv::resize(gray, thumb, cv::Size(target.thumbnailWidth, target.thumbnailHeight), 0, 0, cv::INTER_AREA);
  target.thumbnail.assign(thumb.datastart, thumb.dataend);
  return target;
}

}  // namespace engine::ar
