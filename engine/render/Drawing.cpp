/*
 * Keeps one process-wide flag, false until the renderer sets it.
 */
#include "engine/render/Drawing.h"

namespace engine::Drawing {
namespace {
bool gActive = false;
}  // namespace

bool Active() { return gActive; }
void SetActive(bool active) { gActive = active; }

}  // namespace engine::Drawing
