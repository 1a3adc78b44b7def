#pragma once
// What the last drawn frame cost the renderer: draw calls and triangles (every pass, shadows included),
// and, in a frame that was asked to count them, how many times the fragment shaders ran for the 3D
// view (shadow passes included) and for the UI: the work of a software renderer, whatever the
// machine's load.
namespace engine {

struct RenderStats {
  int drawCalls = 0;
  long long triangles = 0;
  long long sceneFragments = -1;  // -1: not counted
  long long uiFragments = -1;
  // Of the 3D view's fragments, those that passed the depth test: the ones shaded in full (a software
  // renderer tests depth first), which the order of drawing changes.
  long long sceneFragmentsPassed = -1;
};

}  // namespace engine
