// The colour pages of the user settings dialog: the palette, the system pen
// colours, the pen display colours and widths, and the colour names. Qt's
// headers need UTF-8 literals: the texts here are UTF-8.
#include <QColorDialog>
#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QRadioButton>
#include <QHeaderView>
#include <QLabel>
#include <QTreeWidget>
#include <QVBoxLayout>

#include <algorithm>
#include <cstdlib>

#include "base/RoNumString.h"
#include "dialogs/PropUserPages.h"
#include "dialogs/roOwnerDrawItems.h"
#include "figure/roFigCtrl.h"
#include "settings/RoUserProperty.h"
#include "settings/roSettingsUtil.h"
#include "ui/uilistview.h"
#include "ui/uimetrics.h"
#include "win/codepage.h"

namespace PropUserColor_detail {
constexpr UINT idsName = 14153, idsColor = 14176, idsWidth = 15339, idsPenColor = 15340, idsPen = 14518,
               idsDelete = 12272, idsConfirm = 14471, idsNameTwice = 12623, idsError = 14771;
constexpr int kPalette = 256;
// Role texts of the system pens 0-11.
const char* const kSysPenText[12] = {"背景",     "ﾗﾊﾞｰ/ﾄﾞﾗｯｸﾞ", "認識",         "仮表示",     "図枠",   "グリッド",
                                     "入力点表示", "ﾅﾋﾞｹﾞｰｼｮﾝ",  "原点",         "グリッド境界", "非ｱｸﾃｨﾌﾞﾚｲﾔ", "ﾅﾋﾞﾀｰｹﾞｯﾄ"};

template <class W>
W* Named(W* w, int id) {
  w->setObjectName(QString::number(id));
  return w;
}

CString Cp(const char* utf8) { return CString(brask::Utf8ToCp932(utf8).c_str()); }

QColor Qc(COLORREF c) { return QColor(GetRValue(c), GetGValue(c), GetBValue(c)); }

// A whole number of text, or -1 when it is none or outside 0-255.
int Component(LPCSTR text) {
  CString t(text);
  t.Trim();
  if (t.IsEmpty()) return -1;
  char* end = nullptr;
  const long v = std::strtol(t, &end, 10);
  if (end == nullptr || *end != '\0' || v < 0 || v > 255) return -1;
  return static_cast<int>(v);
}

QWidget* ListPage(int idd, const char* caption, CBCGPEditListBox* list, int idList) {
  auto* w = Named(new QWidget, idd);
  w->setMinimumSize(460, 330);
  auto* layout = new QVBoxLayout(w);
  Named(list, idList)->SetCaption(Cp(caption));
  layout->addWidget(list);
  return w;
}

}  // namespace PropUserColor_detail

using namespace PropUserColor_detail;
using sysenv::Box;
using sysenv::Str;

CString roUserColorText(COLORREF color) {
  if (const char* name = roGetUserProperty()->GetColorName(color)) return CString(name);
  CString text;
  text.Format("R:%03d G:%03d B:%03d", GetRValue(color), GetGValue(color), GetBValue(color));
  return text;
}

// ------------------------------------------------------------ colour cell lists

CRoListCtrlEx* CPropUserColorCells::Create(int id, int colorCol) {
  m_nColorCol = colorCol;
  m_pList = new CRoListCtrlEx;
  m_pList->SetDlgCtrlID(static_cast<UINT>(id));
  m_pList->onNotify = [this](NMHDR* hdr) { return OnNotify(hdr); };
  m_pList->onDrawCell = [this](DRAWITEMSTRUCT* dis, int col) {
    const int row = static_cast<int>(dis->itemID);
    if (col != m_nColorCol || colors == nullptr || row < 0 || row >= static_cast<int>(indexes.size())) return false;
    const bool xorBack = row == xorRow;
    roDrawColorItem(xorBack ? colors->systemPen[0].color : 0, dis, *indexes[row], colors, xorBack ? 1 : 0);
    return true;
  };
  // The open drop-down's entries as the cells: swatch and name, by
  // exclusive-or with the background's colour while that row is edited.
  m_pList->onDrawEntry = [this](DRAWITEMSTRUCT* dis, int col) {
    const int entry = static_cast<int>(dis->itemID);
    if (col != m_nColorCol || colors == nullptr || entry < 0 || entry >= kPalette) return false;
    const bool xorBack = m_nEditRow >= 0 && m_nEditRow == xorRow;
    roDrawColorItem(xorBack ? colors->systemPen[0].color : 0, dis, entry, colors, xorBack ? 1 : 0);
    return true;
  };
  return m_pList;
}

