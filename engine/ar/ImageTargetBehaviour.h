#pragma once
// One image target of the active dataset in the scene: its object stands for the toy, and handlers
// registered on it hear every change of its tracking status, on the main thread.
#include "engine/ar/TrackableStatus.h"
#include "engine/core/Component.h"

#include <string>
#include <vector>

namespace engine::ar {

class ITrackableEventHandler {
 public:
  virtual ~ITrackableEventHandler() = default;
  virtual void OnTrackableStateChanged(TrackableStatus previousStatus, TrackableStatus newStatus) = 0;
};

class ImageTargetBehaviour : public Component {
 public:
  std::string targetName;  // the target's name in the dataset

  const std::string& TrackableName() const { return targetName; }
  TrackableStatus CurrentStatus() const { return status_; }

  void RegisterTrackableEventHandler(ITrackableEventHandler* handler);
  void UnregisterTrackableEventHandler(ITrackableEventHandler* handler);

  // A new status from the tracker (the AR controller, or a test standing in for the camera): the
  // handlers hear it when it differs from the present one.
  void OnTrackerUpdate(TrackableStatus newStatus);

 private:
  TrackableStatus status_ = TrackableStatus::NO_POSE;
  std::vector<ITrackableEventHandler*> handlers_;
};

}  // namespace engine::ar
