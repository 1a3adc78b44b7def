/*
 * Finds flat image targets in grey pictures and keeps a status and four corners for each from one
 * picture to the next. The constructor pools the descriptors of the whole dataset in one matcher.
 * Process then follows known targets by optical flow and runs ORB detection when nothing is
 * followed, a target was lost or the interval is up. Both routes fit a homography from target
 * pixels to picture pixels, test it with Plausible and report through SetPose. Since the flow
 * starts from the previous picture, pictures must come in order and calls on one recogniser must
 * not overlap.
 */
#include "engine/vision/ImageTargetRecognizer.h"

#include "engine/vision/OpenCvImage.h"
#include "engine/vision/OrbSettings.h"

#include <opencv2/calib3d.hpp>
#include <opencv2/core/utility.hpp>
#include <opencv2/features2d.hpp>
#include <opencv2/imgproc.hpp>
#include <opencv2/video/tracking.hpp>

#include <opencv2/flann.hpp>

#include <algorithm>
#include <cstdlib>
#include <cmath>

namespace engine::ar {

namespace {
// Strong perspective flattens a target, but not beyond this ratio of opposite sides.
constexpr double kMaxSideRatio = 4.0;
constexpr double kMinSidePixels = 12.0;
constexpr double kMinAreaShare = 0.01;  // of the picture
constexpr float kMaxForwardBackwardError = 1.0f;  // pixels
constexpr double kTrackRansacPixels = 3.0;
constexpr int kReturnFromLimited = 6;  // extra points a LIMITED target needs to be TRACKED again
const cv::Size kFlowWindow(21, 21);
// Each table has 2^12 = 4096 buckets. Probe level 1 also looks in the buckets whose key differs by
// one bit, so a query visits 1 + 12 = 13 buckets per table, 78 in all. More tables or probes find
// more neighbours but cost time.
constexpr int kHashTables = 6;
constexpr int kHashKeyBits = 12;
constexpr int kHashProbeLevels = 1;
constexpr unsigned kHashSeed = 20261225;
// The highest pyramid level, counted from 0, so four are used. At an eighth of the size the 21
// pixel window spans 21 * 8 = 168 picture pixels, which lets the flow bridge moves far larger than
// the window.
constexpr int kFlowLevels = 3;

// The order is top left, top right, bottom right, bottom left of the target. The turn test in
// Plausible and the corners in the states depend on it.
std::array<cv::Point2f, 4> Corners(const cv::Mat& homography, cv::Size size) {
  const std::vector<cv::Point2f> in = {{0, 0},
                                       {static_cast<float>(size.width), 0},
                                       {static_cast<float>(size.width), static_cast<float>(size.height)},
                                       {0, static_cast<float>(size.height)}};
  std::vector<cv::Point2f> out;
  cv::perspectiveTransform(in, out, homography);
  return {out[0], out[1], out[2], out[3]};
}

// The cross product of the edges a-b and b-c; its sign tells which way the path turns at b. For
// (0,0), (10,0), (10,10) it is 10 * 10 - 0 * 0 = 100, and for the same points in reverse it is
// -100.
double Cross(cv::Point2f a, cv::Point2f b, cv::Point2f c) {
  return static_cast<double>(b.x - a.x) * (c.y - b.y) - static_cast<double>(b.y - a.y) * (c.x - b.x);
}

double Length(cv::Point2f a, cv::Point2f b) { return std::hypot(static_cast<double>(a.x - b.x), static_cast<double>(a.y - b.y)); }

// A pose a real target can have in a picture: a convex, unmirrored quadrilateral of sensible size and
// without extreme foreshortening.
bool Plausible(const std::array<cv::Point2f, 4>& q, cv::Size picture) {
  // This has to come first: comparisons with NaN are false, so a NaN corner would slip through the
  // tests below.
  for (const cv::Point2f& p : q)
    if (!std::isfinite(p.x) || !std::isfinite(p.y)) return false;
  for (int i = 0; i < 4; ++i)  // corners in picture order turn the same way as the target's (y down)
    if (Cross(q[i], q[(i + 1) % 4], q[(i + 2) % 4]) <= 0) return false;
  double sides[4];
  for (int i = 0; i < 4; ++i) {
    sides[i] = Length(q[i], q[(i + 1) % 4]);
    if (sides[i] < kMinSidePixels) return false;
  }
  // Compares top with bottom and right with left. Opposite sides of 100 and 20 pixels have a ratio
  // of 5 and are refused. The minimum side length above keeps the divisor from being zero.
  for (int i = 0; i < 2; ++i) {
    const double ratio = sides[i] / sides[i + 2];
    if (ratio > kMaxSideRatio || ratio < 1.0 / kMaxSideRatio) return false;
  }
  std::vector<cv::Point2f> polygon(q.begin(), q.end());
  const double area = cv::contourArea(polygon);
  const double pictureArea = static_cast<double>(picture.width) * picture.height;
  // In a 640 x 480 picture the area must lie between 3072 and 4915200 square pixels. The upper
  // bound exceeds the picture because a near target may reach well beyond its edges.
  return area >= kMinAreaShare * pictureArea && area <= 16.0 * pictureArea;
}

// How much of the quadrilateral lies inside the picture.
float VisibleShare(const std::array<cv::Point2f, 4>& q, cv::Size picture) {
  std::vector<cv::Point2f> polygon(q.begin(), q.end());
  const double area = cv::contourArea(polygon);
  if (area <= 0) return 0;
  const std::vector<cv::Point2f> frame = {{0, 0},
                                          {static_cast<float>(picture.width), 0},
                                          {static_cast<float>(picture.width), static_cast<float>(picture.height)},
                                          {0, static_cast<float>(picture.height)}};
  std::vector<cv::Point2f> inside;
  // The intersection needs convex input, which holds because SetPose is only reached with a
  // homography that passed Plausible.
  const float shared = cv::intersectConvexConvex(polygon, frame, inside, true);
  return static_cast<float>(std::max(0.0f, shared) / area);
}
}  // namespace

// The working state. targets and states share one index, and so do the rows of trainDescriptors,
// trainTarget and trainPoint; entries must be added to each group together. A followed target has
// a pose: Detect sets both, and Lose clears both.
struct ImageTargetRecognizer::Impl {
  struct Target {
    cv::Size size;
    cv::Mat thumbnail;  // CV_32F, lightly blurred
    cv::Size thumbnailSize;
    bool followed = false;
    // Point i here and point i in picturePoints are the same spot, so the two lists must change
    // together.
    std::vector<cv::Point2f> targetPoints;  // followed correspondences: on the target ...
    std::vector<cv::Point2f> picturePoints;  // ... and in the last picture
  };

