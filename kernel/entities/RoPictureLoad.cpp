// Picture images: loading from files, from the picture's own entry and from
// memory, embedding the image bytes into the picture's data block, and saving
// the image to a file.
#include <strings.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <random>
#include <string>

#include "afx/afxfile.h"
#include "base/RoHostHooks.h"
#include "base/RoPathString.h"
#include "base/RoTempFile.h"
#include "database/RoDtbCtrl.h"
#include "database/RoDtbRecordObj.h"
#include "entities/RoPicture.h"
#include "figure/RoFig.h"
#include "gdi/wingdi.h"
#include "view/RoDIB.h"
#include "view/RoImageFile.h"
#include "win/winfile.h"
#include "win/winmodule.h"

namespace RoPictureLoad_detail {

struct ExtFormat {
  const char* ext;
  uint32_t format;
};
constexpr ExtFormat kPictureExts[] = {
    {".WMF", PICTURE_FORMAT_WMF},   {".EMF", PICTURE_FORMAT_EMF},   {".JPG", PICTURE_FORMAT_JPEG},
    {".JPEG", PICTURE_FORMAT_JPEG}, {".BMP", PICTURE_FORMAT_BMP},   {".PNG", PICTURE_FORMAT_PNG},
    {".TIF", PICTURE_FORMAT_TIFF},  {".TIFF", PICTURE_FORMAT_TIFF}, {".DIP", PICTURE_FORMAT_DIP}};

const char* LoadExtension(uint32_t format) {
  switch (format) {
    case PICTURE_FORMAT_JPEG: return "jpg";
    case PICTURE_FORMAT_PNG: return "png";
    case PICTURE_FORMAT_TIFF:
    case PICTURE_FORMAT_TIFF_COLOR: return "tif";
    case PICTURE_FORMAT_WMF: return "wmf";
    case PICTURE_FORMAT_EMF: return "emf";
    case PICTURE_FORMAT_DIP: return "dip";
    default: return "bmp";
  }
}

// The part after the last separator of either kind.
std::string FileNameOf(const char* path) {
  const std::string s(path);
  const size_t cut = s.find_last_of("/\\");
  return cut == std::string::npos ? s : s.substr(cut + 1);
}

std::string FolderOf(const char* path) {
  const std::string s(path);
  const size_t cut = s.find_last_of("/\\");
  return cut == std::string::npos ? std::string() : s.substr(0, cut + 1);
}

// A new empty file with a unique name and the extension in the temporary
// folder, readable by its owner only; empty when none can be made.
CString UniqueTempFile(const char* stem, const char* ext) {
  for (int attempt = 0; attempt < 16; ++attempt) {
    const CString reserved = roGetTempFileName(stem);
    if (reserved.IsEmpty()) return CString();
    CString named = reserved;
    named += ".";
    named += ext;
    if (GetFileAttributesA(named) == INVALID_FILE_ATTRIBUTES && MoveFileA(reserved, named)) return named;
    DeleteFileA(reserved);
  }
  return CString();
}

bool WriteWhole(const char* path, const void* data, size_t size) {
  CFile f;
  if (!f.Open(path, CFile::modeWrite | CFile::modeCreate | CFile::typeBinary)) return false;
  try {
    f.Write(data, static_cast<UINT>(size));
    f.Close();
  } catch (CException* e) {
    e->Delete();
    return false;
  }
  return true;
}

// The bytes of a file of more than 4 and at most 1 GB bytes.
bool ReadWhole(const char* path, std::string* out) {
  CFile f;
  if (!f.Open(path, CFile::modeRead | CFile::typeBinary)) return false;
  try {
    const ULONGLONG n = f.GetLength();
    if (n <= 4 || n > (1ull << 30)) return false;
    out->resize(static_cast<size_t>(n));
    const UINT got = f.Read(out->data(), static_cast<UINT>(n));
    f.Close();
    return got == n;
  } catch (CException* e) {
    e->Delete();
    return false;
  }
}

int BitsPerPixel(HGDIOBJ h, int* pWidth = nullptr, int* pHeight = nullptr) {
  BITMAP bm{};
  if (h == nullptr || GetObjectType(h) != OBJ_BITMAP || !GetObjectA(h, sizeof bm, &bm)) return 0;
  if (pWidth != nullptr) *pWidth = bm.bmWidth;
  if (pHeight != nullptr) *pHeight = std::abs(bm.bmHeight);
  return bm.bmBitsPixel * bm.bmPlanes;
}

void SetMonoPalette(HBITMAP bm, COLORREF c0, COLORREF c1) {
  HDC dc = CreateCompatibleDC(nullptr);
  if (dc == nullptr) return;
  HGDIOBJ old = SelectObject(dc, bm);
  const RGBQUAD table[2] = {{GetBValue(c0), GetGValue(c0), GetRValue(c0), 0},
                            {GetBValue(c1), GetGValue(c1), GetRValue(c1), 0}};
  SetDIBColorTable(dc, 0, 2, table);
  SelectObject(dc, old);
  DeleteDC(dc);
}

bool IsImage(HGDIOBJ h) {
  if (h == nullptr) return false;
  const int t = GetObjectType(h);
  return t == OBJ_BITMAP || t == OBJ_METAFILE || t == OBJ_ENHMETAFILE;
}

constexpr UINT kClipBitmap = 2, kClipMetafilePict = 3, kClipEnhMetafile = 14;

// The extent of a Windows metafile in its own units: its window extent
// (the last one it sets); (0, 0) when it sets none.
SIZE WmfExtent(HMETAFILE wmf) {
  SIZE ext{0, 0};
  const UINT size = wmf != nullptr ? GetMetaFileBitsEx(wmf, 0, nullptr) : 0;
  if (size < 18) return ext;
  std::string b(size, '\0');
  if (GetMetaFileBitsEx(wmf, size, b.data()) != size) return ext;
  auto u16 = [&b](size_t at) { return static_cast<uint16_t>(uint8_t(b[at]) | uint8_t(b[at + 1]) << 8); };
  size_t at = static_cast<size_t>(u16(2)) * 2;  // past the header
  while (at + 6 <= b.size()) {
    const uint32_t words = u16(at) | static_cast<uint32_t>(u16(at + 2)) << 16;
    const uint16_t fn = u16(at + 4);
    if (words < 3 || words * 2ull > b.size() - at || fn == 0) break;
    if (fn == 0x020C && words >= 5) {  // SetWindowExt: y, x
      ext.cy = static_cast<int16_t>(u16(at + 6));
      ext.cx = static_cast<int16_t>(u16(at + 8));
    }
    at += words * 2ull;
  }
  return ext;
}

// The clipboard's image of the kind named after "?Clip::" as a copy the caller
// owns (a DIB section, a Windows metafile or an enhanced metafile), with its
// format and, for a Windows metafile, its extent; null when the clipboard
// holds none.
HGDIOBJ ReadClipboard(const char* pszKind, uint32_t* pFormat, SIZE* pExtent) {
  UINT clip = 0;
  if (strncasecmp(pszKind, "BMP::", 5) == 0) {
    clip = kClipBitmap, *pFormat = PICTURE_FORMAT_BMP;
  } else if (strncasecmp(pszKind, "WMF::", 5) == 0) {
    clip = kClipMetafilePict, *pFormat = PICTURE_FORMAT_WMF;
  } else if (strncasecmp(pszKind, "EMF::", 5) == 0) {
    clip = kClipEnhMetafile, *pFormat = PICTURE_FORMAT_EMF;
  } else {
    return nullptr;
  }
  const auto reader = RoGetHostHooks().pfnGetClipboardData;
  if (reader == nullptr) return nullptr;
  HGDIOBJ read = reader(clip);
  if (read == nullptr) return nullptr;
  HGDIOBJ copy = nullptr;
  const int type = GetObjectType(read);
  if (clip == kClipBitmap && type == OBJ_BITMAP) {
    copy = CRoDIB::CopyImage(static_cast<HBITMAP>(read));
  } else if (clip == kClipMetafilePict && type == OBJ_METAFILE) {
    copy = CopyMetaFileA(static_cast<HMETAFILE>(read), nullptr);
    *pExtent = WmfExtent(static_cast<HMETAFILE>(read));
    DeleteMetaFile(static_cast<HMETAFILE>(read));
    read = nullptr;
  } else if (clip == kClipEnhMetafile && type == OBJ_ENHMETAFILE) {
    copy = CopyEnhMetaFileA(static_cast<HENHMETAFILE>(read), nullptr);
    DeleteEnhMetaFile(static_cast<HENHMETAFILE>(read));
    read = nullptr;
  }
  if (read != nullptr) DeleteObject(read);
  return copy;
}

// The resolution of a TIFF file: its x and y resolution tags cut to whole
// numbers when they are equal and above 1, else 0. Read only through the
// TIFF codec library when it is already loaded in the process.
int TiffResolution(const char* pszFile) {
  if (pszFile == nullptr || *pszFile == 0) return 0;
  HMODULE codec = GetModuleHandleA("LibTIFF.DLL");
  using ResolutionFn = int (*)(const char*, float*, float*);
  void* entry = codec != nullptr ? reinterpret_cast<void*>(GetProcAddress(codec, "TiffResolution")) : nullptr;
  auto read = reinterpret_cast<ResolutionFn>(entry);
  float x = 0, y = 0;
  if (read == nullptr || !read(pszFile, &x, &y)) return 0;
  const int ix = static_cast<int>(x), iy = static_cast<int>(y);
  return ix == iy && ix > 1 ? ix : 0;
}

// A Windows metafile as an enhanced metafile; the Windows metafile is deleted
// when that succeeds and kept (and returned) when it cannot be translated.
HGDIOBJ WinMetaToEnh(HGDIOBJ image) {
  if (image == nullptr || GetObjectType(image) != OBJ_METAFILE) return image;
  auto* wmf = static_cast<HMETAFILE>(image);
  const UINT size = GetMetaFileBitsEx(wmf, 0, nullptr);
  if (size == 0) return image;
  std::string bits(size, '\0');
  if (GetMetaFileBitsEx(wmf, size, bits.data()) != size) return image;
  HENHMETAFILE emf = SetWinMetaFileBits(size, reinterpret_cast<const BYTE*>(bits.data()), nullptr, nullptr);
  if (emf == nullptr) return image;
  DeleteMetaFile(wmf);
  return emf;
}

// A metafile file read into a handle; none for another machine's path.
// No OLE picture reader stands behind a Windows metafile that cannot be read:
// the platform's reader already takes placeable files, the OLE reader's case.
HGDIOBJ LoadMetafileFile(const char* pszName, uint32_t nFormat) {
  if (CRoPicture::IsRemotePath(pszName)) return nullptr;
  if (nFormat == PICTURE_FORMAT_WMF) return GetMetaFileA(pszName);
  return GetEnhMetaFileA(pszName);
}

// The bytes of a metafile handle and their format; false for anything else.
bool MetafileBytes(HGDIOBJ image, std::string* pBytes, uint32_t* pFormat) {
  const int type = image != nullptr ? GetObjectType(image) : 0;
  UINT size = 0;
  if (type == OBJ_ENHMETAFILE) {
    auto* emf = static_cast<HENHMETAFILE>(image);
    size = GetEnhMetaFileBits(emf, 0, nullptr);
    pBytes->resize(size);
    if (size == 0 || GetEnhMetaFileBits(emf, size, reinterpret_cast<BYTE*>(pBytes->data())) != size) return false;
    *pFormat = PICTURE_FORMAT_EMF;
    return true;
  }
  if (type == OBJ_METAFILE) {
    auto* wmf = static_cast<HMETAFILE>(image);
    size = GetMetaFileBitsEx(wmf, 0, nullptr);
    pBytes->resize(size);
    if (size == 0 || GetMetaFileBitsEx(wmf, size, pBytes->data()) != size) return false;
    *pFormat = PICTURE_FORMAT_WMF;
    return true;
  }
  return false;
}

// "?Clip::BMP::" and the like followed by "#" and the local time of pasting.
std::string PastingName(const char* pszPath) {
  const char* kind = pszPath + 7;
  const char* end = std::strstr(kind, "::");
  const std::string stem(pszPath, end != nullptr ? static_cast<size_t>(end + 2 - pszPath) : std::strlen(pszPath));
  const time_t now = time(nullptr);
  struct tm t {};
  localtime_r(&now, &t);
  char name[sizeof(_PictureExtraHeader::Name)];
  std::snprintf(name, sizeof name, "%s#%04d/%02d/%02d %02d:%02d.%02d", stem.c_str(), t.tm_year + 1900, t.tm_mon + 1,
                t.tm_mday, t.tm_hour, t.tm_min, t.tm_sec);
  return name;
}

}  // namespace RoPictureLoad_detail

