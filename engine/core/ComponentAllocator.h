#pragma once
// Memory for components. The frame loop walks components of one kind one after another, so keeping
// same-sized components next to each other (instead of between their objects' other allocations) keeps
// that walk in cache. Blocks come from per-size pools on the main thread; sizes above the largest pool
// and over-aligned types use the ordinary heap. Pools keep their memory for reuse. Builds with the
// address sanitizer use the ordinary heap throughout, so use-after-free of a component is still caught.
#include <cstddef>

namespace engine::ComponentAllocator {

void* Allocate(std::size_t size);
void Free(void* block, std::size_t size);

}  // namespace engine::ComponentAllocator
