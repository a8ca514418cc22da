#pragma once
#include <vector>

// Real time per frame, in milliseconds, for the median and the 99th percentile.
class FrameTimeStats {
 public:
  void add(double milliseconds) { samples_.push_back(milliseconds); }
  bool empty() const { return samples_.empty(); }
  double median() const { return percentile(0.5); }
  double p99() const { return percentile(0.99); }
  // The sample below which the fraction q of all frames fall (nearest rank).
  double percentile(double q) const;

 private:
  std::vector<double> samples_;
};
