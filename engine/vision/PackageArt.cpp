/*
 * Paints a picture from a recipe by laying shapes, bands and texts over each other in one BGR
 * matrix, which is converted to the engine's format at the end. A single generator, seeded from
 * the recipe, feeds the layers one after another. Both the order of the layers and the order of
 * the draws inside them therefore decide the result: adding, removing or moving one draw changes
 * what is drawn at random after it.
 */
#include "engine/vision/PackageArt.h"

#include "engine/vision/OpenCvImage.h"

#include <opencv2/imgproc.hpp>

#include <algorithm>
#include <cmath>
#include <random>
#include <vector>

namespace engine::ar {

namespace {
cv::Scalar Bgr(Color32 c) { return cv::Scalar(c.b, c.g, c.r); }

// Goes from a at t = 0 to b at t = 1, channel by channel in BGR order: a blue of 40 and one of 90
// give 65 at t = 0.5.
cv::Scalar Mix(Color32 a, Color32 b, double t) {
  return cv::Scalar(a.b + (b.b - a.b) * t, a.g + (b.g - a.g) * t, a.r + (b.r - a.r) * t);
}

class Painter {
 public:
  // Only a reference to the recipe is kept, so the recipe must outlive the painter. The matrix has
  // undefined pixels until Gradient has run.
  Painter(const PackageArtRecipe& recipe)
      : r_(recipe), random_(recipe.seed), art_(recipe.height, recipe.width, CV_8UC3) {}

  // Gradient must come first, as it alone writes every pixel; the other layers draw over what they
  // find. The returned matrix shares its pixels with art_ by reference count, so they outlive the
  // painter.
  cv::Mat Paint() {
    Gradient();
    Shapes(18);
    StripeBand();
    Halftone();
    Silhouette();
    Barcode();
    Badge();
    Texts();
    Frame();
    return art_;
  }

 private:
  double U(double lo, double hi) { return std::uniform_real_distribution<double>(lo, hi)(random_); }
  int I(int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(random_); }
  // Draws are made one statement each: the order of a call's arguments is the compiler's choice, and
  // the committed pictures were painted drawing the last argument first.
  cv::Scalar AnyColour() {
    // Declarators are evaluated from left to right, so red is drawn first although it goes last
    // into the scalar.
    const int red = I(0, 255), green = I(0, 255), blue = I(0, 255);
    return cv::Scalar(blue, green, red);
  }
  // Each case has one chance in five. The default takes three further draws, so the choice also
  // shifts what later layers get from the generator.
  cv::Scalar PaletteColour() {
    switch (I(0, 4)) {
      case 0: return Bgr(r_.primary);
      case 1: return Bgr(r_.secondary);
      case 2: return Bgr(r_.accent);
      case 3: return cv::Scalar(245, 245, 245);
      default: return AnyColour();
    }
  }
  int W() const { return art_.cols; }
  int H() const { return art_.rows; }

  void Gradient() {
    const double angle = U(0, CV_PI);
    const double dx = std::cos(angle), dy = std::sin(angle);
    // The picture's extent along the gradient's direction, which makes t run from 0 to 1 between
    // opposite edges or corners. With angle 0 and a width of 480 the span is 480: x = 0 gives -240
    // / 480 + 0.5 = 0, and x = 240 gives 0.5.
    const double span = std::abs(dx) * W() + std::abs(dy) * H();
    for (int y = 0; y < H(); ++y) {
      auto* row = art_.ptr<cv::Vec3b>(y);
      for (int x = 0; x < W(); ++x) {
        const double t = std::clamp(((x - W() / 2.0) * dx + (y - H() / 2.0) * dy) / span + 0.5, 0.0, 1.0);
        const cv::Scalar c = Mix(r_.primary, r_.accent, t);
        row[x] = cv::Vec3b(static_cast<uchar>(c[0]), static_cast<uchar>(c[1]), static_cast<uchar>(c[2]));
      }
    }
  }

