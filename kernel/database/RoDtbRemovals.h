// A count of record stores deleted or moved to another store set and of
// drawings deleted. Code that checked its pointers to them at one count need
// not look them up again while the count stays the same.
#pragma once

#include <atomic>

namespace ro_dtb_detail {
extern std::atomic<unsigned> g_removals;
}  // namespace ro_dtb_detail

inline unsigned roDtbRemovalCount() { return ro_dtb_detail::g_removals.load(std::memory_order_acquire); }
void roDtbNoteRemoval();
