// The garage's car bar shows the selected car's name and year as they are written, and follows the
// selection.
#include "engine/ui/Text.h"
#include "game/garage/CarBarUI.h"
#include "tests/game/garage/GarageFixture.h"

#include <gtest/gtest.h>

namespace game {
namespace {

class CarBarTest : public GarageFixture {};

TEST_F(CarBarTest, TheBarShowsTheSelectedCarsNameAndYearAndFollowsTheSelection) {
  int firstYear = 1961;
  for (CarDefinition* car : {&alda, &coro, &gola, &luma, &oska}) car->yearText = std::to_string(firstYear++);
  LoadGarage();
  RunFrames(1);
  std::vector<CarCusto*> cars;  // the real cars, not the bonus car's placeholder
  for (const auto& car : manager().ownedCars)
    if (car && car->carDefRef) cars.push_back(car.get());
  ASSERT_GE(cars.size(), 2u);
  engine::Object* bar = engine::Object::Create("CarBar");
  auto* ui = bar->AddComponent<CarBarUI>();
  engine::Object* name = engine::Object::Create("Name");
  engine::Object* year = engine::Object::Create("Year");
  ui->carName = name->AddComponent<engine::Text>();
  ui->carYear = year->AddComponent<engine::Text>();
  for (std::size_t i : {std::size_t{1}, std::size_t{0}}) {
    CarCusto* car = cars[i];
    manager().SelectCar(car);
    RunFrames(1);
    const CarDefinition* selected = manager().SelectedCarDefinition();
    ASSERT_NE(selected, nullptr) << i;
    EXPECT_EQ(ui->carName->text, selected->carNameText) << i;
    EXPECT_EQ(ui->carYear->text, selected->yearText) << i;
    EXPECT_FALSE(ui->carYear->text.empty());
  }
}

}  // namespace
}  // namespace game
