// The printer settings record (printer, paper, orientation, scale, options,
// margins) with the printer's DEVNAMES and DEVMODE blocks, the printer's
// papers and margins, and printing a drawing with the record.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "afx/afxcoll.h"
#include "afx/afxstr.h"
#include "base/roDValue.h"
#include "gdi/wingdi.h"
#include "win/winglobal.h"

class CRoFig;
class CRoLayer;
class CRoSyncUI;
class CDC;
class CPrintInfo;
class CView;

// Stored byte for byte (356 bytes, little-endian, 4-byte packing).
#pragma pack(push, 4)
struct PrinterInfo {
  char szDeviceName[260];
  int32_t iOrientation;  // 1 portrait, 2 landscape; bit 2: chosen per area; -1 unknown
  int32_t iPaperSize;    // DMPAPER code; -1 unknown
  int32_t iScaleMode;
  double dScale[2];
  uint32_t uDrawOption;
  float dMargin[4];  // mm: left, top, right, bottom
  uint32_t hDevNames;  // global memory handles (4-byte slots; meaningless once stored)
  uint32_t hDevMode;
  int16_t nPrintWidthScale;
  uint8_t reserved1[6];
  double dOffset[2];  // mm
  uint8_t reserved2[16];
};
#pragma pack(pop)
static_assert(sizeof(PrinterInfo) == 356, "PrinterInfo is 356 bytes");
static_assert(offsetof(PrinterInfo, dScale) == 272 && offsetof(PrinterInfo, uDrawOption) == 288 &&
                  offsetof(PrinterInfo, dMargin) == 292 && offsetof(PrinterInfo, hDevNames) == 308 &&
                  offsetof(PrinterInfo, nPrintWidthScale) == 316 && offsetof(PrinterInfo, dOffset) == 324,
              "PrinterInfo field offsets");

class CRoPrinterInfo : public PrinterInfo {
 public:
  enum ScaleMode { ScaleVisibleArea = 0, ScaleFitPaper = 1, ScaleGiven = 2, ScaleFigPaper = 3 };
  enum PaperMargin { MarginNone = 0, MarginDevice = 1, MarginMax = 2 };
  enum : uint32_t {
    kFrame = 0x1,
    kOrigin = 0x2,
    kGrid = 0x4,
    kColor = 0x100,
    kPoints = 0x200,
    kAuxLines = 0x400,
    kPrintLayers = 0x800,
    kLayerPages = 0x1000,
    kBkReverse = 0x2000,
    kFigPaperColor = 0x4000,
    kScalePenWidth = 0x10000,
    kScaleLinePitch = 0x20000,
    kNoMargin = 0x40000,
    kWidthFactor = 0x80000,
    kNoClip = 0x100000,
    kBanding = 0x200000,
    kTitle = 0x400000,
  };
  static constexpr int kAutoOrientation = 4;

  CRoPrinterInfo();
  CRoPrinterInfo(const CRoPrinterInfo& other);
  CRoPrinterInfo(const PrinterInfo& other);
  CRoPrinterInfo& operator=(const CRoPrinterInfo& other);
  CRoPrinterInfo& operator=(const PrinterInfo& other);
  virtual ~CRoPrinterInfo();
  operator const PrinterInfo*() const { return this; }
  operator PrinterInfo*() { return this; }

  // A stored record: the defaults when the bytes are not a sound record
  // (wrong size, unterminated name, values out of range); the device handles
  // are never taken from storage.
  static CRoPrinterInfo FromBytes(const void* data, size_t size);

  HGLOBAL DevNames() const { return ToHandle(hDevNames); }
  HGLOBAL DevMode() const { return ToHandle(hDevMode); }
  static HGLOBAL ToHandle(uint32_t v) { return reinterpret_cast<HGLOBAL>(static_cast<uintptr_t>(v)); }
  static uint32_t FromHandle(HGLOBAL h) { return static_cast<uint32_t>(reinterpret_cast<uintptr_t>(h)); }
  // The orientation without the automatic flag (1 or 2); 0 when unknown.
  int GetOrientationProper() const;
  // The automatic flag: not -1 and bit 2 set.
  int IsAutoOrientation() const { return iOrientation != -1 && (iOrientation & kAutoOrientation) != 0; }

