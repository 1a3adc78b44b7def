#pragma once
// What the window tests ask of the render system, behind plain types, so the test files need not
// include the render system's headers.
#include "engine/math/Color32.h"

#include <filesystem>
#include <string>
#include <vector>

namespace engine {
class Engine;
class SdlInputSource;
}  // namespace engine

namespace engine::testing {

struct Pixels {
  int width = 0;
  int height = 0;
  std::vector<Color32> rows;  // row 0 at the top
  Color32 GetPixel(int x, int y) const { return rows[static_cast<size_t>(y) * width + x]; }
  bool operator==(const Pixels&) const = default;
};

namespace WindowProbe {
// Installs the render system with a hidden window of this size; false when it could not.
bool Open(Engine& engine, int width, int height);
bool Installed();
// The same system again from a second install, and from Current().
bool InstallAgainGivesTheSame(Engine& engine);
int DrawableWidth();
Pixels LastFrame();
// Triangles the last frame drew, every pass.
long long LastFrameTriangles();
Pixels ScreenCapture();
void CaptureNextFrame(const std::filesystem::path& path);
Pixels ReadPng(const std::filesystem::path& path);
void SetTextureSize(const std::string& name, int width, int height);
void SetInputSource(SdlInputSource* source);
void RegisterTextureFile(const std::string& name, const std::filesystem::path& path);
// A PNG of width x height pixels: `top` colour in the upper half, `bottom` in the lower half.
bool WriteTwoTonePng(const std::filesystem::path& path, int width, int height, Color32 top, Color32 bottom);
}  // namespace WindowProbe

}  // namespace engine::testing
