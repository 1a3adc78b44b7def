/*
 * Holds one target's last status and passes changes on to its handlers. Handlers are kept as plain
 * pointers, once each, so one must unregister before it is destroyed.
 */
#include "engine/ar/ImageTargetBehaviour.h"

#include <algorithm>

namespace engine::ar {

void ImageTargetBehaviour::RegisterTrackableEventHandler(ITrackableEventHandler* handler) {
  if (handler && std::find(handlers_.begin(), handlers_.end(), handler) == handlers_.end()) handlers_.push_back(handler);
}

void ImageTargetBehaviour::UnregisterTrackableEventHandler(ITrackableEventHandler* handler) {
  handlers_.erase(std::remove(handlers_.begin(), handlers_.end(), handler), handlers_.end());
}

void ImageTargetBehaviour::OnTrackerUpdate(TrackableStatus newStatus) {
  if (newStatus == status_) return;
  const TrackableStatus previous = status_;
  // Stored before the handlers run, so CurrentStatus() already gives the new value inside them and
  // a repeated update with it returns at once.
  status_ = newStatus;
  // A handler may unregister itself (its object destroyed) while hearing the change.
  const std::vector<ITrackableEventHandler*> handlers = handlers_;
  for (ITrackableEventHandler* handler : handlers)
    if (std::find(handlers_.begin(), handlers_.end(), handler) != handlers_.end())
      handler->OnTrackableStateChanged(previous, newStatus);
}

}  // namespace engine::ar
