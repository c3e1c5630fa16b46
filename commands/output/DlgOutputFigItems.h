// The items of the batch output list, the list with its output settings, and
// the output run that prints, plots, images or converts them one by one.
// Everything here is free of windows: the dialog CDlgOutputFig shows it.
#pragma once

#include <cstdint>
#include <map>
#include <vector>

#include "afx/afxcoll.h"
#include "afx/afxstr.h"
#include "figure/RoConvItem.h"
#include "figure/RoFigHold.h"
#include "base/roDValue.h"
#include "printer/RoPlotterInfo.h"
#include "printer/RoPrinterInfo.h"
#include "win/wintypes.h"

class CRoFig;
class CRoSyncUI;

#pragma pack(push, 1)
// The image conditions, stored as the 48-byte registry value "ImageParam".
struct ImageParam {
  int32_t format = 0;  // 0 JPEG, 1 PNG, 2 TIFF G3, 3 TIFF G4, 4 BMP, 5 WMF, 6 EMF
  int32_t reserved1 = 0;
  int32_t dpi = 127;
  int32_t reserved2 = 0;
  int32_t width = 1024;
  int32_t height = 768;
  uint32_t background = 0xFFFFFF;  // 0x1000000 or more keeps the drawing's own
  uint32_t flags = 0;               // IMAGE_MONO
  int32_t folderMode = 0;           // 0 beside the drawing, 1 the given folder
  int32_t unit = 0;                 // 0 pixel, 1 mm, 2 cm, 3 inch
  int32_t paper = 0;                // 0 free size, 1 A0 ... 5 A4
  int32_t penWidthMode = 2;         // 0 none, 1 yes, 2 as on screen
};
// The conversion conditions, stored as the 12-byte registry value "MultiConvParam".
struct MultiConvParam {
  int32_t format = 0;     // index into the conversion filter pairs
  int32_t folderMode = 0;  // 0 beside the drawing, 1 the given folder
  int32_t overwrite = 0;   // 0 ask, 1 refuse, 2 overwrite without asking
};
#pragma pack(pop)
static_assert(sizeof(ImageParam) == 48, "ImageParam is 48 bytes");
static_assert(sizeof(MultiConvParam) == 12, "MultiConvParam is 12 bytes");
constexpr uint32_t IMAGE_MONO = 0x1000;

class CFileItem : public CObject {
  DECLARE_DYNCREATE(CFileItem)

 public:
  CFileItem() = default;
  ~CFileItem() override;
  CFileItem(const CFileItem&) = delete;
  CFileItem& operator=(const CFileItem&) = delete;
  void AssertValid() const override {}
  void Dump(CDumpContext&) const override {}

  int m_bInfoLoaded = 0;
  CString m_strPath;              // as added; empty for an open drawing
  CRoFig* m_pFig = nullptr;       // an open document's drawing, never owned
  CRoFigHold m_figHold;            // holds m_pFig: the list drops the item when it closes
  HBITMAP m_hThumbnail = nullptr;  // owned
  DRect m_area{};
  int m_nScaleNum = 0;
  int m_nScaleDen = 0;
  CString m_strFigName, m_strFigNumber, m_strDesigner;
  CString m_strOutput;             // the list's last column
  FILETIME m_ftWrite{};
  double m_dSizeFactor = 0.0;
};

class CFilePrintItem : public CFileItem {
  DECLARE_DYNCREATE(CFilePrintItem)

 public:
  ~CFilePrintItem() override;
  PrinterInfo m_info{};  // null handles stand for the list's
  int m_nPaperWidth = 0, m_nPaperHeight = 0;
  CString m_strPaperName;
  int m_nPaperCode = -1;
  int m_nOrientation = -1;
};

// Chooses a print item's paper from its device (the list's blocks where it
// has none): with automatic orientation the drawing's shape sets the
// orientation, also in the device mode; when the scale follows the paper, the
// paper that fits the drawing (pFig, else the item's own drawing, else its
// area and scale), else the device's paper. pFig: a drawing read for the item.
void roChoosePrintPaper(CFilePrintItem* item, const CRoPrinterInfo& list, CRoFig* pFig = nullptr);

class CFilePlotterItem : public CFileItem {
  DECLARE_DYNCREATE(CFilePlotterItem)

 public:
  PlotterParam m_param{};
};

class CFileImageItem : public CFileItem {
  DECLARE_DYNCREATE(CFileImageItem)

 public:
  ImageParam m_param{};
  CString m_strFolder;
};

class CFileConvertItem : public CFileItem {
  DECLARE_DYNCREATE(CFileConvertItem)

 public:
  MultiConvParam m_param{};
  int m_nReserved = 0;
  CString m_strFolder;
};

// The list of a batch output and its run.
class COutputFigList {
 public:
  enum Mode : int { MODE_PRINT = 0, MODE_PLOT = 1, MODE_IMAGE = 2, MODE_CONVERT = 3 };

