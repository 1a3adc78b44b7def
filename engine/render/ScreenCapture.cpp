/*
 * Holds one process-wide source of pixels and passes its picture on, either to the caller or into
 * a PNG file.
 */
#include "engine/render/ScreenCapture.h"

#include "engine/image/ImageFile.h"
#include "engine/log/Log.h"

namespace engine {

namespace {
ScreenCapture::Provider& CurrentProvider() {
  // Built on first use, so a provider can be set even while other files' statics are still being
  // initialised.
  static ScreenCapture::Provider provider;
  return provider;
}
}  // namespace

Picture ScreenCapture::CaptureScreenshotAsTexture() {
  if (!CurrentProvider()) {
    Log::Warning("ScreenCapture: there is no screen to capture");
    return Picture();
  }
  return CurrentProvider()();
}

bool ScreenCapture::CaptureScreenshot(const std::filesystem::path& path) {
  const Picture image = CaptureScreenshotAsTexture();
  // Also catches a provider that itself returned an empty picture.
  if (image.width() == 0 || image.height() == 0) {
    Log::Error("ScreenCapture: nothing captured, {} not written", path.string());
    return false;
  }
  return ImageFile::WritePng(path, image);
}

void ScreenCapture::SetProvider(Provider provider) { CurrentProvider() = std::move(provider); }

}  // namespace engine
