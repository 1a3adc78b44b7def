/*
 * Passes the state changes of one image target on to the scan screen. Start finds the target on
 * the same object and registers this handler; each change is then logged, and a recognition also
 * goes to analytics and to CarScanManager.
 */
#include "game/scan/CustomTrackableEventHandler.h"

#include "engine/core/Object.h"
#include "engine/log/Log.h"
#include "engine/services/Platform.h"
#include "game/scan/CarScanManager.h"

namespace game {
using engine::ar::TrackableStatus;

void CustomTrackableEventHandler::Start() {
  trackable_ = GetComponent<engine::ar::ImageTargetBehaviour>();
  if (trackable_) trackable_->RegisterTrackableEventHandler(this);
  manager_ = engine::Object::FindObjectOfType<CarScanManager>();
}

void CustomTrackableEventHandler::OnDestroy() {
  if (trackable_) trackable_->UnregisterTrackableEventHandler(this);
}

void CustomTrackableEventHandler::OnTrackableStateChanged(TrackableStatus previousStatus, TrackableStatus newStatus) {
  // Looked up again in case Start found no manager.
  if (!manager_) manager_ = engine::Object::FindObjectOfType<CarScanManager>();
  const std::string targetName = trackable_ ? trackable_->TrackableName() : std::string();
  // The object's name serves as the car's ID; the target's own name goes only to the log and
  // analytics.
  const std::string carID = gameObject()->name();
  if (newStatus == TrackableStatus::DETECTED || newStatus == TrackableStatus::TRACKED ||
      newStatus == TrackableStatus::EXTENDED_TRACKED) {
    engine::Log::Info("Trackable {} found", targetName);
    if (engine::Platform* platform = engine::Platform::Current())
      platform->analytics().CustomEvent("CarScanned", {{"carID", carID}, {"trackableID", targetName}});
    // Moving between these three states counts too, so going from DETECTED to TRACKED restarts the
    // gauge.
    if (manager_) manager_->ValidateCarFound(carID);
  } else if (previousStatus == TrackableStatus::TRACKED && newStatus == TrackableStatus::NO_POSE) {
    // A loss is only logged, and the gauge runs on.
    engine::Log::Info("Trackable {} lost", targetName);
  }
  const std::string line = carID + " : " + std::string(engine::ar::ToString(newStatus));
  engine::Log::Info(line);
  if (manager_) manager_->SetDebugScanStateText(line);
}

}  // namespace game
