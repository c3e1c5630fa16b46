// Memory of the file list's item records.
#include "file/shell/RoShellListRecords.h"

#include <sys/mman.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>

#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/asan_interface.h>
#define RECORDS_POISON(p, n) ASAN_POISON_MEMORY_REGION(p, n)
#define RECORDS_UNPOISON(p, n) ASAN_UNPOISON_MEMORY_REGION(p, n)
#else
#define RECORDS_POISON(p, n) ((void)(p), (void)(n))
#define RECORDS_UNPOISON(p, n) ((void)(p), (void)(n))
#endif

struct CRoShellListRecords::Block {
  size_t live = 0;           // records handed out and not given back
  size_t fresh = 0;          // records never handed out begin here
  void* given = nullptr;     // records given back, linked through their first word
  Block* prevRoom = nullptr;
  Block* nextRoom = nullptr;
  bool inRoom = false;
};

namespace {

constexpr size_t RoundUp(size_t n, size_t to) { return (n + to - 1) / to * to; }

}  // namespace

CRoShellListRecords::CRoShellListRecords(size_t recordBytes)
    : m_nRecordBytes(RoundUp(recordBytes < sizeof(void*) ? sizeof(void*) : recordBytes, alignof(std::max_align_t))),
      m_nFirst(RoundUp(sizeof(Block), alignof(std::max_align_t))),
      m_nPerBlock((BLOCK_BYTES - m_nFirst) / m_nRecordBytes) {}

CRoShellListRecords::~CRoShellListRecords() {
  // Blocks with records still out stay with those records.
  std::lock_guard<std::mutex> hold(m_lock);
  if (m_pCurrent != nullptr && m_pCurrent->live == 0) {
    RECORDS_UNPOISON(m_pCurrent, BLOCK_BYTES);
    std::free(m_pCurrent);
  }
  while (m_pSpare != nullptr) {
    Block* next = m_pSpare->nextRoom;
    RECORDS_UNPOISON(m_pSpare, BLOCK_BYTES);
    std::free(m_pSpare);
    m_pSpare = next;
  }
}

void* CRoShellListRecords::Take() {
  std::lock_guard<std::mutex> hold(m_lock);
  char* rec = nullptr;
  Block* block = m_pRoom;
  if (block != nullptr) {
    rec = static_cast<char*>(block->given);
    RECORDS_UNPOISON(rec, m_nRecordBytes);
    block->given = *reinterpret_cast<void**>(rec);
    if (block->given == nullptr) Unlink(block);
  } else {
    if (m_pCurrent == nullptr || m_pCurrent->fresh == m_nPerBlock) {
      if (m_pSpare != nullptr) {
        // A block the last long listing left: its pages are in place already.
        m_pCurrent = m_pSpare;
        m_pSpare = m_pSpare->nextRoom;
        m_pCurrent->nextRoom = nullptr;
        --m_nSpare;
      } else {
        void* mem = std::aligned_alloc(BLOCK_BYTES, BLOCK_BYTES);
        if (mem == nullptr) return nullptr;
        // Large pages where the system gives them on request; plain pages otherwise.
        ::madvise(mem, BLOCK_BYTES, MADV_HUGEPAGE);
        m_pCurrent = new (mem) Block;
        RECORDS_POISON(static_cast<char*>(mem) + m_nFirst, BLOCK_BYTES - m_nFirst);
      }
      ++m_nBlocks;
    }
    block = m_pCurrent;
    rec = reinterpret_cast<char*>(block) + m_nFirst + block->fresh * m_nRecordBytes;
    ++block->fresh;
    RECORDS_UNPOISON(rec, m_nRecordBytes);
  }
  ++block->live;
  std::memset(rec, 0, m_nRecordBytes);
  return rec;
}

void CRoShellListRecords::Give(void* record) {
  if (record == nullptr) return;
  std::lock_guard<std::mutex> hold(m_lock);
  auto* block = reinterpret_cast<Block*>(reinterpret_cast<uintptr_t>(record) & ~uintptr_t(BLOCK_BYTES - 1));
  if (--block->live == 0) {
    if (block->inRoom) Unlink(block);
    if (block == m_pCurrent) {
      // Kept for the next listing: a list refilled with a few items would
      // otherwise map and clear a block each time.
      block->fresh = 0;
      block->given = nullptr;
      RECORDS_POISON(reinterpret_cast<char*>(block) + m_nFirst, BLOCK_BYTES - m_nFirst);
      return;
    }
    --m_nBlocks;
    if (m_nSpare < SPARE_BLOCKS) {
      // Kept, up to a few, so that listing a long folder again does not
      // fault its pages in once more.
      block->fresh = 0;
      block->given = nullptr;
      RECORDS_POISON(reinterpret_cast<char*>(block) + m_nFirst, BLOCK_BYTES - m_nFirst);
      block->nextRoom = m_pSpare;
      m_pSpare = block;
      ++m_nSpare;
      return;
    }
    RECORDS_UNPOISON(block, BLOCK_BYTES);
    std::free(block);
    return;
  }
  *static_cast<void**>(record) = block->given;
  block->given = record;
  RECORDS_POISON(record, m_nRecordBytes);
  if (!block->inRoom) {
    block->inRoom = true;
    block->prevRoom = nullptr;
    block->nextRoom = m_pRoom;
    if (m_pRoom != nullptr) m_pRoom->prevRoom = block;
    m_pRoom = block;
  }
}

size_t CRoShellListRecords::GetBlockCount() const {
  std::lock_guard<std::mutex> hold(m_lock);
  return m_nBlocks;
}

void CRoShellListRecords::Unlink(Block* block) {
  if (block->prevRoom != nullptr) block->prevRoom->nextRoom = block->nextRoom;
  else m_pRoom = block->nextRoom;
  if (block->nextRoom != nullptr) block->nextRoom->prevRoom = block->prevRoom;
  block->prevRoom = block->nextRoom = nullptr;
  block->inRoom = false;
}