  // Overlapping polygons, discs and rings: corners and edges everywhere, different for every seed.
  void Shapes(int count) {
    for (int i = 0; i < count; ++i) {
      // The shape is drawn solid on a copy, because the blend below needs both the picture with
      // the shape and the one without it.
      cv::Mat layer = art_.clone();
      const int y = I(0, H()), x = I(0, W());
      const cv::Point centre(x, y);
      const int size = I(H() / 12, H() / 3);
      switch (I(0, 3)) {
        case 0: {
          std::vector<cv::Point> polygon;
          const int corners = I(3, 7);
          const double turn = U(0, 2 * CV_PI);
          for (int k = 0; k < corners; ++k) {
            // The angles go round in equal steps while the reach varies from half of size to all
            // of it, so the outline is irregular but its corners stay in order around the centre.
            const double a = turn + 2 * CV_PI * k / corners;
            const double reach = size * U(0.5, 1.0);
            polygon.emplace_back(centre.x + static_cast<int>(reach * std::cos(a)), centre.y + static_cast<int>(reach * std::sin(a)));
          }
          cv::fillConvexPoly(layer, polygon, PaletteColour(), cv::LINE_AA);
          break;
        }
        case 1: cv::circle(layer, centre, size / 2, PaletteColour(), cv::FILLED, cv::LINE_AA); break;
        case 2: {
          const int thickness = I(3, 9);
          cv::circle(layer, centre, size / 2, PaletteColour(), thickness, cv::LINE_AA);
          break;
        }
        default: {
          // RotatedRect takes its angle in degrees, unlike the radians used for the polygon. Half
          // a turn covers every position, since the box looks the same after 180.
          const cv::RotatedRect box(centre, cv::Size2f(static_cast<float>(size), static_cast<float>(size) * 0.4f),
                                    static_cast<float>(U(0, 180)));
          cv::Point2f p[4];
          box.points(p);
          std::vector<cv::Point> polygon(p, p + 4);
          cv::fillConvexPoly(layer, polygon, PaletteColour(), cv::LINE_AA);
        }
      }
      // Where the shape is not, the layer equals the art, so the blend leaves it alone.
      const double alpha = U(0.45, 0.9);
      // With alpha 0.6, a shape value of 200 over an art value of 100 becomes 0.6 * 200 + 0.4 *
      // 100 = 160.
      cv::addWeighted(layer, alpha, art_, 1.0 - alpha, 0, art_);
    }
  }

  void StripeBand() {
    const int top = I(H() / 5, H() / 2);
    const int height = I(H() / 10, H() / 6);
    const int width = I(8, 16);
    const cv::Scalar colours[3] = {Bgr(r_.secondary), cv::Scalar(250, 250, 250), Bgr(r_.accent)};
    const int skew = I(-height, height);
    // The top edge of a stripe is shifted sideways by up to one band height either way. Starting
    // two heights to the left and ending two to the right therefore leaves no gap at the picture's
    // sides.
    for (int x = -height * 2, k = 0; x < W() + height * 2; x += width, ++k) {
      std::vector<cv::Point> stripe = {{x, top + height}, {x + width, top + height}, {x + width + skew, top}, {x + skew, top}};
      cv::fillConvexPoly(art_, stripe, colours[k % 3], cv::LINE_AA);
    }
  }

  void Halftone() {
    const int top = I(H() / 2, H() * 3 / 4), left = I(0, W() / 2);
    const cv::Rect area(left, top, W() / 3, H() / 4);
    const int step = I(7, 11);
    const cv::Scalar colour = PaletteColour();
    for (int y = area.y; y < area.y + area.height; y += step) {
      for (int x = area.x; x < area.x + area.width; x += step) {
        const double t = static_cast<double>(x - area.x) / area.width;
        // Dots grow from left to right. With step 10 the radius before rounding down is 0.7 to 1
        // at the left edge, which max lifts to 1 so that a dot remains, and 3.5 to 5 towards the
        // right.
        const int radius = std::max(1, static_cast<int>(step * 0.5 * (0.2 + 0.8 * t) * U(0.7, 1.0)));
        cv::circle(art_, {x, y}, radius, colour, cv::FILLED, cv::LINE_AA);
      }
    }
  }

