#include "figure/RoFigThumbnail.h"

#include <algorithm>
#include <cstring>
#include <memory>
#include <new>

#include "base/roDValue.h"
#include "base/roZLib.h"
#include "figure/RoExtraData.h"
#include "figure/RoFig.h"
#include "figure/RoFigInt.h"
#include "figure/roFigCtrl.h"
#include "ole/olestream.h"
#include "win/winfile.h"
#include "win/winhandle.h"
#include "win/winmap.h"

namespace figthumb_detail {

const char kEntryName[] = "FigTumbNail";
const char kSignature[] = "THUMBNAIL";  // compared with its zero byte
const char kItemMarker[4] = {'Z', 'C', 'm', 'p'};
constexpr DWORD kHeaderRead = 720;
constexpr DWORD kHeaderBlockSize = 2558;
constexpr DWORD kThumbPosOffset = 2542;
constexpr DWORD kSearchSpan = 64;
constexpr uint64_t kMaxBlockBytes = 256u << 20;
// Deflate never packs more than 1032 bytes into one.
constexpr uint64_t kMaxInflateRatio = 1032;

// Bytes of a bottom-up DIB with rows padded to four bytes.
uint64_t PixelBytes(int width, int height, int bitCount) {
  return ((uint64_t(bitCount) * uint64_t(width) + 31) & ~uint64_t(31)) / 8 * uint64_t(height);
}

void FillDibHeader(BITMAPINFO& bmi, int width, int height, int bitCount) {
  std::memset(&bmi, 0, sizeof bmi);
  bmi.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
  bmi.bmiHeader.biWidth = width;
  bmi.bmiHeader.biHeight = height;
  bmi.bmiHeader.biPlanes = 1;
  bmi.bmiHeader.biBitCount = static_cast<WORD>(bitCount);
  bmi.bmiHeader.biCompression = BI_RGB;
}

// The drawing's own content drawn into dc by its view control.
int DrawFigurePreview(CRoFig* pFig, HDC dc, const RECT* rect, int mode) {
  return pFig != nullptr ? pFig->Preview(dc, rect, mode, nullptr) : 0;
}

// Background colour of the drawing: the palette entry that system pen 0 names.
COLORREF BackgroundColor(CRoFig* pFig) {
  CRoFigInt* figInt = pFig->GetFigInt();
  if (figInt == nullptr) return RGB(255, 255, 255);
  auto info = std::make_unique<ColorInfo>();
  figInt->GetColorInfo(info.get());
  const unsigned index = info->systemPen[0].color;
  return index < 256 ? info->palette[index] : RGB(255, 255, 255);
}

// Positioned read from a file or a stream; the number of bytes read.
DWORD ReadBytesAt(HANDLE file, IStream* stream, ULONGLONG pos, void* buf, DWORD n) {
  if (file != nullptr) {
    LARGE_INTEGER at;
    at.QuadPart = static_cast<LONGLONG>(pos);
    if (!SetFilePointerEx(file, at, nullptr, FILE_BEGIN)) return 0;
    DWORD got = 0;
    if (!ReadFile(file, buf, n, &got, nullptr)) return 0;
    return got;
  }
  if (stream == nullptr) return 0;
  LARGE_INTEGER at;
  at.QuadPart = static_cast<LONGLONG>(pos);
  if (FAILED(stream->Seek(at, STREAM_SEEK_SET, nullptr))) return 0;
  ULONG got = 0;
  if (FAILED(stream->Read(buf, n, &got))) return 0;
  return got;
}

// Length of a file or a stream; 0 when it cannot be told.
ULONGLONG TotalLength(HANDLE file, IStream* stream) {
  if (file != nullptr) {
    LARGE_INTEGER size;
    return GetFileSizeEx(file, &size) && size.QuadPart > 0 ? static_cast<ULONGLONG>(size.QuadPart) : 0;
  }
  if (stream == nullptr) return 0;
  LARGE_INTEGER zero;
  zero.QuadPart = 0;
  ULARGE_INTEGER end;
  end.QuadPart = 0;
  return SUCCEEDED(stream->Seek(zero, STREAM_SEEK_END, &end)) ? end.QuadPart : 0;
}

uint32_t U32At(const BYTE* p) {
  return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
}

// Records of a block that passed the head checks; null when they do not fit.
const _tFigThumbnailRec* RecordsOf(const BYTE* block, DWORD size, int* pCount) {
  if (block == nullptr || size < sizeof(_tFigThumbnailHead) ||
      std::memcmp(block, kSignature, 9) != 0)
    return nullptr;
  _tFigThumbnailHead head;
  std::memcpy(&head, block, sizeof head);
  if (sizeof head + uint64_t(head.count) * sizeof(_tFigThumbnailRec) > size) return nullptr;
  *pCount = head.count;
  return reinterpret_cast<const _tFigThumbnailRec*>(block + sizeof head);
}

}  // namespace figthumb_detail