void CPropUserColorCells::Init(const std::vector<std::pair<CString, int>>& columns, const std::vector<CString>& names) {
  m_pList->SetExtendedStyle(LVS_EX_GRIDLINES | LVS_EX_FULLROWSELECT);
  m_pList->SetItemHeight(-4);
  m_pList->SetFocusEdit(TRUE);
  // The palette drop-down shows a scroll-bar arrow's height plus 128 pixels of entries.
  m_pList->SetDroppedHeight(GetSystemMetrics(SM_CYVSCROLL) + 128);
  const int width = std::max(m_pList->GetClientWidth() - 2, 160);
  for (size_t c = 0; c < columns.size(); ++c)
    m_pList->InsertColumn(static_cast<int>(c), columns[c].first, LVCFMT_LEFT, width * columns[c].second / 100);
  m_pList->header()->setSectionResizeMode(QHeaderView::Stretch);
  for (size_t i = 0; i < names.size(); ++i) m_pList->InsertItem(static_cast<int>(i), names[i]);
}

int CPropUserColorCells::FirstIndexOf(int index) const {
  if (index < 0 || index >= kPalette) return index;
  for (int i = 0; i < kPalette; ++i)
    if (colors->palette[i] == colors->palette[index]) return i;
  return index;
}

void CPropUserColorCells::EditColor(int row) {
  std::vector<CString> choices;
  choices.reserve(kPalette);
  for (int i = 0; i < kPalette; ++i) choices.push_back(roUserColorText(colors->palette[i]));
  m_nEditRow = row;
  m_pList->EditLabelEx(row, m_nColorCol, &choices, FirstIndexOf(*indexes[row]));
}

LRESULT CPropUserColorCells::OnNotify(NMHDR* hdr) {
  if (hdr->code == NM_CLICK || hdr->code == NM_DBLCLK) {
    const auto* nm = reinterpret_cast<NMLISTVIEW*>(hdr);
    LVHITTESTINFO hit{};
    hit.pt = nm->ptAction;
    m_pList->SubItemHitTest(&hit);
    if (hit.iItem >= 0 && hit.iItem < static_cast<int>(indexes.size()) && hit.iSubItem == m_nColorCol) {
      EditColor(hit.iItem);
      return 0;
    }
  } else if (hdr->code == LVN_ENDLABELEDITA) {
    const auto* info = reinterpret_cast<NMLVDISPINFOA*>(hdr);
    const int row = info->item.iItem;
    if (info->item.iSubItem == m_nColorCol) {
      const int chosen = HIWORD(info->item.lParam);
      m_nEditRow = -1;
      // The chosen entry becomes the row's palette index, also the lower
      // index of its own colour that the drop-down opened on.
      if (row >= 0 && row < static_cast<int>(indexes.size()) && chosen >= 0 && chosen < kPalette) {
        *indexes[row] = static_cast<uint16_t>(chosen);
        m_pList->RedrawItems(row, row);
        if (onChanged) onChanged(row);
      }
      return 0;
    }
  }
  return onOtherNotify ? onOtherNotify(hdr) : 0;
}

// ------------------------------------------------------------ editable colour lists

void CPropUserColorListBox::InitColumns(UINT buttons, bool editNames) {
  SetStandardButtons(buttons);
  const DWORD edit = BGCEDITLISTBOX_COL_EDIT;
  InsertColumn(0, "Color", 14);
  InsertColumn(1, "Red", 15, edit);
  InsertColumn(2, "Green", 15, edit);
  InsertColumn(3, "Blue", 15, edit);
  InsertColumn(4, Str(idsName), 40, editNames ? edit : 0);
  List()->setAllColumnsShowFocus(true);
}

