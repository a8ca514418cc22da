#include <gtest/gtest.h>

#include <cstring>
#include <set>
#include <vector>

#include "platform/physics/BulletHeap.h"

namespace {

// Bullet's blocks come from slabs, so a size that grows asks the system rarely; once
// stocked up, as many again as half those in use come without asking it at all; and every
// block handed out is its own, whole and reusable.
TEST(BulletHeap, BlocksComeFromSlabsAndAStockedUpSizeAsksTheSystemNoMore) {
  std::vector<void*> held;
  const long first = BulletHeap::fresh();
  for (int i = 0; i < 1000; ++i) held.push_back(BulletHeap::take(200));
  EXPECT_LT(BulletHeap::fresh() - first, 40);

  BulletHeap::stockUp();
  const long stocked = BulletHeap::fresh();
  for (int i = 0; i < 500; ++i) held.push_back(BulletHeap::take(200));
  EXPECT_EQ(BulletHeap::fresh(), stocked);

  for (std::size_t i = 0; i < held.size(); ++i) std::memset(held[i], static_cast<int>(i & 0xff), 200);
  EXPECT_EQ(std::set<void*>(held.begin(), held.end()).size(), held.size());
  for (void* p : held) BulletHeap::give(p);
  const long freed = BulletHeap::fresh();
  for (int i = 0; i < 1500; ++i) held[static_cast<std::size_t>(i)] = BulletHeap::take(200);
  EXPECT_EQ(BulletHeap::fresh(), freed);  // all given back, all taken again
  for (void* p : held) BulletHeap::give(p);

  void* big = BulletHeap::take(40000);  // beyond the lists: straight from the system
  ASSERT_NE(big, nullptr);
  std::memset(big, 1, 40000);
  BulletHeap::give(big);
}

}  // namespace
