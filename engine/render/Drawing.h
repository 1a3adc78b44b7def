#pragma once
// Whether this run draws its scenes: the window's renderer says so for as long as it lives. Without one
// (a headless run) what exists only to be seen, such as a track's dressing, need not be read at all.
namespace engine::Drawing {

bool Active();
// For the renderer.
void SetActive(bool active);

}  // namespace engine::Drawing