namespace thumbd = figthumb_detail;

int CRoFigThumbnail::m_arDefThumbSize[MAX_THUMBNAILS + 1] = {48, 96, 128, 192, 256, 512, -1};

CRoFigThumbnail::CRoFigThumbnail() = default;

CRoFigThumbnail::CRoFigThumbnail(CRoFig* pFig) : m_pFig(pFig) {}

CRoFigThumbnail::~CRoFigThumbnail() { Close(); }

void CRoFigThumbnail::SetFig(CRoFig* pFig) {
  Close();
  m_pFig = pFig;
}

void CRoFigThumbnail::FreeBlock() {
  delete[] m_pBlock;
  m_pBlock = nullptr;
  m_dwBlockSize = 0;
  m_ullBlockPos = 0;
}

int CRoFigThumbnail::Close() {
  if (m_pFig == nullptr) FreeBlock();
  if (m_pMapView != nullptr) UnmapViewOfFile(m_pMapView);
  if (m_hMapping != nullptr) CloseHandle(m_hMapping);
  if (m_hFile != nullptr && m_hFile != INVALID_HANDLE_VALUE) CloseHandle(m_hFile);
  m_pMapView = nullptr;
  m_hMapping = nullptr;
  m_hFile = nullptr;
  m_pBlock = nullptr;
  m_dwBlockSize = 0;
  m_ullBlockPos = 0;
  m_pFig = nullptr;
  return 0;
}

int CRoFigThumbnail::SetDefaultSize(int nCount, int* pSizes) {
  int list[MAX_THUMBNAILS];
  int n = 0;
  if (nCount > 0 && pSizes != nullptr) {
    for (int i = 0; i < std::min(nCount, int(MAX_THUMBNAILS)); ++i) {
      const int v = pSizes[i];
      if (v <= 0 || std::find(list, list + n, v) != list + n) continue;
      int* at = std::lower_bound(list, list + n, v);
      std::move_backward(at, list + n, list + n + 1);
      *at = v;
      ++n;
    }
  }
  std::copy(list, list + n, m_arDefThumbSize);
  m_arDefThumbSize[n] = -1;
  return 1;
}

int CRoFigThumbnail::DeleteAllThumbnail() {
  if (m_pFig == nullptr || m_pFig->GetExtraDataCtrl() == nullptr) return 0;
  CRoExtraDataCtrl* ctrl = m_pFig->GetExtraDataCtrl();
  const int i = ctrl->GetIndex(thumbd::kEntryName);
  if (i < 0) return 0;
  ctrl->Remove(i);
  return 1;
}

