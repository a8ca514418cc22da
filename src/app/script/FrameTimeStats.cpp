/*
 * Counts frame times in logarithmic buckets and finds a percentile by adding up the counts from
 * the fastest bucket until the wanted rank is reached.
 */
#include "app/script/FrameTimeStats.h"

#include <algorithm>
#include <cmath>

int FrameTimeStats::bucketOf(double milliseconds) {
  // Zero and negative times land here too, as they have no usable logarithm.
  if (!(milliseconds > kLowest)) return 0;
  auto i = static_cast<int>(std::floor(std::log(milliseconds / kLowest) / std::log(kRatio)));
  return std::clamp(i, 0, kBuckets - 1);
}

void FrameTimeStats::add(double milliseconds) {
  // A NaN taken first would stay in min_ and max_ for good, since comparing with it is always
  // false.
  if (std::isnan(milliseconds)) return;
  min_ = count_ == 0 ? milliseconds : std::min(min_, milliseconds);
  max_ = count_ == 0 ? milliseconds : std::max(max_, milliseconds);
  ++counts_[static_cast<std::size_t>(bucketOf(milliseconds))];
  ++count_;
}

double FrameTimeStats::percentile(double q) const {
  if (count_ == 0) return 0.0;
  // The median of 5 frames: 0.5 * 5 = 2.5, rounded up to rank 3.
  auto rank = static_cast<std::uint64_t>(std::ceil(q * static_cast<double>(count_)));
  rank = std::clamp<std::uint64_t>(rank, 1, count_);
  if (rank == 1) return min_;
  if (rank == count_) return max_;
  std::uint64_t seen = 0;
  for (int i = 0; i < kBuckets; ++i) {
    seen += counts_[static_cast<std::size_t>(i)];
    if (seen >= rank) {
      // The bucket's middle on the log scale, never outside what was seen.
      double middle = kLowest * std::pow(kRatio, static_cast<double>(i) + 0.5);
      return std::clamp(middle, min_, max_);
    }
  }
  return max_;
}
