#pragma once
// Counts the allocations of a test binary. Without a sanitizer, allocation_counter.cpp
// replaces the global operator new and delete with ones that count and use malloc and free;
// under a sanitizer it counts through the sanitizer's allocation hook.

#include <cstdint>

namespace testing_support {

// Allocations made since the program started; any thread.
std::uint64_t allocationCount();

}  // namespace testing_support
