#include "tools/support/allocation_counter.h"

#include <atomic>
#include <cstddef>

#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
#define KORVALEN_SANITIZED_ALLOCATOR 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer) || __has_feature(thread_sanitizer) || \
    __has_feature(memory_sanitizer)
#define KORVALEN_SANITIZED_ALLOCATOR 1
#endif
#endif

namespace {

std::atomic<std::uint64_t> allocations{0};

}  // namespace

namespace testing_support {

std::uint64_t allocationCount() {
  return allocations.load(std::memory_order_relaxed);
}

}  // namespace testing_support

#ifdef KORVALEN_SANITIZED_ALLOCATOR

// Under a sanitizer its own allocator stays in place, with its checks (a new/delete mismatch
// among them); its hook counts every allocation, operator new's and malloc's alike.
#if __has_include(<sanitizer/allocator_interface.h>)
#include <sanitizer/allocator_interface.h>
#else
extern "C" int __sanitizer_install_malloc_and_free_hooks(void (*mallocHook)(const volatile void*,
                                                                            std::size_t),
                                                         void (*freeHook)(const volatile void*));
#endif

namespace {

void countAllocation(const volatile void*, std::size_t) {
  allocations.fetch_add(1, std::memory_order_relaxed);
}
void ignoreFree(const volatile void*) {}

const int hooksInstalled = __sanitizer_install_malloc_and_free_hooks(countAllocation, ignoreFree);

}  // namespace

#else

#include <cstdlib>
#include <new>

// Only the plain forms are replaced: the library's other forms (arrays, nothrow, sized) are
// built on them, so they are counted too, and its aligned forms keep their own matching
// allocate and free. Replacing no more also keeps this file out of a test binary that has a
// replacement of its own and does not ask for allocationCount.
void* operator new(std::size_t size) {
  allocations.fetch_add(1, std::memory_order_relaxed);
  if (void* p = std::malloc(size == 0 ? 1 : size)) return p;
  throw std::bad_alloc();
}
void operator delete(void* p) noexcept {
  std::free(p);
}
void operator delete(void* p, std::size_t) noexcept {
  std::free(p);
}

#endif
