#pragma once
// What the last drawn frame cost the renderer: draw calls and triangles (every pass, shadows included).
namespace engine {

struct RenderStats {
  int drawCalls = 0;
  long long triangles = 0;
};

}  // namespace engine
