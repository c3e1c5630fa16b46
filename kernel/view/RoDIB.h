// One raster image as a device-independent bitmap: pixel access, palettes,
// creation from and conversion to bitmap handles, DIP and BMP files and the
// geometric transforms; plus the process-wide raster settings and the
// progress callback of long raster operations.
#pragma once

#include <vector>

#include "afx/afxobject.h"
#include "gdi/wingdi.h"
#include "win/winglobal.h"

class CRoDIB : public CObject {
 public:
  CRoDIB();
  ~CRoDIB() override;
  CRoDIB(const CRoDIB&) = delete;
  CRoDIB& operator=(const CRoDIB&) = delete;

  // Handles.
  void DestroyDIB();
  HANDLE Detach();
  int AttachDIB(HGLOBAL dib, int copy);
  int AttachBitmap(HBITMAP bitmap, int copy);
  int CreateFromBitmap(HBITMAP bitmap, int x, int y, int width, int height);
  // 0 made; -1 bad depth or size; -1002 no section could be made (the image
  // held before stays).
  int CreateNewDIB(int depth, int width, int height, int standard);
  HBITMAP CreateCompatibleDIB(int width, int height) const;
  HBITMAP GetCopyBitmap() const;
  static HBITMAP CopyImage(HBITMAP bitmap);

  // Pixels; y counts from the top of the picture.
  RGBQUAD GetPixel(int x, int y) const;
  int sSetPixel(int x, int y, RGBQUAD value);
  int SetPixel(int x, int y, RGBQUAD colour, int pen);
  int GetPixel1(int x, int row) const;
  int SetPixel1(int x, int row, int value);

  // Accessors.
  int GetWidth() const { return m_bmi.hdr.biWidth; }
  int GetHeight() const { return m_bmi.hdr.biHeight; }
  int IsBottomup() const { return m_bmi.hdr.biHeight >= 0; }
  int GetBitCount() const { return m_bmi.hdr.biBitCount; }
  unsigned GetLineBytes() const { return m_nLineBytes; }
  BYTE* GetPixelBits() const { return m_pBits; }
  BITMAPINFOHEADER* GetBitmapInfoHeader() { return &m_bmi.hdr; }
  const BITMAPINFOHEADER* GetBitmapInfoHeader() const { return &m_bmi.hdr; }
  const RGBQUAD* GetColors() const { return m_bmi.colors; }
  HBITMAP GetBitmapHandle() const { return m_hBitmap; }
  HGLOBAL GetDIBHandle() const { return m_hDIB; }
  int IsCopyed() const { return m_bOwner; }
  int IsMonoTone() const { return m_bMonoTone; }
  HRGN GetTransparentRGN() const { return m_hTransparentRgn; }
  HRGN GetAndRGN() const { return m_hAndRgn; }
  int GetModifyedFlag() const { return m_nModified; }
  POINT GetPartOffset() const { return m_ptPartOffset; }
  void SetPartOffset(POINT p) { m_ptPartOffset = p; }
  int GetDpi() const { return m_nDpi; }
  void SetModifyedFlag(int value);

  // Palettes and colours.
  static RGBQUAD COLORREFtoRGBQUAD(COLORREF c);
  static COLORREF RGBQUADtoCOLORREF(RGBQUAD q);
  static int GetPalleteIndex(RGBQUAD colour, int count, const RGBQUAD* palette);
  static int SetStdPallete(int depth, int standard, RGBQUAD* palette);
  int CheckMonotone();
  // Colour entries of the header: the table of palette images, the masks of bit fields.
  int ColorCount() const;

  // Files.
  int SaveToFile(const char* type, const char* path, const char* reserved);
  int LoadFromFile(const char* path, const char* reserved);

  // Geometric transforms.
  int DoRotate(double angle, POINT* offset);
  int DoResize(int width, int height, int mode, int count);
  int ChangeCanpusSize(int left, int top, int right, int bottom);
  int VertexMapping(DWORD flags, int columns, int rows, const POINT* sourceGrid, const POINT* destinationGrid,
                    HBITMAP target);
  int VertexMapping3(DWORD flags, int count, const POINT* sourceTriangles, const POINT* destinationTriangles,
                     HBITMAP target);
  int SetMappingMethod(int method);

  // Pixel filters. In one-bit images a clear bit (palette entry 0) is foreground.
  int DoChangeColorDepths(int depth, int standard);
  int ToMonoChrome(int level);
  int ToGrayScale();
  int DoThinning(int type);
  int DoEdgeDetect();
  int DoExpansion();
  int DoReverseData();
  int DoDifference(int mode, int value);
  int DoPaintFill(int x, int y, RGBQUAD colour);

  // Transparency regions (coordinates of the image's own device context).
  // The image takes over a region it is given; CombineTransparentRGN takes
  // the given region over only when the image has none yet, else it combines
  // it and the caller keeps it.
  int SetTransparentRGN(HRGN region);
  void SetAndRGN(HRGN region);
  int CombineTransparentRGN(HRGN region, int mode);
  int MakeTransparentRGN(RGBQUAD key, int mode);
  // A new region (the caller's): the transparent region, else the AND region, transformed.
  HRGN TranslateRGN(POINT origin, double angle, double scale, POINT position) const;
  int PasteDIB(CRoDIB& source, POINT position);
  // A new 32-bit bitmap (the caller's) of this image's part under the other
  // image placed at the position: the part is limited by the area when its
  // left or right is set and seen at the scale. Keyed: the other's pixels of
  // the key colour let this image through, and the polygon (this image's
  // coordinates) is filled with the key colour first. The other's AND region
  // clips it. Null without both images or for an empty part.
  HBITMAP MakeCombinedBitmap(int keyed, RECT area, POINT position, CRoDIB& other, RGBQUAD key, double scale,
                             int count, POINT* polygon);

