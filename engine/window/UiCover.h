#pragma once
// The rows of the picture that opaque widgets hide whole: plain, fully opaque images that span the
// picture's width along its bottom and top edges (a screen's bars). The 3D view need not be drawn
// beneath them: a software renderer pays for every pixel it shades, seen or not.
namespace engine {

struct CoveredRows {
  int bottom = 0;  // rows from the bottom edge up
  int top = 0;     // rows from the top edge down
};

// For a picture of width x height pixels (the screen scaled to it, as the UI is drawn).
CoveredRows OpaqueBars(int width, int height);

}  // namespace engine
