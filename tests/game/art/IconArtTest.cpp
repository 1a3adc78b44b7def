// The screens' pictures drawn from their shape lists: what a shape covers, and the clear errors of
// broken descriptions.
#include "game/art/IconArt.h"

#include <gtest/gtest.h>

#include <string>

namespace game::art {
namespace {

// Shape coordinates are fractions of the picture's side, so at size 32 the first rectangle fills
// columns 0 to 15, and the circle has its middle at pixel (24, 16) with a radius of 6.4 pixels.
// Shapes are painted in list order, which is why the small green square wins at (3, 3) although
// the red half lies there too. A colour of three numbers comes out with alpha 255.
TEST(IconArt, ShapesCoverTheirPlaceInOrderOnAClearPicture) {
  const auto description = nlohmann::json::parse(R"({"name": "T", "size": 32, "shapes": [
      {"rect": [0, 0, 0.5, 1], "color": [1, 0, 0]},
      {"circle": [0.75, 0.5, 0.2], "color": [0, 0, 1, 1]},
      {"rect": [0, 0, 0.25, 0.25], "color": [0, 1, 0]}]})");
  std::string error;
  const auto icon = BuildIcon(description, error);
  // Stops the test here with the builder's own message, since the lines below dereference the
  // icon.
  ASSERT_TRUE(icon) << error;
  EXPECT_EQ(icon->width(), 32);
  EXPECT_EQ(icon->GetPixel(10, 20), (engine::Color32{255, 0, 0, 255})) << "the left half";
  EXPECT_EQ(icon->GetPixel(24, 16), (engine::Color32{0, 0, 255, 255})) << "the circle's middle";
  EXPECT_EQ(icon->GetPixel(3, 3), (engine::Color32{0, 255, 0, 255})) << "a later shape covers an earlier one";
  EXPECT_EQ(icon->GetPixel(30, 2).a, 0) << "outside every shape the picture is clear";
}

// A panel's picture: a rounded square whose corners are clear outside their quarter circles and whose
// edges run straight between them.
TEST(IconArt, ARoundedRectangleHasClearCornersAndFullEdges) {
  // At size 64 the outer radius of 0.25 is 16 pixels, so the top-left corner circle is centred on
  // (16, 16). Pixel (2, 2) lies about 19 pixels from that centre and stays clear, while (10, 10)
  // lies about 8 away and is filled.
  const auto description = nlohmann::json::parse(R"({"name": "P", "size": 64, "shapes": [
      {"roundrect": [0, 0, 1, 1, 0.25], "color": [1, 1, 1]},
      {"roundrect": [0.25, 0.25, 0.5, 0.5, 2], "color": [1, 0, 0]}]})");
  std::string error;
  const auto icon = BuildIcon(description, error);
  ASSERT_TRUE(icon) << error;
  struct Case {
    int x, y;
    std::uint8_t alpha;
    const char* where;
  };
  const Case cases[] = {{0, 0, 0, "top-left corner"},   {63, 63, 0, "bottom-right corner"}, {2, 2, 0, "inside the corner's cut"},
                        {32, 0, 255, "top edge"},       {0, 32, 255, "left edge"},          {10, 10, 255, "inside the corner's circle"},
                        {63, 32, 255, "right edge"},    {32, 63, 255, "bottom edge"}};
  for (const Case& c : cases) EXPECT_EQ(icon->GetPixel(c.x, c.y).a, c.alpha) << c.where;
  // A radius beyond half the side is a circle: the inner square's corners stay white.
  EXPECT_EQ(icon->GetPixel(17, 17), (engine::Color32{255, 255, 255, 255}));
  // The inner square spans pixels 16 to 48, so its radius is held to 16 around (32, 32). That
  // point is red, while (17, 17), some 20 pixels away, keeps the white below.
  EXPECT_EQ(icon->GetPixel(32, 32), (engine::Color32{255, 0, 0, 255}));
}

TEST(IconArt, BrokenDescriptionsSayWhatIsWrong) {
  // Each text is valid JSON, so the refusal comes from the builder and not from the parser. Shapes
  // are counted from 0: the star comes second, after a sound rectangle, and is reported as shape
  // 1. A missing list and an empty one give the same message.
  const std::pair<const char*, const char*> cases[] = {
      {R"([1])", "not an object"},
      {R"({"size": 4, "shapes": [{"rect": [0, 0, 1, 1], "color": [1, 1, 1]}]})", "\"size\" is from 8 to 512 pixels"},
      {R"({"size": 16})", "no \"shapes\" list"},
      {R"({"size": 16, "shapes": []})", "no \"shapes\" list"},
      {R"({"size": 16, "shapes": [{"rect": [0, 0, 1, 1]}]})", "shape 0: no \"color\" of three or four numbers"},
      {R"({"size": 16, "shapes": [{"circle": [0.5, 0.5], "color": [1, 1, 1]}]})", "shape 0: \"circle\" is centre x, y and radius"},
      {R"({"size": 16, "shapes": [{"rect": [0, 0, 1, 1], "color": [1, 1, 1]}, {"star": [1], "color": [1, 1, 1]}]})",
       "shape 1: a circle, triangle, line, rect or roundrect"},
      {R"({"size": 16, "shapes": [{"roundrect": [0, 0, 1, 1], "color": [1, 1, 1]}]})",
       "shape 0: \"roundrect\" is left, top, width, height and corner radius"},
      {R"({"size": 16, "shapes": [{"line": [0, 0, 1, "x", 1], "color": [1, 1, 1]}]})",
       "shape 0: \"line\" is from x, y, to x, y and thickness"},
  };
  for (const auto& [text, expected] : cases) {
    // A fresh string for each case, so a message left by the case before cannot satisfy the
    // comparison.
    std::string error;
    EXPECT_FALSE(BuildIcon(nlohmann::json::parse(text), error)) << text;
    EXPECT_EQ(error, expected) << text;
  }
}

}  // namespace
}  // namespace game::art