  RecognizerSettings settings;
  std::vector<Target> targets;
  std::vector<TargetState> states;
  cv::Mat trainDescriptors;
  std::vector<int> trainTarget;
  std::vector<cv::Point2f> trainPoint;
  cv::Ptr<cv::ORB> orb;
  cv::Ptr<cv::DescriptorMatcher> matcher;
  // A copy of the last picture processed, from which the flow starts; empty before the first
  // picture and after Reset.
  cv::Mat previous;
  int sinceDetection = 0;

  // The picture seen through `homography` resembles the target's thumbnail.
  float Correlation(const Target& target, const cv::Mat& picture, const cv::Mat& homography) const {
    if (target.thumbnail.empty()) return 1.0f;  // a dataset without thumbnails skips the check
    // Maps thumbnail pixels to target pixels. For a 640 x 480 target with a 64 x 48 thumbnail both
    // factors are 10, so thumbnail point (32, 24) becomes (320, 240), which the homography then
    // takes to the picture. The product thus runs from output to input, which is why the warps use
    // WARP_INVERSE_MAP.
    cv::Mat scale = cv::Mat::eye(3, 3, CV_64F);
    scale.at<double>(0, 0) = static_cast<double>(target.size.width) / target.thumbnailSize.width;
    scale.at<double>(1, 1) = static_cast<double>(target.size.height) / target.thumbnailSize.height;
    const cv::Mat toPicture = homography * scale;
    cv::Mat seen, valid;
    cv::warpPerspective(picture, seen, toPicture, target.thumbnailSize, cv::INTER_AREA | cv::WARP_INVERSE_MAP,
                        cv::BORDER_CONSTANT, 0);
    // Warping an all-white picture the same way marks the thumbnail pixels that fall inside the
    // camera picture, so the black border does not count in the statistics.
    cv::Mat ones(picture.size(), CV_8U, cv::Scalar(255));
    cv::warpPerspective(ones, valid, toPicture, target.thumbnailSize, cv::INTER_NEAREST | cv::WARP_INVERSE_MAP,
                        cv::BORDER_CONSTANT, 0);
    // With less than a third of the thumbnail in view there is too little to judge, and the score
    // is 0.
    if (cv::countNonZero(valid) * 3 < static_cast<int>(valid.total())) return 0.0f;
    cv::Mat a;
    seen.convertTo(a, CV_32F);
    cv::GaussianBlur(a, a, cv::Size(3, 3), 0);
    cv::Scalar meanA, deviationA, meanB, deviationB;
    cv::meanStdDev(a, meanA, deviationA, valid);
    cv::meanStdDev(target.thumbnail, meanB, deviationB, valid);
    // A flat patch has no pattern to compare and would lead to a division by almost zero.
    if (deviationA[0] < 1e-3 || deviationB[0] < 1e-3) return 0.0f;
    cv::Mat product = (a - meanA[0]).mul(target.thumbnail - meanB[0]);
    const double covariance = cv::mean(product, valid)[0];
    // Normalised correlation, from -1 to 1: brightness and contrast cancel out, so a darker view
    // of the same picture still scores high.
    return static_cast<float>(covariance / (deviationA[0] * deviationB[0]));
  }

