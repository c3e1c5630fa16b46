// Stored form of a record store: "@Dtb@", version 2, the store's fields, the
// cells raw or as zlib blocks of 512 cells, the placement and the attributes.
#include <algorithm>
#include <atomic>
#include <condition_variable>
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

namespace RoDtbFile_detail {

constexpr const char* kTag = "@Dtb@";
constexpr UINT kVersion = 2;
constexpr DWORD kBlockCells = 512;
constexpr DWORD kBlockBytes = kBlockCells * DTB_CELL_SIZE;  // 55296
constexpr DWORD kWorkBytes = 56434;
constexpr BYTE kPacked[4] = {'Z', 'C', 'm', 'p'};

// Seam: diagnostic traces go to the debugger output, which this platform
// does not have yet; the line is formatted and dropped.
void Trace(int err, DWORD block, DWORD orgLen, DWORD cmpLen, DWORD uncompressLen) {
  char line[160];
  std::snprintf(line, sizeof(line),
                "<CRoDtb::Serialize> Error %d, iBlock=%d, iOrgLen=%d, iCmpLen=%d, iUncompressLen=%d\n", err,
                static_cast<int>(block), static_cast<int>(orgLen), static_cast<int>(cmpLen),
                static_cast<int>(uncompressLen));
}

// Reads exactly n bytes; false when the data comes short.
bool ReadAll(CArchive& ar, BYTE* dst, uint64_t n) {
  while (n > 0) {
    const UINT piece = n > 0x40000000u ? 0x40000000u : static_cast<UINT>(n);
    const UINT got = ar.Read(dst, piece);
    if (got != piece) return false;
    dst += piece;
    n -= piece;
  }
  return true;
}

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

// Worker threads for `blocks` blocks: none when one thread would do.
int WorkerCount(DWORD blocks) {
  int n = g_fileThreads.load();
  if (n <= 0) n = static_cast<int>(std::thread::hardware_concurrency());
  if (n <= 0) n = 1;
  if (static_cast<DWORD>(n) > blocks) n = static_cast<int>(blocks);
  return n <= 1 ? 0 : n;
}

DWORD RingFor(int workers) { return workers == 0 ? 1 : static_cast<DWORD>(workers) * 4; }

}  // namespace RoDtbFile_detail

int CRoDtb::SetFileThreads(int threads) {
  return RoDtbFile_detail::g_fileThreads.exchange(threads < 0 ? 0 : threads);
}

int CRoDtb::GetFileThreads() { return RoDtbFile_detail::g_fileThreads.load(); }

