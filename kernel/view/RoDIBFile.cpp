// DIP and BMP files of raster images: the zlib-compressed block format and
// plain BMP, read into DIB sections and written from them. Every length read
// from a file is checked against the area it fills before it is used.
#include <algorithm>
#include <cstring>
#include <vector>

#include "base/roZLib.h"
#include "view/RoDIB.h"
#include "view/RoDIBBits.h"
#include "view/RoImageFile.h"
#include "win/winfile.h"

namespace RoDIBFile_detail {

constexpr uint32_t kSlice = 32768;
constexpr uint32_t kPackedMax = 33456;
constexpr uint32_t kBlockBuffer = 33472;
constexpr uint32_t kHeaderArea = 1064;
// zlib inflates at most 1032 bytes from one byte: a stored 32768-byte slice
// takes its 12-byte block header and at least 32 bytes of zlib data and trailer.
constexpr uint64_t kMinSliceBytes = 12 + kSlice / 1032 + 6;

class File {
 public:
  File(const char* path, bool write) {
    h_ = write ? CreateFileA(path, GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr)
               : CreateFileA(path, GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL,
                             nullptr);
  }
  ~File() {
    if (ok()) CloseHandle(h_);
  }
  bool ok() const { return h_ && h_ != INVALID_HANDLE_VALUE; }
  bool Read(void* p, uint32_t n) {
    DWORD got = 0;
    return n == 0 || (ReadFile(h_, p, n, &got, nullptr) && got == n);
  }
  bool Write(const void* p, size_t n) {
    const BYTE* b = static_cast<const BYTE*>(p);
    while (n > 0) {
      DWORD chunk = DWORD(std::min<size_t>(n, 1u << 30)), put = 0;
      if (!WriteFile(h_, b, chunk, &put, nullptr) || put != chunk) return false;
      b += chunk;
      n -= chunk;
    }
    return true;
  }
  bool Seek(uint32_t pos) { return SetFilePointer(h_, LONG(pos), nullptr, FILE_BEGIN) != 0xFFFFFFFFu; }
  uint64_t Size() {
    LARGE_INTEGER s{};
    return GetFileSizeEx(h_, &s) ? uint64_t(s.QuadPart) : 0;
  }

 private:
  HANDLE h_ = nullptr;
};

uint32_t Le32(const BYTE* p) { return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24; }
void Put32(BYTE* p, uint32_t v) {
  for (int i = 0; i < 4; ++i) p[i] = BYTE(v >> (8 * i));
}

// Colour entries that follow the header: 2^depth up to 8 bits, plus 3 for bit fields.
int EntryCount(const BITMAPINFOHEADER& h) {
  int n = h.biBitCount <= 8 ? (1 << h.biBitCount) : 0;
  if (h.biCompression == BI_BITFIELDS) n += 3;
  return n;
}

// Pixel bytes of the header: stride times the absolute height; 0 when the
// header describes no image or one beyond 32-bit sizes.
uint32_t ImageBytes(const BITMAPINFOHEADER& h) {
  if (h.biWidth < 1 || h.biHeight == 0 || h.biHeight == INT32_MIN || !roDepthOk(h.biBitCount)) return 0;
  const uint64_t stride = CRoDIB::Stride(h.biWidth, h.biBitCount);
  const uint64_t n = stride * uint64_t(std::abs(int64_t(h.biHeight)));
  return n > 0xFFFFFFFFull ? 0 : uint32_t(n);
}

// A stored DIP block: the header and the content, packed when that is smaller.
bool WriteBlock(File& f, std::vector<BYTE>& buf, const BYTE* content, uint32_t raw, bool zlib) {
  std::memset(buf.data(), 0, 12);
  buf[0] = 'Z';
  buf[1] = buf[2] = 0x20;
  Put32(&buf[4], raw);
  uint32_t packed = kBlockBuffer - 12;
  bool pack = zlib && zLib_compress(&buf[12], &packed, content, raw) == 0 && packed < raw;
  Put32(&buf[8], pack ? packed : 0);
  if (!f.Write(buf.data(), 12)) return false;
  return pack ? f.Write(&buf[12], packed) : f.Write(content, raw);
}

}  // namespace RoDIBFile_detail

