// The most memory this process has held at once (its peak resident set),
// which the tools print with their statistics and the benchmarks report.
#pragma once

#include <sys/resource.h>

#include <cstdint>

inline std::uint64_t PeakResidentBytes() {
  rusage usage{};
  if (getrusage(RUSAGE_SELF, &usage) != 0) return 0;
  return static_cast<std::uint64_t>(usage.ru_maxrss) * 1024;  // Linux counts kilobytes
}