  // Stores the corners and moves the status on. `fresh` is true for a pose from Detect and false
  // for one from the flow.
  void SetPose(std::size_t t, const cv::Mat& homography, int inliers, cv::Size picture, bool fresh) {
    TargetState& state = states[t];
    const auto q = Corners(homography, targets[t].size);
    for (int i = 0; i < 4; ++i) state.corners[i] = Vector2(q[i].x, q[i].y);
    state.inliers = inliers;
    const TrackableStatus before = state.status;
    // A new pose is reported as DETECTED whatever its inlier count; the next SetPose for the
    // target weighs the count.
    if (before == TrackableStatus::NO_POSE) {
      state.status = TrackableStatus::DETECTED;
      return;
    }
    // Followed by the flow out of LIMITED, a target needs a few more points than to stay TRACKED, so a
    // count hovering at the threshold does not flicker between the two.
    const int needed = settings.trackedInliers + (before == TrackableStatus::LIMITED && !fresh ? kReturnFromLimited : 0);
    if (inliers < needed) {
      state.status = TrackableStatus::LIMITED;
      return;
    }
    // Enough points hold the pose, but when too little of the target is inside the picture the
    // status says that it is extended beyond what is seen.
    state.status = VisibleShare(q, picture) < settings.extendedVisibleShare ? TrackableStatus::EXTENDED_TRACKED
                                                                             : TrackableStatus::TRACKED;
  }

  // The corners keep their last values, so they mean something only while the status is not
  // NO_POSE.
  void Lose(std::size_t t) {
    targets[t].followed = false;
    targets[t].targetPoints.clear();
    targets[t].picturePoints.clear();
    states[t].status = TrackableStatus::NO_POSE;
    states[t].inliers = 0;
  }

  // Follows a target from the previous picture; false when it is lost.
  bool Follow(std::size_t t, const cv::Mat& picture) {
    Target& target = targets[t];
    if (target.picturePoints.size() < static_cast<std::size_t>(settings.limitedInliers)) return false;
    std::vector<cv::Point2f> next, back;
    std::vector<uchar> found, foundBack;
    std::vector<float> error;
    // Each point is tracked into the new picture and back again. One that does not return to
    // within a pixel of its start has probably jumped to another feature or been covered, and is
    // dropped.
    cv::calcOpticalFlowPyrLK(previous, picture, target.picturePoints, next, found, error, kFlowWindow, kFlowLevels);
    cv::calcOpticalFlowPyrLK(picture, previous, next, back, foundBack, error, kFlowWindow, kFlowLevels);
    std::vector<cv::Point2f> onTarget, inPicture;
    for (std::size_t i = 0; i < next.size(); ++i) {
      if (!found[i] || !foundBack[i]) continue;
      if (Length(back[i], target.picturePoints[i]) > kMaxForwardBackwardError) continue;
      onTarget.push_back(target.targetPoints[i]);
      inPicture.push_back(next[i]);
    }
    if (onTarget.size() < static_cast<std::size_t>(settings.limitedInliers)) return false;
    std::vector<uchar> mask;
    // The fit runs from the target itself, not from the last picture, so the homographies of
    // successive pictures are never chained.
    const cv::Mat homography = cv::findHomography(onTarget, inPicture, cv::RANSAC, kTrackRansacPixels, mask);
    if (homography.empty() || !Plausible(Corners(homography, target.size), picture.size())) return false;
    // Only the inliers go on to the next picture. Following can therefore only shrink the set, and
    // it takes Detect to fill it again. When false is returned after this point, Process has the
    // target detected anew or cleared by Lose.
    target.targetPoints.clear();
    target.picturePoints.clear();
    for (std::size_t i = 0; i < mask.size(); ++i) {
      if (!mask[i]) continue;
      target.targetPoints.push_back(onTarget[i]);
      target.picturePoints.push_back(inPicture[i]);
    }
    const int inliers = static_cast<int>(target.targetPoints.size());
    if (inliers < settings.limitedInliers) return false;
    SetPose(t, homography, inliers, picture.size(), false);
    return true;
  }