using namespace RoDIBFile_detail;

int roWriteDibFile(const char* path, const BITMAPINFOHEADER& header, const void* colours, const BYTE* pixels,
                   bool dip) {
  File f(path, true);
  if (!f.ok()) return -2;
  const int entries = EntryCount(header);
  if (dip) {
    const uint32_t image = header.biSizeImage;
    const bool zlib = zLib_canuse() != 0;
    std::vector<BYTE> buf(kBlockBuffer, 0);
    BYTE fileHeader[32] = {'Z', 'D', 'I', 'B'};
    Put32(fileHeader + 16, image + kHeaderArea);
    Put32(fileHeader + 20, ((image + kSlice - 1) >> 15) + 1);
    if (!f.Write(fileHeader, 32)) return -2;
    BYTE area[kHeaderArea] = {};
    std::memcpy(area, &header, 40);
    reinterpret_cast<BITMAPINFOHEADER*>(area)->biSize = 40;
    std::memcpy(area + 40, colours, size_t(std::min(entries, 256)) * 4);
    if (!WriteBlock(f, buf, area, kHeaderArea, zlib)) return -2;
    for (uint32_t done = 0; done < image;) {
      const uint32_t n = std::min(kSlice, image - done);
      if (!WriteBlock(f, buf, pixels + done, n, zlib)) return -2;
      done += n;
    }
    return 0;
  }
  const uint32_t colourBytes = uint32_t(entries) * 4;
  BYTE fh[14] = {'B', 'M'};
  Put32(fh + 2, 14 + 40 + colourBytes + header.biSizeImage);
  Put32(fh + 10, 54 + colourBytes);
  BITMAPINFOHEADER h = header;
  h.biSize = 40;
  if (!f.Write(fh, 14) || !f.Write(&h, 40) || !f.Write(colours, colourBytes) ||
      !f.Write(pixels, header.biSizeImage))
    return -2;
  return 0;
}

