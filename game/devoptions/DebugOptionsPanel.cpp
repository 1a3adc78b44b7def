/*
 * Fills the engine's debug panel with one entry per developer option, grouped under headings, and
 * then starts it. Each entry holds small callbacks that forward to the shared DebugOptions object:
 * operations call a method, while values come as a getter and a setter. The panel keeps no link to
 * the options beyond these callbacks, so a new option appears only once it is registered here.
 */
#include "game/devoptions/DebugOptionsPanel.h"

#include "engine/ui/DebugPanel.h"
#include "game/devoptions/DebugOptions.h"

#include <string>

namespace game {

void StartDebugOptionsPanel() {
  engine::DebugPanel& panel = engine::DebugPanel::Current();
  // The callbacks keep this reference after the function has returned. That works because
  // Current() hands out a static object that lives until the program ends.
  DebugOptions& o = DebugOptions::Current();
  // Starts from an empty panel, so calling this function again does not list the options twice.
  panel.Clear();

  panel.AddOperation("Country", "SetIndonesian", [&o] { o.SetIndonesian(); });
  panel.AddOperation("Country", "SetMalaysian", [&o] { o.SetMalaysian(); });

  panel.AddOperation("Meta Cheats", "AddAllCars", [&o] { o.AddAllCars(); });
  panel.AddOperation("Meta Cheats", "GetAllTrophies", [&o] { o.GetAllTrophies(); });

  for (const DebugOptions::CarAddition& addition : DebugOptions::kCarAdditions) {
    // Captured by value, so each callback has its own ID once the loop has moved on.
    const std::string carID = addition.carID;
    panel.AddOperation("Cheats", addition.operation, [&o, carID] { o.AddCar(carID); });
  }
  panel.AddInt("Cheats", "Points", 100, [&o] { return o.Points(); }, [&o](int v) { o.SetPoints(v); });

  panel.AddOperation("Utilities", "UnlockAllChallenges", [&o] { o.UnlockAllChallenges(); });
  panel.AddOperation("Utilities", "SetPlayerAsAI", [&o] { o.SetPlayerAsAI(); });
  panel.AddOperation("Utilities", "CreateGhost", [&o] { o.CreateGhost(); });
  panel.AddOperation("Utilities", "ClearStoredSettings", [&o] { o.ClearStoredSettings(); });

  panel.AddOperation("PerfTests", "ToggleAutoGas", [&o] { o.ToggleAutoGas(); });
  panel.AddOperation("PerfTests", "ToggleHUD", [&o] { o.ToggleHUD(); });
  panel.AddBool("PerfTests", "skyBoxActive", [&o] { return o.skyBoxActive(); }, [&o](bool v) { o.SetSkyBoxActive(v); });
  panel.AddBool("PerfTests", "carRendererActive", [&o] { return o.carRendererActive(); },
                [&o](bool v) { o.SetCarRendererActive(v); });
  // The chosen position is cast straight to ShadowQuality, so the names must stay in the order of
  // its values: 0 Disable, 1 HardOnly, 2 All.
  panel.AddChoice("PerfTests", "shadows", {"Disable", "HardOnly", "All"}, [&o] { return static_cast<int>(o.shadows()); },
                  [&o](int v) { o.SetShadows(static_cast<ShadowQuality>(v)); });
  // Pairs a label with a pointer to member, so one loop can serve several plain fields that have
  // no getter or setter.
  struct Switch {
    const char* name;
    bool DebugOptions::*value;
  };
  for (const Switch& s : {Switch{"roadsActive", &DebugOptions::roadsActive}, Switch{"extrasActive", &DebugOptions::extrasActive},
                          Switch{"rocksActive", &DebugOptions::rocksActive},
                          Switch{"vegetationActive", &DebugOptions::vegetationActive},
                          Switch{"sidesActive", &DebugOptions::sidesActive}}) {
    // Copied out of the list element, which is gone after the loop, while the callbacks run later.
    // Capturing s by reference would leave them with a dangling reference.
    bool DebugOptions::*value = s.value;
    panel.AddBool("PerfTests", s.name, [&o, value] { return o.*value; }, [&o, value](bool v) { o.*value = v; });
  }
  panel.AddBool("PerfTests", "forwardDeferred", [&o] { return o.forwardDeferred(); },
                [&o](bool v) { o.SetForwardDeferred(v); });
  struct Distance {
    const char* name;
    float DebugOptions::*value;
  };
  for (const Distance& d : {Distance{"UnloadingMargin", &DebugOptions::UnloadingMargin},
                            Distance{"LoadingBehindDistance", &DebugOptions::LoadingBehindDistance},
                            Distance{"LoadingForwardDistance", &DebugOptions::LoadingForwardDistance}}) {
    // Copied for the same reason as in the switch loop above.
    float DebugOptions::*value = d.value;
    panel.AddFloat("PerfTests", d.name, 10.0f, [&o, value] { return o.*value; }, [&o, value](float v) { o.*value = v; });
  }

  panel.AddFloat("Sensitivity", "Sensitivity", 0.05f, [&o] { return o.Sensitivity(); }, [&o](float v) { o.SetSensitivity(v); });
  panel.AddFloat("Sensitivity", "SteeringWheelMultiplier", 0.1f, [&o] { return o.SteeringWheelMultiplier(); },
                 [&o](float v) { o.SetSteeringWheelMultiplier(v); });
  panel.AddFloat("Gravity", "Gravity", 0.05f, [&o] { return o.Gravity(); }, [&o](float v) { o.SetGravity(v); });
  panel.AddFloat("AutoAcceleration", "MinSteerAngleForGasDim", 1.0f, [&o] { return o.MinSteerAngleForGasDim(); },
                 [&o](float v) { o.SetMinSteerAngleForGasDim(v); });
  panel.AddFloat("AutoAcceleration", "GasCoeffAtMaxSteerAngle", 0.05f, [&o] { return o.GasCoeffAtMaxSteerAngle(); },
                 [&o](float v) { o.SetGasCoeffAtMaxSteerAngle(v); });

  // Comes last, when all entries have been registered.
  panel.Start();
}

}  // namespace game
