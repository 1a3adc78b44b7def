#pragma once
// On every recognition target of the scan scene: its object is named after the toy's car ID, and each
// change of the target's status into a pose (DETECTED, TRACKED or EXTENDED_TRACKED) hands that car ID
// to the scan screen.
#include "engine/ar/ImageTargetBehaviour.h"
#include "engine/core/Component.h"
#include "engine/core/Ref.h"

namespace game {

class CarScanManager;

class CustomTrackableEventHandler : public engine::Component, public engine::ar::ITrackableEventHandler {
 public:
  void Start() override;
  void OnDestroy() override;
  void OnTrackableStateChanged(engine::ar::TrackableStatus previousStatus, engine::ar::TrackableStatus newStatus) override;

 private:
  engine::Ref<engine::ar::ImageTargetBehaviour> trackable_;
  engine::Ref<CarScanManager> manager_;
};

}  // namespace game
