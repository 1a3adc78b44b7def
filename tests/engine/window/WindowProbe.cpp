/*
 * Passes requests on to the current render system and turns the pictures that come back into
 * Pixels, so callers see only plain values. Open has to succeed first: the calls that go through
 * RenderSystem::Current() use its pointer unchecked, except Installed and
 * InstallAgainGivesTheSame, which also cope with nothing installed. ReadPng and WriteTwoTonePng
 * only deal with files.
 */
#include "WindowProbe.h"

#include "engine/core/Engine.h"
#include "engine/image/ImageFile.h"
#include "engine/render/ScreenCapture.h"
#include "engine/window/RenderSystem.h"

namespace engine::testing {

namespace {
Pixels ToPixels(const Picture& image) {
  Pixels pixels{image.width(), image.height(), {}};
  pixels.rows.reserve(static_cast<size_t>(image.width()) * image.height());
  // Row by row, left to right, because Pixels::GetPixel looks up y * width + x: in a picture 4
  // wide, (1, 2) is entry 9.
  for (int y = 0; y < image.height(); ++y)
    for (int x = 0; x < image.width(); ++x) pixels.rows.push_back(image.GetPixel(x, y));
  return pixels;
}
}  // namespace

namespace WindowProbe {

bool Open(Engine& engine, int width, int height) {
  WindowOptions options;
  options.width = width;
  options.height = height;
  options.hidden = true;
  return RenderSystem::Install(engine, options) != nullptr;
}

bool Installed() { return RenderSystem::Current() != nullptr; }

bool InstallAgainGivesTheSame(Engine& engine) {
  RenderSystem* first = RenderSystem::Current();
  return first && RenderSystem::Install(engine, {}) == first && RenderSystem::Current() == first;
}

int DrawableWidth() { return RenderSystem::Current()->window().drawableWidth(); }
Pixels LastFrame() { return ToPixels(RenderSystem::Current()->LastFrame()); }
long long LastFrameTriangles() { return RenderSystem::Current()->lastFrameStats().triangles; }
// Before :: only types and namespaces are looked up, so this function's own name does not hide the
// ScreenCapture it calls.
Pixels ScreenCapture() { return ToPixels(ScreenCapture::CaptureScreenshotAsTexture()); }
void CaptureNextFrame(const std::filesystem::path& path) { RenderSystem::Current()->CaptureNextFrame(path); }

Pixels ReadPng(const std::filesystem::path& path) {
  auto image = ImageFile::ReadPng(path);
  // A failed read gives a 0 x 0 picture with no rows, so GetPixel must not be called on it.
  return image ? ToPixels(*image) : Pixels{};
}

void SetTextureSize(const std::string& name, int width, int height) {
  RenderSystem::Current()->SetTextureSize(name, width, height);
}
void SetInputSource(SdlInputSource* source) { RenderSystem::Current()->SetInputSource(source); }

void RegisterTextureFile(const std::string& name, const std::filesystem::path& path) {
  RenderSystem::Current()->RegisterTextureFile(name, path);
}

bool WriteTwoTonePng(const std::filesystem::path& path, int width, int height, Color32 top, Color32 bottom) {
  Picture image(width, height, bottom);
  // The half rounds down: with a height of 5, rows 0 and 1 get the top colour and rows 2 to 4 keep
  // the bottom one.
  for (int y = 0; y < height / 2; ++y)
    for (int x = 0; x < width; ++x) image.SetPixel(x, y, top);
  return ImageFile::WritePng(path, image);
}

}  // namespace WindowProbe
}  // namespace engine::testing