int roReadDibFile(const char* path, CRoDIB::HeaderArea* area, HBITMAP* bitmap, BYTE** bits) {
  *bitmap = nullptr;
  *bits = nullptr;
  std::memset(area, 0, sizeof *area);
  File f(path, false);
  if (!f.ok()) return -2;
  const uint64_t fileSize = f.Size();
  BYTE head[32] = {};
  if (!f.Read(head, uint32_t(std::min<uint64_t>(32, fileSize)))) return -3;
  f.Seek(0);
  BITMAPINFOHEADER& h = area->hdr;
  auto fail = [&](int code) {
    if (*bitmap) DeleteObject(*bitmap);
    *bitmap = nullptr;
    *bits = nullptr;
    return code;
  };
  auto makeSection = [&]() -> bool {
    h.biSize = 40;
    const uint32_t image = ImageBytes(h);
    if (image == 0 || (h.biCompression != BI_RGB && h.biCompression != BI_BITFIELDS)) return false;
    h.biSizeImage = image;
    *bitmap = roCreateSection(*area, bits);
    return *bitmap != nullptr;
  };
  if (head[0] == 'B' && head[1] == 'M') {
    BYTE fh[14];
    BYTE sizeField[4];
    if (!f.Read(fh, 14) || fh[0] != 'B' || fh[1] != 'M' || !f.Read(sizeField, 4)) return -3;
    const uint32_t headerSize = Le32(sizeField);
    // Headers from 40 bytes (the BMP header) to the largest known (124 bytes) and
    // a little beyond; the bytes past 40 are skipped.
    if (headerSize < 40 || headerSize > 1024) return -3;
    BYTE hdr[1024];
    std::memcpy(hdr, sizeField, 4);
    if (!f.Read(hdr + 4, headerSize - 4)) return -3;
    std::memcpy(&h, hdr, 40);
    if (!roDepthOk(h.biBitCount)) return -3;
    int entries = EntryCount(h);
    size_t colourAt = 0;
    if (h.biCompression == BI_BITFIELDS && headerSize >= 52) {
      // Larger headers carry the masks inside.
      std::memcpy(area->colors, hdr + 40, 12);
      entries -= 3;
      colourAt = 12;
    }
    // Masks and colour entries that do not fit the colour area (bit fields
    // over a full 8-bit table) make a damaged file.
    if (colourAt + size_t(entries) * 4 > sizeof area->colors) return -3;
    if (!f.Read(reinterpret_cast<BYTE*>(area->colors) + colourAt, uint32_t(entries) * 4)) return -3;
    if (h.biBitCount <= 8) h.biClrUsed = 0;
    if (h.biWidth < 1 || h.biHeight == 0 || ImageBytes(h) == 0) return -3;
    // The pixels must be in the file before a section is made for them.
    const uint64_t pixelsAt = 14 + uint64_t(headerSize) + uint64_t(entries) * 4;
    if (pixelsAt + ImageBytes(h) > fileSize) return -3;
    if (!makeSection()) return fail(-1001);
    if (!f.Read(*bits, h.biSizeImage)) return fail(-3);
    return 0;
  }
  if (!(head[0] == 'Z' && head[1] == 'D' && head[2] == 'I')) return -3;
  zLib_canuse();
  const int32_t blocks = int32_t(Le32(head + 20));
  if (blocks <= 0) return -1002;
  if (!f.Seek(32)) return -1002;
  std::vector<BYTE> packed;
  uint64_t remainingFile = fileSize > 32 ? fileSize - 32 : 0;
  BYTE* dest = reinterpret_cast<BYTE*>(area);
  uint32_t room = kHeaderArea;
  for (int32_t k = 0; k < blocks; ++k) {
    BYTE bh[12];
    if (!f.Read(bh, 12) || bh[0] != 'Z') return fail(-1002);
    remainingFile = remainingFile >= 12 ? remainingFile - 12 : 0;
    const uint32_t raw = Le32(bh + 4), pack = Le32(bh + 8);
    // The content must fit what is left of its area.
    if (raw > room || (k == 0 && raw < 40)) return fail(-1002);
    if (pack) {
      if (pack > kPackedMax) return fail(-1002);
      packed.resize(kPackedMax);
      if (!f.Read(packed.data(), pack)) return fail(-1002);
      uint32_t out = raw;
      if (zLib_uncompress(dest, &out, packed.data(), pack) != 0 || out != raw) return fail(-1003);
      remainingFile -= std::min<uint64_t>(remainingFile, pack);
    } else {
      if (!f.Read(dest, raw)) return fail(-1002);
      remainingFile -= std::min<uint64_t>(remainingFile, raw);
    }
    if (k == 0) {
      const uint32_t image = ImageBytes(h);
      // The pixel blocks must cover the image exactly (no partial image), and the
      // rest of the file must be able to hold them before their memory is taken:
      // a full slice packs into no fewer than kMinSliceBytes.
      const int64_t slices = (int64_t(image) + kSlice - 1) >> 15;
      if (image == 0 || blocks != slices + 1) return fail(-1002);
      if (slices > 0 && remainingFile < uint64_t(slices - 1) * kMinSliceBytes + 13) return fail(-1002);
      if (!makeSection()) return fail(1);
      dest = *bits;
      room = h.biSizeImage;
    } else {
      dest += raw;
      room -= raw;
    }
  }
  if (!*bitmap || room != 0) return fail(-1002);
  return 0;
}

// ---- Free functions ----