int CRoFigThumbnail::MakeThumbNailBlock(int nCount, SIZE* pSizes) {
  if (m_pFig == nullptr) return ERR_NO_FIGURE;
  if (pSizes == nullptr && nCount > 0) nCount = 0;
  const int first = nCount > 0 ? pSizes[0].cx : m_arDefThumbSize[0];
  if (nCount < 0 || first < 0) {
    DeleteAllThumbnail();
    return 0;
  }
  if (!zLib_canuse()) return ERR_NO_ZLIB;
  CRoExtraDataCtrl* extra = m_pFig->GetExtraDataCtrl();
  if (extra == nullptr) return ERR_NO_FIGURE;

  SIZE sizes[MAX_THUMBNAILS];
  int n = 0;
  if (nCount == 0) {
    DRect area{0, 0, 0, 0};
    if (m_pFig->GetFigInt() != nullptr) m_pFig->GetFigInt()->GetArea(&area);
    const double w = area.maxX - area.minX;
    const double h = area.maxY - area.minY;
    const bool usable = w > 0 && h > 0;
    for (int i = 0; i < MAX_THUMBNAILS && m_arDefThumbSize[i] > 0; ++i) {
      const double s = m_arDefThumbSize[i];
      SIZE z{0, 0};
      if (usable && w >= h) z = SIZE{LONG(s), LONG(s * h / w)};
      else if (usable) z = SIZE{LONG(s * w / h), LONG(s)};
      sizes[n++] = z;
    }
  } else {
    n = std::min(nCount, int(MAX_THUMBNAILS));
    std::copy(pSizes, pSizes + n, sizes);
  }
  // Making stops at the first size that is not positive or does not fit the record.
  for (int i = 0; i < n; ++i) {
    if (sizes[i].cx <= 0 || sizes[i].cy <= 0 || sizes[i].cx > INT16_MAX || sizes[i].cy > INT16_MAX) {
      n = i;
      break;
    }
  }

  HDC dc = CreateCompatibleDC(nullptr);
  if (dc == nullptr) return ERR_NO_DC;
  HBRUSH brush = CreateSolidBrush(thumbd::BackgroundColor(m_pFig));
  if (brush == nullptr) {
    DeleteDC(dc);
    return ERR_NO_BRUSH;
  }

  struct Made {
    _tFigThumbnailRec rec;
    std::unique_ptr<BYTE[]> data;
  };
  Made made[MAX_THUMBNAILS];
  int kept = 0;
  for (int i = 0; i < n; ++i) {
    BITMAPINFO bmi;
    thumbd::FillDibHeader(bmi, sizes[i].cx, sizes[i].cy, 24);
    void* bits = nullptr;
    HBITMAP bitmap = CreateDIBSection(dc, &bmi, DIB_RGB_COLORS, &bits, nullptr, 0);
    if (bitmap == nullptr || bits == nullptr) {
      if (bitmap) DeleteObject(bitmap);
      continue;
    }
    HGDIOBJ old = SelectObject(dc, bitmap);
    RECT rect{0, 0, sizes[i].cx, sizes[i].cy};
    FillRect(dc, &rect, brush);
    thumbd::DrawFigurePreview(m_pFig, dc, &rect, 1);
    GdiFlush();
    const uint64_t pixels = thumbd::PixelBytes(sizes[i].cx, sizes[i].cy, 24);
    const uint64_t room = uint64_t(double(pixels) * 1.02 + 1) + 14;
    std::unique_ptr<BYTE[]> out(room <= UINT32_MAX ? new (std::nothrow) BYTE[room] : nullptr);
    uint32_t outLen = static_cast<uint32_t>(room);
    if (out && zLib_compress(out.get(), &outLen, static_cast<const BYTE*>(bits), uint32_t(pixels)) == 0) {
      Made& m = made[kept++];
      std::memset(&m.rec, 0, sizeof m.rec);
      m.rec.width = static_cast<int16_t>(sizes[i].cx);
      m.rec.height = static_cast<int16_t>(sizes[i].cy);
      m.rec.bitCount = 24;
      m.rec.length = outLen;
      m.data = std::move(out);
    }
    SelectObject(dc, old);
    DeleteObject(bitmap);
  }
  DeleteObject(brush);
  DeleteDC(dc);

  uint64_t total = sizeof(_tFigThumbnailHead) + uint64_t(kept) * sizeof(_tFigThumbnailRec);
  for (int i = 0; i < kept; ++i) {
    made[i].rec.offset = static_cast<uint32_t>(total);
    total += uint64_t(made[i].rec.length) + 8;
  }
  if (total > thumbd::kMaxBlockBytes) return 0;
  CRoExtraData* entry = extra->GetDataEx(thumbd::kEntryName);
  if (entry == nullptr || !entry->SetSize(static_cast<DWORD>(total))) return 0;
  entry->SetNoCompressOnSave(1);
  BYTE* block = static_cast<BYTE*>(entry->GetBasePtr());
  if (block == nullptr) return 0;
  std::memset(block, 0, total);
  _tFigThumbnailHead head;
  std::memset(&head, 0, sizeof head);
  std::memcpy(head.signature, thumbd::kSignature, 9);
  head.version = BLOCK_VERSION;
  head.count = static_cast<uint16_t>(kept);
  std::memcpy(block, &head, sizeof head);
  for (int i = 0; i < kept; ++i) {
    std::memcpy(block + sizeof head + i * sizeof(_tFigThumbnailRec), &made[i].rec, sizeof made[i].rec);
    BYTE* item = block + made[i].rec.offset;
    std::memcpy(item, thumbd::kItemMarker, 4);
    std::memcpy(item + 4, made[i].data.get(), made[i].rec.length);
  }
  return kept;
}

