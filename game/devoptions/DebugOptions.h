#pragma once
// The developer options: switches, tuning values and cheats, shown in the debug options panel in
// developer mode (DebugOptionsPanel.h). One shared object for the whole run; its own values are not
// saved (the tuning values it writes through the player data are).
//
// Play code reads the plain fields through Current() (an inline accessor, so that readers need not
// link the cheats, which reach into the garage and the player data).
#include "engine/core/CallbackList.h"
#include "engine/render/QualitySettings.h"

#include <array>
#include <cstdint>
#include <string>

namespace game {

// Shadow quality as the panel shows it: 0 off, 1 hard shadows only, 2 hard and soft.
using engine::ShadowQuality;

class DebugOptions {
 public:
  static DebugOptions& Current() {
    static DebugOptions options;
    return options;
  }

  bool allChallengesUnlocked = false;
  bool playerIsAi = false;  // the AI drives the player's car
  bool alwaysCreateGhost = false;
  float UnloadingMargin = 100.0f;         // metres
  float LoadingBehindDistance = 100.0f;   // metres
  float LoadingForwardDistance = 200.0f;  // metres

  // Raised by the panel with a property's name when it should show that property again; the setters
  // below do not raise it.
  engine::CallbackList<const std::string&> propertyChanged;
  void OnPropertyChanged(const std::string& propertyName) { propertyChanged.Invoke(propertyName); }

  // --- "Country" --------------------------------------------------------------------------------
  void SetIndonesian();
  void SetMalaysian();

  // --- "Meta Cheats" and "Cheats" ---------------------------------------------------------------
  // The car additions: one operation per car ID, named "Add" + a spelling of the ID.
  struct CarAddition {
    const char* operation;
    const char* carID;
  };
  static constexpr std::array<CarAddition, 12> kCarAdditions{{{"AddALDA", "ALDA"},
                                                              {"AddBREN", "BREN"},
                                                              {"AddCORO", "CORO"},
                                                              {"AddDAVI", "DAVI"},
                                                              {"AddESKO", "ESKO"},
                                                              {"AddGOLA", "GOLA"},
                                                              {"AddHUXE", "HUXE"},
                                                              {"AddIVRA", "IVRA"},
                                                              {"AddJOLT", "JOLT"},
                                                              {"AddKELO", "KELO"},
                                                              {"AddLUMA", "LUMA"},
                                                              {"AddMiro", "MIRO"}}};
  // The cars of AddAllCars, in its order.
  static constexpr std::array<const char*, 10> kAllCars{"ALDA", "LUMA", "CORO", "BREN", "IVRA",
                                                        "DAVI", "GOLA", "ESKO", "MIRO", "KELO"};
  // Adds the car as a scan would, while the garage has a free slot; otherwise nothing happens.
  void AddCar(const std::string& carID);
  void AddAllCars();
  void GetAllTrophies();
  int32_t Points() const;
  void SetPoints(int32_t points);

  // --- "Utilities" ------------------------------------------------------------------------------
  void UnlockAllChallenges();
  void SetPlayerAsAI();
  void CreateGhost();
  void ClearStoredSettings();

  // --- "PerfTests" ------------------------------------------------------------------------------
  void ToggleAutoGas();
  void ToggleHUD();
  bool skyBoxActive() const { return skyBoxActive_; }
  void SetSkyBoxActive(bool active);
  bool carRendererActive() const { return carRendererActive_; }
  void SetCarRendererActive(bool active);
  ShadowQuality shadows() const { return shadows_; }
  void SetShadows(ShadowQuality quality);
  bool forwardDeferred() const { return forwardDeferred_; }
  void SetForwardDeferred(bool forward);
  // The scenery groups, applied by TrunkDebug.
  bool roadsActive = true;
  bool extrasActive = true;
  bool rocksActive = true;
  bool vegetationActive = true;
  bool sidesActive = true;

  // --- "Sensitivity", "Gravity", "AutoAcceleration" --------------------------------------------
  float Sensitivity() const;
  void SetSensitivity(float value);
  float SteeringWheelMultiplier() const;
  void SetSteeringWheelMultiplier(float value);
  float Gravity() const;
  void SetGravity(float value);
  float MinSteerAngleForGasDim() const;
  void SetMinSteerAngleForGasDim(float value);
  float GasCoeffAtMaxSteerAngle() const;
  void SetGasCoeffAtMaxSteerAngle(float value);

  // Back to the values of a fresh run (tests, which share the one object).
  void Reset();

 private:
  bool skyBoxActive_ = true;
  bool carRendererActive_ = true;
  ShadowQuality shadows_ = ShadowQuality::HardOnly;
  bool forwardDeferred_ = true;
};

}  // namespace game
