/*
 * Keeps the last 30 frame times in a ring and averages them.
 */
#include "studio/frame_times.h"

#include <algorithm>
#include <numeric>

void FrameTimes::Add(double ms) {
  ms_[next_] = ms;
  next_ = (next_ + 1) % kFrames;
  count_ = std::min(count_ + 1, kFrames);
}

double FrameTimes::AverageMs() const {
  if (count_ == 0) return 0;
  // Until the ring fills, next_ equals count_, so the first count_ slots are exactly the frames
  // written.
  return std::accumulate(ms_.begin(), ms_.begin() + static_cast<std::ptrdiff_t>(count_), 0.0) /
         static_cast<double>(count_);
}

double FrameTimes::Fps() const {
  const double ms = AverageMs();
  return ms > 0 ? 1000.0 / ms : 0;
}