using namespace RoPictureLoad_detail;

uint32_t CRoPicture::GetFormatOfName(const char* pszName) {
  if (pszName == nullptr) return 0;
  const std::string name = FileNameOf(pszName);
  const size_t dot = name.rfind('.');
  if (dot == std::string::npos) return 0;
  const std::string ext = name.substr(dot);
  for (const ExtFormat& e : kPictureExts)
    if (strcasecmp(ext.c_str(), e.ext) == 0) return e.format;
  return 0;
}

int CRoPicture::IsRemotePath(const char* p) {
  if (p == nullptr) return 0;
  const bool a = p[0] == '\\' || p[0] == '/', b = p[1] == '\\' || p[1] == '/';
  return a && b ? 1 : 0;
}

HBITMAP CRoPicture::LoadBitmapFile(const char* pszName, uint32_t nFormat, _PictureExtraHeader* pEntry) {
  (void)nFormat;
  HBITMAP bm = nullptr;
  if (!IsRemotePath(pszName)) {
    int info[4] = {0, 0, 0, 0};
    bm = roImageLoad(pszName, info);
  }
  CRoFig* fig = m_pRec != nullptr ? m_pRec->GetFig() : nullptr;
  if (bm != nullptr || fig == nullptr || fig->GetPathName().IsEmpty()) return bm;
  // Moved with its drawing: the file beside it, or in its "image" folder.
  const std::string folder = FolderOf(fig->GetPathName());
  const std::string file = FileNameOf(pszName);
  if (folder.empty() || file.empty()) return nullptr;
  for (const std::string& candidate : {folder + file, folder + "image/" + file}) {
    int info[4] = {0, 0, 0, 0};
    bm = roImageLoad(candidate.c_str(), info);
    if (bm == nullptr) continue;
    CString relative;
    if (pEntry != nullptr && CRoPathString::GetIncPath(candidate.c_str(), folder.c_str(), &relative) &&
        !relative.IsEmpty() && relative.GetLength() < static_cast<int>(sizeof pEntry->Name)) {
      std::memset(pEntry->Name, 0, sizeof pEntry->Name);
      std::memcpy(pEntry->Name, relative.GetString(), static_cast<size_t>(relative.GetLength()));
    }
    return bm;
  }
  return nullptr;
}