  // A side view of a car: body, cabin and two wheels with spokes.
  void Silhouette() {
    const double length = W() * U(0.42, 0.55);
    const double originY = U(H() * 0.55, H() * 0.72), originX = U(W() * 0.3, W() * 0.55);
    const cv::Point2d origin(originX, originY);
    const double height = length * U(0.18, 0.26);
    // Maps shares of the car's length and height to pixels, with fy pointing up from the ground
    // line: at height 50, fy = 1.5 lies 75 pixels above the origin.
    auto at = [&](double fx, double fy) {
      return cv::Point(static_cast<int>(origin.x + fx * length), static_cast<int>(origin.y - fy * height));
    };
    const double cabinStart = U(0.25, 0.4), cabinEnd = U(0.6, 0.75);
    std::vector<cv::Point> body = {at(0, 0), at(1, 0), at(1, 0.55), at(0.9, 0.75), at(cabinEnd, 0.8),
                                   at(cabinEnd - 0.05, 1.5), at(cabinStart + 0.05, 1.5), at(cabinStart, 0.85),
                                   at(0.05, 0.7), at(0, 0.45)};
    // The points start at the origin, so half the length is taken off to centre the car on it. The
    // window and the wheels need the same shift to stay in place on the body.
    for (auto& p : body) p.x -= static_cast<int>(length / 2);
    const cv::Scalar paint = Bgr(r_.secondary);
    cv::fillPoly(art_, std::vector<std::vector<cv::Point>>{body}, paint, cv::LINE_AA);
    cv::polylines(art_, body, true, cv::Scalar(20, 20, 20), 3, cv::LINE_AA);
    // The insets keep the window inside the cabin. Even the narrowest cabin, from 0.4 to 0.6,
    // leaves its top edge running from 0.49 to 0.51.
    std::vector<cv::Point> window = {at(cabinStart + 0.08, 0.9), at(cabinEnd - 0.06, 0.9), at(cabinEnd - 0.09, 1.38),
                                     at(cabinStart + 0.09, 1.38)};
    for (auto& p : window) p.x -= static_cast<int>(length / 2);
    cv::fillConvexPoly(art_, window, cv::Scalar(230, 210, 170), cv::LINE_AA);
    for (double wheel : {0.2, 0.8}) {
      cv::Point centre = at(wheel, 0);
      centre.x -= static_cast<int>(length / 2);
      const int radius = static_cast<int>(height * 0.55);
      cv::circle(art_, centre, radius, cv::Scalar(25, 25, 25), cv::FILLED, cv::LINE_AA);
      // The light disc has 0.6 of the tyre's radius, the same share the spokes reach, so the
      // spokes end at its rim.
      cv::circle(art_, centre, radius * 6 / 10, cv::Scalar(200, 200, 200), cv::FILLED, cv::LINE_AA);
      const int spokes = I(4, 7);
      const double turn = U(0, CV_PI);
      for (int s = 0; s < spokes; ++s) {
        const double a = turn + 2 * CV_PI * s / spokes;
        cv::line(art_, centre, centre + cv::Point(static_cast<int>(radius * 0.6 * std::cos(a)), static_cast<int>(radius * 0.6 * std::sin(a))),
                 cv::Scalar(60, 60, 60), 2, cv::LINE_AA);
      }
    }
  }

  void Barcode() {
    const int left = W() - I(110, 130), top = H() - I(60, 70);
    cv::rectangle(art_, cv::Rect(left - 6, top - 6, 104, 52), cv::Scalar(255, 255, 255), cv::FILLED);
    // Each pass moves on by at least 2 pixels, so the loop ends. A bar starts at left + 91 at the
    // latest and is at most 4 wide, which keeps it within the white box that ends at left + 98.
    for (int x = left; x < left + 92;) {
      const int bar = I(1, 4);
      if (I(0, 1)) cv::rectangle(art_, cv::Rect(x, top, bar, 34), cv::Scalar(0, 0, 0), cv::FILLED);
      x += bar + I(1, 2);
    }
    std::string digits;
    for (int i = 0; i < 10; ++i) digits += static_cast<char>('0' + I(0, 9));
    cv::putText(art_, digits, {left, top + 45}, cv::FONT_HERSHEY_PLAIN, 0.8, cv::Scalar(0, 0, 0), 1, cv::LINE_AA);
  }

