// Stored form of a record store: "@Dtb@", version 2, the store's fields, the
// cells raw or as zlib blocks of 512 cells, the placement and the attributes.
#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <cstddef>
#include <cstdio>
#include <cstring>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

#include "afx/afxarchive.h"
#include "afx/afxexcept.h"
#include "base/roZLib.h"
#include "database/RoDtb.h"
#include "win/winmap.h"
#include "win/winsys.h"

namespace RoDtbFile_detail {

constexpr const char* kTag = "@Dtb@";
constexpr UINT kVersion = 2;
constexpr DWORD kBlockCells = 512;
constexpr DWORD kBlockBytes = kBlockCells * DTB_CELL_SIZE;  // 55296
constexpr DWORD kWorkBytes = 56434;
constexpr BYTE kPacked[4] = {'Z', 'C', 'm', 'p'};
// Empty cells that a packed store may claim behind the cells its blocks
// fill and still keep: one growth step of the record memory.
constexpr uint64_t kKeptEmptyCells = DTB_GROW_CELLS;
// The stretch of cells readied for writing at once: a large page.
constexpr uint64_t kReadyStep = uint64_t{2} << 20;

// Diagnostic traces go to the debugger output.
void Trace(int err, DWORD block, DWORD orgLen, DWORD cmpLen, DWORD uncompressLen) {
  char line[160];
  std::snprintf(line, sizeof(line),
                "<CRoDtb::Serialize> Error %d, iBlock=%d, iOrgLen=%d, iCmpLen=%d, iUncompressLen=%d\n", err,
                static_cast<int>(block), static_cast<int>(orgLen), static_cast<int>(cmpLen),
                static_cast<int>(uncompressLen));
  OutputDebugStringA(line);
}

void TraceEmptyTail(const char* name, uint64_t claimed, uint64_t filled) {
  char line[256];
  std::snprintf(line, sizeof(line),
                "<CRoDtb::Serialize> store \"%s\" claims %llu cells but its blocks fill %llu; "
                "the empty cells behind them are dropped\n",
                name, static_cast<unsigned long long>(claimed), static_cast<unsigned long long>(filled));
  OutputDebugStringA(line);
}

// Reads up to n bytes; the count read, short when the data ends first.
uint64_t ReadSome(CArchive& ar, BYTE* dst, uint64_t n) {
  uint64_t done = 0;
  while (done < n) {
    const uint64_t left = n - done;
    const UINT piece = left > 0x40000000u ? 0x40000000u : static_cast<UINT>(left);
    const UINT got = ar.Read(dst + done, piece);
    done += got;
    if (got != piece) break;
  }
  return done;
}

// Reads exactly n bytes; false when the data comes short.
bool ReadAll(CArchive& ar, BYTE* dst, uint64_t n) { return ReadSome(ar, dst, n) == n; }

void WriteAll(CArchive& ar, const BYTE* src, uint64_t n) {
  while (n > 0) {
    const UINT piece = n > 0x40000000u ? 0x40000000u : static_cast<UINT>(n);
    ar.Write(src, piece);
    src += piece;
    n -= piece;
  }
}

std::atomic<int> g_fileThreads{0};

// Workers for the blocks of one store. The caller hands blocks in order with
// Submit and takes them back in order with Wait and Release; each block owns
// one of `ring` slots from Submit to Release, so at most `ring` blocks are in
// flight. With no workers Submit does the work at once on the caller's thread.
class BlockWorkers {
 public:
  using Work = std::function<void(DWORD block, DWORD slot, CRoZLibBlocks& codec)>;

  BlockWorkers(int workers, DWORD ring, Work work) : m_ring(ring), m_work(std::move(work)), m_slots(ring) {
    for (int i = 0; i < workers; ++i) m_threads.emplace_back([this] { Run(); });
  }
  ~BlockWorkers() {
    {
      std::lock_guard<std::mutex> lock(m_mutex);
      m_stop = true;
    }
    m_wake.notify_all();
    for (std::thread& t : m_threads) t.join();
  }
  BlockWorkers(const BlockWorkers&) = delete;
  BlockWorkers& operator=(const BlockWorkers&) = delete;

