// Stored form of a record store: "@Dtb@", version 2, the store's fields, the
// cells raw or as zlib blocks of 512 cells, the placement and the attributes.
#include <cstdio>
#include <cstring>
#include <memory>

#include "afx/afxarchive.h"
#include "afx/afxexcept.h"
#include "base/roZLib.h"
#include "database/RoDtb.h"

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

}  // namespace RoDtbFile_detail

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
        std::unique_ptr<BYTE[]> pack(new BYTE[kWorkBytes]);
        std::unique_ptr<BYTE[]> check(new BYTE[kWorkBytes]);
        const DWORD blocks = (count + kBlockCells - 1) / kBlockCells;
        ar << static_cast<UINT>(blocks);
        for (DWORD i = 0; i < blocks; ++i) {
          const DWORD raw = i + 1 < blocks ? kBlockBytes : (count - kBlockCells * (blocks - 1)) * DTB_CELL_SIZE;
          const BYTE* src = cells + static_cast<uint64_t>(i) * kBlockBytes;
          uint32_t cmpLen = kWorkBytes;
          int rc = zLib_compress(pack.get(), &cmpLen, src, raw);
          bool useRaw = rc != 0 || cmpLen >= raw;
          if (!useRaw) {
            uint32_t unLen = kWorkBytes;
            rc = zLib_uncompress(check.get(), &unLen, pack.get(), cmpLen);
            if (rc != 0 || unLen != raw || std::memcmp(check.get(), src, raw) != 0) {
              Trace(rc, i, raw, cmpLen, unLen);
              useRaw = true;
            }
          }
          ar << static_cast<UINT>(raw);
          if (useRaw) {
            ar << static_cast<UINT>(0);
            ar.Write(src, raw);
          } else {
            ar << static_cast<UINT>(cmpLen);
            ar.Write(pack.get(), cmpLen);
          }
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
      std::unique_ptr<BYTE[]> work(new BYTE[kWorkBytes]);
      UINT blocks = 0;
      ar >> blocks;
      // Blocks read so far stay; a failure keeps 512 cells per good block.
      auto fail = [&](DWORD block, int cause) {
        const uint64_t kept = static_cast<uint64_t>(block) * kBlockCells;
        m_nCellCount = static_cast<int>(kept < count ? kept : count);
        AfxThrowArchiveException(cause, cls);
      };
      uint64_t place = 0;
      for (UINT i = 0; i < blocks; ++i) {
        UINT raw = 0;
        UINT cmp = 0;
        if (ar.Read(&raw, 4) != 4 || ar.Read(&cmp, 4) != 4) fail(i, CArchiveException::endOfFile);
        // Damage that the format does not guard against: a block that would
        // run past the cells or the work buffer.
        if (raw > total - place || cmp > kWorkBytes) {
          Trace(-1, i, raw, cmp, 0);
          fail(i, CArchiveException::badIndex);
        }
        if (cmp == 0) {
          if (!ReadAll(ar, cells + place, raw)) fail(i, CArchiveException::endOfFile);
        } else {
          if (!ReadAll(ar, work.get(), cmp)) fail(i, CArchiveException::endOfFile);
          uint32_t unLen = raw;
          const int rc = zLib_uncompress(cells + place, &unLen, work.get(), cmp);
          if (rc != 0 || unLen != raw) {
            Trace(rc, i, raw, cmp, unLen);
            fail(i, CArchiveException::badIndex);
          }
        }
        place += raw;
      }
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
