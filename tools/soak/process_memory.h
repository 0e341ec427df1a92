#pragma once
// The memory of this process as the kernel counts it.

#include <cstdint>

namespace tools {

struct ProcessMemory {
  std::int64_t peakKiB = -1;      // VmHWM: the most resident memory so far
  std::int64_t residentKiB = -1;  // VmRSS: resident now
};

// Reads /proc/self/status with plain system calls into a buffer on the stack, so that it can
// be called while a game runs without allocating; -1 where the figure cannot be read.
ProcessMemory readProcessMemory();

}  // namespace tools
