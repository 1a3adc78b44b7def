/*
 * Renders short clips of a target picture as a moving camera might see it, lying on a cluttered
 * background. Clip paints the background and the occluder once, draws one random view, then for
 * each picture moves that view slightly and renders it: projection, occlusion, lighting, blur and
 * noise, in that order. The generator lives in Impl and runs on from clip to clip, so a clip
 * depends on the seed and on the calls made before it. Rendering itself draws only from OpenCV's
 * generator, which Clip seeds from the same source.
 */
#include "engine/vision/SyntheticCamera.h"

#include "engine/vision/OpenCvImage.h"

#include <opencv2/imgproc.hpp>

#include <algorithm>
#include <cmath>
#include <random>

namespace engine::ar {

namespace {
constexpr double kFocalShare = 1.0;  // focal length in picture widths (a phone camera's ~53 degrees)

// Everything that tells one picture of a clip from another. RandomView fills it; Move then changes
// only tilt, roll, width and centre, so light, blur, noise level and occluder stay the same
// throughout a clip.
struct View {
  double tiltX = 0, tiltY = 0, roll = 0;  // radians
  // Width of the target, seen head-on, as a share of the picture's width.
  double widthShare = 0.5;
  // In picture pixels, unlike the shares around it.
  cv::Point2d centre;
  double gain = 1, bias = 0, shading = 0, shadingAngle = 0;
  double blur = 0, noise = 0;
  bool occluded = false;
  cv::Point2d occluderAt;  // on the target, as shares of its size
  cv::Size2d occluderSize;
  // Degrees, as cv::RotatedRect takes them.
  double occluderTurn = 0;
};
}  // namespace

// The constructor fills this as an aggregate, by position, so the first four members must keep
// their order.
struct SyntheticCamera::Impl {
  int width, height;
  std::mt19937 random;
  ViewRanges ranges;

  double U(double lo, double hi) { return std::uniform_real_distribution<double>(lo, hi)(random); }
  int I(int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(random); }
  double N(double sigma) { return std::normal_distribution<double>(0.0, sigma)(random); }
  // Each draw is its own statement: the order of a call's arguments is the compiler's choice, and the
  // pictures must not depend on the compiler. The order kept is the one the clips were first made in
  // (the last argument drawn first).
  cv::Scalar Colour() {
    const int red = I(0, 255), green = I(0, 255), blue = I(0, 255);
    return cv::Scalar(blue, green, red);
  }
  cv::Point Offset(int reach) {
    const int y = I(-reach, reach), x = I(-reach, reach);
    return {x, y};
  }

  // A table top with things on it: patches, lines, discs, scraps of text, a wood-like grain.
  cv::Mat Clutter() {
    cv::Mat picture(height, width, CV_8UC3, Colour() * 0.6);
    // The gap to the next line is drawn after each pass, so the number of lines, and with it the
    // number of draws, varies.
    for (int y = 0; y < height; y += I(3, 9)) {
      const cv::Scalar colour = Colour() * 0.5;
      const int drift = I(-20, 20);
      cv::line(picture, {0, y}, {width, y + drift}, colour, 1, cv::LINE_AA);
    }
    const int things = I(25, 45);
    for (int i = 0; i < things; ++i) {
      // Positions reach 40 pixels beyond the picture so that some things are cut by its edges.
      const int atY = I(-40, height + 40), atX = I(-40, width + 40);
      const cv::Point at(atX, atY);
      switch (I(0, 4)) {
        case 0: {
          const cv::Scalar colour = Colour();
          const int h = I(10, 140), w = I(10, 140);
          cv::rectangle(picture, cv::Rect(at, cv::Size(w, h)), colour, cv::FILLED, cv::LINE_AA);
          break;
        }
        case 1: {
          // A filled disc takes one draw here and a ring takes two, the second for its line width.
          const int thickness = I(0, 1) ? cv::FILLED : I(1, 6);
          const cv::Scalar colour = Colour();
          const int radius = I(5, 60);
          cv::circle(picture, at, radius, colour, thickness, cv::LINE_AA);
          break;
        }
        case 2: {
          const int thickness = I(1, 8);
          const cv::Scalar colour = Colour();
          const cv::Point to = at + Offset(200);
          cv::line(picture, at, to, colour, thickness, cv::LINE_AA);
          break;
        }
        case 3: {
          std::string text;
          for (int k = I(3, 10); k > 0; --k) {
            const bool letter = I(0, 1) != 0;
            text += static_cast<char>(letter ? 'A' + I(0, 25) : '0' + I(0, 9));
          }
          const int thickness = I(1, 3);
          const cv::Scalar colour = Colour();
          const double scale = U(0.4, 1.6);
          const int font = I(0, 7);
          cv::putText(picture, text, at, font, scale, colour, thickness, cv::LINE_AA);
          break;
        }
        default: {
          std::vector<cv::Point> polygon;
          // The bound is drawn again before each corner. The first three corners always pass and k
          // = 6 never does, so a polygon has 3 to 6 corners.
          for (int k = 0; k < 3 + I(0, 3); ++k) polygon.push_back(at + Offset(70));
          cv::fillPoly(picture, std::vector<std::vector<cv::Point>>{polygon}, Colour(), cv::LINE_AA);
        }
      }
    }
    return picture;
  }