int CPropUserColorListBox::WriteRow(COLORREF color, int row, LPCSTR name) {
  CString value;
  value.Format("%lu", static_cast<unsigned long>(color & 0xFFFFFF));
  if (row < 0 || row >= GetCount())
    row = AddItem(value);
  else
    SetItemText(row, value, colSwatch);
  const int parts[3] = {GetRValue(color), GetGValue(color), GetBValue(color)};
  for (int c = 0; c < 3; ++c) {
    CString text;
    text.Format("%d", parts[c]);
    SetItemText(row, text, colRed + c);
  }
  SetItemText(row, name != nullptr ? name : "", colName);
  PaintSwatch(row);
  return row;
}

bool CPropUserColorListBox::ReadRow(int row, COLORREF* color, CString* name) const {
  if (row < 0 || row >= GetCount()) return false;
  int parts[3];
  for (int c = 0; c < 3; ++c) parts[c] = std::max(Component(GetItemText(row, colRed + c)), 0);
  if (color != nullptr) *color = RGB(parts[0], parts[1], parts[2]);
  if (name != nullptr) *name = GetItemText(row, colName);
  return true;
}

void CPropUserColorListBox::PaintSwatch(int row) {
  QTreeWidgetItem* item = List()->topLevelItem(row);
  if (item == nullptr) return;
  const COLORREF color = static_cast<COLORREF>(std::strtoul(GetItemText(row, colSwatch), nullptr, 10));
  // The cell is the swatch: its text takes the colour too.
  item->setBackground(colSwatch, Qc(color));
  item->setForeground(colSwatch, Qc(color));
}

bool CPropUserColorListBox::ValidComponent(LPCSTR text) { return Component(text) >= 0; }

bool CPropUserColorListBox::PickColor(COLORREF* color) {
  COLORREF* custom = roGetCustomColorTbl(*color);
  for (int i = 0; i < 16; ++i) QColorDialog::setCustomColor(i, Qc(custom[i]));
  QColorDialog dlg(Qc(*color), this);
  dlg.setObjectName("ColorDialog");
  dlg.setOption(QColorDialog::DontUseNativeDialog);
  const bool ok = dlg.exec() == QDialog::Accepted;
  for (int i = 0; i < 16; ++i) {
    const QColor c = QColorDialog::customColor(i);
    custom[i] = RGB(c.red(), c.green(), c.blue());
  }
  if (!ok) return false;
  const QColor chosen = dlg.selectedColor();
  *color = RGB(chosen.red(), chosen.green(), chosen.blue());
  return true;
}

// ------------------------------------------------------------ palette page

QWidget* CPropSystemUserColorPalette::Create() {
  m_pList = new CPropSystemUserColorPaletteListBox(this);
  m_pWidget = ListPage(IDD, "リスト :", m_pList, idList);
  return m_pWidget;
}

BOOL CPropSystemUserColorPalette::OnInitDialog() {
  m_pList->InitColumns(BGCEDITLISTBOX_BTN_UP | BGCEDITLISTBOX_BTN_DOWN, false);
  m_pList->RemoveAll();
  for (int i = 0; i < kPalette; ++i) m_pList->WriteRow(m_pPalette[i], i, roGetUserProperty()->GetColorName(m_pPalette[i]));
  for (int i = 0; i < kPalette; ++i)
    if (QTreeWidgetItem* item = m_pList->List()->topLevelItem(i)) item->setForeground(4, QColor(Qt::gray));
  return TRUE;
}

BOOL CPropSystemUserColorPalette::OnSetActive() {
  // The names page may have changed the names.
  for (int i = 0; i < kPalette && i < m_pList->GetCount(); ++i) {
    const char* name = roGetUserProperty()->GetColorName(m_pPalette[i]);
    m_pList->SetItemText(i, name != nullptr ? name : "", CPropUserColorListBox::colName);
  }
  return TRUE;
}

void CPropSystemUserColorPalette::OnOK() {
  CRoUserProperty* user = roGetUserProperty();
  ColorInfo colors{};
  user->GetColorInfo(&colors);
  std::copy(m_pPalette, m_pPalette + kPalette, colors.palette);
  user->SetColorInfo(&colors);
}

void CPropSystemUserColorPalette::PaletteChanged(int row) {
  m_pList->WriteRow(m_pPalette[row], row, roGetUserProperty()->GetColorName(m_pPalette[row]));
  SetModified();
  *m_pChange = 15;
}

void CPropSystemUserColorPalette::SwapEntries(int a, int b) {
  if (a < 0 || b < 0 || a >= kPalette || b >= kPalette) return;
  std::swap(m_pPalette[a], m_pPalette[b]);
  *m_pChange = 15;
  SetModified();
}

