// Allocation failure injection for the view tests (test_alloc.cpp replaces
// the plain operator new of the test program).
#pragma once

#include <cstddef>

namespace view_test_alloc {
// While nonzero, every plain operator new of this size or more on this thread throws.
extern thread_local std::size_t g_failFrom;
// While nonzero, the next plain operator new of exactly this size on this
// thread throws, and this is set back to 0.
extern thread_local std::size_t g_failSize;
}  // namespace view_test_alloc