int CRoPicture::Load(const char* pszPath, int bEmbed, int bKeepAspect) {
  if (m_header.Handle != 0) return -1;
  const bool withPath = pszPath != nullptr && *pszPath != 0;
  std::string name = withPath ? pszPath : std::string(m_header.Name, strnlen(m_header.Name, sizeof m_header.Name));
  _PictureExtraHeader* entry = nullptr;
  if (!withPath && m_pRec != nullptr) {
    entry = HoldEntry();
    if (entry != nullptr) entry->Flags |= PICTHEAD_HANDLE;
  }
  uint32_t format = 0;
  CString temp;
  HGDIOBJ image = nullptr;
  if (!withPath && (m_header.Flags & PICTHEAD_EMBEDDED)) {
    long size = 0;
    void* data = nullptr;
    if (m_pRec != nullptr) {
      CRoFig* fig = m_pRec->GetFig();
      GetExtraData(fig != nullptr ? fig->GetDtbCtrl() : nullptr, GetInfo(), &size, &data);
    } else {
      data = m_pData, size = m_nDataSize;
    }
    if (data == nullptr || size < static_cast<long>(PICTHEAD_SIZE)) return -2;
    const auto* h = static_cast<const _PictureExtraHeader*>(data);
    format = h->Format != 0 ? h->Format : GetInfo()->Format;
    if (format == PICTURE_FORMAT_BMP) format = PICTURE_FORMAT_PNG;
    if (format == 0) return -1;
    const size_t bytes = std::min<size_t>(h->Size, static_cast<size_t>(size) - PICTHEAD_SIZE);
    temp = UniqueTempFile("BraskImageLoad", LoadExtension(format));
    if (temp.IsEmpty() || !WriteWhole(temp, static_cast<const char*>(data) + PICTHEAD_SIZE, bytes)) {
      if (!temp.IsEmpty()) DeleteFileA(temp);
      return -1;
    }
    name = temp.GetString();
  } else if (withPath && strncasecmp(pszPath, "?Clip::", 7) == 0) {
    SIZE extent{0, 0};
    image = WinMetaToEnh(ReadClipboard(pszPath + 7, &format, &extent));
    if (image == nullptr) return -9;
    const std::string pasted = PastingName(pszPath);
    return FinishLoad(image, format, pasted.c_str(), nullptr, 1, bKeepAspect, extent);
  } else {
    format = GetFormatOfName(name.c_str());
  }
  if (format == PICTURE_FORMAT_WMF || format == PICTURE_FORMAT_EMF) {
    image = WinMetaToEnh(LoadMetafileFile(name.c_str(), format));
  } else {
    image = LoadBitmapFile(name.c_str(), format, entry);
  }
  const int result =
      FinishLoad(image, format, withPath ? name.c_str() : nullptr, entry, bEmbed, bKeepAspect, SIZE{0, 0}, name.c_str());
  if (!temp.IsEmpty()) DeleteFileA(temp);
  return result;
}

