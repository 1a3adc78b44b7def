#include "engine/window/HeapReuse.h"

#include <malloc.h>

namespace engine {

void KeepFreedMemoryForReuse() {
  // Blocks up to 32 MB come from the heap (whole frames' pictures among them), and the heap's free top
  // is kept up to 256 MB rather than trimmed after every large free.
  constexpr int kMapThreshold = 32 << 20;
  constexpr int kTrimThreshold = 256 << 20;
  // An allocator of its own (a sanitizer's) may ignore both: nothing else changes then.
  mallopt(M_MMAP_THRESHOLD, kMapThreshold);
  mallopt(M_TRIM_THRESHOLD, kTrimThreshold);
}

}  // namespace engine