void CPropSystemUserColorPaletteListBox::OnClickButton(UINT button) {
  // The palette has a row per entry: rows are only moved.
  if (button == BGCEDITLISTBOX_BTN_UP || button == BGCEDITLISTBOX_BTN_DOWN) CBCGPEditListBox::OnClickButton(button);
}

BOOL CPropSystemUserColorPaletteListBox::OnBeforAddItem(int* row) {
  // No row is added: the hook answers that it took the addition, with no row.
  *row = -1;
  return TRUE;
}

void CPropSystemUserColorPaletteListBox::OnAfterMoveItemUp(int row) { m_pPage->SwapEntries(row, row + 1); }

void CPropSystemUserColorPaletteListBox::OnAfterMoveItemDown(int row) { m_pPage->SwapEntries(row, row - 1); }

BOOL CPropSystemUserColorPaletteListBox::OnAfterRenameItem(int row, int col, LPCSTR text) {
  if (col < colRed || col > colBlue || !ValidComponent(text) || row < 0 || row >= kPalette) return FALSE;
  COLORREF color = 0;
  ReadRow(row, &color, nullptr);
  m_pPage->Palette()[row] = color;
  m_pPage->PaletteChanged(row);
  return TRUE;
}

BOOL CPropSystemUserColorPaletteListBox::OnDblclkList(int row, int col) {
  if (row < 0 || row >= kPalette) return FALSE;
  if (col != colSwatch) return CBCGPEditListBox::OnDblclkList(row, col);
  COLORREF color = m_pPage->Palette()[row];
  if (PickColor(&color)) {
    m_pPage->Palette()[row] = color;
    m_pPage->PaletteChanged(row);
  }
  return TRUE;
}

// ------------------------------------------------------------ system colour page

QWidget* CPropSystemUserColorSys::Create() {
  m_pWidget = Named(new QWidget, IDD);
  auto* layout = new QVBoxLayout(m_pWidget);
  layout->addWidget(new QLabel("作図描画:"));
  layout->addWidget(m_draw.Create(idDrawList, 1), 1);
  layout->addWidget(new QLabel("入力関連:"));
  layout->addWidget(m_input.Create(idInputList, 1), 1);
  Named(m_draw.List(), idDrawList);
  Named(m_input.List(), idInputList);
  return m_pWidget;
}

BOOL CPropSystemUserColorSys::OnInitDialog() {
  const std::vector<std::pair<CString, int>> columns = {{Str(idsName), 40}, {Str(idsColor), 60}};
  CPropUserColorCells* lists[2] = {&m_draw, &m_input};
  const int* pens[2] = {kDrawPens, kInputPens};
  for (int l = 0; l < 2; ++l) {
    std::vector<CString> names;
    lists[l]->colors = m_pColors;
    lists[l]->indexes.clear();
    for (int r = 0; r < 6; ++r) {
      names.push_back(Cp(kSysPenText[pens[l][r]]));
      lists[l]->indexes.push_back(&m_pColors->systemPen[pens[l][r]].color);
    }
    lists[l]->Init(columns, names);
  }
  m_input.xorRow = 3;
  m_draw.onChanged = [this](int row) {
    // The rubber band is drawn against the background.
    if (row == 0) m_input.List()->RedrawItems(3, 3);
    SetModified();
  };
  m_input.onChanged = [this](int) { SetModified(); };
  return TRUE;
}

BOOL CPropSystemUserColorSys::OnSetActive() {
  if ((*m_pChange & 2u) != 0) {
    *m_pChange &= ~2u;
    m_draw.List()->viewport()->update();
    m_input.List()->viewport()->update();
  }
  return TRUE;
}

void CPropSystemUserColorSys::OnOK() { roGetUserProperty()->SetColorInfo(m_pColors); }

// ------------------------------------------------------------ pen page

CString CPropSystemUserColorPen::WidthText(double width) {
  CRoNumString number(6, 2);
  number.SetNum(width);
  return number;
}

QWidget* CPropSystemUserColorPen::Create() {
  m_pWidget = Named(new QWidget, IDD);
  auto* layout = new QVBoxLayout(m_pWidget);
  layout->addWidget(new QLabel("リスト:"));
  layout->addWidget(Named(m_cells.Create(idList, 2), idList), 1);
  return m_pWidget;
}