int CRoPicture::FinishLoad(HGDIOBJ hImage, uint32_t nFormat, const char* pszName, _PictureExtraHeader* pEntry,
                           int bEmbed, int bKeepAspect, SIZE native, const char* pszFile) {
  _PictureInfo* info = GetInfo();
  if (nFormat == 0) nFormat = PICTURE_FORMAT_JPEG;
  const int bits = BitsPerPixel(hImage);
  if (nFormat == PICTURE_FORMAT_TIFF && bits > 1) nFormat = PICTURE_FORMAT_TIFF_COLOR;
  if (bits == 1 && (info->Flags & PICTINFO_COLORS))
    SetMonoPalette(static_cast<HBITMAP>(hImage), info->Color0, info->Color1);
  const int resolution =
      (nFormat == PICTURE_FORMAT_TIFF || nFormat == PICTURE_FORMAT_TIFF_COLOR) ? TiffResolution(pszFile) : 0;
  info->NativeWidth = native.cx;
  info->NativeHeight = native.cy;
  m_header.Flags = PICTHEAD_LOADED;
  info->Flags = (info->Flags & ~PICTINFO_KEEP_ASPECT) | PICTINFO_ASPECT_VALID;
  if (bKeepAspect) {
    info->Flags |= PICTINFO_KEEP_ASPECT;
    m_header.Flags |= PICTHEAD_KEEP_ASPECT;
  }
  info->Resolution = resolution;
  if (bits == 1 && !(info->Flags & PICTINFO_COLORS)) {
    RGBQUAD table[2] = {{0, 0, 0, 0}, {255, 255, 255, 0}};
    if (roSectionColours(static_cast<HBITMAP>(hImage), 1, table)) {
      info->Color0 = RGB(table[0].rgbRed, table[0].rgbGreen, table[0].rgbBlue);
      info->Color1 = RGB(table[1].rgbRed, table[1].rgbGreen, table[1].rgbBlue);
      info->Flags |= PICTINFO_COLORS;
    }
  }
  if (pszName != nullptr) {
    info->Format = nFormat;
    std::memset(m_header.Name, 0, sizeof m_header.Name);
    std::strncpy(m_header.Name, pszName, sizeof m_header.Name - 1);
  }
  if (pEntry != nullptr) {
    pEntry->Handle = PictureHandleSlot(hImage);
    std::memcpy(&m_header, pEntry, PICTHEAD_SIZE);
  } else {
    m_header.Handle = PictureHandleSlot(hImage);
  }
  if (hImage == nullptr) return -9;
  if (bEmbed) CreateEmbedData();
  return 0;
}