const BYTE* CRoFigThumbnail::CurrentBlock(DWORD* pdwSize) {
  *pdwSize = 0;
  if (m_pFig != nullptr) {
    CRoExtraDataCtrl* extra = m_pFig->GetExtraDataCtrl();
    CRoExtraData* entry = extra ? extra->GetData(thumbd::kEntryName) : nullptr;
    if (entry == nullptr || entry->GetSize() == 0) return nullptr;
    *pdwSize = entry->GetSize();
    return static_cast<const BYTE*>(entry->GetBasePtr());
  }
  *pdwSize = m_dwBlockSize;
  return m_pBlock;
}

int CRoFigThumbnail::GetThumbNailBlock(_tFigThumbnailRec** ppRecords) {
  DWORD size = 0;
  const BYTE* block = CurrentBlock(&size);
  int n = 0;
  const _tFigThumbnailRec* recs = thumbd::RecordsOf(block, size, &n);
  if (recs == nullptr) return -1;
  if (ppRecords != nullptr) *ppRecords = const_cast<_tFigThumbnailRec*>(recs);
  return n;
}

HBITMAP CRoFigThumbnail::GetThumbNailBitmap(int nIndex) {
  DWORD size = 0;
  const BYTE* block = CurrentBlock(&size);
  int n = 0;
  const _tFigThumbnailRec* recs = thumbd::RecordsOf(block, size, &n);
  if (recs == nullptr || nIndex < 0 || nIndex >= n) return nullptr;
  _tFigThumbnailRec rec;
  std::memcpy(&rec, &recs[nIndex], sizeof rec);
  // Sizes and lengths come from the file: check them before sizing anything.
  if (rec.width <= 0 || rec.height <= 0 || (rec.bitCount != 24 && rec.bitCount != 32)) return nullptr;
  if (uint64_t(rec.offset) + 4 + rec.length > size) return nullptr;
  if (std::memcmp(block + rec.offset, thumbd::kItemMarker, 4) != 0) return nullptr;
  const uint64_t pixels = thumbd::PixelBytes(rec.width, rec.height, rec.bitCount);
  // No more pixels than the stored length can inflate to.
  if (pixels > MAX_PIXEL_BYTES || pixels > uint64_t(rec.length) * thumbd::kMaxInflateRatio || !zLib_canuse())
    return nullptr;
  const uint64_t room = uint64_t(double(pixels) * 1.5);
  std::unique_ptr<BYTE[]> buf(new (std::nothrow) BYTE[room]());
  if (!buf) return nullptr;
  uint32_t got = static_cast<uint32_t>(room);
  if (zLib_uncompress(buf.get(), &got, block + rec.offset + 4, rec.length) != 0) return nullptr;
  BITMAPINFO bmi;
  thumbd::FillDibHeader(bmi, rec.width, rec.height, rec.bitCount);
  void* bits = nullptr;
  HBITMAP bitmap = CreateDIBSection(nullptr, &bmi, DIB_RGB_COLORS, &bits, nullptr, 0);
  if (bitmap == nullptr || bits == nullptr) {
    if (bitmap) DeleteObject(bitmap);
    return nullptr;
  }
  std::memcpy(bits, buf.get(), pixels);
  GdiFlush();
  return bitmap;
}

