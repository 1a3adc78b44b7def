/*
 * Captures the screen as a PNG and hands it to the platform's share sheet with the localized text
 * and link; the result comes back through the callback, which gets NotShared at once when there is
 * no platform.
 */
#include "game/garage/ScreenshotShare.h"

#include "engine/image/ImageFile.h"
#include "engine/localization/Localization.h"
#include "engine/log/Log.h"
#include "engine/render/ScreenCapture.h"
#include "engine/services/Platform.h"

namespace game {
using namespace engine;

void ShareScreenshot(std::function<void(ShareResult)> finished) {
  Platform* platform = Platform::Current();
  if (!platform) {
    if (finished) finished(ShareResult::NotShared);
    return;
  }
  // Without a screen (headless) the message goes alone.
  const std::vector<std::uint8_t> png = ImageFile::EncodePng(ScreenCapture::CaptureScreenshotAsTexture());
  platform->shareSheet().Share(png, Localize("Sharesheet.DefaultText"), Localize("Sharesheet.DefaultURL"),
                               std::move(finished));
}

}  // namespace game
