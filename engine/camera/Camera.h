#pragma once
// A camera as plain state: its view (field of view, aspect ratio, clip planes) on the object's
// transform. The renderer draws through it; game code reads it (the garage's camera moves scale with
// the screen's aspect ratio). The main camera is the first active, enabled camera on an object
// tagged "MainCamera".
#include "engine/core/Component.h"
#include "engine/math/Color.h"
#include "engine/math/Ray.h"
#include "engine/math/Vector2.h"
#include "engine/physics/LayerMask.h"

#include <cstdint>

#include <string>

namespace engine {

class Camera : public Component {
 public:
  static constexpr const char* kMainCameraTag = "MainCamera";

  float fieldOfView = 60.0f;  // vertical, degrees
  float aspect = 16.0f / 9.0f;  // width / height
  float nearClipPlane = 0.3f;
  float farClipPlane = 1000.0f;
  // What the picture is cleared to before anything is drawn.
  Color backgroundColor{0.19f, 0.30f, 0.47f, 1.0f};
  // Empty: the camera draws on the screen. Otherwise it draws into the render texture of this name,
  // which raw images of the same texture name show (the photo finish, the minimap).
  std::string targetTexture;
  // Pixels a side of that render texture when the renderer makes it (0: the renderer's default size).
  int targetTextureSize = 0;
  // The layers it draws, a bit per layer: by default all but the minimap's, which only a map's own
  // camera draws.
  std::uint32_t cullingMask = ~(1u << Layers::Minimap);
  // Cameras drawing on the same picture draw in ascending depth; the lowest clears it.
  float depth = 0.0f;
  // Cleared to the sky (the background colour graded to the horizon) or to the plain background colour.
  enum class ClearFlags { Skybox, SolidColor };
  ClearFlags clearFlags = ClearFlags::Skybox;
  // Whether the sun's shadows are drawn in its picture (a map seen from high above needs none, and
  // leaving them out spares a shadow pass).
  bool shadows = true;
  // How lights are applied: per object in one pass (forward) or from screen buffers (deferred).
  enum class RenderingPath { Forward, DeferredShading };
  RenderingPath renderingPath = RenderingPath::Forward;

  // The ray from the camera through a screen point (pixels from the bottom-left of a screen of the
  // given size), for taps on objects in the world.
  Ray ScreenPointToRay(const Vector2& pixels, const Vector2& screenSize) const;

  // The main camera, or nullptr when no such camera is live.
  static Camera* main();
};

}  // namespace engine