  // A star burst with the model's scale.
  void Badge() {
    // The ranges are in order for a height of at least 120 and a width of at least 160. At 480 by
    // 320, y lies in 40 to 106 and x in 360 to 440.
    const int y = I(40, H() / 3), x = I(W() * 3 / 4, W() - 40);
    const cv::Point centre(x, y);
    const int points = I(10, 16);
    std::vector<cv::Point> star;
    for (int k = 0; k < points * 2; ++k) {
      const double a = CV_PI * k / points;
      // Odd corners are the inner ones and even corners the tips; two per point make the star.
      const double reach = (k % 2 ? 26 : 38) * U(0.9, 1.1);
      star.emplace_back(centre.x + static_cast<int>(reach * std::cos(a)), centre.y + static_cast<int>(reach * std::sin(a)));
    }
    cv::fillPoly(art_, std::vector<std::vector<cv::Point>>{star}, Bgr(r_.secondary), cv::LINE_AA);
    cv::polylines(art_, star, true, cv::Scalar(10, 10, 10), 2, cv::LINE_AA);
    const char* scales[] = {"1:43", "1:64", "1:36", "1:32"};
    cv::putText(art_, scales[I(0, 3)], centre + cv::Point(-22, 7), cv::FONT_HERSHEY_DUPLEX, 0.6, cv::Scalar(10, 10, 10), 2, cv::LINE_AA);
  }

  void Outlined(const std::string& text, cv::Point at, int font, double scale, cv::Scalar fill, int thickness) {
    // The dark text goes first and is 4 thicker, so about 2 pixels of it show around the fill on
    // each side.
    cv::putText(art_, text, at, font, scale, cv::Scalar(15, 15, 15), thickness + 4, cv::LINE_AA);
    cv::putText(art_, text, at, font, scale, fill, thickness, cv::LINE_AA);
  }

  void Texts() {
    const int fonts[] = {cv::FONT_HERSHEY_DUPLEX, cv::FONT_HERSHEY_COMPLEX, cv::FONT_HERSHEY_TRIPLEX};
    const int font = fonts[I(0, 2)];
    // The title fits the width whatever its length.
    int baseline = 0;
    double scale = 1.2;
    while (scale > 0.4 && cv::getTextSize(r_.title, font, scale, 2, &baseline).width > W() - 40) scale -= 0.05;
    // putText places the baseline, so the title moves down as it grows: at scale 1.2 it sits at 24
    // + 36 = 60. The subtitle follows 38 pixels lower at any scale.
    Outlined(r_.title, {20, 24 + static_cast<int>(30 * scale)}, font, scale, cv::Scalar(255, 255, 255), 2);
    Outlined(r_.subtitle, {22, 62 + static_cast<int>(30 * scale)}, cv::FONT_HERSHEY_SIMPLEX, 0.8, Bgr(r_.secondary), 2);
    if (!r_.code.empty()) {
      // The measured width sets the code 20 to 60 pixels from the right edge. An empty code skips
      // two draws, which disturbs nothing because no random draw follows.
      const cv::Size size = cv::getTextSize(r_.code, cv::FONT_HERSHEY_TRIPLEX, 2.2, 5, &baseline);
      Outlined(r_.code, {W() - size.width - I(20, 60), H() / 2 + size.height / 2 + I(-10, 30)}, cv::FONT_HERSHEY_TRIPLEX,
               2.2, Bgr(r_.secondary), 5);
    }
    cv::putText(art_, r_.tagline, {14, H() - 12}, cv::FONT_HERSHEY_SIMPLEX, 0.5, cv::Scalar(250, 250, 250), 1, cv::LINE_AA);
  }

  // The line is centred on the picture's border, so about half of its thickness is cut off.
  void Frame() { cv::rectangle(art_, cv::Rect(0, 0, W(), H()), Bgr(r_.accent), 6); }

  const PackageArtRecipe& r_;
  std::mt19937 random_;
  cv::Mat art_;
};
}  // namespace

Picture PaintPackageArt(const PackageArtRecipe& recipe) {
  // An empty size returns here, before a matrix is made or any range is derived from it.
  if (recipe.width <= 0 || recipe.height <= 0) return Picture();
  return FromBgr(Painter(recipe).Paint());
}

}  // namespace engine::ar
