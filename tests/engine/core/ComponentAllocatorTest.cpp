#include "engine/core/ComponentAllocator.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <vector>

namespace engine {
namespace {

struct Block {
  unsigned char* bytes;
  std::size_t size;
  unsigned char pattern;
};

void Fill(Block& b) { std::memset(b.bytes, b.pattern, b.size); }
bool Intact(const Block& b) {
  for (std::size_t i = 0; i < b.size; ++i)
    if (b.bytes[i] != b.pattern) return false;
  return true;
}

// Live blocks never overlap, whatever mix of sizes is made and freed, and each is aligned as the
// ordinary heap's blocks are: filling one whole block never disturbs another.
TEST(ComponentAllocator, LiveBlocksAreAlignedAndNeverOverlapThroughReuse) {
  std::vector<Block> live;
  unsigned char pattern = 1;
  auto make = [&](std::size_t size) {
    Block b{static_cast<unsigned char*>(ComponentAllocator::Allocate(size)), size, pattern++};
    if (pattern == 0) pattern = 1;
    EXPECT_EQ(reinterpret_cast<std::uintptr_t>(b.bytes) % 16, 0u) << "size " << size;
    Fill(b);
    live.push_back(b);
  };
  for (int round = 0; round < 3; ++round) {
    for (std::size_t size = 1; size <= 600; size += 7) make(size);
    // Free every other block, then make new ones that may take their places.
    std::vector<Block> kept;
    for (std::size_t i = 0; i < live.size(); ++i) {
      if (i % 2 == 0) {
        ComponentAllocator::Free(live[i].bytes, live[i].size);
      } else {
        kept.push_back(live[i]);
      }
    }
    live = kept;
  }
  for (std::size_t size = 600; size >= 8; size -= 13) make(size);
  for (const Block& b : live) EXPECT_TRUE(Intact(b)) << "block of " << b.size << " bytes was overwritten";
  for (const Block& b : live) ComponentAllocator::Free(b.bytes, b.size);
}

}  // namespace
}  // namespace engine
