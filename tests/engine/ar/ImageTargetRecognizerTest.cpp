// The recogniser's statuses on pictures made here: two package fronts painted from recipes, slid
// across a plain table picture by whole pixels.
#include "engine/vision/ImageTargetRecognizer.h"

#include "engine/vision/DatasetBuilder.h"
#include "engine/vision/PackageArt.h"
#include "engine/log/Log.h"

#include <gtest/gtest.h>

namespace engine::ar {
namespace {

using S = TrackableStatus;

constexpr int kWidth = 640;
constexpr int kHeight = 480;

// The dataset is built from the same pictures that are later pasted into the frames, so an index
// means the same package in both: 0 is "A", 1 is "B".
class ImageTargetRecognizerTest : public ::testing::Test {
 protected:
  ImageTargetRecognizerTest() {
    Log::SetConsole(false);
    PackageArtRecipe a{.width = 320, .height = 220, .title = "Aldessa Libra", .subtitle = "1964", .code = "ALDA",
                       .tagline = "Collector model", .seed = 11};
    PackageArtRecipe b{.width = 320, .height = 220, .title = "Corvano Rally S", .subtitle = "1978", .code = "CORO",
                       .tagline = "Collector model", .primary = {30, 90, 200, 255}, .seed = 12};
    pictures = {PaintPackageArt(a), PaintPackageArt(b)};
    dataset.name = "Test";
    dataset.targets = {BuildImageTarget("A", pictures[0], 0.16f), BuildImageTarget("B", pictures[1], 0.16f)};
  }

  // The table with package `which` (-1: none) at (x, y), partly outside the picture when asked.
  Picture Frame(int which, int x, int y) const {
    Picture picture(kWidth, kHeight, Color32{120, 110, 100, 255});
    // Twelve spots of growing radius, 6 to 17 pixels, so that the table is not one flat colour.
    // They are the same in every frame; only the package moves over them.
    for (int i = 0; i < 12; ++i)
      picture.FillCircle(Vector2(40.0f + 53.0f * i, 60.0f + 31.0f * (i % 5)), 6.0f + i, Color32{90, 80, 70, 255});
    if (which < 0) return picture;
    const Picture& art = pictures[static_cast<std::size_t>(which)];
    // The package is copied pixel for pixel, without scaling or turning, so its corners in the
    // frame are known exactly. Columns past x = 639 go to SetPixel as well when the package is
    // slid off the right edge.
    for (int py = 0; py < art.height(); ++py)
      for (int px = 0; px < art.width(); ++px) picture.SetPixel(x + px, y + py, art.GetPixel(px, py));
    return picture;
  }

  // Runs one picture through the recogniser and returns the statuses in the dataset's order. Each
  // call moves the recogniser on by one picture, so the order of calls in a test is part of what
  // it checks.
  std::vector<S> Statuses(ImageTargetRecognizer& recognizer, const Picture& picture) {
    std::vector<S> statuses;
    for (const TargetState& state : recognizer.Process(picture)) statuses.push_back(state.status);
    return statuses;
  }