int CRoPicture::Load(HGDIOBJ hImage, int bKeepAspect) {
  if (hImage == nullptr || m_header.Handle != 0) return -1;
  _PictureExtraHeader* entry = m_pRec != nullptr ? HoldEntry() : nullptr;
  const int type = GetObjectType(hImage);
  HGDIOBJ copy = nullptr;
  uint32_t format = PICTURE_FORMAT_BMP;
  switch (type) {
    case OBJ_BITMAP: copy = CRoDIB::CopyImage(static_cast<HBITMAP>(hImage)); break;
    case OBJ_METAFILE:
      copy = WinMetaToEnh(CopyMetaFileA(static_cast<HMETAFILE>(hImage), nullptr));
      format = PICTURE_FORMAT_WMF;
      break;
    case OBJ_ENHMETAFILE:
      copy = CopyEnhMetaFileA(static_cast<HENHMETAFILE>(hImage), nullptr);
      format = PICTURE_FORMAT_EMF;
      break;
    default: return -1;
  }
  if (copy == nullptr) return -9;
  _PictureInfo* info = GetInfo();
  info->NativeWidth = 0;
  info->NativeHeight = 0;
  m_header.Flags = PICTHEAD_LOADED;
  info->Flags = (info->Flags & ~PICTINFO_KEEP_ASPECT) | PICTINFO_ASPECT_VALID;
  if (bKeepAspect) {
    info->Flags |= PICTINFO_KEEP_ASPECT;
    m_header.Flags |= PICTHEAD_KEEP_ASPECT;
  }
  info->Format = format;
  if (entry != nullptr) {
    entry->Handle = PictureHandleSlot(copy);
    std::memcpy(&m_header, entry, PICTHEAD_SIZE);
  } else {
    m_header.Handle = PictureHandleSlot(copy);
  }
  CreateEmbedData();
  return 0;
}


