/*
 * Builds a panel with one option of each kind, bound to plain fields through getters and setters,
 * and checks that operating an option changes its field while a refused call returns false and
 * changes nothing. It also covers the order of categories, what clearing the panel keeps, and that
 * a new engine does not inherit the options or started state of an earlier one.
 */
#include "engine/ui/DebugPanel.h"

#include "engine/core/Engine.h"
#include "engine/log/Log.h"

#include <gtest/gtest.h>

namespace engine {
namespace {

class DebugPanelTest : public ::testing::Test {
 protected:
  DebugPanelTest() {
    Log::SetConsole(false);
    panel.AddOperation("Cheats", "Give", [this] { ++given; });
    // The number after the name is the size of one step: Points goes 0 + 3 * 100 - 100 = 200, and
    // Margin 100 - 2 * 10 = 80.
    panel.AddInt("Cheats", "Points", 100, [this] { return points; }, [this](int v) { points = v; });
    panel.AddBool("PerfTests", "Sky", [this] { return sky; }, [this](bool v) { sky = v; });
    panel.AddFloat("PerfTests", "Margin", 10.0f, [this] { return margin; }, [this](float v) { margin = v; });
    panel.AddChoice("Cheats", "Shadows", {"Off", "Hard", "All"}, [this] { return shadows; }, [this](int v) { shadows = v; });
  }

  // Must stay above panel: members are initialised in order of declaration, so the reference is
  // taken while this engine exists.
  Engine engine;
  DebugPanel& panel = DebugPanel::Current();
  int given = 0;
  int points = 0;
  bool sky = true;
  float margin = 100.0f;
  int shadows = 1;
};

TEST_F(DebugPanelTest, EachKindOfOptionAnswersItsOwnClickOnly) {
  EXPECT_TRUE(panel.Invoke("Give"));
  EXPECT_TRUE(panel.Step("Points", 3));
  EXPECT_TRUE(panel.Step("Points", -1));
  EXPECT_TRUE(panel.Toggle("Sky"));
  EXPECT_TRUE(panel.Step("Margin", -2));
  EXPECT_TRUE(panel.Choose("Shadows", 2));
  // Refused: another kind, a missing option, a choice out of range; the values stay.
  EXPECT_FALSE(panel.Invoke("Points"));
  EXPECT_FALSE(panel.Toggle("Give"));
  EXPECT_FALSE(panel.Step("Sky", 1));
  EXPECT_FALSE(panel.Invoke("Nothing"));
  EXPECT_FALSE(panel.Choose("Shadows", 3));
  EXPECT_FALSE(panel.Choose("Shadows", -1));
  EXPECT_EQ(given, 1);
  EXPECT_EQ(points, 200);
  EXPECT_FALSE(sky);
  EXPECT_FLOAT_EQ(margin, 80.0f);
  EXPECT_EQ(shadows, 2);
}

TEST_F(DebugPanelTest, CategoriesComeInTheOrderOfTheirFirstOptionAndTheStartHoldsForTheRun) {
  // Shadows is added last but belongs to Cheats, so it neither adds an entry nor moves one.
  EXPECT_EQ(panel.Categories(), (std::vector<std::string>{"Cheats", "PerfTests"}));
  EXPECT_FALSE(panel.started());
  panel.Start();
  panel.Clear();  // a new description does not hide the panel
  EXPECT_TRUE(panel.started());
  EXPECT_TRUE(panel.options().empty());
  EXPECT_EQ(panel.Find("Give"), nullptr);
}

TEST(DebugPanelEngineTest, EachEngineStartsWithAPanelOfItsOwn) {
  Log::SetConsole(false);
  {
    // The inner block destroys this engine before the second one is made.
    Engine first;
    DebugPanel::Current().AddOperation("A", "Op", [] {});
    DebugPanel::Current().Start();
  }
  Engine second;
  EXPECT_FALSE(DebugPanel::Current().started());
  EXPECT_TRUE(DebugPanel::Current().options().empty());
}

}  // namespace
}  // namespace engine
