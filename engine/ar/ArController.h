#pragma once
// The AR camera of a scan scene: loads its dataset (from the persistent data folder, where the boot
// copies it, else from the streaming assets), opens the run's camera (CameraDevice.h) and recognises
// the dataset's targets on a worker thread. Status changes, the tracking start and the pictures reach
// the main thread through the main-thread queue; the scene's ImageTargetBehaviour of each target
// hears its changes there. Pausing (the component disabled, or SetPaused) stops the worker's work and
// forgets every pose; resuming starts again.
//
// No camera (none configured, none that opens, permission refused) is not an error of the scene: the
// controller logs it and simply reports nothing.
#include "engine/core/CallbackList.h"
#include "engine/core/Component.h"
#include "engine/image/Picture.h"

#include <memory>
#include <string>

namespace engine::ar {

enum class FocusMode { Normal, ContinuousAuto };

class ArController : public Component {
 public:
  static ArController* instance;

  std::string dataset;  // the dataset's base name
  // Where the camera picture is shown: raw images of this texture name (empty: not shown).
  std::string pictureTexture;

  // When the tracker has processed its first picture.
  CallbackList<> onTrackingStarted;
  // With the new state: true when paused, false when running again.
  CallbackList<bool> onPauseChanged;
  CallbackId RegisterTrackerStarted(std::function<void()> callback) { return onTrackingStarted.Add(std::move(callback)); }
  CallbackId RegisterOnPauseCallback(std::function<void(bool)> callback) { return onPauseChanged.Add(std::move(callback)); }

  // Asks the camera for a focus mode; false when the camera cannot (the mode is kept all the same).
  bool SetFocusMode(FocusMode mode);
  FocusMode focusMode() const { return focusMode_; }

  void SetPaused(bool paused);
  bool paused() const { return paused_; }
  bool trackingStarted() const { return trackingStarted_; }
  // Whether a camera and a dataset were opened.
  bool running() const;
  // The last camera picture and how many have arrived (the scan screen shows it behind its widgets).
  // Null before the first picture.
  const Picture* latestPicture() const { return latest_.get(); }
  int picturesSeen() const { return picturesSeen_; }

  void Awake() override;
  void Start() override;
  void OnEnable() override;
  void OnDisable() override;
  void OnDestroy() override;

  ~ArController() override;

 private:
  struct Worker;
  void Deliver(const std::string& target, int status);
  void StopWorker();

  std::shared_ptr<Worker> worker_;
  FocusMode focusMode_ = FocusMode::Normal;
  bool paused_ = false;
  bool started_ = false;
  bool trackingStarted_ = false;
  std::unique_ptr<Picture> latest_;
  int picturesSeen_ = 0;
};

}  // namespace engine::ar