  // The targets found by their features in the picture.
  std::vector<bool> Detect(const cv::Mat& picture) {
    std::vector<bool> found(targets.size(), false);
    std::vector<cv::KeyPoint> keypoints;
    cv::Mat descriptors;
    orb->detectAndCompute(picture, cv::noArray(), keypoints, descriptors);
    if (descriptors.empty() || trainDescriptors.empty()) return found;
    std::vector<std::vector<cv::DMatch>> matches;
    matcher->knnMatch(descriptors, matches, 2);
    std::vector<std::vector<cv::Point2f>> onTarget(targets.size()), inPicture(targets.size());
    for (const auto& pair : matches) {
      // The ratio test: the best match must be clearly nearer than the second. With a ratio of 0.8
      // and a second distance of 50, a best of 30 passes and one of 45 does not. As all targets
      // share one index, a feature that two of them have in common is dropped too. Hashing may
      // find fewer than two neighbours, and such a match cannot be judged.
      if (pair.size() < 2 || pair[0].distance >= settings.ratio * pair[1].distance) continue;
      const int t = trainTarget[static_cast<std::size_t>(pair[0].trainIdx)];
      onTarget[t].push_back(trainPoint[static_cast<std::size_t>(pair[0].trainIdx)]);
      inPicture[t].push_back(keypoints[static_cast<std::size_t>(pair[0].queryIdx)].pt);
    }
    for (std::size_t t = 0; t < targets.size(); ++t) {
      const int matched = static_cast<int>(onTarget[t].size());
      if (matched < settings.minMatches) continue;
      std::vector<uchar> mask;
      const cv::Mat homography = cv::findHomography(onTarget[t], inPicture[t], cv::RANSAC, settings.ransacPixels, mask, 2000, 0.995);
      if (homography.empty()) continue;
      const int inliers = cv::countNonZero(mask);
      // The share guards against a chance fit among many matches: with a share of 0.25, 60 matches
      // need 15 inliers, however low minInliers is.
      if (inliers < settings.minInliers || inliers < settings.minInlierShare * matched) continue;
      if (!Plausible(Corners(homography, targets[t].size), picture.size())) continue;
      // The features may agree on a look-alike, so the whole surface is compared last, once the
      // tests of counts and shape have passed.
      if (Correlation(targets[t], picture, homography) < settings.minCorrelation) continue;
      Target& target = targets[t];
      // The inliers become the points that Follow tracks from the next picture on, replacing
      // whatever the flow had left for this target.
      target.followed = true;
      target.targetPoints.clear();
      target.picturePoints.clear();
      for (std::size_t i = 0; i < mask.size(); ++i) {
        if (!mask[i]) continue;
        target.targetPoints.push_back(onTarget[t][i]);
        target.picturePoints.push_back(inPicture[t][i]);
      }
      SetPose(t, homography, inliers, picture.size(), true);
      found[t] = true;
    }
    return found;
  }