BOOL CPropSystemUserColorPen::OnInitDialog() {
  std::vector<CString> names;
  m_cells.colors = m_pColors;
  m_cells.indexes.clear();
  for (int i = 0; i < 16; ++i) {
    CString name;
    name.Format(Str(idsPen), i + 1);
    names.push_back(name);
    m_cells.indexes.push_back(&m_pColors->pen[i].color);
  }
  m_cells.Init({{Str(idsName), 20}, {Str(idsWidth), 20}, {Str(idsPenColor), 60}}, names);
  for (int i = 0; i < 16; ++i) m_cells.List()->SetItemText(i, 1, WidthText(m_pColors->pen[i].width));
  m_cells.onChanged = [this](int) { SetModified(); };
  m_cells.onOtherNotify = [this](NMHDR* hdr) { return OnWidthNotify(hdr); };
  return TRUE;
}

LRESULT CPropSystemUserColorPen::OnWidthNotify(NMHDR* hdr) {
  CRoListCtrlEx* list = m_cells.List();
  if (hdr->code == NM_CLICK || hdr->code == NM_DBLCLK) {
    const auto* nm = reinterpret_cast<NMLISTVIEW*>(hdr);
    LVHITTESTINFO hit{};
    hit.pt = nm->ptAction;
    list->SubItemHitTest(&hit);
    // A number editor: 2 decimals, step 0.1, from 0 to 99.99.
    if (hit.iItem >= 0 && hit.iItem < 16 && hit.iSubItem == 1)
      list->EditLabelNumber(hit.iItem, 1, m_pColors->pen[hit.iItem].width, 2, 0.1, 0.0, 99.99);
    return 0;
  }
  if (hdr->code != LVN_ENDLABELEDITA) return 0;
  const auto* info = reinterpret_cast<NMLVDISPINFOA*>(hdr);
  const int row = info->item.iItem;
  if (info->item.iSubItem != 1 || row < 0 || row >= 16 || info->item.pszText == nullptr) return 0;
  CString text(info->item.pszText);
  text.Trim();
  char* end = nullptr;
  const double width = std::strtod(text, &end);
  // A width is a number from 0 to 99.99; anything else leaves the pen as it was.
  if (!text.IsEmpty() && end != nullptr && *end == '\0' && width >= 0.0 && width <= 99.99) {
    m_pColors->pen[row].width = static_cast<float>(width);
    SetModified();
  }
  list->SetItemText(row, 1, WidthText(m_pColors->pen[row].width));
  list->RedrawItems(row, row);
  // Down and Up go on to the colour column and back.
  const int key = LOWORD(info->item.lParam);
  if (key == VK_DOWN) m_cells.EditColor(row);
  return 0;
}

BOOL CPropSystemUserColorPen::OnSetActive() {
  if ((*m_pChange & 1u) != 0) {
    *m_pChange &= ~1u;
    m_cells.List()->viewport()->update();
  }
  return TRUE;
}

void CPropSystemUserColorPen::OnOK() { roGetUserProperty()->SetColorInfo(m_pColors); }

// ------------------------------------------------------------ names page

QWidget* CPropSystemUserColorName::Create() {
  m_pList = new CPropSystemUserColorNameListBox(this);
  m_pWidget = ListPage(IDD, "リスト :", m_pList, idList);
  return m_pWidget;
}

BOOL CPropSystemUserColorName::OnInitDialog() {
  m_pList->InitColumns(BGCEDITLISTBOX_BTN_NEW | BGCEDITLISTBOX_BTN_DELETE | BGCEDITLISTBOX_BTN_UP |
                           BGCEDITLISTBOX_BTN_DOWN,
                       true);
  m_pList->RemoveAll();
  const CRoUserProperty* user = roGetUserProperty();
  for (int i = 0; i < user->GetColorNameCount(); ++i) {
    COLORREF color = 0;
    const char* name = user->GetColorName(i, &color);
    m_pList->WriteRow(color, -1, name);
  }
  return TRUE;
}

