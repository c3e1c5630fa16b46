// Plain operator new of the view tests: fails on request (test_alloc.h), else
// goes to the next definition (the sanitizer's or the standard library's).
#include "test_alloc.h"

#include <dlfcn.h>

#include <new>

namespace view_test_alloc {
thread_local std::size_t g_failFrom = 0;
thread_local std::size_t g_failSize = 0;
}  // namespace view_test_alloc

void* operator new(std::size_t n) {
  using namespace view_test_alloc;
  if (g_failFrom != 0 && n >= g_failFrom) throw std::bad_alloc();
  if (g_failSize != 0 && n == g_failSize) {
    g_failSize = 0;
    throw std::bad_alloc();
  }
  static void* (*const next)(std::size_t) = reinterpret_cast<void* (*)(std::size_t)>(dlsym(RTLD_NEXT, "_Znwm"));
  void* p = next(n);
  if (p == nullptr) throw std::bad_alloc();
  return p;
}
