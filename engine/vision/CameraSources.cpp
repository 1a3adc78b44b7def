/*
 * Turns a location string into a stream of pictures behind the CameraSource interface.
 * OpenCameraSource makes the choice and all the opening checks, so a source is built only around a
 * capture that opened or a list with at least one file. After that the work lies in NextPicture:
 * the device is read directly, while the video and folder sources first wait on their own Pacer
 * and go back to the start at the end. Each call moves the source's position on, and an empty
 * optional means that this call got no picture.
 */
#include "engine/vision/CameraSources.h"

#include "engine/vision/OpenCvImage.h"
#include "engine/log/Log.h"

#include <opencv2/imgcodecs.hpp>
#include <opencv2/videoio.hpp>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <thread>
#include <vector>

namespace engine::ar {

namespace {
constexpr double kPicturesPerSecond = 30.0;

// Waits until the next picture is due, as a camera delivering `rate` pictures a second would.
class Pacer {
 public:
  // A rate below 1 counts as 1, which rules out a division by zero and bounds the wait at one
  // second.
  explicit Pacer(double rate) : period_(std::chrono::duration<double>(1.0 / std::max(rate, 1.0))) {}
  void Wait() {
    const auto now = std::chrono::steady_clock::now();
    if (next_ > now) std::this_thread::sleep_until(next_);
    // Counting from the later of the due time and now means lost time is not made up. At 30 a
    // second, a caller 20 ms after the last picture sleeps about 13 ms, while one 100 ms late gets
    // its picture at once and the next is due 33 ms later, without a burst. The first call never
    // sleeps, as next_ starts at the clock's epoch.
    next_ = std::max(next_, now) + std::chrono::duration_cast<std::chrono::steady_clock::duration>(period_);
  }

 private:
  std::chrono::duration<double> period_;
  std::chrono::steady_clock::time_point next_{};
};

class DeviceSource : public CameraSource {
 public:
  explicit DeviceSource(cv::VideoCapture capture) : capture_(std::move(capture)) {}
  std::optional<Picture> NextPicture() override {
    cv::Mat picture;
    if (!capture_.read(picture) || picture.empty()) return std::nullopt;
    return FromBgr(picture);
  }
  bool SetContinuousAutoFocus() override { return capture_.set(cv::CAP_PROP_AUTOFOCUS, 1); }
  std::string Describe() const override { return "the camera device"; }

 private:
  cv::VideoCapture capture_;
};

class VideoFileSource : public CameraSource {
 public:
  VideoFileSource(cv::VideoCapture capture, std::string path)
      : capture_(std::move(capture)), path_(std::move(path)), pacer_(Rate(capture_)) {}
  std::optional<Picture> NextPicture() override {
    pacer_.Wait();
    cv::Mat picture;
    if (!capture_.read(picture) || picture.empty()) {
      // A failed read is taken as the end of the video. One rewind and one more read follow, so a
      // file that gives nothing even from its first frame returns empty instead of looping
      // forever.
      capture_.set(cv::CAP_PROP_POS_FRAMES, 0);  // loop
      if (!capture_.read(picture) || picture.empty()) return std::nullopt;
    }
    return FromBgr(picture);
  }
  std::string Describe() const override { return "the video " + path_; }

 private:
  // Some files report no usable frame rate. Zero, negative, NaN and values from 240 up fall back
  // to 30 a second. The constructor calls this on capture_, so capture_ must stay declared before
  // pacer_.
  static double Rate(cv::VideoCapture& capture) {
    const double rate = capture.get(cv::CAP_PROP_FPS);
    return rate > 0 && rate < 240 ? rate : kPicturesPerSecond;
  }
  cv::VideoCapture capture_;
  std::string path_;
  Pacer pacer_;
};

class FolderSource : public CameraSource {
 public:
  FolderSource(std::vector<std::filesystem::path> files, std::string folder)
      : files_(std::move(files)), folder_(std::move(folder)), pacer_(kPicturesPerSecond) {}
  std::optional<Picture> NextPicture() override {
    pacer_.Wait();
    // A picture that cannot be read is skipped; a folder of nothing readable gives nothing.
    for (std::size_t tries = 0; tries < files_.size(); ++tries) {
      const std::filesystem::path& file = files_[next_];
      // The position moves on before the file is read, so an unreadable picture does not hold up
      // later calls. With three files and the second unreadable, the calls give 1, 3, 1, 3.
      next_ = (next_ + 1) % files_.size();
      const cv::Mat picture = cv::imread(file.string(), cv::IMREAD_COLOR);
      if (!picture.empty()) return FromBgr(picture);
      Log::Warning("Camera: cannot read the picture {}", file.string());
    }
    return std::nullopt;
  }
  std::string Describe() const override { return "the " + std::to_string(files_.size()) + " pictures of " + folder_; }

 private:
  std::vector<std::filesystem::path> files_;
  std::string folder_;
  std::size_t next_ = 0;
  Pacer pacer_;
};

bool IsPicture(const std::filesystem::path& path) {
  std::string extension = path.extension().string();
  // The cast to unsigned char matters because tolower is undefined for negative char values, which
  // non-ASCII names can hold.
  std::transform(extension.begin(), extension.end(), extension.begin(), [](unsigned char c) { return std::tolower(c); });
  return extension == ".png" || extension == ".jpg" || extension == ".jpeg" || extension == ".bmp";
}
}  // namespace

std::unique_ptr<CameraSource> OpenCameraSource(const std::string& where) {
  std::error_code error;
  if (where.empty()) {
    cv::VideoCapture capture(0, cv::CAP_V4L2);
    if (!capture.isOpened()) {
      Log::Info("Camera: no camera device could be opened");
      return nullptr;
    }
    return std::make_unique<DeviceSource>(std::move(capture));
  }
  // With the error code these checks return false instead of throwing, so a path that does not
  // exist falls through to the regular file check below and is logged there.
  if (std::filesystem::is_directory(where, error)) {
    std::vector<std::filesystem::path> files;
    for (const auto& entry : std::filesystem::directory_iterator(where, error))
      if (entry.is_regular_file(error) && IsPicture(entry.path())) files.push_back(entry.path());
    // Directory iteration has no set order, so sorting makes runs repeatable. The order is by
    // character, not number: 10.png comes before 2.png, so numbered pictures need leading zeros.
    std::sort(files.begin(), files.end());
    if (files.empty()) {
      Log::Error("Camera: the folder {} holds no pictures", where);
      return nullptr;
    }
    return std::make_unique<FolderSource>(std::move(files), where);
  }
  if (!std::filesystem::is_regular_file(where, error)) {
    Log::Error("Camera: {} is neither a folder of pictures nor a video file", where);
    return nullptr;
  }
  cv::VideoCapture capture(where);
  if (!capture.isOpened()) {
    Log::Error("Camera: the video {} cannot be opened", where);
    return nullptr;
  }
  return std::make_unique<VideoFileSource>(std::move(capture), where);
}

}  // namespace engine::ar