  DWORD Ring() const { return m_ring; }

  // The block's slot must be free (its previous block released).
  void Submit(DWORD block) {
    if (m_threads.empty()) {
      m_work(block, block % m_ring, m_inline);
      m_slots[block % m_ring] = Slot{block, State::done};
      return;
    }
    {
      std::lock_guard<std::mutex> lock(m_mutex);
      m_slots[block % m_ring] = Slot{block, State::queued};
      m_queue.push_back(block);
    }
    m_wake.notify_one();
  }

  // Waits until the submitted block's work is done.
  void Wait(DWORD block) {
    if (m_threads.empty()) return;
    std::unique_lock<std::mutex> lock(m_mutex);
    m_done.wait(lock, [&] { return m_slots[block % m_ring].state == State::done; });
  }

  void Release(DWORD block) {
    std::lock_guard<std::mutex> lock(m_mutex);
    m_slots[block % m_ring].state = State::free;
  }

 private:
  enum class State { free, queued, done };
  struct Slot {
    DWORD block = 0;
    State state = State::free;
  };

  void Run() {
    CRoZLibBlocks codec;
    std::unique_lock<std::mutex> lock(m_mutex);
    for (;;) {
      m_wake.wait(lock, [&] { return m_stop || m_next < m_queue.size(); });
      if (m_next >= m_queue.size()) return;  // stopping with nothing queued
      const DWORD block = m_queue[m_next++];
      lock.unlock();
      m_work(block, block % m_ring, codec);
      lock.lock();
      m_slots[block % m_ring].state = State::done;
      m_done.notify_all();
    }
  }