  explicit COutputFigList(int nMode);
  virtual ~COutputFigList();
  COutputFigList(const COutputFigList&) = delete;
  COutputFigList& operator=(const COutputFigList&) = delete;

  int GetMode() const { return m_nMode; }
  int GetCount() const { return int(m_items.size()); }
  // Null outside the list.
  CFileItem* GetItem(int nRow) const;
  // The drawing's path name for an open drawing, else the stored path;
  // "[無題 %d]" with the drawing's number + 1 when that is empty.
  CString GetItemName(const CFileItem* pItem) const;

  // Adds the paths that no item has yet (compared case-sensitively); the number added.
  int AddPaths(const std::vector<CString>& paths);
  // Adds the figure manager's drawings that no item has yet; the number added.
  // An item of an open drawing holds it: when the drawing is to close, the
  // item is dropped from the list (OnItemsDropped), except while the list
  // runs, which keeps the drawing open.
  int AddOpenFigs();
  // Deletes the items of the rows (any order); the number deleted.
  int RemoveRows(std::vector<int> rows);
  void RemoveAll();

  // Reads the file's information (area, scale, names, thumbnail, time) once.
  // The drawing read for it is released at once: items keep no drawing of
  // their own. thumbSize: the thumbnail's size, none when empty.
  void LoadItemInfo(int nRow, SIZE thumbSize);
  // The description of the item's output; 0 when nothing can be said.
  int DescribeItem(const CFileItem* pItem, CString& desc, int& width, int& height, CString* pDetail) const;
  void RecomputeOutputText(CFileItem* pItem) const;

  // Orders the items by a column of the list (0-8), direction 1 ascending,
  // -1 descending; equal items keep a fixed order, so sorting twice with
  // opposite directions reverses the list.
  void SortItems(int nColumn, int nDirection);
  // The comparison of the sort before its direction: <0, 0, >0.
  int CompareItems(const CFileItem* a, const CFileItem* b, int nColumn) const;

  // Gives the conditions of pFrom to the other items of the rows.
  void CopyConditions(const CFileItem* pFrom, const std::vector<int>& rows);

  // The conversion filter: pairs "description|pattern|", leading pairs first.
  void BuildFilterList();
  int GetLeadingCount() const { return m_nLeading; }
  const CString& GetFilterString() const { return m_strFilter; }
  CRoConvItemCtrl& GetConvList() { return m_convList; }
  const char* GetNativeExt() const { return m_strNativeExt; }

  // The run over every row (with the duplicate check), or over the given
  // rows, item after item to the end. The log is the text of m_strLog.
  void RunAll();
  void RunRows(const std::vector<int>& rows);
  // The output procedures of one item; results as the run's log shows them.
  // A failed print leaves its reason in result.
  void PrintItem(CFilePrintItem* pItem, CString& result);
  void PlotItem(CFilePlotterItem* pItem);
  int ImageItem(CFileImageItem* pItem, CString& result);
  int ConvertItem(CString& result, CFileConvertItem* pItem);

  // The list's settings, copied into new items.
  CRoPrinterInfo m_printer;
  CRoPlotterInfo m_plotter;
  ImageParam m_image{};
  CString m_strImageDir;
  MultiConvParam m_conv{};
  CString m_strConvDir;
  CString m_strLog;

 protected:
  // Shows the log (repaint: also repaints it and moves the caret to its end).
  virtual void ShowLog(bool repaint) { (void)repaint; }
  // Items of drawings that closed were dropped.
  virtual void OnItemsDropped() {}
  // A text of the list's resources.
  CString Str(UINT id) const;
  // Creates the plotter command, gives it the settings block (by token), the
  // drawing when there is one and the flag parameter lpszFlag = 1, and launches
  // it; with pStatus it reads "@ExitStatus" (2 when absent) and ends the
  // command. 0 when the command could not be created.
  static int RunPlotterCommand(const char* lpszClass, PlotterParam* pBlock, const char* lpszFlag, CRoFig* pFig,
                               int* pStatus);
  // A message box; the answer.
  virtual int AskUser(const CString& text, UINT type);
  // A drawing read from the item's file for one output, or null when it
  // cannot be read; the caller deletes it.
  virtual CRoFig* LoadFig(const CString& path, bool userSettings);

 private:
  CFileItem* NewItem() const;
  // Lets an open drawing's item go: dropped unless the list runs.
  bool DropItem(CFileItem* pItem);
  void RunItem(int nNumber, CFileItem* pItem);
  CString OutputPathOfConvert(const CFileConvertItem* pItem, const CString& name, CRoConverter* pConv) const;

  int m_nMode;
  std::map<UINT, CString> m_texts;
  std::vector<CFileItem*> m_items;  // owned
  CRoConvItemCtrl m_convList;
  CString m_strFilter;
  int m_nLeading = -1;
  CString m_strNativeExt = ".zpw";
  int m_nRunning = 0;  // runs under way (a run may show dialogs)
};

// The base name used by the duplicate check: without folder ("\\", "/" or "|") and extension.
CString roOutputBaseName(const CString& name);