int CRoPicture::LoadClipboard(int nKind, int bKeepAspect) {
  const char* kind = nKind == 1 ? "EMF" : nKind == 2 ? "WMF" : "BMP";
  char name[64];
  std::snprintf(name, sizeof name, "?Clip::%s::", kind);
  return Load(name, 1, bKeepAspect);
}

int CRoPicture::CreateEmbedData() {
  std::string bytes;
  uint32_t format = 0;
  const char* file = GetFileName(&m_header);
  const std::string name = file != nullptr ? file : "";
  const bool fromFile = !name.empty() && name[0] != '?' && !IsRemotePath(name.c_str()) &&
                        GetFormatOfName(name.c_str()) != PICTURE_FORMAT_BMP;
  if (fromFile) {
    if (!ReadWhole(name.c_str(), &bytes)) return 0;
  } else {
    HGDIOBJ image = PictureHandle(m_header.Handle);
    int w = 0, h = 0;
    const int bits = BitsPerPixel(image, &w, &h);
    if (MetafileBytes(image, &bytes, &format)) return EmbedBytes(bytes, format, name, fromFile);
    if (bits == 0 || w < 1 || h < 1) return 0;
    int dip = 0;
    const bool asDip = (bits == 16 || bits == 32) && (roImageCanHandle(".dip", &dip) & 3) == 3;
    format = asDip ? PICTURE_FORMAT_DIP : PICTURE_FORMAT_PNG;
    const CString temp = UniqueTempFile("BraskImageCreate", asDip ? "dip" : "png");
    if (temp.IsEmpty()) return 0;
    int info[2] = {0, 0};
    const int saved = roImageSave(temp, static_cast<HBITMAP>(image), info);
    const bool read = saved == 0 && ReadWhole(temp, &bytes);
    DeleteFileA(temp);
    if (!read) return 0;
  }
  return EmbedBytes(bytes, format, name, fromFile);
}