extern "C" int roImageWriteFile(HBITMAP bitmap, const char* path) {
  if (!bitmap || GetObjectType(bitmap) != OBJ_BITMAP) return -1;
  DIBSECTION ds{};
  HBITMAP section = bitmap, copy = nullptr;
  if (GetObjectA(bitmap, sizeof ds, &ds) != int(sizeof ds)) {
    copy = section = CRoDIB::CopyImage(bitmap);
    if (!copy || GetObjectA(copy, sizeof ds, &ds) != int(sizeof ds)) {
      if (copy) DeleteObject(copy);
      return -1;
    }
  }
  CRoDIB::HeaderArea area{};
  area.hdr = ds.dsBmih;
  area.hdr.biSize = 40;
  if (area.hdr.biCompression == BI_BITFIELDS) {
    std::memcpy(area.colors, ds.dsBitfields, 12);
  } else if (area.hdr.biBitCount <= 8) {
    roSectionColours(section, area.hdr.biBitCount, area.colors);
  }
  if (area.hdr.biSizeImage == 0) area.hdr.biSizeImage = ImageBytes(area.hdr);
  const char* dot = path ? std::strrchr(path, '.') : nullptr;
  const bool dip = dot && strcasecmp(dot, ".dip") == 0;
  int r = roWriteDibFile(path, area.hdr, area.colors, static_cast<const BYTE*>(ds.dsBm.bmBits), dip);
  if (copy) DeleteObject(copy);
  return r;
}

extern "C" HBITMAP roImageReadFile(const char* path, int* result) {
  CRoDIB::HeaderArea area;
  HBITMAP bm = nullptr;
  BYTE* bits = nullptr;
  int r = roReadDibFile(path, &area, &bm, &bits);
  if (r == 0) return bm;
  // A DIP header no section can be made for gives no code.
  if (r != 1 && result) *result = r;
  return nullptr;
}

// ---- CRoDIB ----

int CRoDIB::SaveToFile(const char* type, const char* path, const char* /*reserved*/) {
  bool dip = false;
  if (type && *type) {
    dip = strcasecmp(type, "DIP") == 0;
  } else if (path) {
    const char* dot = std::strrchr(path, '.');
    dip = dot && strcasecmp(dot + 1, "DIP") == 0;
  }
  if (m_hBitmap && m_pBits) {
    if (m_bmi.hdr.biSize < 40 || m_bmi.hdr.biWidth < 1) return -1;
    if (m_bmi.hdr.biSizeImage == 0) m_bmi.hdr.biSizeImage = m_nLineBytes * unsigned(std::abs(m_bmi.hdr.biHeight));
    return roWriteDibFile(path, m_bmi.hdr, m_bmi.colors, m_pBits, dip && zLib_canuse());
  }
  if (m_hDIB) {
    const SIZE_T size = GlobalSize(m_hDIB);
    if (size < 40 || m_bmi.hdr.biSize < 40) return -1;
    File f(path, true);
    if (!f.ok()) return -2;
    BYTE fh[14] = {'B', 'M'};
    Put32(fh + 2, uint32_t(14 + size));
    Put32(fh + 10, 54 + uint32_t(EntryCount(m_bmi.hdr)) * 4);
    const void* p = GlobalLock(m_hDIB);
    const bool ok = f.Write(fh, 14) && f.Write(p, size);
    GlobalUnlock(m_hDIB);
    return ok ? 0 : -2;
  }
  return -1;
}

int CRoDIB::LoadFromFile(const char* path, const char* /*reserved*/) {
  DestroyDIB();
  HeaderArea area;
  HBITMAP bm = nullptr;
  BYTE* bits = nullptr;
  int r = roReadDibFile(path, &area, &bm, &bits);
  if (r == -1001) return 1001;
  if (r == 1) return 0;  // no section for a DIP header: the object stays empty
  if (r == -3 && bm == nullptr) {
    // Neither format, or a damaged BMP: the object stays empty.
    return -3;
  }
  if (r != 0) return r;
  TakeSection(area, bm, bits);
  if (area.hdr.biBitCount <= 8 && area.hdr.biClrUsed) {
    const int n = std::min<int>(int(area.hdr.biClrUsed), 256);
    m_bMonoTone = 1;
    for (int i = 0; i < n; ++i)
      if (area.colors[i].rgbRed != area.colors[i].rgbGreen || area.colors[i].rgbGreen != area.colors[i].rgbBlue)
        m_bMonoTone = 0;
  }
  if (area.hdr.biBitCount == 1) m_bMonoTone = 1;
  m_nModified = 0;
  return 0;
}
