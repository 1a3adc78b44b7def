#include "engine/core/ComponentAllocator.h"

#include <memory>
#include <mutex>
#include <new>
#include <vector>

namespace engine::ComponentAllocator {

namespace {

// Under the address sanitizer every component gets a block of its own, so a use after destruction
// is caught (GCC says so by a macro, clang by a feature test).
#if defined(__SANITIZE_ADDRESS__)
#define CORSAVIA_ADDRESS_SANITIZER 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define CORSAVIA_ADDRESS_SANITIZER 1
#endif
#endif
#if defined(CORSAVIA_ADDRESS_SANITIZER)
constexpr bool kPooled = false;
#else
constexpr bool kPooled = true;
#endif

constexpr std::size_t kGranule = 16;  // every block is 16-aligned, as the ordinary heap's
constexpr std::size_t kLargestPooled = 512;
constexpr std::size_t kChunkBytes = 64 * 1024;

struct FreeBlock {
  FreeBlock* next;
};

struct Pool {
  FreeBlock* free = nullptr;
  char* cursor = nullptr;
  char* end = nullptr;
};

struct Pools {
  std::mutex mutex;  // components are made on the main thread; the lock only guards against misuse
  Pool bySize[kLargestPooled / kGranule];
  std::vector<std::unique_ptr<char[]>> chunks;
};

Pools& Shared() {
  static Pools* pools = new Pools;  // never destroyed: components may outlive static destruction order
  return *pools;
}

std::size_t ClassOf(std::size_t size) { return (size + kGranule - 1) / kGranule - 1; }

}  // namespace

void* Allocate(std::size_t size) {
  if (!kPooled || size == 0 || size > kLargestPooled) return ::operator new(size);
  const std::size_t index = ClassOf(size);
  const std::size_t blockBytes = (index + 1) * kGranule;
  Pools& pools = Shared();
  std::lock_guard lock(pools.mutex);
  Pool& pool = pools.bySize[index];
  if (FreeBlock* block = pool.free) {
    pool.free = block->next;
    return block;
  }
  // Room measured as a count: a pointer moved past the chunk's end (or off a null one) is undefined.
  if (!pool.cursor || static_cast<std::size_t>(pool.end - pool.cursor) < blockBytes) {
    pools.chunks.push_back(std::make_unique<char[]>(kChunkBytes));  // 16-aligned, as new[] gives
    pool.cursor = pools.chunks.back().get();
    pool.end = pool.cursor + kChunkBytes;
  }
  void* block = pool.cursor;
  pool.cursor += blockBytes;
  return block;
}

void Free(void* block, std::size_t size) {
  if (!block) return;
  if (!kPooled || size == 0 || size > kLargestPooled) {
    ::operator delete(block);
    return;
  }
  Pools& pools = Shared();
  std::lock_guard lock(pools.mutex);
  Pool& pool = pools.bySize[ClassOf(size)];
  pool.free = new (block) FreeBlock{pool.free};
}

}  // namespace engine::ComponentAllocator
