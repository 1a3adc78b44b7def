// The robot player's reading of the road: how hard it asks to steer for an aim off its heading, and the
// names of its controls on the command line.
#include "game/autoplay/DriverBot.h"

#include <gtest/gtest.h>

namespace game {
namespace {

using engine::Quaternion;
using engine::Vector3;

TEST(DriverBot, SteersInProportionToTheAimsAngleUpToAFullLock) {
  struct Case {
    float aimDegrees;  // of the aim from the heading, positive to the right
    float demand;
  };
  for (const Case c : {Case{0, 0}, Case{12.5f, 0.5f}, Case{-12.5f, -0.5f}, Case{25, 1}, Case{90, 1}, Case{-170, -1}}) {
    const Vector3 heading = Quaternion::AngleAxis(30, Vector3::up) * Vector3::forward;
    const Vector3 aim = Quaternion::AngleAxis(30 + c.aimDegrees, Vector3::up) * Vector3::forward * 20.0f + Vector3(0, 3, 0);
    EXPECT_NEAR(DriverBot::SteerDemand(heading, aim), c.demand, 1e-3f) << c.aimDegrees;
  }
  EXPECT_EQ(DriverBot::SteerDemand(Vector3::forward, Vector3::zero), 0.0f);
}

TEST(DriverBot, KnowsItsFourControlsAndTheirModes) {
  struct Case {
    const char* name;
    bool known;
    DriverBot::Controls controls;
    int32_t mode;
  };
  for (const Case c : {Case{"touch", true, DriverBot::Controls::Touch, 1}, Case{"tilt", true, DriverBot::Controls::Tilt, 2},
                       Case{"wheel", true, DriverBot::Controls::Wheel, 3}, Case{"keys", true, DriverBot::Controls::Keys, 1},
                       Case{"ai", false, {}, 0},
                       Case{"Touch", false, {}, 0}}) {
    DriverBot::Controls controls = DriverBot::Controls::Keys;
    EXPECT_EQ(DriverBot::Parse(c.name, controls), c.known) << c.name;
    if (c.known) {
      EXPECT_EQ(controls, c.controls) << c.name;
      EXPECT_EQ(DriverBot::ControlModeFor(controls), c.mode) << c.name;
    }
  }
}

}  // namespace
}  // namespace game
