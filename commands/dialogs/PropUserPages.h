// The pages of the user settings dialog. Each reads the running user
// settings when it opens and stores its values through their setters on OK
// and Apply; a change by the user marks the page modified, which enables the
// dialog's Apply button. Each page builds its widgets (named after the
// control ids) in Create. This header includes Qt: only files compiled as Qt
// code include it.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

#include "dialogs/PropSystemEnv.h"
#include "view/RoViewCtrl.h"

class CImageList;
class CRoGdi;
class CRoLineStyle;
class CRoLineStyleCtrl;
class QButtonGroup;
class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;

namespace userpage {
// A signed whole number filling the text (blanks around allowed).
bool ReadWhole(const QString& text, long& value);
// An edit's arrows ("up" and "down" buttons): the up button's position change is -1, the down button's +1.
QWidget* Arrows(int id, std::function<void(int)> step);
}  // namespace userpage

// A cell list of point styles: a name per row and the row's style (0-15)
// drawn as its marker, chosen from a drop-down of the 16 styles.
class CPropUserStyleCells {
 public:
  CPropUserStyleCells();
  ~CPropUserStyleCells();
  // Builds the list with the control id.
  CRoListCtrlEx* Create(int id);
  // Columns "名称" and "スタイル" at half the width each, a row per name.
  void Init(const std::vector<CString>& names);
  CRoListCtrlEx* List() const { return m_pList; }
  // The colour of a disabled entry's marker; the drawing device's own until set.
  void SetDisabledColor(COLORREF color);

  // The style of each row; -1 until read.
  std::vector<int> styles;
  // Told when the user chose a style.
  std::function<void()> onChanged;

 private:
  LRESULT OnNotify(NMHDR* hdr);
  CRoListCtrlEx* m_pList = nullptr;
  std::unique_ptr<CRoGdi> m_pGdi;
};

// The common part of the pages: being marked modified.
class CPropSystemUserPage : public CPropSystemEnvPage {
 public:
  using CPropSystemEnvPage::CPropSystemEnvPage;
  void SetModified(BOOL bChanged = TRUE) {
    if (bChanged && onModified) onModified();
  }
  // Told when the page is marked modified (the dialog enables Apply).
  std::function<void()> onModified;
};

// "全般": display sizes in dots, zoom and scroll steps, the fit margin and
// how real numbers are shown in dialogs.
class CPropSystemUserGeneral : public CPropSystemUserPage {
 public:
  enum {
    IDD = 8057,
    idTipDot = 8175,
    idTipDotArrows = 8178,
    idPointDot = 8156,
    idPointDotArrows = 8158,
    idCharMinDot = 8181,
    idCharMinDotArrows = 8184,
    idZoomAve = 8148,
    idZoomAveArrows = 8150,
    idMoveAve = 8152,
    idMoveAveArrows = 8154,
    idFitMargin = 8153,
    idFitMarginArrows = 8155,
    idFigure = 8142,
    idFigureArrows = 8146,
    idDispFigureCheck = 8195,
    idDispFigure = 8193,
    idDispFigureArrows = 8194,
    idStyleList = 8944
  };
  // The number fields in the order they are checked on leaving the page.
  enum { kFields = 8 };
  CPropSystemUserGeneral() : CPropSystemUserPage(IDD) {}
  QWidget* Create() override;
  BOOL OnInitDialog() override;
  BOOL OnKillActive() override;
  void OnOK() override;

  // An arrow click of field i: delta is the position change (-1 for the up arrow).
  void StepField(int i, int delta);
  // A real value as the page shows it: four decimals at most, two at least.
  static CString RealText(double value);

 private:
  QLineEdit* m_pField[kFields] = {};
  QCheckBox* m_pDispFigure = nullptr;
  // Rows: the origin and input points.
  CPropUserStyleCells m_styles;
};

// "オペレーション": group selection and search-loop recognition.
class CPropSystemUserOperation : public CPropSystemUserPage {
 public:
  enum {
    IDD = 10393,
    idGroupXor = 8597,
    idGroupPart = 8596,
    idGroupSingleRect = 8598,
    idSchLoopAuto = 8600,
    idSchLoopToCross = 8599,
    idRect1Cross = 8919
  };
  CPropSystemUserOperation() : CPropSystemUserPage(IDD) {}
  QWidget* Create() override;
  BOOL OnInitDialog() override;
  void OnOK() override;

 private:
  QCheckBox* m_pCheck[6] = {};
};

