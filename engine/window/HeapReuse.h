#pragma once
// Keeps the memory the process frees for its next allocations instead of handing it back to the
// system at once. A software renderer allocates and frees its frame's working memory (bins of
// triangles, vertex data) every frame; given back and taken again, each of those pages faults in anew
// and is cleared by the kernel, about 700 pages a frame in the garage. Called once, before drawing
// starts; the process's peak use stays reserved.
namespace engine {

void KeepFreedMemoryForReuse();

}  // namespace engine
