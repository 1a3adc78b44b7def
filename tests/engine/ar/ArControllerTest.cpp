// The AR camera on a real engine: pictures from a folder, recognition on the worker, the statuses and
// notifications on the main thread, pausing, and the runs without a camera.
#include "engine/ar/ArController.h"

#include "engine/ar/CameraDevice.h"
#include "engine/ar/CameraSource.h"
#include "engine/vision/DatasetBuilder.h"
#include "engine/ar/ImageTargetDataset.h"
#include "engine/ar/ImageTargetBehaviour.h"
#include "engine/vision/PackageArt.h"
#include "engine/vision/SyntheticCamera.h"
#include "engine/core/Engine.h"
#include "engine/core/MainThreadQueue.h"
#include "engine/core/Object.h"
#include "engine/image/ImageFile.h"
#include "engine/log/Log.h"
#include "engine/storage/Files.h"
#include "engine/storage/Folders.h"
#include "tests/support/ScopedEnvironment.h"
#include "tests/support/TemporaryFolder.h"

#include <gtest/gtest.h>

#include <chrono>
#include <thread>

namespace engine::ar {
namespace {

// Keeps the status changes in the order they are heard, and notes whether they came on the thread
// that built the recorder.
class Recorder : public ITrackableEventHandler {
 public:
  void OnTrackableStateChanged(TrackableStatus previous, TrackableStatus next) override {
    changes.emplace_back(previous, next);
    // The &= makes a miss stick: after one call on another thread the flag stays false, whatever
    // follows.
    onMainThread &= std::this_thread::get_id() == mainThread;
  }
  std::vector<std::pair<TrackableStatus, TrackableStatus>> changes;
  bool onMainThread = true;
  std::thread::id mainThread = std::this_thread::get_id();
};

// Gives each test an engine and a temporary folder with a saved dataset and camera frames painted
// from the same package art, so the target in the dataset can be found in the pictures. A test
// configures the camera first and then calls BuildScene.
class ArControllerTest : public ::testing::Test {
 protected:
  ArControllerTest() {
    Log::SetConsole(false);
    MainThreadQueue::Clear();
    Folders::SetPersistentDataPath(folder / "data");
    const PackageArtRecipe recipe{.width = 360, .height = 240, .title = "Golante Barchetta", .subtitle = "1959",
                                  .code = "GOLA", .tagline = "Collector model", .seed = 5};
    const Picture art = PaintPackageArt(recipe);
    ImageTargetDataset dataset;
    // BuildScene asks for the dataset by this name, and the files copied in the cut-short test
    // carry it too. The target's name below must likewise match the behaviour's targetName.
    dataset.name = "Shelf";
    dataset.targets = {BuildImageTarget("GOLA_Package", art, 0.16f)};
    EXPECT_TRUE(dataset.Save(folder / "data" / kDatasetFolderName));
    SyntheticCamera camera(640, 480, 3);
    const auto clip = camera.Clip(&art, 6);
    Files::CreateDirectory(folder / "frames");
    for (std::size_t i = 0; i < clip.size(); ++i)
      ImageFile::WritePng(folder / "frames" / ("f" + std::to_string(i) + ".png"), clip[i]);
    // A file that is no picture lies among the frames, so recognition has to work with it there.
    Files::WriteAllText(folder / "frames" / "notes.txt", "not a picture");
  }
  ~ArControllerTest() override {
    // The engine goes first, while the recorder its target points to still lives. Left to the
    // members' own order, the recorder would be destroyed before the engine.
    engine_.reset();
    // The camera's configuration and the data path are shared by the whole process, so both are
    // put back for the tests that follow.
    CameraDevice::Configure("", true);
    Folders::SetPersistentDataPath({});
    MainThreadQueue::Clear();
  }

  // The pointers kept here belong to the present engine's scene; after engine_ is replaced this
  // must run again before they are used.
  void BuildScene() {
    Object* camera = Object::Create("ARCamera");
    controller = camera->AddComponent<ArController>();
    controller->dataset = "Shelf";
    Object* toy = Object::Create("GOLA");
    target = toy->AddComponent<ImageTargetBehaviour>();
    target->targetName = "GOLA_Package";
    target->RegisterTrackableEventHandler(&recorder);
  }

  // Runs frames until the condition holds or a generous number of frames, paced so the worker's
  // pictures (30 a second) come in.
  bool RunUntil(const std::function<bool()>& condition, int frames = 1500) {
    // The condition is tried before each frame, so one that already holds costs no frame. The
    // default of 1500 frames sleeps for at least 6 seconds in all before giving up.
    for (int i = 0; i < frames && !condition(); ++i) {
      engine_->loop().RunFrames(1);
      std::this_thread::sleep_for(std::chrono::milliseconds(4));
    }
    // Asked once more, so a condition met by the very last frame still counts.
    return condition();
  }

