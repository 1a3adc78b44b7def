#pragma once
// Finds the targets of one dataset in camera pictures and follows them from picture to picture.
//
// Detection: ORB features of the picture are matched against every target's at once (nearest and
// second-nearest by Hamming distance through hash tables, kept when clearly nearer than the second);
// a target with
// enough matches gets a RANSAC homography, which is accepted when it has enough inliers, maps the
// target to a plausible convex quadrilateral, and the picture seen through it looks like the target's
// thumbnail (normalised correlation). Tracking: a found target's inlier points are followed into the
// next picture by pyramidal optical flow (checked forwards and backwards), and its homography is fitted
// again. Detection runs when nothing is followed, when a followed target is lost, and every few
// pictures while following, so that a second toy is found too.
//
// Each call to Process reports every target's status after that picture (TrackableStatus.h). One
// recogniser is used from one thread at a time.
#include "engine/ar/ImageTargetDataset.h"
#include "engine/ar/TargetRecognizer.h"
#include "engine/image/Picture.h"

#include <cstdint>
#include <memory>
#include <vector>

namespace engine::ar {

struct RecognizerSettings {
  int pictureFeatures = 700;     // ORB keypoints sought in a camera picture
  int pictureLevels = 5;         // its scale pyramid
  float ratio = 0.8f;            // nearest / second-nearest distance at most this
  int minMatches = 12;           // matches a target needs before a homography is tried
  int minInliers = 15;           // RANSAC inliers a detection needs
  float minInlierShare = 0.25f;  // of its matches
  double ransacPixels = 4.0;
  float minCorrelation = 0.35f;  // of the picture seen through the pose and the target's thumbnail
  int trackedInliers = 20;       // followed with at least this many points: TRACKED
  int limitedInliers = 8;        // at least this many: LIMITED; fewer: lost
  int redetectEvery = 5;         // pictures between detections while following
  float extendedVisibleShare = 0.5f;  // less of the target than this inside the picture: EXTENDED_TRACKED
};

class ImageTargetRecognizer final : public TargetRecognizer {
 public:
  explicit ImageTargetRecognizer(const ImageTargetDataset& dataset, RecognizerSettings settings = {});
  ~ImageTargetRecognizer() override;
  ImageTargetRecognizer(const ImageTargetRecognizer&) = delete;
  ImageTargetRecognizer& operator=(const ImageTargetRecognizer&) = delete;

  // One camera picture, grey, `stride` bytes a row, row 0 at the top. Returns every target's state
  // after it, in the dataset's order.
  const std::vector<TargetState>& Process(const std::uint8_t* gray, int width, int height, int stride);
  const std::vector<TargetState>& Process(const Picture& picture) override;
  const std::vector<TargetState>& states() const override;

  // Forgets every pose (the camera was stopped).
  void Reset() override;

  // How many threads the image library may spread one picture's work over (1: the calling thread only).
  static void SetParallelThreads(int threads);

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

}  // namespace engine::ar