// "ナビゲーション": the marker style of each kind of snap point.
class CPropSystemUserNaviStyle : public CPropSystemUserPage {
 public:
  enum { IDD = 8064, idStyleList = 8944 };
  // The marker number of each row.
  static constexpr int kMarker[11] = {0, 11, 1, 2, 4, 5, 6, 7, 10, 8, 9};
  CPropSystemUserNaviStyle() : CPropSystemUserPage(IDD) {}
  QWidget* Create() override;
  BOOL OnInitDialog() override;
  void OnOK() override;

 private:
  CPropUserStyleCells m_styles;
};

// "オプション": display options of the drawing views and of text and dimension editing.
class CPropSystemUserOptions : public CPropSystemUserPage {
 public:
  enum { IDD = 10391, kChecks = 9 };
  CPropSystemUserOptions() : CPropSystemUserPage(IDD) {}
  QWidget* Create() override;
  BOOL OnInitDialog() override;
  void OnOK() override;

 private:
  QCheckBox* m_pCheck[kChecks] = {};
  // Settings without a control, written back as read.
  int m_bUserColor = 0, m_bCurLayer = 0;
};

// ------------------------------------------------------------ colour pages

struct ColorInfo;

// A palette colour as the pages show it: the user's name for it, else "R:%03d G:%03d B:%03d".
CString roUserColorText(COLORREF color);

// A cell list whose colour column shows palette entries of the working
// colours, each chosen from a drop-down of the 256 palette entries.
class CPropUserColorCells {
 public:
  // Builds the list with the control id; colorCol is the colour column.
  CRoListCtrlEx* Create(int id, int colorCol);
  // Columns of given headings and percentages of the list's width, a row per name.
  void Init(const std::vector<std::pair<CString, int>>& columns, const std::vector<CString>& names);
  CRoListCtrlEx* List() const { return m_pList; }
  // Opens the drop-down of the row's colour cell.
  void EditColor(int row);
  // The lowest palette index holding the colour of entry index.
  int FirstIndexOf(int index) const;

  ColorInfo* colors = nullptr;
  // The palette index of each row.
  std::vector<uint16_t*> indexes;
  // The row drawn by exclusive-or with the background's colour (-1: none).
  int xorRow = -1;
  // Told when the user chose a colour for a row.
  std::function<void(int row)> onChanged;
  // Notifications of the list the colour column does not take (other columns).
  std::function<LRESULT(NMHDR*)> onOtherNotify;

 private:
  LRESULT OnNotify(NMHDR* hdr);
  CRoListCtrlEx* m_pList = nullptr;
  int m_nColorCol = 1;
  int m_nEditRow = -1;  // the row whose drop-down is open
};

// The editable colour lists of the palette and names pages: columns "Color"
// (a swatch), "Red", "Green", "Blue" and "名称".
class CPropUserColorListBox : public CBCGPEditListBox {
 public:
  enum { colSwatch = 0, colRed = 1, colBlue = 3, colName = 4 };
  // The columns and styles; names editable in place or not.
  void InitColumns(UINT buttons, bool editNames);
  // Writes a row (row < 0 or past the end appends one); its index.
  int WriteRow(COLORREF color, int row, LPCSTR name);
  // The colour of columns 1 to 3 and the name; false past the end.
  bool ReadRow(int row, COLORREF* color, CString* name) const;
  // Paints column 0 as a swatch of the colour its text holds.
  void PaintSwatch(int row);
  // A colour component typed in place: a number 0-255.
  static bool ValidComponent(LPCSTR text);
  // The colour dialog over the list starting at the colour; false when cancelled.
  bool PickColor(COLORREF* color);
};

class CPropSystemUserColorPalette;

class CPropSystemUserColorPaletteListBox : public CPropUserColorListBox {
 public:
  explicit CPropSystemUserColorPaletteListBox(CPropSystemUserColorPalette* page) : m_pPage(page) {}
  void OnClickButton(UINT button) override;
  BOOL OnBeforeRemoveItem(int) override { return FALSE; }
  BOOL OnBeforAddItem(int* row) override;
  void OnAfterMoveItemUp(int row) override;
  void OnAfterMoveItemDown(int row) override;
  BOOL OnAfterAddItem(int, int, LPCSTR) override { return FALSE; }
  BOOL OnAfterRenameItem(int row, int col, LPCSTR text) override;
  BOOL OnDblclkList(int row, int col) override;

 private:
  CPropSystemUserColorPalette* m_pPage;
};

