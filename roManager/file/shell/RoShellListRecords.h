// Memory of the file list's item records.
#pragma once

#include <cstddef>
#include <mutex>

// Item records come from blocks of 2 MB, each aligned to its size, so that a
// listing of 10^5 files touches a few large pages instead of thousands of small
// ones. A block whose last record is given back is kept for the next listing,
// up to a few, or goes back to the C heap.
// Records handed out are zeroed; a record given back is unreachable to the
// address sanitizer until it is handed out again.
class CRoShellListRecords {
 public:
  static constexpr size_t BLOCK_BYTES = size_t(2) << 20;
  // Empty blocks kept for the next listing instead of going back to the heap.
  static constexpr size_t SPARE_BLOCKS = 16;

  explicit CRoShellListRecords(size_t recordBytes);
  ~CRoShellListRecords();
  CRoShellListRecords(const CRoShellListRecords&) = delete;
  CRoShellListRecords& operator=(const CRoShellListRecords&) = delete;

  void* Take();  // null when no memory is left
  void Give(void* record);
  size_t GetBlockCount() const;  // blocks holding records or handing them out
  size_t GetSpareCount() const { return m_nSpare; }
  size_t GetRecordsPerBlock() const { return m_nPerBlock; }

 private:
  struct Block;
  void Unlink(Block* block);

  const size_t m_nRecordBytes;
  const size_t m_nFirst;  // offset of a block's first record
  const size_t m_nPerBlock;
  mutable std::mutex m_lock;
  Block* m_pCurrent = nullptr;  // handing out fresh records
  Block* m_pRoom = nullptr;     // blocks with given-back records to hand out again
  Block* m_pSpare = nullptr;    // empty blocks, linked through nextRoom
  size_t m_nBlocks = 0;
  size_t m_nSpare = 0;
};