  // ---- operations on a pair of handles
  static HDC GetDC(HGLOBAL hDevNames, HGLOBAL hDevMode);
  static HDC GetIC(HGLOBAL hDevNames, HGLOBAL hDevMode);
  static int GetMargin(HDC hdc, DRect* margins);
  static int GetPaper(CString& name, HGLOBAL hDevNames, HGLOBAL hDevMode);
  static int GetPaper(CStringArray& names, HGLOBAL hDevNames, HGLOBAL hDevMode);
  static int FindPaperInfo(HGLOBAL hDevNames, HGLOBAL hDevMode, const DSize* size, double tolerance, int* paperSize,
                           int* orientation, CString* name, DSize* paper);
  static int FindPaperInfo(HGLOBAL hDevNames, HGLOBAL hDevMode, CRoFig* fig, int* paperSize, int* orientation,
                           CString* name, DSize* paper);
  static int SetPaperInfo(HGLOBAL hDevNames, HGLOBAL hDevMode, int paperSize, int orientation);
  static int GetPaperInfo(HGLOBAL hDevNames, HGLOBAL hDevMode, int* paperSize, int* orientation, CString* name,
                          DSize* paper);
  static int GetDeviceName(HGLOBAL hDevNames, HGLOBAL hDevMode, CString& name);
  static int GetOrientation(const DRect* area);

  // A printer's parallel paper lists as the driver gives them.
  struct PaperList {
    std::vector<int> codes;
    std::vector<DSize> sizes;  // mm, portrait
    std::vector<CString> names;
  };
  static int GetPaperList(HGLOBAL hDevNames, HGLOBAL hDevMode, PaperList* list);
  // The paper of the list that best fits size (mm) within the tolerance.
  static int FindPaper(const PaperList& list, const DSize* size, double tolerance, int* paperSize, int* orientation,
                       CString* name, DSize* paper);
  // The margins that mode applies, given the printer's margins (mm).
  DRect CombineMargins(const DRect& printer, PaperMargin mode) const;

  // ---- members
  int Rebuild();
  int GetDefaults();
  int IsValid() const { return hDevNames != 0 && hDevMode != 0; }
  HDC GetDC() const { return GetDC(DevNames(), DevMode()); }
  HDC GetIC() const { return GetIC(DevNames(), DevMode()); }
  int GetMargin(DRect* margins, PaperMargin mode) const;
  int MarginCorrect();
  int GetPaper(DRect* paper, PaperMargin mode) const;
  int GetPaper(DSize* paper, PaperMargin mode) const;
  int GetPaper(RECT* paper, PaperMargin mode) const;
  int GetPaper(SIZE* paper, PaperMargin mode) const;
  int GetPaper(CString& name) const;
  int GetPaper(CStringArray& names) const;
  double GetCalcScale(CRoFig* fig, const DRect* area, int mode) const;
  // The scale of mode 0 or 1 from a drawing-to-paper size and the paper (mm).
  double CalcFitScale(DSize areaMm, DSize paperMm) const;

  // ---- printing
  int DoPrintUI(CRoFig* fig, const DRect* areas, int count) const;
  static int DoPrintUIFunc(CRoSyncUI* sync, long param);
  int DoPrint(CRoFig* fig, const DRect* areas, CRoSyncUI* sync, int count) const;
  CDC* BeginPrint(const char* docName, const char* output, CRoSyncUI* sync) const;
  int EndPrint(CDC* dc) const;
  int AbortPrint(CDC* dc) const;
  int DoPrintPage(CDC* dc, CRoFig* fig, const DRect* areas, CRoSyncUI* sync, int count) const;
  int DoPrintTitle(CDC* dc, CRoFig* fig, CRoLayer* layer) const;
  int DoPreview(CDC* dc, CRoFig* fig, const DRect* area) const;
  // The page of one layer as the per-layer print draws it (the visible
  // layers locked to it, in the table's order, with its name in the title).
  int DoPreview(CDC* dc, CRoFig* fig, const DRect* area, CRoLayer* layer) const;
  // The layers that the per-layer print gives a page each: the filtering
  // list's layers in use that are visible, in order.
  static std::vector<CRoLayer*> LayerPages(CRoFig* fig);
  // Why the last print on this thread failed (empty after a print that
  // succeeded or was cancelled): no printer, a job that could not start, a
  // page that could not be drawn, a job the spooler refused.
  static CString GetPrintFailure();
  // A message box with that reason when there is one; 1 when it was shown.
  static int ReportPrintFailure(HWND owner);
  // How a page of w x h pixels is cut into bands of at most 2048 x 2048:
  // nx x ny bands of bw x bh pixels placed at steps of sx and sy.
  struct Bands {
    int nx, ny, bw, bh, sx, sy;
  };
  static Bands BandLayout(int w, int h);
  // The job name of a document name: at most 31 bytes, never half a double-byte character.
  static CString JobName(const char* docName);
  // The name the drawing's document shows.
  static CString DocumentName(CRoFig* fig);


 private:
  int OnPrint(CDC* dc, CRoFig* fig, int viewNo, CPrintInfo* info) const;
  // The page drawn into dc: by the host program's view on the drawing's
  // window when there is one, else by the drawing's view control.
  int DrawPage(CDC* dc, CRoFig* fig, int viewNo, CPrintInfo* info) const;
  // The host program's view on the window of the drawing's view; null for none.
  static CView* HostView(CRoFig* fig, int viewNo);
  void FreeHandles();
};
