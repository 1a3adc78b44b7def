/*
 * Pins what the small lookups on player and car data return: a car's saved colour and slot, the
 * params for a country, a paint by index, the kind of an unlock and the starting language.
 * FakePlayerData and engine::LogCapture work merely by being alive, so a test declares them before
 * the call they should serve or observe. Missing or out-of-range input has a fixed fallback in
 * these lookups, and the tests hold it to exact values.
 */
#include "engine/log/Log.h"
#include "game/core/CarDefinition.h"
#include "game/core/CarPlayerValues.h"
#include "game/core/GlobalGameParams.h"
#include "game/core/StartLanguage.h"
#include "tests/game/core/FakePlayerData.h"

#include <gtest/gtest.h>

namespace game {
namespace {

TEST(CarPlayerValuesTest, ReadsColourAndSlotThroughThePlayerData) {
  FakePlayerData playerData;
  playerData.ints["LUMA_COLOR"] = 3;
  playerData.ints["LUMA_POS"] = 1;
  playerData.ints["ALDA_COLOR"] = 7;
  // No player data is passed, so the values come from the living FakePlayerData. The ID is the key
  // prefix: LUMA reads LUMA_COLOR and LUMA_POS, and ALDA's 7 is left alone.
  CarPlayerValues values("LUMA");
  EXPECT_EQ(values.carID, "LUMA");
  EXPECT_EQ(values.colorIndex, 3);
  EXPECT_EQ(values.garagePositionIndex, 1);
  EXPECT_EQ(playerData.reads, (std::vector<std::string>{"LUMA_COLOR", "LUMA_POS"}));
}

TEST(CarPlayerValuesTest, UnstoredValuesAreZero) {
  FakePlayerData playerData;
  CarPlayerValues values("KELO", playerData);
  EXPECT_EQ(values.colorIndex, 0);
  EXPECT_EQ(values.garagePositionIndex, 0);
}

TEST(CarPlayerValuesTest, WithoutPlayerDataTheValuesAreZeroAndLogged) {
  engine::LogCapture log;
  CarPlayerValues values("ALDA");
  EXPECT_EQ(values.colorIndex, 0);
  EXPECT_EQ(values.garagePositionIndex, 0);
  EXPECT_TRUE(log.Contains("No player data to read the saved values of car ALDA"));
}

TEST(RegionalParamsTest, MalaysiaOnlyForMY) {
  GlobalGameParams my, id;
  my.name = std::string("MY");
  id.name = std::string("ID");
  EXPECT_EQ(&RegionalParams("MY", my, id), &my);
  // The country match is exact and case-sensitive, so "my" gets id just as an empty or unknown
  // country does.
  for (const char* country : {"ID", "", "NotFound", "my"}) EXPECT_EQ(&RegionalParams(country, my, id), &id) << country;
}

TEST(CarDefinitionTest, GetCarPaintByIndexAndOutOfRangeIsLogged) {
  CarDefinition car;
  car.ID = "ALDA";
  car.carPaints.resize(2);
  car.carPaints[1].garagePaintMat = "ALDA_Paint01_Garage";
  EXPECT_EQ(car.GetCarPaint(1).garagePaintMat, "ALDA_Paint01_Garage");
  engine::LogCapture log;
  // With two paints the valid indices are 0 and 1, so 2 is the first one refused and yields white.
  EXPECT_EQ(car.GetCarPaint(2).uiColor, engine::Color(1, 1, 1, 1));
  EXPECT_EQ(car.GetCarPaint(-1).uiColor, engine::Color(1, 1, 1, 1));
  EXPECT_TRUE(log.Contains("Car ALDA has no paint 2 (2 paints)"));
}

TEST(UnlockTest, AnIdentifierWithoutUnderscoreIsAColour) {
  EXPECT_TRUE((Unlock{100, "Paint01"}.IsColor()));
  EXPECT_FALSE((Unlock{1200, "Bonus_Car"}.IsColor()));
}

}  // namespace
}  // namespace game

namespace game {
namespace {

TEST(StartLanguageTest, StoredChoiceFirstThenTheDeviceLanguage) {
  using engine::SystemLanguage;
  EXPECT_EQ(StartLanguageCode("", SystemLanguage::Indonesian), "id");
  // Unknown gives ms, while French, a known language, gives en.
  EXPECT_EQ(StartLanguageCode("", SystemLanguage::Unknown), "ms");
  EXPECT_EQ(StartLanguageCode("", SystemLanguage::English), "en");
  EXPECT_EQ(StartLanguageCode("", SystemLanguage::French), "en");
  EXPECT_EQ(StartLanguageCode("ms", SystemLanguage::Indonesian), "ms");
  EXPECT_EQ(StartLanguageCode("en", SystemLanguage::Unknown), "en");
}

}  // namespace
}  // namespace game
