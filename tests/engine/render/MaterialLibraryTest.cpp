/*
 * Checks how a material name becomes a colour: a registered entry first, then a hex spelling, then
 * a colour derived from the name itself.
 */
#include "engine/render/MaterialLibrary.h"

#include <gtest/gtest.h>

namespace engine {
namespace {

class MaterialLibraryTest : public ::testing::Test {
 protected:
  // Registrations are shared by the whole process, so they are dropped after each test; otherwise
  // the blue "#FF0000" would leak into later ones.
  ~MaterialLibraryTest() override { MaterialLibrary::Clear(); }
};

TEST_F(MaterialLibraryTest, RegisteredHexAndEmptyNames) {
  MaterialLibrary::Register("Chrome", Color{0.8f, 0.8f, 0.85f, 1});
  EXPECT_EQ(MaterialLibrary::ColorOf("Chrome"), (Color{0.8f, 0.8f, 0.85f, 1}));
  EXPECT_EQ(MaterialLibrary::ColorOf("#FF0000"), Color::red);
  EXPECT_EQ(MaterialLibrary::ColorOf(""), Color::white);
  // A registration wins over the colour a name spells.
  MaterialLibrary::Register("#FF0000", Color::blue);
  EXPECT_EQ(MaterialLibrary::ColorOf("#FF0000"), Color::blue);
}

TEST_F(MaterialLibraryTest, UnknownNamesGetStableDistinctOpaqueColours) {
  const Color red = MaterialLibrary::ColorOf("Paint_Red");
  EXPECT_EQ(MaterialLibrary::ColorOf("Paint_Red"), red);
  EXPECT_NE(MaterialLibrary::ColorOf("Paint_Blue"), red);
  // A broken hex name is just a name.
  const Color broken = MaterialLibrary::ColorOf("#GG0000");
  // Both derived colours must stay in 0.25 to 0.95, so neither a black nor a fully saturated
  // channel comes out.
  for (const Color& c : {red, broken}) {
    EXPECT_EQ(c.a, 1.0f);
    for (float channel : {c.r, c.g, c.b}) {
      EXPECT_GE(channel, 0.25f);
      EXPECT_LE(channel, 0.95f);
    }
  }
}

}  // namespace
}  // namespace engine