  void Process(const cv::Mat& picture) {
    // The flow needs two pictures of one size. After a change of size every followed target counts
    // as lost and has to be detected in this picture.
    const bool canFollow = !previous.empty() && previous.size() == picture.size();
    bool anyFollowed = false;
    bool anyLost = false;
    std::vector<bool> lostByFlow(targets.size(), false);
    for (std::size_t t = 0; t < targets.size(); ++t) {
      if (!targets[t].followed) continue;
      if (canFollow && Follow(t, picture)) {
        anyFollowed = true;
      } else {
        lostByFlow[t] = true;
        anyLost = true;
      }
    }
    // A target the flow lost may still be found by its features in the same picture: it then keeps its
    // pose without a NO_POSE in between.
    std::vector<bool> found(targets.size(), false);
    // The counter only advances when every followed target was kept. With redetectEvery at 10,
    // nine pictures are followed by flow alone and the tenth is also searched, which picks up new
    // targets and refills thinned points. A target that was followed but not found by the search
    // keeps its pose from the flow.
    if (!anyFollowed || anyLost || ++sinceDetection >= settings.redetectEvery) {
      sinceDetection = 0;
      found = Detect(picture);
    }
    for (std::size_t t = 0; t < targets.size(); ++t)
      if (lostByFlow[t] && !found[t]) Lose(t);
    // This must be a deep copy, as the picture may be a view of the caller's buffer, and it must
    // come after Follow has used the old one.
    picture.copyTo(previous);
  }
};

ImageTargetRecognizer::ImageTargetRecognizer(const ImageTargetDataset& dataset, RecognizerSettings settings)
    : impl_(std::make_unique<Impl>()) {
  impl_->settings = settings;
  impl_->orb = MakeOrb(settings.pictureFeatures, settings.pictureLevels);
  for (const ImageTarget& source : dataset.targets) {
    const int t = static_cast<int>(impl_->targets.size());
    // Targets without features are added too, so that indices keep to the dataset's order.
    Impl::Target& target = impl_->targets.emplace_back();
    target.size = cv::Size(source.pixelWidth, source.pixelHeight);
    // A thumbnail whose bytes do not match its stated size is left out, and Correlation then
    // returns 1 for this target.
    if (source.thumbnailWidth > 0 && source.thumbnailHeight > 0 &&
        source.thumbnail.size() == static_cast<std::size_t>(source.thumbnailWidth) * source.thumbnailHeight) {
      target.thumbnailSize = cv::Size(source.thumbnailWidth, source.thumbnailHeight);
      // The const_cast only wraps the bytes for reading. convertTo here and push_back below copy
      // them, so the dataset need not outlive the constructor. The blur matches the one
      // Correlation gives the camera's view.
      cv::Mat(target.thumbnailSize, CV_8U, const_cast<std::uint8_t*>(source.thumbnail.data())).convertTo(target.thumbnail, CV_32F);
      cv::GaussianBlur(target.thumbnail, target.thumbnail, cv::Size(3, 3), 0);
    }
    // Taking the smaller count means every descriptor row has a keypoint and the other way round.
    const std::size_t count = std::min(source.keypoints.size(), source.descriptors.size() / kDescriptorBytes);
    if (count > 0) {
      cv::Mat rows(static_cast<int>(count), kDescriptorBytes, CV_8U, const_cast<std::uint8_t*>(source.descriptors.data()));
      impl_->trainDescriptors.push_back(rows);
    }
    for (std::size_t k = 0; k < count; ++k) {
      impl_->trainTarget.push_back(t);
      impl_->trainPoint.emplace_back(source.keypoints[k].x, source.keypoints[k].y);
    }
    TargetState& state = impl_->states.emplace_back();
    state.name = source.name;
  }
  // Locality-sensitive hashing finds the nearest descriptors about five times faster than comparing
  // with all of them (12 targets of 500), and finds the same cars. Its tables are drawn with the C
  // library's random numbers: a fixed seed makes every recogniser, and so every run, the same.
  impl_->matcher = cv::makePtr<cv::FlannBasedMatcher>(
      cv::makePtr<cv::flann::LshIndexParams>(kHashTables, kHashKeyBits, kHashProbeLevels));
  // Without descriptors the matcher stays untrained; Detect returns before it would be used.
  if (!impl_->trainDescriptors.empty()) {
    std::srand(kHashSeed);
    impl_->matcher->add(std::vector<cv::Mat>{impl_->trainDescriptors});
    impl_->matcher->train();
  }
}

ImageTargetRecognizer::~ImageTargetRecognizer() = default;

const std::vector<TargetState>& ImageTargetRecognizer::Process(const std::uint8_t* gray, int width, int height, int stride) {
  if (!gray || width <= 0 || height <= 0 || stride < width) return impl_->states;
  // Wraps the caller's pixels without a copy; the buffer need only last for this call. Rows may be
  // padded, for example 640 pixels in a stride of 704.
  impl_->Process(cv::Mat(height, width, CV_8U, const_cast<std::uint8_t*>(gray), static_cast<std::size_t>(stride)));
  return impl_->states;
}

const std::vector<TargetState>& ImageTargetRecognizer::Process(const Picture& picture) {
  const cv::Mat gray = ToGray(picture);
  if (gray.empty()) return impl_->states;
  impl_->Process(gray);
  return impl_->states;
}

const std::vector<TargetState>& ImageTargetRecognizer::states() const { return impl_->states; }

// The setting belongs to OpenCV as a whole, not to one recogniser. Zero and negative counts have
// special meanings there, so they are raised to 1.
void ImageTargetRecognizer::SetParallelThreads(int threads) { cv::setNumThreads(std::max(1, threads)); }

// Dropping the previous picture keeps the flow from linking pictures across the break; the next
// one is searched in full.
void ImageTargetRecognizer::Reset() {
  for (std::size_t t = 0; t < impl_->targets.size(); ++t) impl_->Lose(t);
  impl_->previous.release();
  impl_->sinceDetection = 0;
}

}  // namespace engine::ar