  View RandomView() {
    View v;
    const double tilt = ranges.maxTiltDegrees * CV_PI / 180.0;
    v.tiltX = U(-tilt, tilt);
    v.tiltY = U(-tilt, tilt);
    v.roll = U(-CV_PI, CV_PI);
    v.widthShare = U(ranges.minWidthShare, ranges.maxWidthShare);
    // The centre stays far enough in for most of the target to be seen.
    const double marginX = std::min(0.5, v.widthShare * 0.45);
    // Turns the share of the width into one of the height. For 640 by 480 and a share of 0.5 the
    // margins are 0.225 and 0.201, so the centre lies within 144 to 496 across and about 96 to 384
    // down. The cap at 0.5 keeps the lower bound from passing the upper one.
    const double marginY = std::min(0.5, v.widthShare * 0.45 * width / height * 0.67);
    v.centre = {U(marginX, 1 - marginX) * width, U(marginY, 1 - marginY) * height};
    v.gain = U(ranges.minGain, ranges.maxGain);
    v.bias = U(-25, 25);
    v.shading = U(0, ranges.maxShading);
    v.shadingAngle = U(0, 2 * CV_PI);
    // About 60 percent of the views are blurred, and only those take the second draw. A sigma of 0
    // makes Render skip the blur.
    v.blur = U(0, 1) < 0.6 ? U(0.3, ranges.maxBlurSigma) : 0;
    v.noise = U(ranges.minNoise, ranges.maxNoise);
    v.occluded = U(0, 1) < ranges.occlusionChance;
    v.occluderAt = {U(0, 1), U(0, 1)};
    // Render halves these sizes, so twice the largest share gives an occluder side of at most that
    // share of the target's. The range needs maxOccludedShare to be at least 0.05.
    v.occluderSize = {U(0.1, ranges.maxOccludedShare * 2), U(0.1, ranges.maxOccludedShare * 2)};
    v.occluderTurn = U(0, 180);
    return v;
  }

  // The hand's small motion between two pictures.
  void Move(View& v) {
    // The steps add up over a clip and are not held to the ranges the view was drawn from. The
    // width is scaled rather than added to, so its steps keep in proportion.
    v.tiltX += N(0.01);
    v.tiltY += N(0.01);
    v.roll += N(0.01);
    v.widthShare *= 1.0 + N(0.01);
    const double dy = N(2.5), dx = N(2.5);
    v.centre += cv::Point2d(dx, dy);
  }

  // Where the target's corners land: the target plane turned in space and seen by a pinhole camera.
  std::vector<cv::Point2f> Project(const View& v, cv::Size target) const {
    const double f = kFocalShare * width;
    const double w = 1.0, h = static_cast<double>(target.height) / target.width;
    const double cx = std::cos(v.tiltX), sx = std::sin(v.tiltX), cy = std::cos(v.tiltY), sy = std::sin(v.tiltY);
    const double cr = std::cos(v.roll), sr = std::sin(v.roll);
    // The target is one unit wide, so this distance makes it cover widthShare of the picture when
    // seen head-on: a share of 0.5 gives depth 2, and f * 1 / 2 is half the picture's width.
    const double depth = f * w / (v.widthShare * width);
    std::vector<cv::Point2f> out;
    // Top left, top right, bottom right, bottom left: the order must match the corner list in
    // Render, or the target comes out twisted.
    for (const cv::Point2d p : {cv::Point2d(-w / 2, -h / 2), cv::Point2d(w / 2, -h / 2), cv::Point2d(w / 2, h / 2), cv::Point2d(-w / 2, h / 2)}) {
      const double x0 = p.x * cr - p.y * sr, y0 = p.x * sr + p.y * cr;  // roll in the plane
      const double y1 = y0 * cx, z1 = y0 * sx;                          // tilt about x
      const double x2 = x0 * cy + z1 * sy, z2 = -x0 * sy + z1 * cy;    // tilt about y
      // Must stay above zero for the division. For a target of 3 by 2 a corner is about 0.6 from
      // the middle, so at depth 2 no tilt brings it nearer than about 1.4.
      const double z = depth + z2;
      out.emplace_back(static_cast<float>(v.centre.x + f * x2 / z), static_cast<float>(v.centre.y + f * y1 / z));
    }
    return out;
  }

