#pragma once
// What the garage manager and the garage cars ask of the garage screens: whether the info popup or
// the help and settings canvases are up, showing the car panels, handing over a tap on a car, and
// whether the pointer is busy with the interface. The garage screens answer once they are built;
// tests put their own in place.
namespace game {

class CarCusto;

class GarageUI {
 public:
  virtual ~GarageUI() = default;

  virtual bool InfoPopupShown() const = 0;
  virtual bool HelpOrSettingsShown() const = 0;
  // The car-info and colour panels, shown once the first car is selected.
  virtual void ShowCarInfoAndColorPanels() = 0;
  virtual void TapOnCar(CarCusto* car) = 0;
  // An interface element is selected, or the pointer is over one (the interface's ray cast).
  virtual bool UIElementSelected() const = 0;
  virtual bool PointerOverUI() const = 0;
  // A sign on screen that the chosen challenge is still locked.
  virtual void ShowChallengeLocked() {}

  // The live garage screens, or none (race scenes, the scan scene).
  static GarageUI* Current();
  static void SetCurrent(GarageUI* ui);
};

}  // namespace game
