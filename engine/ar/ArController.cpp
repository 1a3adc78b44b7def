/*
 * Recognises image targets in camera pictures on a worker thread and hands the results to the main
 * thread. Start launches the worker, whose loop takes a picture, runs the recognizer and posts
 * status changes and the picture to the main thread's queue, where they reach the target
 * behaviours, the live texture and the tracking event. Each pause or resume raises an epoch, and
 * work posted under an older one is dropped. Posted work shares ownership of the worker's state,
 * so it can safely run after the controller has let go.
 */
#include "engine/ar/ArController.h"

#include "engine/ar/CameraDevice.h"
#include "engine/ar/CameraSource.h"
#include "engine/ar/ImageTargetBehaviour.h"
#include "engine/ar/ImageTargetDataset.h"
#include "engine/ar/TargetRecognizer.h"
#include "engine/ar/VisionModule.h"
#include "engine/core/MainThreadQueue.h"
#include "engine/core/Object.h"
#include "engine/image/Picture.h"
#include "engine/log/Log.h"
#include "engine/render/LiveTextures.h"
#include "engine/storage/Folders.h"

#include <atomic>
#include <filesystem>
#include <optional>
#include <condition_variable>
#include <mutex>
#include <thread>
#include <vector>

namespace engine::ar {

ArController* ArController::instance = nullptr;

struct ArController::Worker {
  // Main thread only: the controller, until it goes; the pause count that posted work must match.
  ArController* owner = nullptr;
  int epoch = 0;

  std::mutex mutex;
  std::condition_variable wake;
  bool stop = false;
  bool paused = false;
  int workerEpoch = 0;  // under the mutex: the epoch the worker's results belong to
  bool reset = false;
  // Atomic, so the main thread can ask for focus without the mutex the worker's loop takes.
  std::atomic<bool> focusWanted{false};
  std::atomic<bool> running{false};
  std::thread thread;

  std::string datasetName;
  std::string cameraSource;