  // A null target gives the background alone, still with lighting, blur and noise; the occluder is
  // then ignored.
  cv::Mat Render(const cv::Mat& background, const cv::Mat* target, const View& v, const cv::Mat& occluder) {
    cv::Mat picture = background.clone();
    if (target) {
      const std::vector<cv::Point2f> from = {{0, 0},
                                             {static_cast<float>(target->cols), 0},
                                             {static_cast<float>(target->cols), static_cast<float>(target->rows)},
                                             {0, static_cast<float>(target->rows)}};
      const cv::Mat homography = cv::getPerspectiveTransform(from, Project(v, target->size()));
      cv::Mat warped, mask;
      cv::warpPerspective(*target, warped, homography, picture.size(), cv::INTER_AREA, cv::BORDER_CONSTANT);
      // A white sheet sent through the same homography marks where the target lands. Without this
      // mask the black border of the warped picture would wipe out the background.
      cv::warpPerspective(cv::Mat(target->size(), CV_8U, cv::Scalar(255)), mask, homography, picture.size(),
                          cv::INTER_NEAREST, cv::BORDER_CONSTANT, 0);
      warped.copyTo(picture, mask);
      if (v.occluded) {
        // Something between the camera and the box: a piece of the clutter, turned.
        const cv::Point2f centre = [&] {
          // The occluder's middle is a fixed point of the target carried through the homography,
          // so it moves with the target from picture to picture.
          std::vector<cv::Point2f> at;
          cv::perspectiveTransform(std::vector<cv::Point2f>{{static_cast<float>(v.occluderAt.x * target->cols),
                                                             static_cast<float>(v.occluderAt.y * target->rows)}},
                                   at, homography);
          return at[0];
        }();
        // The target's width in pixels when seen head-on. At 320, a size of 0.6 gives a box 0.6 *
        // 320 * 0.5 = 96 wide.
        const double scale = v.widthShare * width;
        const cv::RotatedRect box(centre, cv::Size2f(static_cast<float>(v.occluderSize.width * scale * 0.5),
                                                     static_cast<float>(v.occluderSize.height * scale * 0.5 * target->rows / target->cols)),
                                  static_cast<float>(v.occluderTurn));
        cv::Point2f corners[4];
        box.points(corners);
        std::vector<cv::Point> polygon(corners, corners + 4);
        cv::Mat shape(picture.size(), CV_8U, cv::Scalar(0));
        cv::fillConvexPoly(shape, polygon, cv::Scalar(255), cv::LINE_AA);
        // Any mask value above zero copies the whole pixel, so the smoothed edge is not blended.
        // The texture comes from the same position in the occluder picture and so stays put while
        // the shape moves.
        occluder.copyTo(picture, shape);
      }
    }
    // Lighting: gain, offset and a ramp across the picture.
    cv::Mat light(picture.size(), CV_32F);
    // Direction in which the light grows. With gain 1, shading 0.2 and angle 0, the factor is 0.9
    // at the left edge, 1 in the middle and nearly 1.1 at the right.
    const double dx = std::cos(v.shadingAngle), dy = std::sin(v.shadingAngle);
    for (int y = 0; y < light.rows; ++y) {
      float* row = light.ptr<float>(y);
      for (int x = 0; x < light.cols; ++x)
        row[x] = static_cast<float>(v.gain * (1.0 + v.shading * ((x / double(width) - 0.5) * dx + (y / double(height) - 0.5) * dy)));
    }
    cv::Mat lit;
    // Floats keep values below 0 and above 255 until the end, so the blur and the noise work on
    // unclipped light.
    picture.convertTo(lit, CV_32FC3);
    cv::Mat light3;
    // mul needs equal channel counts, so the one light map is repeated for blue, green and red.
    cv::merge(std::vector<cv::Mat>{light, light, light}, light3);
    lit = lit.mul(light3) + cv::Scalar::all(v.bias);
    // An empty kernel size lets OpenCV derive it from sigma. The noise is added afterwards so that
    // it stays sharp from pixel to pixel.
    if (v.blur > 0) cv::GaussianBlur(lit, lit, cv::Size(0, 0), v.blur);
    cv::Mat noise(lit.size(), CV_32FC3);
    cv::randn(noise, 0, v.noise);
    lit += noise;
    cv::Mat out;
    // Rounds and clamps to 0 to 255.
    lit.convertTo(out, CV_8UC3);
    return out;
  }
};

SyntheticCamera::SyntheticCamera(int width, int height, std::uint32_t seed, ViewRanges ranges)
    : impl_(std::make_unique<Impl>(Impl{width, height, std::mt19937(seed), ranges})) {}

SyntheticCamera::~SyntheticCamera() = default;

// The draws are the same with and without a target, so for one generator state both clips share
// background, view and noise. No frames gives an empty clip but still advances the generator.
std::vector<Picture> SyntheticCamera::Clip(const Picture* target, int frames) {
  Impl& c = *impl_;
  const cv::Mat background = c.Clutter();
  const cv::Mat occluder = c.Clutter();
  const cv::Mat targetPicture = target ? ToBgr(*target) : cv::Mat();
  // Overwrites the state of the calling thread's OpenCV generator, which cv::randn reads in
  // Render. It is set once per clip, so each picture gets fresh noise.
  cv::theRNG().state = c.random();  // the noise follows the seed too
  View view = c.RandomView();
  std::vector<Picture> clip;
  for (int i = 0; i < frames; ++i) {
    // The first picture shows the view exactly as drawn.
    if (i > 0) c.Move(view);
    clip.push_back(FromBgr(c.Render(background, target ? &targetPicture : nullptr, view, occluder)));
  }
  return clip;
}

}  // namespace engine::ar