// "カラー": the 256 colours of the working palette, a row per palette index.
class CPropSystemUserColorPalette : public CPropSystemUserPage {
 public:
  enum { IDD = 8324, idList = 8322 };
  CPropSystemUserColorPalette(COLORREF* palette, uint32_t* change)
      : CPropSystemUserPage(IDD), m_pPalette(palette), m_pChange(change) {}
  QWidget* Create() override;
  BOOL OnInitDialog() override;
  BOOL OnSetActive() override;
  void OnOK() override;
  // Entry row changed: its row shows it, the page is modified and the other colour pages reload.
  void PaletteChanged(int row);
  void SwapEntries(int a, int b);
  COLORREF* Palette() const { return m_pPalette; }
  CPropSystemUserColorPaletteListBox* GetList() const { return m_pList; }

 private:
  COLORREF* m_pPalette;
  uint32_t* m_pChange;
  CPropSystemUserColorPaletteListBox* m_pList = nullptr;
};

// "システム色": the palette entries of the system pens, in a drawing and an input list.
class CPropSystemUserColorSys : public CPropSystemUserPage {
 public:
  enum { IDD = 8068, idDrawList = 8941, idInputList = 8940 };
  // The system pens of the rows of each list.
  static constexpr int kDrawPens[6] = {0, 4, 8, 5, 9, 10};
  static constexpr int kInputPens[6] = {7, 11, 2, 1, 3, 6};
  CPropSystemUserColorSys(ColorInfo* colors, uint32_t* change)
      : CPropSystemUserPage(IDD), m_pColors(colors), m_pChange(change) {}
  QWidget* Create() override;
  BOOL OnInitDialog() override;
  BOOL OnSetActive() override;
  void OnOK() override;

 private:
  ColorInfo* m_pColors;
  uint32_t* m_pChange;
  CPropUserColorCells m_draw, m_input;
};

// "ペン表示色": the display width and palette entry of the 16 pens.
class CPropSystemUserColorPen : public CPropSystemUserPage {
 public:
  enum { IDD = 8071, idList = 8939 };
  CPropSystemUserColorPen(ColorInfo* colors, uint32_t* change)
      : CPropSystemUserPage(IDD), m_pColors(colors), m_pChange(change) {}
  QWidget* Create() override;
  BOOL OnInitDialog() override;
  BOOL OnSetActive() override;
  void OnOK() override;
  // A width as the list shows it: two decimals at least, six at most.
  static CString WidthText(double width);

 private:
  LRESULT OnWidthNotify(NMHDR* hdr);
  ColorInfo* m_pColors;
  uint32_t* m_pChange;
  CPropUserColorCells m_cells;
};

class CPropSystemUserColorName;

class CPropSystemUserColorNameListBox : public CPropUserColorListBox {
 public:
  explicit CPropSystemUserColorNameListBox(CPropSystemUserColorName* page) : m_pPage(page) {}
  void OnClickButton(UINT button) override;
  BOOL OnBeforeRemoveItem(int row) override;
  BOOL OnBeforAddItem(int* row) override;
  BOOL OnAfterAddItem(int row, int col, LPCSTR text) override;
  BOOL OnAfterRenameItem(int row, int col, LPCSTR text) override;
  BOOL OnDblclkList(int row, int col) override;

 private:
  CPropSystemUserColorName* m_pPage;
};

// "名称定義": the user's names for colours; they reach the running settings
// each time the page is left.
class CPropSystemUserColorName : public CPropSystemUserPage {
 public:
  enum { IDD = 10412, idList = 8322 };
  CPropSystemUserColorName() : CPropSystemUserPage(IDD) {}
  QWidget* Create() override;
  BOOL OnInitDialog() override;
  BOOL OnKillActive() override;
  CPropSystemUserColorNameListBox* GetList() const { return m_pList; }

 private:
  CPropSystemUserColorNameListBox* m_pList = nullptr;
};

// ------------------------------------------------------------ mouse and recognition page

