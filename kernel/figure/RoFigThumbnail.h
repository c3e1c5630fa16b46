// Drawing thumbnails: small bitmaps of a drawing in several sizes, kept as
// the named extra data "FigTumbNail" of the figure and read back from an open
// figure, a native drawing file or a stream.
#pragma once

#include <cstdint>

#include "afx/afxobject.h"
#include "gdi/wingdi.h"
#include "win/wintypes.h"

class CRoFig;
class IStream;

#pragma pack(push, 1)
// One stored thumbnail of the block.
struct _tFigThumbnailRec {
  int16_t width;
  int16_t height;
  int16_t bitCount;  // 24
  uint16_t reserved;
  uint32_t offset;  // of the item from the start of the block
  uint32_t length;  // compressed pixels
  uint8_t zero[8];
};
// Head of the block.
struct _tFigThumbnailHead {
  char signature[12];  // "THUMBNAIL" and three zero bytes
  uint16_t version;    // 100
  uint16_t count;
  uint32_t color;  // background of the fitted bitmap when the caller asks for it
};
#pragma pack(pop)
static_assert(sizeof(_tFigThumbnailRec) == 24, "thumbnail record is 24 bytes");
static_assert(sizeof(_tFigThumbnailHead) == 20, "thumbnail block head is 20 bytes");

class CRoFigThumbnail : public CObject {
 public:
  enum : int {
    MAX_THUMBNAILS = 20,
    BLOCK_VERSION = 100,
    ERR_NO_FIGURE = -9,
    ERR_NO_ZLIB = -1,
    ERR_NO_DC = -1001,
    ERR_NO_BRUSH = -1002,
  };
  // The colour argument that stands for the colour stored in the block.
  static constexpr DWORD STORED_COLOR = 0x1FFFFF;
  // Largest pixel area a stored thumbnail may claim when it is read.
  static constexpr uint64_t MAX_PIXEL_BYTES = 64u << 20;

  // Process-wide default sizes: ascending, without duplicates, ended by -1.
  static int m_arDefThumbSize[MAX_THUMBNAILS + 1];

  CRoFigThumbnail();
  explicit CRoFigThumbnail(CRoFig* pFig);
  ~CRoFigThumbnail() override;
  CRoFigThumbnail(const CRoFigThumbnail&) = delete;
  CRoFigThumbnail& operator=(const CRoFigThumbnail&) = delete;

  void SetFig(CRoFig* pFig);
  CRoFig* GetFig() const { return m_pFig; }

  // Number of thumbnails stored, 0 when they were removed, or a negative error.
  int MakeThumbNailBlock(int nCount, SIZE* pSizes);
  // 1 when the figure had thumbnails, else 0.
  int DeleteAllThumbnail();
  // Number of thumbnails of the current block, -1 when there is none.
  int GetThumbNailBlock(_tFigThumbnailRec** ppRecords);
  // The stored thumbnail as a new bitmap; null on failure.
  HBITMAP GetThumbNailBitmap(int nIndex);
  // A new cx x cy bitmap with the best stored thumbnail fitted and centred.
  HBITMAP GetThumbNailBitmap(int cx, int cy, DWORD dwColor, int* pIndex, UINT nFlags);

  int OpenForFileRead(const char* lpszPath);
  int OpenForStreamRead(IStream* pStream);
  int OpenCommonRead(HANDLE hFile, IStream* pStream);
  int Close();

  static int SetDefaultSize(int nCount, int* pSizes);
  static int* pGetDefaultSize() { return m_arDefThumbSize; }

 protected:
  // The current block and its length; null when there is none.
  const BYTE* CurrentBlock(DWORD* pdwSize);
  void FreeBlock();

  CRoFig* m_pFig = nullptr;
  HANDLE m_hFile = nullptr;
  HANDLE m_hMapping = nullptr;  // reserved
  void* m_pMapView = nullptr;   // reserved
  ULONGLONG m_ullBlockPos = 0;
  BYTE* m_pBlock = nullptr;
  DWORD m_dwBlockSize = 0;
};