  const DWORD m_ring;
  Work m_work;
  CRoZLibBlocks m_inline;
  std::mutex m_mutex;
  std::condition_variable m_wake;
  std::condition_variable m_done;
  std::vector<Slot> m_slots;
  std::vector<DWORD> m_queue;  // blocks in submission order
  size_t m_next = 0;           // the first block no worker has taken
  bool m_stop = false;
  std::vector<std::thread> m_threads;
};

// Worker threads for `blocks` blocks, one per processor the process may run
// on: none when one thread would do.
int WorkerCount(DWORD blocks) {
  int n = g_fileThreads.load();
  if (n <= 0) n = static_cast<int>(brask::UsableProcessors());
  if (n <= 0) n = 1;
  if (static_cast<DWORD>(n) > blocks) n = static_cast<int>(blocks);
  return n <= 1 ? 0 : n;
}

DWORD RingFor(int workers) { return workers == 0 ? 1 : static_cast<DWORD>(workers) * 4; }

// Bytes of cells in block i of `blocks`: all but the last are full.
DWORD RawBytesOf(DWORD i, DWORD blocks, DWORD count) {
  return i + 1 < blocks ? kBlockBytes : (count - kBlockCells * (blocks - 1)) * DTB_CELL_SIZE;
}

// One block being packed: the packed bytes, the bytes unpacked again to
// check them, and whether the block goes raw.
struct PackSlot {
  std::unique_ptr<BYTE[]> packed{new BYTE[kWorkBytes]};
  std::unique_ptr<BYTE[]> unpacked{new BYTE[kWorkBytes]};
  uint32_t packedLen = 0;
  bool storeRaw = false;
};

// Packs the block and unpacks it again while its bytes are still in the
// cache; one that does not come back whole is stored raw.
void PackBlock(CRoZLibBlocks& codec, PackSlot& slot, DWORD i, const BYTE* src, DWORD rawLen) {
  slot.packedLen = kWorkBytes;
  int result = codec.Compress(slot.packed.get(), &slot.packedLen, src, rawLen);
  slot.storeRaw = result != 0 || slot.packedLen >= rawLen;
  if (!slot.storeRaw) {
    uint32_t unpackedLen = kWorkBytes;
    result = codec.Uncompress(slot.unpacked.get(), &unpackedLen, slot.packed.get(), slot.packedLen);
    if (result != 0 || unpackedLen != rawLen || std::memcmp(slot.unpacked.get(), src, rawLen) != 0) {
      Trace(result, i, rawLen, slot.packedLen, unpackedLen);
      slot.storeRaw = true;
    }
  }
}

void WriteBlock(CArchive& ar, const PackSlot& slot, const BYTE* src, DWORD rawLen) {
  ar << static_cast<UINT>(rawLen);
  if (slot.storeRaw) {
    ar << static_cast<UINT>(0);
    ar.Write(src, rawLen);
  } else {
    ar << static_cast<UINT>(slot.packedLen);
    ar.Write(slot.packed.get(), slot.packedLen);
  }
}

// The block count and the blocks of 512 cells, packed on the workers and
// written in their order.
void StorePackedBlocks(CArchive& ar, const BYTE* cells, DWORD count) {
  const DWORD blocks = (count + kBlockCells - 1) / kBlockCells;
  ar << static_cast<UINT>(blocks);
  const int workers = WorkerCount(blocks);
  std::vector<PackSlot> slots(RingFor(workers));
  BlockWorkers pool(workers, static_cast<DWORD>(slots.size()), [&](DWORD i, DWORD slot, CRoZLibBlocks& codec) {
    PackBlock(codec, slots[slot], i, cells + static_cast<uint64_t>(i) * kBlockBytes, RawBytesOf(i, blocks, count));
  });
  DWORD submitted = 0;
  for (DWORD i = 0; i < blocks; ++i) {
    while (submitted < blocks && submitted < i + pool.Ring()) pool.Submit(submitted++);
    pool.Wait(i);
    WriteBlock(ar, slots[i % pool.Ring()], cells + static_cast<uint64_t>(i) * kBlockBytes,
               RawBytesOf(i, blocks, count));
    pool.Release(i);
  }
}

// The store's cells: raw, or as packed blocks.
void StoreCells(CArchive& ar, CRoDtb& dtb, DWORD count, bool packed) {
  // Every cell up to the count is mapped; the cells lie back to back.
  if (dtb.GetPtr(count) == nullptr) AfxThrowMemoryException();
  const BYTE* cells = reinterpret_cast<const BYTE*>(dtb.GetCPtr(1));
  if (!packed)
    WriteAll(ar, cells, static_cast<uint64_t>(count) * DTB_CELL_SIZE);
  else
    StorePackedBlocks(ar, cells, count);
}

// One block being unpacked: its packed bytes and where they unpack to.
struct UnpackSlot {
  std::unique_ptr<BYTE[]> packed{new BYTE[kWorkBytes]};
  uint64_t place = 0;  // the offset of the block's cells
  UINT rawLen = 0;
  UINT packedLen = 0;  // 0: stored raw, already in place
  int result = 0;
  uint32_t unpackedLen = 0;
};

// Reading the packed blocks of one store. The archive is read in order on
// this thread; workers unpack each block into its own cells. The record
// memory grows with the blocks read, not with the count the store claims.
struct BlockReading {
  CArchive& ar;
  CRoDtb& dtb;
  BYTE* cells;     // moves when the memory grows
  uint64_t mapped;  // bytes of cells the memory holds
  uint64_t total;  // bytes of cells the count claims
  UINT blocks;
  int workers;
  std::vector<UnpackSlot> slots;  // one per block in flight
  uint64_t place = 0;             // where the next block's cells go
  uint64_t touched = 0;           // the end of the cells written, also by workers ahead of a failure
  // Per large page of the cells: whether a thread readied it for writing.
  std::unique_ptr<std::atomic<bool>[]> readied{};
  // Cells before this were written through an earlier view; they are not
  // written again and need no readying in this one.
  uint64_t readyFrom = 0;
  // Nonzero when a cell read may name an ex-attribute chain (or the cells
  // are not laid out in whole cells and it cannot be told).
  std::atomic<uint32_t> exAttr{0};
  DWORD finished = 0;             // blocks taken back from the workers
  DWORD failedAt = 0;             // the first block in block order that failed; `blocks` when none did
  int cause = 0;                  // its archive exception cause
};

// Notes whether the block's cells, just written and still in the cache,
// name an ex-attribute chain.
void NoteExAttr(BlockReading& reading, uint64_t place, uint64_t bytes) {
  uint32_t any = 0;
  if (place % DTB_CELL_SIZE != 0 || bytes % DTB_CELL_SIZE != 0) {
    any = 1;
  } else {
    const BYTE* p = reading.cells + place + offsetof(CellHead, exAttr);
    for (uint64_t n = bytes / DTB_CELL_SIZE; n > 0; --n, p += DTB_CELL_SIZE) {
      uint32_t v;
      std::memcpy(&v, p, sizeof v);
      any |= v;
    }
  }
  if (any != 0) reading.exAttr.fetch_or(1, std::memory_order_relaxed);
}

// Readies the pages a block unpacks into, one large page of the cells at a
// time: the first thread to write into a stretch faults all of it in with
// one call, instead of one fault per page or a call per block.
void ReadyCells(BlockReading& reading, const UnpackSlot& slot) {
  if (slot.rawLen == 0) return;
  const uint64_t base = reinterpret_cast<uintptr_t>(reading.cells);
  const uint64_t first = (base + slot.place) / kReadyStep;
  const uint64_t last = (base + slot.place + slot.rawLen - 1) / kReadyStep;
  for (uint64_t step = first; step <= last; ++step) {
    std::atomic<bool>& readied = reading.readied[step - base / kReadyStep];
    if (readied.load(std::memory_order_relaxed) || readied.exchange(true)) continue;
    const uint64_t from = std::max(step * kReadyStep, base + reading.readyFrom) - base;
    const uint64_t to = std::min((step + 1) * kReadyStep - base, reading.mapped);
    if (from >= to) continue;
    brask::PrefaultForWrite(reading.cells + from, to - from);
  }
}

// Maps the cells up to `bytes` of cells (at least) and sets where they lie
// and how many are held; false when the memory cannot grow.
bool MapCells(BlockReading& reading, uint64_t bytes) {
  const uint64_t cells = (bytes + DTB_CELL_SIZE - 1) / DTB_CELL_SIZE;
  if (reading.dtb.GetPtr(static_cast<int>(cells) + 1) == nullptr) return false;
  reading.cells = reinterpret_cast<BYTE*>(reading.dtb.GetPtr(1));
  // The memory may hold more than asked for (it grows in steps): the cells
  // behind cell 1 and before the last one, which stays as the end mark.
  const uint64_t view = reading.dtb.GetMappingSize();
  const uint64_t before = reading.dtb.GetOffsetPos() + uint64_t{2} * DTB_CELL_SIZE;
  const uint64_t held = view > before ? (view - before) / DTB_CELL_SIZE : 0;
  reading.mapped = std::min<uint64_t>(std::max(cells, held), reading.total / DTB_CELL_SIZE) * DTB_CELL_SIZE;
  const uint64_t base = reinterpret_cast<uintptr_t>(reading.cells);
  reading.readied.reset(new std::atomic<bool>[(base + reading.mapped) / kReadyStep - base / kReadyStep + 1]());
  // Every block before the next one is done when the memory moves.
  reading.readyFrom = reading.place;
  return true;
}

// Takes back block i in order; false when it did not unpack whole.
bool TakeBack(BlockReading& reading, BlockWorkers& pool, DWORD i) {
  pool.Wait(i);
  const UnpackSlot& slot = reading.slots[i % pool.Ring()];
  const bool ok = slot.result == 0 && slot.unpackedLen == slot.rawLen;
  if (!ok) Trace(slot.result, i, slot.rawLen, slot.packedLen, slot.unpackedLen);
  pool.Release(i);
  reading.finished = i + 1;
  return ok;
}

// Reads the lengths of block i; the archive exception cause when they
// cannot be read or cannot be right, else 0.
int ReadBlockHead(BlockReading& reading, UINT i, UINT& rawLen, UINT& packedLen) {
  rawLen = 0;
  packedLen = 0;
  if (reading.ar.Read(&rawLen, 4) != 4 || reading.ar.Read(&packedLen, 4) != 4) return CArchiveException::endOfFile;
  if (rawLen > reading.total - reading.place || rawLen > kBlockBytes || packedLen > kWorkBytes) {
    // Damage that the format does not guard against: a block that would
    // run past the cells, its 512 cells or the work buffer.
    Trace(-1, i, rawLen, packedLen, 0);
    return CArchiveException::badIndex;
  }
  return 0;
}

// Reads the cells of block i, whose lengths are read: a raw block straight
// into its cells, a packed one into its slot for a worker. The archive
// exception cause when it cannot be read, else 0.
int ReadBlock(BlockReading& reading, BlockWorkers& pool, UINT i, UINT rawLen, UINT packedLen) {
  int readFailure = 0;
  if (packedLen == 0) {
    const uint64_t got = ReadSome(reading.ar, reading.cells + reading.place, rawLen);
    if (got != rawLen) {
      // Only the bytes that came were written.
      reading.touched = std::max<uint64_t>(reading.touched, reading.place + got);
      return CArchiveException::endOfFile;
    }
    NoteExAttr(reading, reading.place, rawLen);
  } else {
    UnpackSlot& slot = reading.slots[i % pool.Ring()];
    if (!ReadAll(reading.ar, slot.packed.get(), packedLen)) {
      readFailure = CArchiveException::endOfFile;
    } else {
      slot.place = reading.place;
      slot.rawLen = rawLen;
      slot.packedLen = packedLen;
      reading.touched = std::max<uint64_t>(reading.touched, reading.place + rawLen);
      pool.Submit(i);
    }
  }
  // A block that could not be read wrote nothing into the cells.
  if (readFailure != 0) return readFailure;
  if (packedLen == 0) {
    // A raw block needs no worker; it still takes its turn in order.
    UnpackSlot& slot = reading.slots[i % pool.Ring()];
    slot.rawLen = rawLen;
    slot.packedLen = 0;
    slot.result = 0;
    slot.unpackedLen = rawLen;
    pool.Submit(i);
    reading.touched = std::max<uint64_t>(reading.touched, reading.place + rawLen);
  }
  reading.place += rawLen;
  return 0;
}

// Makes room for the `rawLen` bytes of cells of block `next`. The memory
// grows by half again at least, so that it moves a few times per store; a
// move waits for the blocks in flight, which write into it. False when a
// block taken back failed (failedAt and cause say which) or the memory
// cannot grow (cause -1).
bool RoomForBlock(BlockReading& reading, BlockWorkers& pool, DWORD next, UINT rawLen, DWORD& failedAt, int& cause) {
  const uint64_t need = reading.place + rawLen;
  if (need <= reading.mapped) return true;
  for (DWORD j = reading.finished; j < next; ++j) {
    if (!TakeBack(reading, pool, j)) {
      failedAt = j;
      cause = CArchiveException::badIndex;
      return false;
    }
  }
  const uint64_t grown = std::min<uint64_t>(reading.total, std::max(need, reading.mapped + reading.mapped / 2));
  if (!MapCells(reading, grown)) {
    failedAt = next;
    cause = -1;
    return false;
  }
  return true;
}

// Reads and unpacks every block, stopping at the first failure in block
// order, whichever thread met it. The workers are done with every cell when
// this returns.
void ReadBlocks(BlockReading& reading) {
  BlockWorkers pool(reading.workers, static_cast<DWORD>(reading.slots.size()),
                    [&reading](DWORD, DWORD slotIndex, CRoZLibBlocks& codec) {
                      UnpackSlot& slot = reading.slots[slotIndex];
                      if (slot.packedLen == 0) return;  // stored raw, already in place
                      ReadyCells(reading, slot);
                      slot.unpackedLen = slot.rawLen;
                      slot.result = codec.UncompressChecked(reading.cells + slot.place, &slot.unpackedLen,
                                                            slot.packed.get(), slot.packedLen);
                      if (slot.result == 0) NoteExAttr(reading, slot.place, slot.unpackedLen);
                    });
  DWORD failedAt = reading.blocks;
  int cause = 0;
  for (UINT i = 0; i < reading.blocks && failedAt == reading.blocks; ++i) {
    // A block's slot is free once the block `Ring` before it is taken back.
    if (i >= pool.Ring() && i - pool.Ring() >= reading.finished && !TakeBack(reading, pool, i - pool.Ring())) {
      failedAt = i - pool.Ring();
      cause = CArchiveException::badIndex;
      break;
    }
    UINT rawLen = 0;
    UINT packedLen = 0;
    int readFailure = ReadBlockHead(reading, i, rawLen, packedLen);
    if (readFailure == 0 && !RoomForBlock(reading, pool, i, rawLen, failedAt, cause)) break;
    if (readFailure == 0) readFailure = ReadBlock(reading, pool, i, rawLen, packedLen);
    if (readFailure != 0) {
      failedAt = i;
      cause = readFailure;
      break;
    }
  }
  // Blocks before a failure may still fail themselves: take them back in order.
  const DWORD end = failedAt < reading.blocks ? failedAt : reading.blocks;
  for (DWORD j = reading.finished; j < end; ++j) {
    if (!TakeBack(reading, pool, j)) {
      failedAt = j;
      cause = CArchiveException::badIndex;
      break;
    }
  }
  reading.failedAt = failedAt;
  reading.cause = cause;
}

// What loading the cells left.
struct LoadedCells {
  int count;        // the store's cell count
  uint64_t filled;  // the cells the stored data filled; a packed store may claim more, which stay zero
  bool failed;      // a block failed: the load fails with `cause`
  int cause;
  bool exAttr = true;  // a cell may name an ex-attribute chain
};

// The packed blocks. Blocks read before a failure stay, 512 cells per good
// block; later blocks that workers already unpacked are cleared again.
// Cells of an earlier content that no stored block reached are cleared.
// The cells are mapped as the blocks fill them: a count that claims more
// maps no more than the blocks that are there.
LoadedCells LoadPackedCells(CArchive& ar, CRoDtb& dtb, UINT count, uint64_t oldUsed) {
  const uint64_t total = static_cast<uint64_t>(count) * DTB_CELL_SIZE;
  UINT blocks = 0;
  ar >> blocks;
  const int workers = WorkerCount(blocks);
  BlockReading reading{ar, dtb, nullptr, 0, total, blocks, workers, std::vector<UnpackSlot>(RingFor(workers))};
  // Earlier content is cleared where the new cells do not reach; the memory
  // holding it is mapped already.
  const uint64_t dirty = oldUsed < total ? oldUsed : total;
  if (!MapCells(reading, dirty)) AfxThrowMemoryException();
  ReadBlocks(reading);
  if (reading.failedAt < blocks) {
    // Good blocks shorter than 512 cells keep no more than the memory holds.
    const uint64_t kept =
        std::min<uint64_t>(static_cast<uint64_t>(reading.failedAt) * kBlockCells, reading.mapped / DTB_CELL_SIZE);
    const uint64_t keptBytes = std::min<uint64_t>(kept * DTB_CELL_SIZE, total);
    if (reading.touched > keptBytes)
      std::memset(reading.cells + keptBytes, 0, static_cast<size_t>(reading.touched - keptBytes));
    return LoadedCells{static_cast<int>(kept < count ? kept : count), 0, true, reading.cause};
  }
  if (reading.place < dirty) std::memset(reading.cells + reading.place, 0, static_cast<size_t>(dirty - reading.place));
  return LoadedCells{static_cast<int>(count), (reading.place + DTB_CELL_SIZE - 1) / DTB_CELL_SIZE, false, 0,
                     reading.exAttr.load() != 0};
}

// The count's cells into the store's memory, raw or from packed blocks.
// Raw cells that the data cannot hold are refused before the memory grows.
LoadedCells LoadCells(CArchive& ar, CRoDtb& dtb, UINT count, bool packed, const char* cls) {
  const uint64_t total = static_cast<uint64_t>(count) * DTB_CELL_SIZE;
  if (!packed) {
    try {
      ar.CheckAvailable(total);
    } catch (CArchiveException* e) {
      e->Delete();
      AfxThrowArchiveException(CArchiveException::endOfFile, cls);
    }
  } else if (!zLib_canuse()) {
    AfxThrowArchiveException(CArchiveException::badIndex, cls);
  }
  // Bytes that may still hold cells of an earlier content; memory mapped
  // beyond them is new and zero.
  const uint64_t oldUsed = dtb.GetSize();
  if (count >= DTB_MAX_CELLS) AfxThrowMemoryException();
  if (packed) return LoadPackedCells(ar, dtb, count, oldUsed);
  if (dtb.GetPtr(count + 1) == nullptr) AfxThrowMemoryException();
  BYTE* cells = reinterpret_cast<BYTE*>(dtb.GetPtr(1));
  if (!ReadAll(ar, cells, total)) AfxThrowArchiveException(CArchiveException::endOfFile, cls);
  return LoadedCells{static_cast<int>(count), count, false, 0};
}

}  // namespace RoDtbFile_detail