HBITMAP CRoFigThumbnail::GetThumbNailBitmap(int cx, int cy, DWORD dwColor, int* pIndex, UINT) {
  if (pIndex) *pIndex = -1;
  if (cy < 0) cy = cx;
  if (cx <= 0 || cy <= 0) return nullptr;
  _tFigThumbnailRec* recs = nullptr;
  const int n = GetThumbNailBlock(&recs);
  if (n <= 0) return nullptr;
  if (dwColor == STORED_COLOR) {
    DWORD size = 0;
    dwColor = thumbd::U32At(CurrentBlock(&size) + 16);
  }
  int use = 0;
  for (int i = n - 1; i >= 0; --i) {
    _tFigThumbnailRec r;
    std::memcpy(&r, &recs[i], sizeof r);
    if (r.width <= int(cx * 1.1) && r.height <= int(cy * 1.1)) {
      use = i;
      break;
    }
  }
  HBITMAP thumb = GetThumbNailBitmap(use);
  if (thumb == nullptr) return nullptr;
  _tFigThumbnailRec r;
  std::memcpy(&r, &recs[use], sizeof r);
  const int64_t w = r.width, h = r.height;
  int64_t tw, th;
  if (w * cy > int64_t(cx) * h) {
    tw = cx;
    th = h * cx / w;
  } else {
    th = cy;
    tw = w * cy / h;
  }
  const int left = std::max<int64_t>(0, (cx - tw) / 2);
  const int top = std::max<int64_t>(0, (cy - th) / 2);

  HBITMAP result = nullptr;
  HDC src = CreateCompatibleDC(nullptr);
  HDC dst = CreateCompatibleDC(nullptr);
  BITMAPINFO bmi;
  thumbd::FillDibHeader(bmi, cx, cy, r.bitCount);
  void* bits = nullptr;
  if (src && dst && uint64_t(cx) * uint64_t(cy) * 4 <= MAX_PIXEL_BYTES)
    result = CreateDIBSection(dst, &bmi, DIB_RGB_COLORS, &bits, nullptr, 0);
  if (result != nullptr) {
    HGDIOBJ oldSrc = SelectObject(src, thumb);
    HGDIOBJ oldDst = SelectObject(dst, result);
    HBRUSH brush = CreateSolidBrush(dwColor & 0xFFFFFF);
    RECT all{0, 0, cx, cy};
    if (brush) FillRect(dst, &all, brush);
    SetStretchBltMode(dst, COLORONCOLOR);
    const BOOL ok = StretchBlt(dst, left, top, int(tw), int(th), src, 0, 0, int(w), int(h), SRCCOPY);
    if (brush) DeleteObject(brush);
    SelectObject(dst, oldDst);
    SelectObject(src, oldSrc);
    if (!ok) {
      DeleteObject(result);
      result = nullptr;
    }
  }
  if (src) DeleteDC(src);
  if (dst) DeleteDC(dst);
  DeleteObject(thumb);
  if (result != nullptr && pIndex) *pIndex = use;
  return result;
}

