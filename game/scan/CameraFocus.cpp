/*
 * Sets the focus mode from two callbacks on the AR controller, which Start registers and OnDestroy
 * removes.
 */
#include "game/scan/CameraFocus.h"

#include "engine/ar/ArController.h"

namespace game {
using engine::ar::ArController;
using engine::ar::FocusMode;

void CameraFocus::Start() {
  controller_ = ArController::instance;
  if (!controller_) return;
  started_ = controller_->RegisterTrackerStarted([this] {
    if (controller_) controller_->SetFocusMode(FocusMode::ContinuousAuto);
  });
  paused_ = controller_->RegisterOnPauseCallback([this](bool paused) {
    // The callback reports both directions; only the resume, paused == false, asks for the mode
    // again.
    if (!paused && controller_) controller_->SetFocusMode(FocusMode::ContinuousAuto);
  });
}

void CameraFocus::OnDestroy() {
  if (!controller_) return;
  controller_->onTrackingStarted.Remove(started_);
  controller_->onPauseChanged.Remove(paused_);
}

}  // namespace game