int CRoPicture::EmbedBytes(const std::string& bytes, uint32_t format, const std::string& name, bool fromFile) {
  const size_t total = PICTHEAD_SIZE + bytes.size();
  auto* block = static_cast<char*>(std::calloc(1, total));
  if (block == nullptr) return 0;
  _PictureExtraHeader head{};
  head.Version = PICTINFO_VERSION;
  head.Handle = m_header.Handle;
  head.UseCount = 0;
  head.Format = format;
  head.Size = static_cast<uint32_t>(bytes.size());
  head.Flags = (m_header.Flags & ~PICTHEAD_HANDLE) | PICTHEAD_EMBEDDED;
  // A real file keeps its path, also when its bytes were encoded anew; a
  // pasted or edited image keeps its name.
  const char* own = m_header.Name;
  const bool named = strncmp(own, "?Clip::", 7) == 0 || strncmp(own, "?Edit::", 7) == 0;
  if (fromFile || named || GetFileName(&m_header) != nullptr)
    std::strncpy(head.Name, fromFile ? name.c_str() : own, sizeof head.Name - 1);
  std::memcpy(block, &head, PICTHEAD_SIZE);
  std::memcpy(block + PICTHEAD_SIZE, bytes.data(), bytes.size());
  std::memcpy(&m_header, &head, PICTHEAD_SIZE);
  SetDataBlock(block, static_cast<long>(total), true);
  return 1;
}

int CRoPicture::Save(const char* pszPath) {
  if (pszPath == nullptr || std::strlen(pszPath) < 5 || IsRemotePath(pszPath)) return 0;
  uint32_t target = GetFormatOfName(pszPath);
  if (target == 0) return 0;
  if (!IsImage(GetImage())) {
    m_header.Handle = 0;
    Load(nullptr, 0, 1);
  }
  HGDIOBJ image = GetImage();
  if (!IsImage(image)) return 0;
  if (GetObjectType(image) != OBJ_BITMAP) return SaveMetafile(image, target, pszPath);
  int w = 0, h = 0;
  const int bits = BitsPerPixel(image, &w, &h);
  if (bits == 0 || w < 1 || h < 1) return 0;
  if (target == PICTURE_FORMAT_TIFF && bits > 1) target = PICTURE_FORMAT_TIFF_COLOR;
  int info[2] = {0, 0};
  switch (target) {
    case PICTURE_FORMAT_JPEG:
    case PICTURE_FORMAT_PNG:
    case PICTURE_FORMAT_TIFF:
    case PICTURE_FORMAT_TIFF_COLOR:
    case PICTURE_FORMAT_BMP:
    case PICTURE_FORMAT_DIP: return roImageSave(pszPath, static_cast<HBITMAP>(image), info) == 0 ? 1 : 0;
    default: return 0;
  }
}

int CRoPicture::SaveMetafile(HGDIOBJ hImage, uint32_t nTarget, const char* pszPath) {
  if (GetObjectType(hImage) == OBJ_METAFILE) {
    if (nTarget == PICTURE_FORMAT_WMF) {
      HMETAFILE written = CopyMetaFileA(static_cast<HMETAFILE>(hImage), pszPath);
      if (written == nullptr) return 0;
      DeleteMetaFile(written);
      return 1;
    }
    if (nTarget != PICTURE_FORMAT_EMF) return 0;
    HMETAFILE copy = CopyMetaFileA(static_cast<HMETAFILE>(hImage), nullptr);
    HGDIOBJ emf = WinMetaToEnh(copy);
    if (emf == nullptr || GetObjectType(emf) != OBJ_ENHMETAFILE) {
      if (emf != nullptr) DeleteMetaFile(static_cast<HMETAFILE>(emf));
      return 0;
    }
    const int saved = SaveMetafile(emf, nTarget, pszPath);
    DeleteEnhMetaFile(static_cast<HENHMETAFILE>(emf));
    return saved;
  }
  if (nTarget != PICTURE_FORMAT_EMF) return 0;
  HENHMETAFILE written = CopyEnhMetaFileA(static_cast<HENHMETAFILE>(hImage), pszPath);
  if (written == nullptr) return 0;
  DeleteEnhMetaFile(written);
  return 1;
}

