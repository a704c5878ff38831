// Replaces the plain operator new and delete of the test program to count
// the bytes they hold (the array, sized and nothrow forms call these two).
#include "live_new.h"

#include <malloc.h>

#include <atomic>
#include <cstdlib>
#include <new>

#if defined(__SANITIZE_ADDRESS__)

long long LiveNewBytes() { return 0; }

#else

namespace {
std::atomic<long long> g_live{0};  // the driver's threads allocate too
}  // namespace

long long LiveNewBytes() { return g_live.load(); }

void* operator new(std::size_t n) {
  if (void* p = std::malloc(n ? n : 1)) {
    g_live += static_cast<long long>(malloc_usable_size(p));
    return p;
  }
  throw std::bad_alloc();
}

void operator delete(void* p) noexcept {
  if (!p) return;
  g_live -= static_cast<long long>(malloc_usable_size(p));
  std::free(p);
}

void operator delete(void* p, std::size_t) noexcept { operator delete(p); }

#endif
