/*
 * Casts a ray when mouse button 0 goes down, keeps the car or showpiece it hit, and settles the
 * tap when the button comes up. ModelAt serves both moments; the two references carry the press
 * across frames.
 */
#include "game/garage/GarageTaps.h"

#include "engine/camera/Camera.h"
#include "engine/core/Object.h"
#include "engine/core/Transform.h"
#include "engine/input/Input.h"
#include "engine/input/Screen.h"
#include "engine/physics/Physics.h"
#include "engine/physics/RaycastHit.h"
#include "game/garage/CarCusto.h"
#include "game/garage/UnlockableCar.h"

namespace game {
using namespace engine;

Object* GarageTaps::ModelAt(const Vector2& pixels) {
  Camera* camera = Camera::main();
  if (!camera) return nullptr;
  const Ray ray = camera->ScreenPointToRay(pixels, Vector2(static_cast<float>(Screen::width()),
                                                           static_cast<float>(Screen::height())));
  RaycastHit hit;
  // A hit without a transform counts as a miss.
  if (!Physics::Raycast(ray.origin, ray.direction, hit, kReach) || !hit.transform) return nullptr;
  return hit.transform->gameObject();
}

void GarageTaps::Update() {
  const Vector2 pointer = Input::mousePosition();
  if (Input::GetMouseButtonDown(0)) {
    Object* model = ModelAt(pointer);
    pressedCar_ = model ? model->GetComponentInParent<CarCusto>() : nullptr;
    pressedShowpiece_ = model ? model->GetComponentInParent<UnlockableCar>() : nullptr;
    if (pressedShowpiece_) pressedShowpiece_->OnPointerDown(pointer);
  }
  if (Input::GetMouseButtonUp(0)) {
    if (UnlockableCar* showpiece = pressedShowpiece_.get()) showpiece->OnPointerUp(pointer);
    // The second ray compares the owning car, not the model hit, so pressing a door and releasing
    // on the roof of one car is still a tap.
    if (CarCusto* car = pressedCar_.get()) {
      Object* model = ModelAt(pointer);
      if (model && model->GetComponentInParent<CarCusto>() == car) car->OnPointerUpAsButton();
    }
    // Cleared on every release, so no press outlives its own release.
    pressedCar_ = nullptr;
    pressedShowpiece_ = nullptr;
  }
}

}  // namespace game
