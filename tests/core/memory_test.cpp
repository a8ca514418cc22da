#include <gtest/gtest.h>

#include <map>
#include <set>
#include <unordered_map>

#include "core/memory/RecyclingAllocator.h"

namespace {

// Pairs that come and go while playing must come back in the nodes the last ones left:
// after a first fill, emptying and filling again takes nothing new from the heap.
TEST(RecyclingAllocator, ATreeOrHashEmptiedAndFilledAgainReusesItsNodes) {
  using Tree = std::map<int, double, std::less<int>, RecyclingAllocator<std::pair<const int, double>>>;
  using Hash = std::unordered_map<int, int, std::hash<int>, std::equal_to<int>, RecyclingAllocator<std::pair<const int, int>>>;
  Tree tree;
  Hash hash;
  std::set<const void*> first;
  for (int i = 0; i < 200; ++i) {
    first.insert(&*tree.emplace(i, 0.5 * i).first);
    first.insert(&*hash.emplace(i, i).first);
  }
  for (int round = 0; round < 3; ++round) {
    while (!tree.empty()) tree.erase(tree.begin());
    while (!hash.empty()) hash.erase(hash.begin());
    for (int i = 0; i < 200; ++i) {
      const int key = 1000 * (round + 1) + i;
      EXPECT_TRUE(first.count(&*tree.emplace(key, 1.0).first)) << "round " << round << ", key " << key;
      EXPECT_TRUE(first.count(&*hash.emplace(key, key).first)) << "round " << round << ", key " << key;
      EXPECT_EQ(tree.at(key), 1.0);
      EXPECT_EQ(hash.at(key), key);
    }
  }
  EXPECT_EQ(tree.size(), 200u);
  EXPECT_EQ(hash.size(), 200u);
}

}  // namespace