BOOL CPropSystemUserColorName::OnKillActive() {
  const int count = m_pList->GetCount();
  std::vector<COLORREF> colors(static_cast<size_t>(count));
  std::vector<CString> names(static_cast<size_t>(count));
  for (int r = 0; r < count; ++r) m_pList->ReadRow(r, &colors[r], &names[r]);
  for (int r = 0; r < count; ++r) {
    if (names[r].IsEmpty()) continue;
    for (int later = r + 1; later < count; ++later) {
      if (colors[later] != colors[r]) continue;
      Box(Str(idsNameTwice), Str(idsError), MB_OK | MB_ICONEXCLAMATION);
      m_pList->SelectItem(later);
      return FALSE;
    }
  }
  CRoUserProperty* user = roGetUserProperty();
  user->DelColorName(-1);
  for (int r = 0; r < count; ++r) user->SetColorName(colors[r], names[r], r);
  user->ModifyUserColorName();
  return CPropSystemUserPage::OnKillActive();
}

void CPropSystemUserColorNameListBox::OnClickButton(UINT button) {
  if (button != BGCEDITLISTBOX_BTN_NEW) {
    CBCGPEditListBox::OnClickButton(button);
    return;
  }
  const int row = WriteRow(RGB(0, 0, 0), -1, "New");
  SelectItem(row);
  m_pPage->SetModified();
}

BOOL CPropSystemUserColorNameListBox::OnBeforeRemoveItem(int row) {
  CString text;
  text.Format(Str(idsDelete), static_cast<LPCSTR>(GetItemText(row, colName)));
  const BOOL remove = Box(text, Str(idsConfirm), MB_YESNO | MB_ICONQUESTION) == IDYES;
  if (remove) m_pPage->SetModified();
  return remove;
}

BOOL CPropSystemUserColorNameListBox::OnBeforAddItem(int* row) {
  *row = WriteRow(RGB(0, 0, 0), -1, "");
  return TRUE;
}

BOOL CPropSystemUserColorNameListBox::OnAfterAddItem(int row, int col, LPCSTR text) {
  if (!OnAfterRenameItem(row, col, text)) return FALSE;
  return TRUE;
}

BOOL CPropSystemUserColorNameListBox::OnAfterRenameItem(int row, int col, LPCSTR text) {
  if (col >= colRed && col <= colBlue && !ValidComponent(text)) return FALSE;
  if (col == colName && CString(text).Trim().IsEmpty()) return FALSE;
  COLORREF color = 0;
  CString name;
  if (!ReadRow(row, &color, &name)) return FALSE;
  WriteRow(color, row, name);
  m_pPage->SetModified();
  return TRUE;
}

BOOL CPropSystemUserColorNameListBox::OnDblclkList(int row, int col) {
  if (row < 0) return FALSE;
  if (col != colSwatch) return CBCGPEditListBox::OnDblclkList(row, col);
  COLORREF color = 0;
  CString name;
  if (ReadRow(row, &color, &name) && PickColor(&color)) {
    WriteRow(color, row, name);
    m_pPage->SetModified();
  }
  return TRUE;
}

// ------------------------------------------------------------ property-panel control page

namespace PropUserColor_detail {
constexpr UINT kInfoRowNames[3] = {15314, 14411, 15315};
}  // namespace PropUserColor_detail