  // Progress of long operations: 9999 from the callback cancels.
  typedef int (*ProgressFunc)(int, long);
  static void SetProgressFunc(ProgressFunc func, long value);
  static void SetProgressRange(int base, int part);
  static int ShowProgress(int percent);

  // Process-wide raster settings.
  static int GetWhiteLevel() { return m_nWhiteLevel; }
  static void SetWhiteLevel(int v) { m_nWhiteLevel = v; }
  static int GetPropNaviOnOff() { return m_nNaviOnOff; }
  static void SetPropNaviOnOff(int v) { m_nNaviOnOff = v ? 1 : 0; }
  static int GetPropNaviThinType() { return m_nNaviThinType; }
  static void SetPropNaviThinType(int v) { m_nNaviThinType = v; }
  static int GetPropNaviPixels() { return m_nNaviPixels; }
  static void SetPropNaviPixels(int v) { m_nNaviPixels = v; }
  static COLORREF GetPropMono0Color() { return m_cr0Color; }
  static void SetPropMono0Color(COLORREF v) { m_cr0Color = v; }
  static COLORREF GetPropMono1Color() { return m_cr1Color; }
  static void SetPropMono1Color(COLORREF v) { m_cr1Color = v; }
  static COLORREF GetPropBackColor() { return m_crBack; }
  static void SetPropBackColor(COLORREF v) { m_crBack = v; }
  static int GetPropMonoStretchMode() { return m_nMonoStretchMode; }
  static void SetPropMonoStretchMode(int v) { m_nMonoStretchMode = v; }
  static int GetPropColorStretchMode() { return m_nColorStretchMode; }
  static void SetPropColorStretchMode(int v) { m_nColorStretchMode = v; }

  static int m_nWhiteLevel;
  static int m_nNaviOnOff;
  static int m_nNaviThinType;
  static int m_nNaviPixels;
  static COLORREF m_cr0Color;
  static COLORREF m_cr1Color;
  static COLORREF m_crBack;
  static int m_nMonoStretchMode;
  static int m_nColorStretchMode;
  static ProgressFunc m_pShowProgress;
  static long m_lParamProgress;
  static int m_nProgressBase;
  static int m_nProgressPart;

  // Header and colour area: 40 bytes and 256 entries (or three masks).
  struct HeaderArea {
    BITMAPINFOHEADER hdr;
    RGBQUAD colors[256];
  };
  static_assert(sizeof(HeaderArea) == 1064, "header area is 1064 bytes");

  // Bytes per stored row of a width and depth; 0 when it does not fit 32 bits.
  static unsigned Stride(long long width, int depth);

 protected:
  int MapTriangle(int count, const POINT* source, const POINT* destination, CRoDIB& target);
  static int _CalcVertex(POINT a, POINT b, POINT c, POINT d, POINT* result);
  // The target of a mapping (made like this image when none is given) attached to out.
  bool BeginMapping(HBITMAP* target, bool* made, CRoDIB& out);
  // This image shows the mapped target (0), or stays as it was on cancel (-9999).
  int EndMapping(CRoDIB& out, HBITMAP target, bool made, bool done);
  // Takes over a new DIB section made from a header area (this object owns it).
  void TakeSection(const HeaderArea& area, HBITMAP bitmap, BYTE* bits);
  // Address of stored row r.
  BYTE* Row(int r) const { return m_pBits + size_t(r) * m_nLineBytes; }
  // Sample of channel c (0..2) at a stored position, as the resamplers read it.
  int Sample(int x, int row, int c) const;
  void PutSample(int x, int row, const int* v);

  int m_nMappedPixels = 0;
  HGLOBAL m_hDIB = nullptr;
  HBITMAP m_hBitmap = nullptr;
  HeaderArea m_bmi{};
  unsigned m_nLineBytes = 0;
  BYTE* m_pBits = nullptr;
  int m_nDpi = 0;
  int m_bMonoTone = 0;
  HRGN m_hTransparentRgn = nullptr;
  HRGN m_hAndRgn = nullptr;
  int m_nModified = 0;
  POINT m_ptPartOffset{0, 0};
  int m_bOwner = 0;
  int m_nMappingMethod = 4;

 private:
  int HasImage() const { return (m_hDIB || m_hBitmap) && m_nLineBytes && m_pBits ? 1 : 0; }
  int ThinTwoPass();
  int ThinHilditch();

  friend struct RoDIBAccess;
};

// Row spans of a key mask (true: key pixel) as a region: mode 0 one span per
// opaque run, any other mode the first-column run alone and one span from the
// next opaque pixel to the last; null when no pixel is opaque.
HRGN roMakeSpanRegion(const std::vector<bool>& keyMask, int width, int height, int mode);
// The region of the pixels of a bitmap's rectangle that differ from the key;
// flag 16 takes the key from the pixel at (x, y), flag 1 joins the spans.
HRGN roMakeBitmapMask(int flags, COLORREF key, HBITMAP bitmap, int x, int y, int width, int height);
// The colour table of a bitmap of 1, 4 or 8 bits (2^depth entries); 0 for other depths.
int roSectionColours(HBITMAP bitmap, int depth, RGBQUAD* colours);
// A new DIB section of the header area (colour entries as the header says); null when it cannot be made.
HBITMAP roCreateSection(const CRoDIB::HeaderArea& area, BYTE** bits);