// "マウス･認識": the mouse cursor, the snap navigation, the snap search
// parameters and the raster snap.
class CPropSystemUserRecog : public CPropSystemUserPage {
 public:
  enum {
    IDD = 8059,
    idArrow = 8830,
    idCrossSmall = 8831,
    idCrossLarge = 8832,
    idPencil = 8833,
    idUserCursor = 8834,
    idPath = 8532,
    idBrowse = 8533,
    idNavigation = 8201,
    idTooltip = 8855,
    idTooltipLabel = 8856,
    idPointNameAll = 8861,
    idPointNameMark = 8862,
    idRelation = 8853,
    idRelationLabel = 8854,
    idLock = 8918,
    idLayerSnap = 8917,
    idLockTimeLabel = 8945,
    idDelayLabel = 8946,
    idThin = 8825,
    idOutline = 8826
  };
  // The number fields: lock time, delay, search range, candidates, marker size, raster range, threshold.
  enum { kFields = 7, kRasterFields = 5 };
  struct Field {
    int id, arrows, min, max;
  };
  static constexpr Field kField[kFields] = {{8835, 8839, 0, 60000}, {8837, 8840, 0, 60000}, {8204, 8130, 1, 256},
                                            {8132, 8135, 1, 100},   {8138, 8140, 1, 256},   {8829, 8838, 16, 1024},
                                            {8827, 8836, 1, 254}};
  CPropSystemUserRecog() : CPropSystemUserPage(IDD) {}
  QWidget* Create() override;
  BOOL OnInitDialog() override;
  BOOL OnKillActive() override;
  void OnOK() override;
  // Enables the navigation controls by the navigation check box and the tooltip choice.
  void UpdateEnables();
  // An arrow click of field i: delta is the position change (-1 for the up arrow).
  void StepField(int i, int delta);

 private:
  void Browse();
  QButtonGroup* m_pCursor = nullptr;
  QLineEdit* m_pPath = nullptr;
  QPushButton* m_pBrowse = nullptr;
  QCheckBox* m_pNavigation = nullptr;
  QComboBox* m_pTooltip = nullptr;
  QComboBox* m_pRelation = nullptr;
  QCheckBox* m_pPointNameAll = nullptr;
  QCheckBox* m_pLock = nullptr;
  QCheckBox* m_pLayerSnap = nullptr;
  QLineEdit* m_pField[kFields] = {};
  QButtonGroup* m_pRasterType = nullptr;
  // The controls that follow the navigation check box.
  std::vector<QWidget*> m_naviControls;
  QLabel* m_pPointNameMark = nullptr;
};

// ------------------------------------------------------------ property-panel control page

// "コントロール": the command property store, the layer preview, the colours
// of the information box and the behaviour of the overview and layer bars.
class CPropSystemUserPropCtrl : public CPropSystemUserPage {
 public:
  enum {
    IDD = 10251,
    idExitSave = 8336,
    idNoSave = 8337,
    idVisibleArea = 8366,
    idOrgArea = 8367,
    idColumns = 8342,
    idRows = 8343,
    idCellWidth = 8344,
    idCellHeight = 8345,
    idInfoList = 8943,
    idAttrBarMenu = 8734,
    idAttrBarCombo = 8733
  };
  // The user colour entries of the information box rows.
  static constexpr int kUserColor[3] = {2, 3, 4};
  explicit CPropSystemUserPropCtrl(ColorInfo* colors) : CPropSystemUserPage(IDD), m_pColors(colors) {}
  QWidget* Create() override;
  BOOL OnInitDialog() override;
  void OnOK() override;

 private:
  ColorInfo* m_pColors;
  uint16_t m_index[3] = {};
  QRadioButton* m_pExitSave = nullptr;
  QRadioButton* m_pNoSave = nullptr;
  QRadioButton* m_pVisibleArea = nullptr;
  QRadioButton* m_pOrgArea = nullptr;
  QLineEdit* m_pNumber[4] = {};
  QCheckBox* m_pAttrBarMenu = nullptr;
  QCheckBox* m_pAttrBarCombo = nullptr;
  CPropUserColorCells m_cells;
};

// ------------------------------------------------------------ interface page

// "インターフェース": single instance, window titles, the file history, the
// drawing file chooser and opening partial drawings.
class CPropSystemUserPropFrame : public CPropSystemUserPage {
 public:
  enum {
    IDD = 10414,
    idSingleBoot = 8736,
    idTitleFullPath = 8734,
    idExport = 8733,
    idExpandDtb = 9411,
    idFileSelect = 8967,
    idHistoryFullPath = 8735,
    idFiles = 8340,
    idFilesArrows = 8341,
    idFilesClear = 8936,
    idFolders = 8342,
    idFoldersArrows = 8343,
    idFoldersClear = 8937
  };
  static constexpr int kMaxFiles = 30, kMaxFolders = 20;
  CPropSystemUserPropFrame() : CPropSystemUserPage(IDD) {}
  QWidget* Create() override;
  BOOL OnInitDialog() override;
  BOOL OnKillActive() override;
  void OnOK() override;
  // An arrow click of the files (0) or folders (1) count: delta is the position change.
  void StepCount(int which, int delta);