int CRoDtb::SetFileThreads(int threads) {
  return RoDtbFile_detail::g_fileThreads.exchange(threads < 0 ? 0 : threads);
}

int CRoDtb::GetFileThreads() { return RoDtbFile_detail::g_fileThreads.load(); }

// The head read from the stored form.
struct CRoDtb::StoredHead {
  UINT version;
  UINT count;
  bool packed;  // the cells come as packed blocks
};

void CRoDtb::StoreHead(CArchive& ar, DWORD dwCount, bool bPacked) {
  using namespace RoDtbFile_detail;
  ar << CString(kTag);
  ar << kVersion;
  ar << m_strName;
  ar << static_cast<UINT>(dwCount);
  ar << m_nColorNo;
  ar << static_cast<UINT>(m_dwCondition);
  ar << m_nOrder;
  if (bPacked) {
    ar.Write(kPacked, 4);
  } else {
    ar << static_cast<UINT>(0);
  }
  std::memset(m_reserved, 0, sizeof(m_reserved));
  ar.Write(m_reserved, sizeof(m_reserved));
}

CRoDtb::StoredHead CRoDtb::LoadHead(CArchive& ar, const char* lpszClass) {
  using namespace RoDtbFile_detail;
  CString strTag;
  ar >> strTag;
  if (strTag != kTag) AfxThrowArchiveException(CArchiveException::badIndex, lpszClass);
  StoredHead head{};
  ar >> head.version;
  if (head.version == 0) AfxThrowArchiveException(CArchiveException::badSchema, lpszClass);
  ar >> m_strName;
  ar >> head.count;
  ar >> m_nColorNo;
  UINT condition = 0;
  ar >> condition;
  m_dwCondition = condition;
  ar >> m_nOrder;
  BYTE marker[4];
  if (ar.Read(marker, 4) != 4) AfxThrowArchiveException(CArchiveException::endOfFile, lpszClass);
  if (ar.Read(m_reserved, sizeof(m_reserved)) != sizeof(m_reserved))
    AfxThrowArchiveException(CArchiveException::endOfFile, lpszClass);
  head.packed = std::memcmp(marker, kPacked, 4) == 0;
  return head;
}

