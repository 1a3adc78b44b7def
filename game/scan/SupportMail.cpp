/*
 * Puts together the two parts of a support request: labelled lines of device facts read from the
 * application service, and the current screen encoded as PNG.
 */
#include "game/scan/SupportMail.h"

#include "engine/image/ImageFile.h"
#include "engine/render/ScreenCapture.h"
#include "engine/services/Application.h"

namespace game {

std::string SupportMailBody(engine::Application& app) {
  // The first line is a prompt for the player to answer.
  return "Please precise the car model you can't scan: \nPlayer ID : " + app.DeviceUniqueIdentifier() +
         "\nDevice ID : " + app.DeviceModel() + "\nOS Version : " + app.OperatingSystem() +
         "\nSystem Language : " + std::string(ToString(app.GetSystemLanguage()));
}

std::vector<std::uint8_t> ScreenshotPng() {
  return engine::ImageFile::EncodePng(engine::ScreenCapture::CaptureScreenshotAsTexture());
}

}  // namespace game