QWidget* CPropSystemUserPropCtrl::Create() {
  m_pWidget = Named(new QWidget, IDD);
  auto* layout = new QVBoxLayout(m_pWidget);
  auto markModified = [this] { SetModified(); };

  auto* store = new QGroupBox("コマンドプロパティ");
  auto* storeLayout = new QHBoxLayout(store);
  m_pExitSave = Named(new QRadioButton("コマンド終了時に保存する"), idExitSave);
  m_pNoSave = Named(new QRadioButton("保存しない"), idNoSave);
  storeLayout->addWidget(m_pExitSave);
  storeLayout->addWidget(m_pNoSave);
  layout->addWidget(store);

  auto* preview = new QGroupBox("レイヤプレビュー");
  auto* grid = new QGridLayout(preview);
  m_pVisibleArea = Named(new QRadioButton("見えている範囲で表示する"), idVisibleArea);
  m_pOrgArea = Named(new QRadioButton("原図領域で表示する"), idOrgArea);
  grid->addWidget(m_pVisibleArea, 0, 0, 1, 4);
  grid->addWidget(m_pOrgArea, 1, 0, 1, 4);
  const int ids[4] = {idColumns, idRows, idCellWidth, idCellHeight};
  const char* labels[2] = {"マトリックス：", "セルサイズ："};
  for (int i = 0; i < 4; ++i) {
    m_pNumber[i] = Named(new QLineEdit, ids[i]);
    QObject::connect(m_pNumber[i], &QLineEdit::textEdited, m_pWidget, markModified);
    if (i % 2 == 0) grid->addWidget(new QLabel(labels[i / 2]), 2 + i / 2, 0);
    if (i % 2 == 1) grid->addWidget(new QLabel("x"), 2 + i / 2, 2);
    grid->addWidget(m_pNumber[i], 2 + i / 2, i % 2 == 0 ? 1 : 3);
  }
  layout->addWidget(preview);

  layout->addWidget(new QLabel("インフォメーションボックス:"));
  layout->addWidget(Named(m_cells.Create(idInfoList, 1), idInfoList), 1);

  auto* bars = new QGroupBox("オーバービュー・レイヤバー");
  auto* barsLayout = new QVBoxLayout(bars);
  m_pAttrBarMenu = Named(new QCheckBox("ボタンクリックでリスト表示する"), idAttrBarMenu);
  m_pAttrBarCombo = Named(new QCheckBox("ドロップダウン矢印を表示する"), idAttrBarCombo);
  barsLayout->addWidget(m_pAttrBarMenu);
  barsLayout->addWidget(m_pAttrBarCombo);
  layout->addWidget(bars);
  for (QAbstractButton* b : std::initializer_list<QAbstractButton*>{m_pExitSave, m_pNoSave, m_pVisibleArea, m_pOrgArea,
                                                                    m_pAttrBarMenu, m_pAttrBarCombo})
    QObject::connect(b, &QAbstractButton::clicked, m_pWidget, markModified);
  return m_pWidget;
}

BOOL CPropSystemUserPropCtrl::OnInitDialog() {
  const CRoUserProperty* user = roGetUserProperty();
  (user->IsCmdPropExitSave() ? m_pExitSave : m_pNoSave)->setChecked(true);
  (user->IsLayerPreviewOrgArea() ? m_pOrgArea : m_pVisibleArea)->setChecked(true);
  const POINT matrix = user->GetLayerPreviewMatrix();
  const SIZE cell = user->GetLayerPreviewCellSize();
  const long values[4] = {matrix.x, matrix.y, cell.cx, cell.cy};
  for (int i = 0; i < 4; ++i) m_pNumber[i]->setText(QString::number(static_cast<unsigned long>(values[i]) & 0xFFFFFFFFul));
  m_pAttrBarMenu->setChecked(user->IsAttrBarMenu() != 0);
  m_pAttrBarCombo->setChecked(user->IsAttrBarCombo() != 0);
  std::vector<CString> names;
  m_cells.colors = m_pColors;
  m_cells.indexes.clear();
  for (int r = 0; r < 3; ++r) {
    m_index[r] = static_cast<uint16_t>(std::clamp(user->GetUserColor(kUserColor[r]), 0, kPalette - 1));
    m_cells.indexes.push_back(&m_index[r]);
    names.push_back(Str(kInfoRowNames[r]));
  }
  m_cells.Init({{Str(idsName), 30}, {Str(idsColor), 70}}, names);
  m_cells.onChanged = [this](int) { SetModified(); };
  return TRUE;
}

void CPropSystemUserPropCtrl::OnOK() {
  CRoUserProperty* user = roGetUserProperty();
  user->AttrBarMenu(m_pAttrBarMenu->isChecked() ? 1 : 0);
  user->AttrBarCombo(m_pAttrBarCombo->isChecked() ? 1 : 0);
  user->CmdPropExitSave(m_pExitSave->isChecked() ? 1 : 0);
  user->EnableTenKey(1);
  unsigned long values[4] = {};
  for (int i = 0; i < 4; ++i) values[i] = m_pNumber[i]->text().trimmed().toULong();
  user->SetLayerPreviewMatrix(static_cast<int>(values[0]), static_cast<int>(values[1]));
  user->SetLayerPreviewCellSize(static_cast<int>(values[2]), static_cast<int>(values[3]));
  user->LayerPreviewOrgArea(m_pOrgArea->isChecked() ? 1 : 0);
  for (int r = 0; r < 3; ++r) user->SetUserColor(kUserColor[r], m_index[r]);
}