void CRoDtb::LoadPlacement(CArchive& ar, const char* lpszClass, uint64_t nFilled) {
  CRoArrangeParam param;
  if (ar.Read(static_cast<ArrangeParam*>(&param), ARRANGE_PARAM_STORED_SIZE) != ARRANGE_PARAM_STORED_SIZE)
    AfxThrowArchiveException(CArchiveException::endOfFile, lpszClass);
  param.ChildOnly = 0;  // older files may hold a pointer here
  m_attr.Serialize(ar);
  // Zero cells carry no segment to clear: only the filled cells are walked,
  // so that a few bytes claiming millions of empty cells neither take the
  // time nor commit the memory of touching them all.
  const int all = m_nCellCount;
  m_nCellCount = static_cast<int>(nFilled < static_cast<uint64_t>(all) ? nFilled : all);
  SetArrangeParam(&param);
  m_nCellCount = all;
}

void CRoDtb::Serialize(CArchive& ar) {
  using namespace RoDtbFile_detail;
  const char* cls = GetRuntimeClass()->m_lpszClassName;
  if (CRoVirtualMem::GetBasePtr() == nullptr) AfxThrowArchiveException(CArchiveException::bufferFull, cls);

  if (ar.IsStoring()) {
    const bool packed = zLib_canuse() != 0;
    const DWORD count = static_cast<DWORD>(GetRecordCount());
    StoreHead(ar, count, packed);
    if (count > 0) StoreCells(ar, *this, count, packed);
    ArrangeParam stored = m_arrange;
    stored.ChildOnly = 0;  // its stored bytes carry nothing
    ar.Write(&stored, ARRANGE_PARAM_STORED_SIZE);
    m_attr.Serialize(ar);
    return;
  }

  // Loading replaces the whole content.
  RemoveAll();
  m_nCellCount = 0;
  m_pIndex.reset();
  NoteChange();
  RemoveAttr(nullptr);
  SetArrangeParam(nullptr);
  const StoredHead head = LoadHead(ar, cls);
  uint64_t filled = head.count;
  bool exAttr = true;
  if (head.count > 0) {
    const LoadedCells cells = LoadCells(ar, *this, head.count, head.packed, cls);
    m_nCellCount = cells.count;
    if (cells.failed && cells.cause < 0) AfxThrowMemoryException();
    if (cells.failed) AfxThrowArchiveException(cells.cause, cls);
    filled = cells.filled;
    exAttr = cells.exAttr;
    // A claim far beyond the filled cells adds only empty cells, which hold
    // no record: the count stops at the filled cells, so that the store is
    // written back as the data that is there.
    if (static_cast<uint64_t>(cells.count) > filled + kKeptEmptyCells) {
      TraceEmptyTail(m_strName, static_cast<uint64_t>(cells.count), filled);
      m_nCellCount = static_cast<int>(filled);
    }
    // The empty cells kept behind the filled ones are mapped as well.
    if (GetPtr(m_nCellCount + 1) == nullptr) {
      m_nCellCount = static_cast<int>(std::min<uint64_t>(filled, static_cast<uint64_t>(m_nCellCount)));
      AfxThrowMemoryException();
    }
  }
  if (head.version == kVersion) LoadPlacement(ar, cls, filled);
  // Told while the blocks were read: no pass over the cells to find out.
  if (!exAttr) m_nNoExAttrAt = GetChangeCount();
}