  testing_support::TemporaryFolder folder;
  // Made as a member, the engine exists before the constructor's body runs.
  std::unique_ptr<Engine> engine_ = std::make_unique<Engine>();
  ArController* controller = nullptr;
  ImageTargetBehaviour* target = nullptr;
  Recorder recorder;
};

TEST_F(ArControllerTest, TheToyInTheFolderIsRecognisedAndHeardOnTheMainThread) {
  CameraDevice::Configure((folder / "frames").string(), true);
  BuildScene();
  int started = 0;
  const CallbackId startListening = controller->RegisterTrackerStarted([&] { ++started; });
  ASSERT_TRUE(RunUntil([&] { return target->CurrentStatus() != TrackableStatus::NO_POSE; }));
  ASSERT_FALSE(recorder.changes.empty());
  // Only the first change is fixed; how many follow depends on when the worker's results arrive.
  EXPECT_EQ(recorder.changes[0], std::make_pair(TrackableStatus::NO_POSE, TrackableStatus::DETECTED));
  EXPECT_TRUE(recorder.onMainThread);
  // The clip was made with a count of 6, so passing 8 shows that pictures are read again.
  EXPECT_TRUE(RunUntil([&] { return controller->picturesSeen() > 8; }));  // the folder loops
  EXPECT_EQ(started, 1);
  ASSERT_NE(controller->latestPicture(), nullptr);
  EXPECT_EQ(controller->latestPicture()->width(), 640);

  // Paused, the toy is lost at once and nothing more is heard; resumed, it is found again.
  std::vector<bool> pauses;
  const CallbackId listening = controller->RegisterOnPauseCallback([&](bool paused) { pauses.push_back(paused); });
  controller->gameObject()->SetActive(false);
  // Checked without running a frame: the loss has to happen inside SetActive itself.
  EXPECT_EQ(target->CurrentStatus(), TrackableStatus::NO_POSE);
  // Counted after the pause, so the change to NO_POSE is already included and only later ones
  // would show.
  const std::size_t heard = recorder.changes.size();
  // The condition never holds, so all 60 frames run, about a quarter of a second in which a late
  // result from the worker could still come through.
  RunUntil([] { return false; }, 60);
  EXPECT_EQ(recorder.changes.size(), heard);
  controller->gameObject()->SetActive(true);
  EXPECT_EQ(pauses, (std::vector<bool>{true, false}));
  EXPECT_TRUE(RunUntil([&] { return target->CurrentStatus() != TrackableStatus::NO_POSE; }));
  // The callbacks hold references to locals of this test, while the engine lives on until the
  // fixture is destroyed, so they are removed before those locals go.
  controller->onPauseChanged.Remove(listening);
  controller->onTrackingStarted.Remove(startListening);
}

TEST_F(ArControllerTest, WithoutACameraTheSceneRunsAndHearsNothing) {
  struct Case {
    const char* what;
    std::string source;
    bool enabled;
  };
  // The three cases are a camera switched off, a missing folder, and a folder that exists but
  // holds the dataset and no pictures.
  const Case cases[] = {{"no camera in this run", "", false},
                        {"a folder that is not there", (folder / "missing").string(), true},
                        {"a folder without pictures", (folder / "data").string(), true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Reset first, because assigning directly would build the new engine while the old one was
    // still alive.
    engine_.reset();
    engine_ = std::make_unique<Engine>();
    // Drops whatever the previous case or the end of its scene may have recorded, so the last
    // check speaks for this case alone.
    recorder.changes.clear();
    CameraDevice::Configure(c.source, c.enabled);
    BuildScene();
    engine_->loop().RunFrames(30);
    EXPECT_FALSE(controller->trackingStarted());
    EXPECT_EQ(controller->picturesSeen(), 0);
    EXPECT_TRUE(recorder.changes.empty());
  }
}

TEST_F(ArControllerTest, ACopyCutShortFallsBackToThePackagesOwnDataset) {
  // The package's pair is intact; the boot's copy stopped inside the data file, before the list.
  const testing_support::ScopedEnvironment assets("CORSAVIA_ASSETS", (folder / "assets").string());
  const std::filesystem::path copy = folder / "data" / kDatasetFolderName;
  const std::filesystem::path package = Folders::StreamingAssetsPath() / kDatasetFolderName;
  ASSERT_TRUE(Files::CreateDirectory(package));
  // The good pair is copied to the package before the copy in the data folder is damaged; the
  // order matters because this is where the package gets its files.
  for (const char* file : {"Shelf.dat", "Shelf.xml"}) std::filesystem::copy_file(copy / file, package / file);
  std::filesystem::remove(copy / "Shelf.xml");
  ASSERT_TRUE(Files::WriteAllText(copy / "Shelf.dat", "CVTG"));
  CameraDevice::Configure((folder / "frames").string(), true);
  BuildScene();
  // Recognition is the proof: the damaged copy has no list and only four characters of data, so
  // the target can come only from the package's pair.
  EXPECT_TRUE(RunUntil([&] { return target->CurrentStatus() != TrackableStatus::NO_POSE; }));
}

TEST(CameraPermissionTest, TheCameraIsGrantedExactlyWhenThereIsOneToOpen) {
  testing_support::TemporaryFolder folder;
  struct Case {
    std::string source;
    bool enabled;
    bool granted;
  };
  // Granted needs both an existing folder and an enabled camera; the second and third cases each
  // take one of the two away.
  for (const Case& c : {Case{folder.Path().string(), true, true}, Case{(folder / "none").string(), true, false},
                        Case{folder.Path().string(), false, false}}) {
    CameraDevice::Configure(c.source, c.enabled);
    EXPECT_EQ(CameraDevice::HasUserAuthorizedPermission(CameraDevice::kCameraPermission), c.granted) << c.source;
    // Another permission stays refused even in the case where the camera is granted.
    EXPECT_FALSE(CameraDevice::HasUserAuthorizedPermission("android.permission.RECORD_AUDIO"));
  }
  // The override wins over the configuration: the folder exists and the camera is enabled, yet the
  // answer is no.
  CameraDevice::SetPermissionOverride(false);
  CameraDevice::Configure(folder.Path().string(), true);
  EXPECT_FALSE(CameraDevice::HasUserAuthorizedPermission(CameraDevice::kCameraPermission));
  // An empty optional lifts the override, which would otherwise outlast this test, as it is set on
  // the class and not on an object.
  CameraDevice::SetPermissionOverride(std::nullopt);
  CameraDevice::Configure("", true);
}

}  // namespace
}  // namespace engine::ar
