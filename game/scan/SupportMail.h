#pragma once
// The support request for a toy that cannot be scanned: the mail's text, with the device's facts, and
// the picture of the screen it carries.
#include <cstdint>
#include <string>
#include <vector>

namespace engine {
class Application;
}

namespace game {

std::string SupportMailBody(engine::Application& application);
// The screen as PNG bytes; empty without a screen (headless runs).
std::vector<std::uint8_t> ScreenshotPng();

}  // namespace game