void CRoDtb::Serialize(CArchive& ar) {
  using namespace RoDtbFile_detail;
  const char* cls = GetRuntimeClass()->m_lpszClassName;
  if (CRoVirtualMem::GetBasePtr() == nullptr) AfxThrowArchiveException(CArchiveException::bufferFull, cls);

  if (ar.IsStoring()) {
    const bool packed = zLib_canuse() != 0;
    const DWORD count = static_cast<DWORD>(GetRecordCount());
    ar << CString(kTag);
    ar << kVersion;
    ar << m_strName;
    ar << static_cast<UINT>(count);
    ar << m_nColorNo;
    ar << static_cast<UINT>(m_dwCondition);
    ar << m_nOrder;
    if (packed) {
      ar.Write(kPacked, 4);
    } else {
      ar << static_cast<UINT>(0);
    }
    std::memset(m_reserved, 0, sizeof(m_reserved));
    ar.Write(m_reserved, sizeof(m_reserved));
    if (count > 0) {
      // Every cell up to the count is mapped; the cells lie back to back.
      if (GetPtr(count) == nullptr) AfxThrowMemoryException();
      const BYTE* cells = reinterpret_cast<const BYTE*>(GetCPtr(1));
      if (!packed) {
        WriteAll(ar, cells, static_cast<uint64_t>(count) * DTB_CELL_SIZE);
      } else {
        const DWORD blocks = (count + kBlockCells - 1) / kBlockCells;
        ar << static_cast<UINT>(blocks);
        // Each block is packed and then unpacked again and compared while its
        // bytes are still in the cache; one that does not come back whole is
        // stored raw. Blocks are written in their order.
        struct Packed {
          std::unique_ptr<BYTE[]> pack{new BYTE[kWorkBytes]};
          std::unique_ptr<BYTE[]> check{new BYTE[kWorkBytes]};
          uint32_t cmpLen = 0;
          bool useRaw = false;
        };
        auto rawOf = [&](DWORD i) {
          return i + 1 < blocks ? kBlockBytes : (count - kBlockCells * (blocks - 1)) * DTB_CELL_SIZE;
        };
        const int workers = WorkerCount(blocks);
        std::vector<Packed> slots(RingFor(workers));
        BlockWorkers pool(workers, static_cast<DWORD>(slots.size()),
                          [&](DWORD i, DWORD slot, CRoZLibBlocks& codec) {
                            Packed& p = slots[slot];
                            const DWORD raw = rawOf(i);
                            const BYTE* src = cells + static_cast<uint64_t>(i) * kBlockBytes;
                            p.cmpLen = kWorkBytes;
                            int rc = codec.Compress(p.pack.get(), &p.cmpLen, src, raw);
                            p.useRaw = rc != 0 || p.cmpLen >= raw;
                            if (!p.useRaw) {
                              uint32_t unLen = kWorkBytes;
                              rc = codec.Uncompress(p.check.get(), &unLen, p.pack.get(), p.cmpLen);
                              if (rc != 0 || unLen != raw || std::memcmp(p.check.get(), src, raw) != 0) {
                                Trace(rc, i, raw, p.cmpLen, unLen);
                                p.useRaw = true;
                              }
                            }
                          });
        DWORD submitted = 0;
        for (DWORD i = 0; i < blocks; ++i) {
          while (submitted < blocks && submitted < i + pool.Ring()) pool.Submit(submitted++);
          pool.Wait(i);
          const Packed& p = slots[i % pool.Ring()];
          const DWORD raw = rawOf(i);
          ar << static_cast<UINT>(raw);
          if (p.useRaw) {
            ar << static_cast<UINT>(0);
            ar.Write(cells + static_cast<uint64_t>(i) * kBlockBytes, raw);
          } else {
            ar << static_cast<UINT>(p.cmpLen);
            ar.Write(p.pack.get(), p.cmpLen);
          }
          pool.Release(i);
        }
      }
    }
    ar.Write(static_cast<const ArrangeParam*>(&m_arrange), ARRANGE_PARAM_STORED_SIZE);
    m_attr.Serialize(ar);
    return;
  }

  // Loading.
  RemoveAll();
  m_nCellCount = 0;
  m_pIndex.reset();
  RemoveAttr(nullptr);
  SetArrangeParam(nullptr);
  CString strTag;
  ar >> strTag;
  if (strTag != kTag) AfxThrowArchiveException(CArchiveException::badIndex, cls);
  UINT version = 0;
  ar >> version;
  if (version == 0) AfxThrowArchiveException(CArchiveException::badSchema, cls);
  ar >> m_strName;
  UINT count = 0;
  ar >> count;
  ar >> m_nColorNo;
  UINT condition = 0;
  ar >> condition;
  m_dwCondition = condition;
  ar >> m_nOrder;
  BYTE marker[4];
  if (ar.Read(marker, 4) != 4) AfxThrowArchiveException(CArchiveException::endOfFile, cls);
  if (ar.Read(m_reserved, sizeof(m_reserved)) != sizeof(m_reserved))
    AfxThrowArchiveException(CArchiveException::endOfFile, cls);
  const bool packed = std::memcmp(marker, kPacked, 4) == 0;
  // Cells the stored data filled; a packed store may claim more, which stay zero.
  uint64_t filled = count;

  if (count > 0) {
    const uint64_t total = static_cast<uint64_t>(count) * DTB_CELL_SIZE;
    if (!packed) {
      // Raw cells that the data cannot hold are refused before the memory grows.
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
    const uint64_t oldUsed = GetSize();
    if (count >= DTB_MAX_CELLS || GetPtr(count + 1) == nullptr) AfxThrowMemoryException();
    BYTE* cells = reinterpret_cast<BYTE*>(GetPtr(1));
    if (!packed) {
      if (!ReadAll(ar, cells, total)) AfxThrowArchiveException(CArchiveException::endOfFile, cls);
      m_nCellCount = static_cast<int>(count);
    } else {
      UINT blocks = 0;
      ar >> blocks;
      // Blocks read so far stay; a failure keeps 512 cells per good block.
      // Later blocks that workers already unpacked are cleared again.
      uint64_t touched = 0;
      auto fail = [&](DWORD block, int cause) {
        const uint64_t kept = static_cast<uint64_t>(block) * kBlockCells;
        const uint64_t keptBytes = std::min<uint64_t>(kept * DTB_CELL_SIZE, total);
        if (touched > keptBytes) std::memset(cells + keptBytes, 0, static_cast<size_t>(touched - keptBytes));
        m_nCellCount = static_cast<int>(kept < count ? kept : count);
        AfxThrowArchiveException(cause, cls);
      };
      // The archive is read in order on this thread; workers unpack each
      // block into its own cells.
      struct Unpack {
        std::unique_ptr<BYTE[]> work{new BYTE[kWorkBytes]};
        uint64_t place = 0;
        UINT raw = 0;
        UINT cmp = 0;
        int rc = 0;
        uint32_t unLen = 0;
      };
      const int workers = WorkerCount(blocks);
      std::vector<Unpack> slots(RingFor(workers));
      uint64_t place = 0;
      DWORD failure = blocks;
      int failureCause = 0;
      {
        BlockWorkers pool(workers, static_cast<DWORD>(slots.size()),
                          [&](DWORD, DWORD slot, CRoZLibBlocks& codec) {
                            Unpack& u = slots[slot];
                            if (u.cmp == 0) return;  // stored raw, already in place
                            u.unLen = u.raw;
                            u.rc = codec.Uncompress(cells + u.place, &u.unLen, u.work.get(), u.cmp);
                          });
        // Takes back block i in order; false when it failed (reported by fail()).
        DWORD finished = 0;
        auto finish = [&](DWORD i) {
          pool.Wait(i);
          const Unpack& u = slots[i % pool.Ring()];
          const bool ok = u.rc == 0 && u.unLen == u.raw;
          if (!ok) Trace(u.rc, i, u.raw, u.cmp, u.unLen);
          pool.Release(i);
          finished = i + 1;
          return ok;
        };
        // The first failure in block order wins, whichever thread met it.
        DWORD failedAt = blocks;
        int cause = 0;
        for (UINT i = 0; i < blocks && failedAt == blocks; ++i) {
          if (i >= pool.Ring() && !finish(i - pool.Ring())) {
            failedAt = i - pool.Ring();
            cause = CArchiveException::badIndex;
            break;
          }
          UINT raw = 0;
          UINT cmp = 0;
          int readFailure = 0;
          if (ar.Read(&raw, 4) != 4 || ar.Read(&cmp, 4) != 4) {
            readFailure = CArchiveException::endOfFile;
          } else if (raw > total - place || cmp > kWorkBytes) {
            // Damage that the format does not guard against: a block that
            // would run past the cells or the work buffer.
            Trace(-1, i, raw, cmp, 0);
            readFailure = CArchiveException::badIndex;
          } else if (cmp == 0) {
            if (!ReadAll(ar, cells + place, raw)) readFailure = CArchiveException::endOfFile;
          } else {
            Unpack& u = slots[i % pool.Ring()];
            if (!ReadAll(ar, u.work.get(), cmp)) {
              readFailure = CArchiveException::endOfFile;
            } else {
              u.place = place;
              u.raw = raw;
              u.cmp = cmp;
              touched = std::max<uint64_t>(touched, place + raw);
              // Faulting the store's pages in from many threads at once
              // contends in the system, and one call per block costs less
              // than a fault per page: this thread readies them.
              brask::PrefaultForWrite(cells + place, raw);
              pool.Submit(i);
            }
          }
          if (readFailure != 0) {
            failedAt = i;
            cause = readFailure;
            touched = std::max<uint64_t>(touched, std::min<uint64_t>(place + raw, total));
            break;
          }
          if (cmp == 0) {
            // A raw block needs no worker; it still takes its turn in order.
            Unpack& u = slots[i % pool.Ring()];
            u.raw = raw;
            u.cmp = 0;
            u.rc = 0;
            u.unLen = raw;
            pool.Submit(i);
            touched = std::max<uint64_t>(touched, place + raw);
          }
          place += raw;
        }
        // Blocks before a failure may still fail themselves: take them back in order.
        const DWORD end = failedAt < blocks ? failedAt : blocks;
        for (DWORD j = finished; j < end; ++j) {
          if (!finish(j)) {
            failedAt = j;
            cause = CArchiveException::badIndex;
            break;
          }
        }
        failure = failedAt;
        failureCause = cause;
      }  // the workers are done with every cell here
      if (failure < blocks) fail(failure, failureCause);
      // Cells that no stored block reached are cleared.
      const uint64_t dirty = oldUsed < total ? oldUsed : total;
      if (place < dirty) std::memset(cells + place, 0, static_cast<size_t>(dirty - place));
      filled = (place + DTB_CELL_SIZE - 1) / DTB_CELL_SIZE;
      m_nCellCount = static_cast<int>(count);
    }
  }

  if (version == kVersion) {
    CRoArrangeParam param;
    if (ar.Read(static_cast<ArrangeParam*>(&param), ARRANGE_PARAM_STORED_SIZE) != ARRANGE_PARAM_STORED_SIZE)
      AfxThrowArchiveException(CArchiveException::endOfFile, cls);
    param.ChildOnly = 0;  // older files may hold a pointer here
    m_attr.Serialize(ar);
    // Zero cells carry no segment to clear: only the filled cells are walked,
    // so that a few bytes claiming millions of empty cells neither take the
    // time nor commit the memory of touching them all.
    const int all = m_nCellCount;
    m_nCellCount = static_cast<int>(filled < static_cast<uint64_t>(all) ? filled : all);
    SetArrangeParam(&param);
    m_nCellCount = all;
  }
}
