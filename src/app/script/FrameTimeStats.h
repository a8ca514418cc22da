#pragma once
#include <array>
#include <cstdint>

// Real time per frame, in milliseconds, for the median and the 99th percentile. A run
// of any length keeps the same memory: frames are counted in buckets 0.4 % wide on a
// log scale from a microsecond to 100 s, so a percentile is within 0.2 % of the exact
// one (and exact for the slowest and fastest frame).
class FrameTimeStats {
 public:
  void add(double milliseconds);
  bool empty() const { return count_ == 0; }
  double median() const { return percentile(0.5); }
  double p99() const { return percentile(0.99); }
  // The frame time below which the fraction q of all frames fall (nearest rank).
  double percentile(double q) const;

 private:
  static constexpr double kLowest = 1e-3, kHighest = 1e5;  // milliseconds
  static constexpr double kRatio = 1.004;                  // upper over lower edge of a bucket
  static constexpr int kBuckets = 4616;                     // log(kHighest / kLowest) / log(kRatio), rounded up
  static int bucketOf(double milliseconds);

  std::array<std::uint32_t, kBuckets> counts_{};
  std::uint64_t count_ = 0;
  double min_ = 0.0, max_ = 0.0;
};