int CRoFigThumbnail::OpenForFileRead(const char* lpszPath) {
  Close();
  if (lpszPath == nullptr) return 0;
  HANDLE h = CreateFileA(lpszPath, GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING,
                         FILE_ATTRIBUTE_NORMAL, nullptr);
  if (h == INVALID_HANDLE_VALUE) return 0;
  m_hFile = h;
  return OpenCommonRead(h, nullptr);
}

int CRoFigThumbnail::OpenForStreamRead(IStream* pStream) {
  Close();
  if (pStream == nullptr) return 0;
  return OpenCommonRead(nullptr, pStream);
}

int CRoFigThumbnail::OpenCommonRead(HANDLE hFile, IStream* pStream) {
  // Forget what was held but keep the file being read.
  if (m_pFig == nullptr) FreeBlock();
  m_pFig = nullptr;
  m_pBlock = nullptr;
  m_dwBlockSize = 0;
  m_ullBlockPos = 0;
  if (hFile == INVALID_HANDLE_VALUE) hFile = nullptr;
  auto finish = [&](int result) {
    if (m_hFile != nullptr) CloseHandle(m_hFile);
    m_hFile = nullptr;
    if (result == 0) Close();
    return result;
  };

  BYTE head[thumbd::kHeaderRead];
  const DWORD got = thumbd::ReadBytesAt(hFile, pStream, 0, head, sizeof head);
  if (got < 31) return finish(0);
  const uint32_t version = thumbd::U32At(head + 27);
  if (thumbd::U32At(head) != 0 || std::memcmp(head + 4, "Brask", 5) != 0 || (version >> 16) < 0x190 ||
      (version & 0xFFFF) != 0)
    return finish(0);
  BYTE posBytes[4];
  if (thumbd::ReadBytesAt(hFile, pStream, thumbd::kThumbPosOffset, posBytes, 4) != 4) return finish(0);
  const uint32_t pos = thumbd::U32At(posBytes);
  if (pos < thumbd::kHeaderBlockSize) return finish(0);

  BYTE near[thumbd::kHeaderRead];
  const DWORD n = thumbd::ReadBytesAt(hFile, pStream, pos, near, sizeof near);
  if (n <= 74) return finish(0);
  for (DWORD at = 0; at < thumbd::kSearchSpan && at + sizeof(_tFigThumbnailHead) <= n; ++at) {
    if (std::memcmp(near + at, thumbd::kSignature, 10) != 0) continue;
    _tFigThumbnailHead bh;
    std::memcpy(&bh, near + at, sizeof bh);
    if (bh.version / 100 != 1 || bh.count < 1 || bh.count > MAX_THUMBNAILS) continue;
    const uint64_t recEnd = sizeof bh + uint64_t(bh.count) * sizeof(_tFigThumbnailRec);
    if (at + recEnd > n) continue;
    // The block reaches to the end of its farthest item.
    uint64_t length = recEnd;
    for (int i = 0; i < bh.count; ++i) {
      _tFigThumbnailRec r;
      std::memcpy(&r, near + at + sizeof bh + i * sizeof r, sizeof r);
      if (r.length != 0) length = std::max<uint64_t>(length, uint64_t(r.offset) + 4 + r.length);
    }
    // A block reaching past the end of the file is damaged: nothing is sized for it.
    if (length > thumbd::kMaxBlockBytes || uint64_t(pos) + at + length > thumbd::TotalLength(hFile, pStream))
      return finish(0);
    std::unique_ptr<BYTE[]> block(new (std::nothrow) BYTE[length]);
    if (!block) return finish(0);
    if (thumbd::ReadBytesAt(hFile, pStream, uint64_t(pos) + at, block.get(), DWORD(length)) != length) return finish(0);
    m_pBlock = block.release();
    m_dwBlockSize = static_cast<DWORD>(length);
    m_ullBlockPos = uint64_t(pos) + at;
    zLib_canuse();
    return finish(1);
  }
  return finish(0);
}