namespace RoPictureLoad_detail {

// Settles the information of an edited bitmap: colour stretch for colour
// images, the palette and mono stretch for 1-bit ones.
void TakeEditedColours(_PictureInfo* info, HBITMAP bm) {
  const int bits = BitsPerPixel(bm);
  if (bits > 1) {
    info->Flags &= ~PICTINFO_COLORS;
    info->Stretch = static_cast<uint8_t>((info->Stretch & 0xF0) | ((CRoDIB::GetPropColorStretchMode() + 1) & 0x0F));
    return;
  }
  RGBQUAD table[2] = {{0, 0, 0, 0}, {255, 255, 255, 0}};
  if (bits == 1 && roSectionColours(bm, 1, table)) {
    info->Color0 = RGB(table[0].rgbRed, table[0].rgbGreen, table[0].rgbBlue);
    info->Color1 = RGB(table[1].rgbRed, table[1].rgbGreen, table[1].rgbBlue);
    info->Flags |= PICTINFO_COLORS;
    info->Stretch = static_cast<uint8_t>((info->Stretch & 0xF0) | ((CRoDIB::GetPropMonoStretchMode() + 1) & 0x0F));
  }
}

}  // namespace RoPictureLoad_detail

int CRoPicture::UpdateEmbed(HBITMAP hImage) {
  CRoDtbRecord* rec = m_pRec;
  CRoFig* fig = rec != nullptr ? rec->GetFig() : nullptr;
  if (fig == nullptr || rec->GetElemNo() == 0 || fig->GetDtbCtrl() == nullptr) return -8;
  _PictureExtraHeader* entry = GetPictureHeader(0);
  if (entry == nullptr) return -1;
  const _PictureInfo* info = GetInfo();
  // The information's own aspect flag counts once it is marked valid.
  const int keepAspect = (info->Flags & PICTINFO_ASPECT_VALID) != 0 ? (info->Flags & PICTINFO_KEEP_ASPECT) != 0
                                                                    : (entry->Flags & PICTHEAD_KEEP_ASPECT) != 0;
  HBITMAP made = nullptr;
  HBITMAP bitmap = hImage;
  if (bitmap == nullptr) {
    const bool loaded = entry->Handle == 0;
    if (loaded) {
      m_header.Handle = 0;
      Load(nullptr, 0, 1);
      entry = GetPictureHeader(0);
      if (entry == nullptr) return -1;
    }
    HGDIOBJ own = PictureHandle(entry->Handle);
    if (own == nullptr || GetObjectType(own) != OBJ_BITMAP) return -1;
    bitmap = static_cast<HBITMAP>(own);
    // The entry gives its image up below; no one else draws with it when this
    // object holds every use of it.
    if (loaded || entry->UseCount <= m_nHolds) made = bitmap;
  }
  entry->Flags &= ~PICTHEAD_HANDLE;
  entry->Handle = 0;
  entry->UseCount = 0;
  m_header.Handle = 0;
  m_header.Flags &= ~PICTHEAD_HANDLE;

  CRoPicture edited;
  std::memcpy(edited.GetInfo(), info, sizeof(_PictureInfo));
  edited.Clear(0, 1);
  _PictureInfo* out = edited.GetInfo();
  out->ExtraID = 0;
  int w = 0, h = 0;
  BitsPerPixel(bitmap, &w, &h);
  out->NativeWidth = w;
  out->NativeHeight = h;
  if (keepAspect && w >= 1) out->Height = out->Width * h / w;
  const int loadResult = edited.Load(static_cast<HGDIOBJ>(bitmap), keepAspect);
  if (loadResult >= 0) {
    std::strcpy(edited.GetPictureHeader(1)->Name, "?Edit::");
    if (hImage != nullptr) TakeEditedColours(out, hImage);
  }
  if (made != nullptr) DeleteObject(made);
  if (loadResult < 0) return -1;
  CRoDtbCtrl* set = fig->GetDtbCtrl();
  const int dtbNo = rec->GetDtbNo();
  edited.SetElemNo(static_cast<int>(rec->GetElemNo()));
  const int result = edited.Write(set, dtbNo | 0x10000, 1);
  if (result <= 0) return result;
  Detach();
  if (set->Read(dtbNo, static_cast<DWORD>(result), rec) < 0) return -2;
  Attach(rec);
  return result;
}
