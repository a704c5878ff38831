// Replaces the plain operator new and delete of the test program to record
// the largest request (kept in a file of its own, so that no caller sees the
// malloc/free pair inline).
#include "largest_new.h"

#include <cstdlib>
#include <new>

namespace {
std::size_t g_largest = 0;
}  // namespace

void ResetLargestNew() { g_largest = 0; }
std::size_t LargestNew() { return g_largest; }

void* operator new(std::size_t n) {
  if (n > g_largest) g_largest = n;
  if (void* p = std::malloc(n ? n : 1)) return p;
  throw std::bad_alloc();
}
void operator delete(void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