  void Run(std::shared_ptr<Worker> self);
};

namespace {
// The boot's copy in the persistent data folder; the package's own files when the copy is missing or
// unusable (a copy cut short when the boot scene gave way to the garage is done again only at the next
// start).
std::optional<ImageTargetDataset> LoadDataset(const std::string& name) {
  const std::filesystem::path copied = Folders::PersistentDataPath() / kDatasetFolderName;
  std::error_code error;
  // The error code makes a failed look at the disk count as a missing copy instead of throwing.
  if (std::filesystem::exists(copied / (name + ".dat"), error) && std::filesystem::exists(copied / (name + ".xml"), error)) {
    if (auto dataset = ImageTargetDataset::Load(copied, name)) return dataset;
  }
  Log::Info("AR: no usable copy of dataset {} in {}; reading it from the streaming assets", name, copied.string());
  return ImageTargetDataset::Load(Folders::StreamingAssetsPath() / kDatasetFolderName, name);
}
}  // namespace

void ArController::Worker::Run(std::shared_ptr<Worker> self) {
  const auto dataset = LoadDataset(datasetName);
  if (!dataset) return;
  // The image library is opened here, on the worker, so the scan screen does not wait for it.
  const VisionModule* vision = VisionModule::Load();
  if (!vision) return;
  std::unique_ptr<CameraSource> source = vision->OpenCameraSource(cameraSource);
  if (!source) return;
  Log::Info("AR: recognising the {} targets of {} in {}", dataset->targets.size(), datasetName, source->Describe());
  const std::unique_ptr<TargetRecognizer> recognizer = vision->MakeRecognizer(*dataset);
  std::vector<TrackableStatus> reported(dataset->targets.size(), TrackableStatus::NO_POSE);
  running = true;
  bool started = false;
  while (true) {
    int epochNow = 0;
    {
      std::unique_lock lock(mutex);
      // Stop also ends the wait while paused; otherwise joining a paused worker would hang.
      wake.wait(lock, [this] { return stop || !paused; });
      if (stop) break;
      if (reset) {
        recognizer->Reset();
        // A pause gives every behaviour NO_POSE, so this record must say the same: a target still
        // in view after resuming would otherwise look unchanged and not be reported again.
        std::fill(reported.begin(), reported.end(), TrackableStatus::NO_POSE);
        reset = false;
      }
      epochNow = workerEpoch;
    }
    // The exchange clears the request as it reads it, so each one reaches the camera once.
    if (focusWanted.exchange(false) && !source->SetContinuousAutoFocus())
      Log::Info("AR: {} keeps its own focus", source->Describe());
    std::optional<Picture> picture = source->NextPicture();
    if (!picture) {
      Log::Error("AR: {} delivers no more pictures", source->Describe());
      break;
    }
    {
      // The picture was taken without the lock, so a stop or pause may have come meanwhile.
      std::lock_guard lock(mutex);
      if (stop) break;
      if (paused || workerEpoch != epochNow) continue;  // taken before the pause: dropped
    }
    const auto& states = recognizer->Process(*picture);
    // Index t pairs a state with its last reported status, so the recognizer must keep the states
    // in one order and return no more than the dataset has targets.
    for (std::size_t t = 0; t < states.size(); ++t) {
      if (states[t].status == reported[t]) continue;
      reported[t] = states[t].status;
      MainThreadQueue::Post([self, epochNow, name = states[t].name, status = static_cast<int>(states[t].status)] {
        // Runs on the main thread, the only one to touch owner and epoch, so no lock is needed.
        if (self->owner && self->epoch == epochNow) self->owner->Deliver(name, status);
      });
    }
    const bool first = !started;
    started = true;
    MainThreadQueue::Post([self, epochNow, first, shown = std::move(*picture)]() mutable {
      ArController* owner = self->owner;
      if (!owner || self->epoch != epochNow) return;
      owner->latest_ = std::make_unique<Picture>(std::move(shown));
      ++owner->picturesSeen_;
      if (!owner->pictureTexture.empty()) LiveTextures::Set(owner->pictureTexture, *owner->latest_);
      if (first && !owner->trackingStarted_) {
        owner->trackingStarted_ = true;
        Log::Info("AR: tracking started");
        owner->onTrackingStarted.Invoke();
      }
    });
  }
  running = false;
}

ArController::~ArController() { StopWorker(); }

bool ArController::running() const { return worker_ && worker_->running; }

void ArController::Awake() {
  if (!instance) instance = this;
}

void ArController::Start() {
  started_ = true;
  if (!CameraDevice::enabled()) {
    Log::Info("AR: this run has no camera");
    return;
  }
  worker_ = std::make_shared<Worker>();
  worker_->owner = this;
  worker_->datasetName = dataset;
  worker_->cameraSource = CameraDevice::source();
  // Set before the thread exists, so no lock is needed. A controller already paused still opens
  // its dataset and camera, then waits before the first picture.
  worker_->paused = paused_;
  worker_->focusWanted = focusMode_ == FocusMode::ContinuousAuto;
  worker_->thread = std::thread([w = worker_] { w->Run(w); });
}

void ArController::OnEnable() {
  if (started_) SetPaused(false);
}

void ArController::OnDisable() { SetPaused(true); }

void ArController::OnDestroy() {
  StopWorker();
  if (!pictureTexture.empty()) LiveTextures::Remove(pictureTexture);
  if (instance == this) instance = nullptr;
}

// Runs from OnDestroy and again from the destructor; the second call finds no worker and returns.
// Clearing the owner first turns work still in the queue into no-ops, and the join waits for the
// picture in hand.
void ArController::StopWorker() {
  if (!worker_) return;
  worker_->owner = nullptr;
  {
    std::lock_guard lock(worker_->mutex);
    worker_->stop = true;
  }
  worker_->wake.notify_all();
  if (worker_->thread.joinable()) worker_->thread.join();
  worker_.reset();
}

// False means continuous focus was asked for with no worker to pass it on; the mode is kept and
// Start applies it. True does not mean the camera agreed: a refusal is only logged.
bool ArController::SetFocusMode(FocusMode mode) {
  focusMode_ = mode;
  if (mode != FocusMode::ContinuousAuto) return true;
  if (!worker_) return false;
  worker_->focusWanted = true;
  return true;
}

void ArController::SetPaused(bool paused) {
  if (paused == paused_) return;
  paused_ = paused;
  if (worker_) {
    // Resuming counts too: a picture posted at epoch 0 is still dropped after a pause and a resume
    // have taken the count to 2.
    ++worker_->epoch;
    {
      // These change under one lock, so the worker cannot take up the new epoch without also
      // resetting its recognizer.
      std::lock_guard lock(worker_->mutex);
      worker_->paused = paused;
      worker_->workerEpoch = worker_->epoch;
      worker_->reset = true;
    }
    worker_->wake.notify_all();
  }
  // A stopped camera sees nothing: every target loses its pose.
  if (paused)
    for (ImageTargetBehaviour* target : Object::FindObjectsOfType<ImageTargetBehaviour>())
      target->OnTrackerUpdate(TrackableStatus::NO_POSE);
  onPauseChanged.Invoke(paused);
}

// Every behaviour with the target's name gets the status; a name that none carries is ignored.
void ArController::Deliver(const std::string& target, int status) {
  for (ImageTargetBehaviour* behaviour : Object::FindObjectsOfType<ImageTargetBehaviour>())
    if (behaviour->targetName == target) behaviour->OnTrackerUpdate(static_cast<TrackableStatus>(status));
}

}  // namespace engine::ar