 private:
  void Clear(int which);
  QCheckBox* m_pCheck[5] = {};
  QComboBox* m_pFileSelect = nullptr;
  QLineEdit* m_pCount[2] = {};
};

// ------------------------------------------------------------ line style page

// "線スタイル": the order, names, base types and dash patterns of the user's
// line styles, with a sample of each style drawn in the list.
class CPropSystemUserLStyle : public CPropSystemUserPage {
 public:
  enum {
    IDD = 10333,
    idList = 8534,
    idBase = 8628,
    idCount = 8535,
    idCountArrows = 8536,
    idFirst = 8537,   // first lengths of pairs 0-7: 8537-8544
    idSecond = 8545,  // second lengths: 8545-8552
    idFirstArrows = 8553,
    idSecondArrows = 8561
  };
  enum { kPairs = 8 };

  class CLStyleListBox : public CBCGPEditListBox {
   public:
    explicit CLStyleListBox(CPropSystemUserLStyle* page) : m_pPage(page) {}
    void OnSelectionChanged() override;
    void OnAfterMoveItemUp(int row) override;
    void OnAfterMoveItemDown(int row) override;
    BOOL OnAfterRenameItem(int row, int col, LPCSTR text) override;
    // Draws each row's sample into column 1.
    void OnCustomDraw();

   private:
    CPropSystemUserLStyle* m_pPage;
  };

  CPropSystemUserLStyle();
  ~CPropSystemUserLStyle() override;
  QWidget* Create() override;
  BOOL OnInitDialog() override;
  BOOL OnSetActive() override;
  void OnOK() override;

  // An arrow click on the count or on a length's arrows (id); delta is the position change.
  void StepArrows(int arrowsId, int delta);
  CLStyleListBox* GetList() const { return m_pList; }
  const CRoLineStyleCtrl& Table() const { return *m_pTable; }
  // A length as the page shows it: at least one decimal, no trailing zeros beyond.
  static CString LengthText(double value);

 private:
  friend class CLStyleListBox;
  void SelectionChanged();
  void StyleToControls(bool writeCount = true);
  void ControlsToStyle();
  void CountEdited();
  void StyleEdited();

  std::unique_ptr<CRoLineStyleCtrl> m_pTable;
  std::unique_ptr<CRoGdi> m_pGdi;
  CRoLineStyle* m_pCurrent = nullptr;
  bool m_bBusy = false;
  double m_dPixelsPerMm = 0;
  CLStyleListBox* m_pList = nullptr;
  QComboBox* m_pBase = nullptr;
  QLineEdit* m_pCount = nullptr;
  // Pair i's first length at i, its second at kPairs + i.
  QLineEdit* m_pLength[2 * kPairs] = {};
};

// ------------------------------------------------------------ pen-width display page

// "ペン幅表示": whether and how pen widths are shown on screen, and the table
// of widths shown as 1 to 10 dots.
class CPropSystemUserPenDspWidth : public CPropSystemUserPage {
 public:
  enum {
    IDD = 10429,
    idDisplay = 8171,
    idNormal = 8959,
    idDetail = 8960,
    idDots = 8961,
    idList = 8954,
    idSolidRound = 8177
  };
  enum { kRows = 10, kEntries = 16 };
  // The page edits its own copy of the table.
  explicit CPropSystemUserPenDspWidth(const DspPenWidth* table);
  ~CPropSystemUserPenDspWidth() override;
  QWidget* Create() override;
  BOOL OnInitDialog() override;
  BOOL OnKillActive() override;
  void OnOK() override;

  // The display choice: 0 plain, 1 scaled with the zoom, 2 dots from the table.
  int Radio() const;
  // The width column's text of the row.
  CString WidthText(int row) const;
  // The row's image: 1 enabled, 2 enabled in a disabled list, else 0.
  int RowImage(int row) const;
  CRoListCtrlEx* List() const { return m_pList; }

 private:
  LRESULT OnNotify(NMHDR* hdr);
  void UpdateEnables();
  // The highest enabled row among the shown ones, -1 when none is.
  int HighestEnabled() const;
  int EnabledRows() const;
  bool ListActive() const;

  DspPenWidth m_table[kEntries];
  QCheckBox* m_pDisplay = nullptr;
  QButtonGroup* m_pRadio = nullptr;
  QCheckBox* m_pSolidRound = nullptr;
  CRoListCtrlEx* m_pList = nullptr;
  std::unique_ptr<CImageList> m_pImages;
};