  std::vector<Picture> pictures;
  ImageTargetDataset dataset;
};

TEST_F(ImageTargetRecognizerTest, AFoundTargetIsDetectedThenTrackedThenExtendedAsItLeavesAndLostWhenGone) {
  ImageTargetRecognizer recognizer(dataset);
  // With no package in sight, both targets are still reported, each without a pose.
  EXPECT_EQ(Statuses(recognizer, Frame(-1, 0, 0)), (std::vector<S>{S::NO_POSE, S::NO_POSE}));
  EXPECT_EQ(Statuses(recognizer, Frame(0, 100, 120)), (std::vector<S>{S::DETECTED, S::NO_POSE}));
  // A small move, 3 pixels right and 1 down, turns a detection into tracking.
  EXPECT_EQ(Statuses(recognizer, Frame(0, 103, 121)), (std::vector<S>{S::TRACKED, S::NO_POSE}));
  const TargetState& a = recognizer.states()[0];
  EXPECT_EQ(a.name, "A");
  // Corner 0 is the top left and corner 2 the bottom right, in picture pixels: (103, 121) and
  // (423, 341), each allowed to be 2 pixels off.
  EXPECT_NEAR(a.corners[0].x, 103, 2);
  EXPECT_NEAR(a.corners[0].y, 121, 2);
  EXPECT_NEAR(a.corners[2].x, 103 + 320, 2);
  EXPECT_NEAR(a.corners[2].y, 121 + 220, 2);

  // Slid off the right edge a little at a time: most of it outside, it is still followed.
  S last = S::TRACKED;
  // Steps of 15 pixels take 25 pictures from x = 120 to 480. At the last one 640 - 480 = 160 of
  // the package's 320 columns are left in the picture. Only that last status is checked.
  for (int x = 120; x <= 480; x += 15) last = Statuses(recognizer, Frame(0, x, 121))[0];
  EXPECT_EQ(last, S::EXTENDED_TRACKED);
  // An empty table ends the following at once; no state in between is expected.
  EXPECT_EQ(Statuses(recognizer, Frame(-1, 0, 0)), (std::vector<S>{S::NO_POSE, S::NO_POSE}));
}

TEST_F(ImageTargetRecognizerTest, AFollowedTargetMostlyCoveredIsLimitedAndTrackedAgainWhenUncovered) {
  ImageTargetRecognizer recognizer(dataset);
  // A hand over the package, coming in from the bottom right; `keep` pixels of its width (and the
  // same share of its height) stay in sight at the top left.
  auto covered = [&](int keep) {
    Picture picture = Frame(0, 100, 120);
    // The cover reaches 5 pixels beyond the package at the left and top and 10 at the right and
    // bottom, so no rim of it shows around the hand. With keep = 110 the part in sight is 110 wide
    // and 110 * 220 / 320 = 75 high.
    for (int y = 115; y < 120 + 230; ++y)
      for (int x = 95; x < 100 + 330; ++x)
        if (y >= 120 + keep * 220 / 320 || x >= 100 + keep) picture.SetPixel(x, y, Color32{200, 170, 150, 255});
    return picture;
  };
  EXPECT_EQ(Statuses(recognizer, Frame(0, 100, 120))[0], S::DETECTED);
  EXPECT_EQ(Statuses(recognizer, Frame(0, 100, 120))[0], S::TRACKED);
  struct Case {
    int keep;
    S status;
  };
  // One recogniser goes through all the cases, so the cover grows over a target that is already
  // followed. The order matters: tracking holds down to 120 pixels, about an eighth of the
  // package's area, and gives way at 110.
  for (const Case& c : {Case{300, S::TRACKED}, Case{260, S::TRACKED}, Case{220, S::TRACKED}, Case{200, S::TRACKED},
                        Case{180, S::TRACKED}, Case{170, S::TRACKED}, Case{160, S::TRACKED}, Case{150, S::TRACKED},
                        Case{140, S::TRACKED}, Case{130, S::TRACKED}, Case{120, S::TRACKED}, Case{110, S::LIMITED}}) {
    EXPECT_EQ(Statuses(recognizer, covered(c.keep))[0], c.status) << c.keep;
  }
  // A limited target has fewer matching points than the default settings ask of a tracked one.
  EXPECT_LT(recognizer.states()[0].inliers, RecognizerSettings{}.trackedInliers);
  // Uncovered, the next detection gives it its points back.
  S last = S::LIMITED;
  // Detection does not run on each picture, so the loop allows one full interval and one picture
  // more. It stops at the first change of status, so a target that was lost instead of recovered
  // fails the check below.
  for (int i = 0; i < RecognizerSettings{}.redetectEvery + 1 && last == S::LIMITED; ++i)
    last = Statuses(recognizer, Frame(0, 100, 120))[0];
  EXPECT_EQ(last, S::TRACKED);
}

TEST_F(ImageTargetRecognizerTest, EachTargetIsNamedOnlyWhenItIsTheOneShown) {
  ImageTargetRecognizer recognizer(dataset);
  struct Case {
    int shown;
    std::vector<S> statuses;
  };
  // The cases run in order on one recogniser: B appears, is followed, goes away, and then A
  // appears. The target that is not shown must stay without a pose throughout.
  const Case cases[] = {{1, {S::NO_POSE, S::DETECTED}}, {1, {S::NO_POSE, S::TRACKED}}, {-1, {S::NO_POSE, S::NO_POSE}},
                        {0, {S::DETECTED, S::NO_POSE}}};
  int frame = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(frame);
    // The package moves one pixel per case, from x = 150 to 153.
    EXPECT_EQ(Statuses(recognizer, Frame(c.shown, 150 + frame, 130)), c.statuses);
    ++frame;
  }
  // The last case left A detected, so the next picture of it would give TRACKED. After Reset it
  // starts again from DETECTED.
  recognizer.Reset();
  EXPECT_EQ(recognizer.states()[0].status, S::NO_POSE);
  EXPECT_EQ(Statuses(recognizer, Frame(0, 150, 130))[0], S::DETECTED);
}

// The target is left DETECTED on purpose: any picture that was really processed would move it on
// to TRACKED or drop it to NO_POSE, so an unchanged status shows that the calls below were
// ignored.
TEST_F(ImageTargetRecognizerTest, PicturesOfNoSizeOrWrongStrideChangeNothing) {
  ImageTargetRecognizer recognizer(dataset);
  Statuses(recognizer, Frame(0, 100, 100));
  const std::uint8_t grey[4] = {1, 2, 3, 4};
  // In turn: a width of 0, a stride of 1 below the width of 2, no pixels at all, and an empty
  // picture.
  recognizer.Process(grey, 0, 2, 2);
  recognizer.Process(grey, 2, 2, 1);
  recognizer.Process(nullptr, 2, 2, 2);
  recognizer.Process(Picture());
  EXPECT_EQ(recognizer.states()[0].status, S::DETECTED);
}

}  // namespace
}  // namespace engine::ar
