// The line style and pen-width display pages of the user settings dialog. Qt's headers need UTF-8
// literals: the texts here are UTF-8.
#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QHeaderView>
#include <QRadioButton>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QIcon>
#include <QLabel>
#include <QLineEdit>
#include <QPixmap>
#include <QTimer>
#include <QToolButton>
#include <QTreeWidget>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "base/RoNumString.h"
#include "dialogs/PropUserPages.h"
#include "dialogs/roOwnerDrawItems.h"
#include "figure/RoLineStyle.h"
#include "base/RoWinUtil.h"
#include "settings/RoUserProperty.h"
#include "ui/uiimagelist.h"
#include "ui/uimetrics.h"
#include "win/winres.h"
#include "ui/uiinplace.h"
#include "view/RoGdi.h"

namespace PropUserStyle_detail {

using sysenv::Box;
using sysenv::FromQ;
using sysenv::Q;
using sysenv::Str;

constexpr UINT idsDots = 15354, idsWidth = 15339, idsAbove = 15355, idsFrom = 15356, idsCheck = 12752,
               idsError = 14771;
constexpr UINT idbMarks = 10339;
constexpr int kMarkSize = 12;

constexpr const char* kBaseNames[CRoLineStyle::BASE_COUNT] = {"実線",     "破線",     "点線",  "一点鎖線",
                                                              "二点鎖線", "三点鎖線", "補助線"};
constexpr int kMaxDrawnRows = 256;
constexpr int kSampleHeight = 14;

template <class W>
W* Named(W* w, int id) {
  w->setObjectName(QString::number(id));
  return w;
}

// The screen's horizontal pixels per millimetre.
double ScreenPixelsPerMm() {
  HDC screen = GetDC(nullptr);
  const int pixels = screen != nullptr ? GetDeviceCaps(screen, HORZRES) : 0;
  const int mm = screen != nullptr ? GetDeviceCaps(screen, HORZSIZE) : 0;
  if (screen != nullptr) ReleaseDC(nullptr, screen);
  return mm > 0 && pixels > 0 ? double(pixels) / mm : 96.0 / 25.4;
}

// The text of a line edit as a number; 0 when it is none.
double Number(const QLineEdit* edit) { return std::atof(edit->text().trimmed().toStdString().c_str()); }

}  // namespace PropUserStyle_detail

using namespace PropUserStyle_detail;
using userpage::Arrows;

CPropSystemUserLStyle::CPropSystemUserLStyle()
    : CPropSystemUserPage(IDD), m_pTable(std::make_unique<CRoLineStyleCtrl>()), m_pGdi(std::make_unique<CRoGdi>()) {
  m_pGdi->SetColor(0, GetSysColor(COLOR_WINDOWTEXT));
  m_pGdi->SetColor(1, GetSysColor(COLOR_HIGHLIGHTTEXT));
  m_pGdi->SetColor(2, GetSysColor(COLOR_GRAYTEXT));
}

CPropSystemUserLStyle::~CPropSystemUserLStyle() = default;

CString CPropSystemUserLStyle::LengthText(double value) {
  CRoNumString number(6, 1);
  number.SetNum(value);
  return number;
}

QWidget* CPropSystemUserLStyle::Create() {
  m_pWidget = Named(new QWidget, IDD);
  auto* layout = new QVBoxLayout(m_pWidget);
  m_pList = Named(new CLStyleListBox(this), idList);
  m_pList->SetCaption(FromQ("リスト :"));
  m_pWidget->setMinimumSize(460, 330);
  m_pList->setMinimumHeight(150);
  layout->addWidget(m_pList, 1);

  auto* grid = new QGridLayout;
  m_pBase = Named(new QComboBox, idBase);
  grid->addWidget(new QLabel("グループ："), 0, 0);
  grid->addWidget(m_pBase, 0, 1, 1, 3);
  QObject::connect(m_pBase, QOverload<int>::of(&QComboBox::activated), m_pWidget, [this] { StyleEdited(); });
  m_pCount = Named(new QLineEdit, idCount);
  grid->addWidget(new QLabel("パターン数："), 1, 0);
  grid->addWidget(m_pCount, 1, 1);
  grid->addWidget(Arrows(idCountArrows, [this](int delta) { StepArrows(idCountArrows, delta); }), 1, 2);
  QObject::connect(m_pCount, &QLineEdit::textEdited, m_pWidget, [this] { CountEdited(); });
  QObject::connect(m_pCount, &QLineEdit::editingFinished, m_pWidget, [this] { StyleToControls(); });
  for (int i = 0; i < 2 * kPairs; ++i) {
    const int id = (i < kPairs ? int(idFirst) : int(idSecond) - int(kPairs)) + i;
    const int arrows = id + 16;
    m_pLength[i] = Named(new QLineEdit, id);
    const int row = 2 + i % kPairs, col = i < kPairs ? 1 : 3;
    if (i < kPairs) grid->addWidget(new QLabel(QString::number(i + 1)), row, 0);
    auto* cell = new QHBoxLayout;
    cell->addWidget(m_pLength[i]);
    cell->addWidget(Arrows(arrows, [this, arrows](int delta) { StepArrows(arrows, delta); }));
    grid->addLayout(cell, row, col);
    QObject::connect(m_pLength[i], &QLineEdit::textEdited, m_pWidget, [this] { StyleEdited(); });
    QObject::connect(m_pLength[i], &QLineEdit::editingFinished, m_pWidget, [this] { StyleToControls(); });
  }
  layout->addLayout(grid);
  return m_pWidget;
}

BOOL CPropSystemUserLStyle::OnInitDialog() {
  m_dPixelsPerMm = ScreenPixelsPerMm();
  m_pBase->clear();
  for (int i = 0; i < CRoLineStyle::BASE_COUNT; ++i) m_pBase->addItem(kBaseNames[i], i);
  // The list always shows its selection and is not sorted by its header.
  m_pList->SetStandardButtons(BGCEDITLISTBOX_BTN_UP | BGCEDITLISTBOX_BTN_DOWN);
  m_pList->InsertColumn(0, "", 35, BGCEDITLISTBOX_COL_EDIT);
  m_pList->InsertColumn(1, "", 65);
  *m_pTable = roGetUserProperty()->GetLineStyleCtrl();
  m_pTable->UpdateGdi(m_pGdi.get(), m_dPixelsPerMm);
  for (int i = 0; i < m_pTable->GetCount(); ++i) m_pList->AddItem(m_pTable->GetAt(i)->GetName());
  m_pList->OnCustomDraw();
  m_pList->SelectItem(0);
  SelectionChanged();
  m_pList->List()->setFocus();
  return TRUE;
}

BOOL CPropSystemUserLStyle::OnSetActive() {
  // The list has its final width once the page is shown: the columns and samples follow it.
  QTimer::singleShot(0, m_pList, [list = m_pList] {
    QTreeWidget* tree = list->List();
    const int width = tree->viewport()->width();
    tree->setColumnWidth(0, width * 35 / 100);
    tree->setColumnWidth(1, width - width * 35 / 100);
    list->OnCustomDraw();
  });
  return TRUE;
}

void CPropSystemUserLStyle::OnOK() { roGetUserProperty()->SetLineStyleCtrl(*m_pTable); }

void CPropSystemUserLStyle::SelectionChanged() {
  int row = m_pList->GetSelItem();
  if (row < 0) row = m_pList->List()->currentIndex().row();
  if (row < 0 || row >= m_pTable->GetCount()) return;
  const int count = m_pList->GetCount();
  if (QToolButton* up = m_pList->GetButton(BGCEDITLISTBOX_BTN_UP)) up->setEnabled(row > 0 && count > 1);
  if (QToolButton* down = m_pList->GetButton(BGCEDITLISTBOX_BTN_DOWN)) down->setEnabled(row < count - 1);
  m_pCurrent = m_pTable->GetAt(row);
  StyleToControls();
}

void CPropSystemUserLStyle::StyleToControls(bool writeCount) {
  if (m_pCurrent == nullptr) return;
  m_bBusy = true;
  LinePitch pitch{};
  m_pCurrent->GetPitch(&pitch);
  if (writeCount) m_pCount->setText(QString::number(pitch.count));
  for (int i = 0; i < kPairs; ++i) {
    m_pLength[i]->setText(Q(LengthText(pitch.pair[i].dash)));
    m_pLength[kPairs + i]->setText(Q(LengthText(pitch.pair[i].gap)));
    m_pLength[i]->setEnabled(i < pitch.count);
    m_pLength[kPairs + i]->setEnabled(i < pitch.count);
  }
  m_pBase->setCurrentIndex(m_pBase->findData(int(m_pCurrent->GetBaseNo())));
  m_pBase->setEnabled(!m_pCurrent->IsReserved());
  m_bBusy = false;
}

void CPropSystemUserLStyle::ControlsToStyle() {
  if (m_pCurrent == nullptr) return;
  m_bBusy = true;
  LinePitch pitch{};
  const auto count = static_cast<uint8_t>(std::atol(m_pCount->text().trimmed().toStdString().c_str()));
  pitch.count = std::min<uint8_t>(count, kPairs);
  for (int i = 0; i < kPairs; ++i) {
    pitch.pair[i].dash = static_cast<float>(Number(m_pLength[i]));
    pitch.pair[i].gap = static_cast<float>(Number(m_pLength[kPairs + i]));
  }
  m_pCurrent->SetPitch(&pitch);
  if (!m_pCurrent->IsReserved() && m_pBase->currentIndex() >= 0)
    m_pCurrent->SetBaseNo(static_cast<WORD>(m_pBase->currentData().toInt()));
  m_pTable->UpdateGdi(m_pGdi.get(), m_dPixelsPerMm);
  m_pList->OnCustomDraw();
  m_bBusy = false;
}

void CPropSystemUserLStyle::CountEdited() {
  if (m_bBusy) return;
  ControlsToStyle();
  StyleToControls(false);
  SetModified();
}

void CPropSystemUserLStyle::StyleEdited() {
  if (m_bBusy) return;
  ControlsToStyle();
  SetModified();
}

void CPropSystemUserLStyle::StepArrows(int arrowsId, int delta) {
  if (arrowsId == idCountArrows) {
    const unsigned long count = std::strtoul(m_pCount->text().trimmed().toStdString().c_str(), nullptr, 10) - delta;
    if (count > kPairs) return;
    m_pCount->setText(QString::number(count));
    CountEdited();
    return;
  }
  const int id = arrowsId - 16;
  const int i = id >= idSecond ? kPairs + id - idSecond : id - idFirst;
  if (i < 0 || i >= 2 * kPairs) return;
  const double value = static_cast<float>(Number(m_pLength[i])) - delta * 0.1;
  if (value < 0 || value > 999) return;
  m_pLength[i]->setText(Q(LengthText(value)));
  StyleEdited();
}

void CPropSystemUserLStyle::CLStyleListBox::OnSelectionChanged() { m_pPage->SelectionChanged(); }

void CPropSystemUserLStyle::CLStyleListBox::OnAfterMoveItemUp(int row) {
  m_pPage->m_pTable->Swap(row + 1, row);
  OnCustomDraw();
}

void CPropSystemUserLStyle::CLStyleListBox::OnAfterMoveItemDown(int row) {
  m_pPage->m_pTable->Swap(row - 1, row);
  OnCustomDraw();
}

BOOL CPropSystemUserLStyle::CLStyleListBox::OnAfterRenameItem(int row, int col, LPCSTR text) {
  CRoLineStyle* style = m_pPage->m_pTable->GetAt(row);
  if (col != 0 || style == nullptr || text == nullptr) return FALSE;
  // A name already in the table, the style's own included, is refused.
  if (m_pPage->m_pTable->GetStyle(text) != nullptr) return FALSE;
  style->SetName(text);
  SetItemText(row, style->GetName(), 0);
  m_pPage->SetModified();
  return TRUE;
}

void CPropSystemUserLStyle::CLStyleListBox::OnCustomDraw() {
  QTreeWidget* list = List();
  const int width = std::max(list->columnWidth(1) - 4, 40);
  list->setIconSize(QSize(width, kSampleHeight));
  HFONT font = brask::ui::GdiFontOf(list->font());
  const int rows = std::min({GetCount(), m_pPage->m_pTable->GetCount(), kMaxDrawnRows});
  for (int row = 0; row < rows; ++row) {
    QTreeWidgetItem* item = list->topLevelItem(row);
    if (item == nullptr) continue;
    DRAWITEMSTRUCT record{};
    record.CtlType = ODT_LISTBOX;
    record.itemID = static_cast<UINT>(row);
    record.itemAction = ODA_DRAWENTIRE;
    const int style = m_pPage->m_pTable->GetAt(row)->GetStyleNo();
    const QImage image = brask::ui::OwnerDrawnImage(width, kSampleHeight, record, font, [&](DRAWITEMSTRUCT* d) {
      roDrawLineStyleItem(d, style, m_pPage->m_pGdi.get());
    });
    item->setIcon(1, QIcon(QPixmap::fromImage(image)));
  }
  if (font != nullptr) DeleteObject(font);
}

// ------------------------------------------------------------ pen-width display page

namespace PropUserStyle_detail {

// The row marks when the bitmap is missing: an empty box, a ticked box and a greyed tick.
void BuildMarks(CImageList& images) {
  images.Create(kMarkSize, kMarkSize, ILC_COLOR24 | ILC_MASK, 3, 1);
  const uint32_t ticks[3] = {0x00FFFFFFu, 0x00000000u, 0x00808080u};
  for (uint32_t tick : ticks) {
    std::vector<uint32_t> bits(kMarkSize * kMarkSize, 0x00FFFFFFu);
    for (int y = 0; y < kMarkSize; ++y)
      for (int x = 0; x < kMarkSize; ++x) {
        const bool edge = x == 0 || y == 0 || x == kMarkSize - 1 || y == kMarkSize - 1;
        const bool mark = (x >= 2 && x <= 4 && y == x + 4) || (x > 4 && x <= 9 && y == 12 - x);
        if (edge) bits[size_t(y * kMarkSize + x)] = 0x00404040u;
        else if (mark) bits[size_t(y * kMarkSize + x)] = tick;
      }
    HBITMAP bitmap = CreateBitmap(kMarkSize, kMarkSize, 1, 32, bits.data());
    images.Add(bitmap, RGB(255, 0, 0));
    DeleteObject(bitmap);
  }
}

// A width as the list shows it: its absolute value, two to three decimals.
CString Width(double width) {
  CRoNumString number(3, 2);
  number.SetNum(std::fabs(width));
  return number;
}

}  // namespace PropUserStyle_detail

CPropSystemUserPenDspWidth::CPropSystemUserPenDspWidth(const DspPenWidth* table)
    : CPropSystemUserPage(IDD), m_pImages(std::make_unique<CImageList>()) {
  std::memcpy(m_table, table, sizeof m_table);
}

CPropSystemUserPenDspWidth::~CPropSystemUserPenDspWidth() = default;

QWidget* CPropSystemUserPenDspWidth::Create() {
  m_pWidget = Named(new QWidget, IDD);
  auto* layout = new QVBoxLayout(m_pWidget);
  m_pDisplay = Named(new QCheckBox("画面ペン幅表示"), idDisplay);
  layout->addWidget(m_pDisplay);
  auto* group = new QGroupBox;
  auto* inGroup = new QVBoxLayout(group);
  m_pRadio = new QButtonGroup(m_pWidget);
  const std::pair<int, const char*> radios[3] = {{idNormal, "通常"}, {idDetail, "画面拡大率に合わせる"}, {idDots, "ドット数指定"}};
  for (int i = 0; i < 3; ++i) {
    auto* radio = Named(new QRadioButton(radios[i].second), radios[i].first);
    m_pRadio->addButton(radio, i);
    inGroup->addWidget(radio);
  }
  m_pList = Named(new CRoListCtrlEx, idList);
  m_pList->SetDlgCtrlID(idList);
  m_pList->onNotify = [this](NMHDR* hdr) { return OnNotify(hdr); };
  inGroup->addWidget(m_pList, 1);
  layout->addWidget(group, 1);
  m_pSolidRound = Named(new QCheckBox("実線の先端を丸く表示する"), idSolidRound);
  layout->addWidget(m_pSolidRound);
  QObject::connect(m_pDisplay, &QCheckBox::clicked, m_pWidget, [this] {
    UpdateEnables();
    SetModified();
  });
  QObject::connect(m_pRadio, &QButtonGroup::idClicked, m_pWidget, [this] {
    UpdateEnables();
    SetModified();
  });
  QObject::connect(m_pSolidRound, &QCheckBox::clicked, m_pWidget, [this] { SetModified(); });
  return m_pWidget;
}

BOOL CPropSystemUserPenDspWidth::OnInitDialog() {
  const CRoUserProperty* user = roGetUserProperty();
  m_pDisplay->setChecked(user->IsDisplayPenWidth() != 0);
  m_pRadio->button(user->IsDetailPenWidth() ? 1 : (user->IsPenWidthInDots() ? 2 : 0))->setChecked(true);
  m_pSolidRound->setChecked(user->IsDispSolidEndRound() != 0);
  m_pImages->m_hImageList = roLoadImageList(MAKEINTRESOURCEA(idbMarks), kMarkSize, 3, RGB(255, 0, 0));
  if (m_pImages->m_hImageList == nullptr) BuildMarks(*m_pImages);
  m_pList->SetImageList(m_pImages.get(), LVSIL_SMALL);
  m_pList->SetExtendedStyle(LVS_EX_GRIDLINES | LVS_EX_FULLROWSELECT);
  m_pList->SetItemHeight(-4);
  m_pList->SetFocusEdit(TRUE);
  const int width = std::max(m_pList->GetClientWidth() - GetSystemMetrics(SM_CXVSCROLL) - 22, 100);
  m_pList->InsertColumn(0, Str(idsDots), LVCFMT_LEFT, width * 40 / 100);
  m_pList->InsertColumn(1, Str(idsWidth), LVCFMT_LEFT, width * 60 / 100);
  m_pList->header()->setSectionResizeMode(QHeaderView::Stretch);
  m_pList->SetItemCountEx(kRows);
  UpdateEnables();
  m_pList->viewport()->update();
  return TRUE;
}

int CPropSystemUserPenDspWidth::Radio() const { return std::max(m_pRadio->checkedId(), 0); }

bool CPropSystemUserPenDspWidth::ListActive() const { return m_pDisplay->isChecked() && Radio() == 2; }

void CPropSystemUserPenDspWidth::UpdateEnables() {
  const bool on = m_pDisplay->isChecked();
  for (QAbstractButton* radio : m_pRadio->buttons()) radio->setEnabled(on);
  m_pSolidRound->setEnabled(on);
  m_pList->setEnabled(ListActive());
  m_pList->viewport()->update();
}

int CPropSystemUserPenDspWidth::HighestEnabled() const {
  for (int row = kRows - 1; row >= 0; --row)
    if (m_table[row].inUse) return row;
  return -1;
}

int CPropSystemUserPenDspWidth::EnabledRows() const {
  int n = 0;
  for (int row = 0; row < kRows; ++row) n += m_table[row].inUse ? 1 : 0;
  return n;
}

int CPropSystemUserPenDspWidth::RowImage(int row) const {
  if (!m_table[row].inUse) return 0;
  return m_pList->isEnabled() ? 1 : 2;
}

CString CPropSystemUserPenDspWidth::WidthText(int row) const {
  if (EnabledRows() < 2) return row == kRows - 1 ? CString("---") : Width(m_table[row].width);
  const int top = HighestEnabled();
  if (row > top) return "---";
  if (row == top) return Str(idsAbove);
  return Str(idsFrom) + " " + Width(m_table[row].width);
}

LRESULT CPropSystemUserPenDspWidth::OnNotify(NMHDR* hdr) {
  if (hdr->code == LVN_GETDISPINFOA) {
    auto* info = reinterpret_cast<NMLVDISPINFOA*>(hdr);
    const int row = info->item.iItem;
    if (row < 0 || row >= kRows) return 0;
    if ((info->item.mask & LVIF_IMAGE) != 0) info->item.iImage = info->item.iSubItem == 0 ? RowImage(row) : -1;
    if ((info->item.mask & LVIF_TEXT) != 0 && info->item.pszText != nullptr && info->item.cchTextMax > 0) {
      CString text;
      if (info->item.iSubItem == 0) text.Format("%d", row + 1);
      else text = WidthText(row);
      std::strncpy(info->item.pszText, text, static_cast<size_t>(info->item.cchTextMax) - 1);
    }
    return 0;
  }
  if (hdr->code == NM_CLICK || hdr->code == NM_DBLCLK) {
    const auto* nm = reinterpret_cast<NMLISTVIEW*>(hdr);
    LVHITTESTINFO hit{};
    hit.pt = nm->ptAction;
    m_pList->SubItemHitTest(&hit);
    if (hit.iItem < 0 || hit.iItem >= kRows) return 0;
    if (hit.iSubItem == 0 && hit.flags == LVHT_ONITEMICON) {
      m_table[hit.iItem].inUse = m_table[hit.iItem].inUse ? 0 : 1;
      m_pList->viewport()->update();
      SetModified();
    } else if (hit.iSubItem == 1 && !(EnabledRows() > 0 && hit.iItem == HighestEnabled())) {
      // A number editor: 2 decimals, step 0.1, from 0 to 99.99.
      m_pList->EditLabelNumber(hit.iItem, 1, std::fabs(m_table[hit.iItem].width), 2, 0.1, 0.0, 99.99);
    }
    return 0;
  }
  if (hdr->code != LVN_ENDLABELEDITA) return 0;
  const auto* info = reinterpret_cast<NMLVDISPINFOA*>(hdr);
  const int row = info->item.iItem;
  if (info->item.iSubItem != 1 || row < 0 || row >= kRows || info->item.pszText == nullptr) return 0;
  CString text(info->item.pszText);
  text.Trim();
  char* end = nullptr;
  const double width = std::strtod(text, &end);
  // The editor takes 0 to 99.99; anything else leaves the width as it was.
  if (!text.IsEmpty() && *end == '\0' && width >= 0.0 && width <= 99.99) {
    m_table[row].width = width;
    SetModified();
  }
  m_pList->RedrawItems(row, row);
  return 0;
}

BOOL CPropSystemUserPenDspWidth::OnKillActive() {
  if (CRoViewCtrl::IsValidDspPenWidthTbl(m_table, nullptr)) return TRUE;
  Box(Str(idsCheck), Str(idsError), MB_OK | MB_ICONEXCLAMATION);
  return FALSE;
}

void CPropSystemUserPenDspWidth::OnOK() {
  CRoUserProperty* user = roGetUserProperty();
  user->DisplayPenWidth(m_pDisplay->isChecked() ? 1 : 0);
  user->DetailPenWidth(Radio() == 1 ? 1 : 0);
  user->PenWidthInDots(Radio() == 2 ? 1 : 0);
  user->DispSolidEndRound(m_pSolidRound->isChecked() ? 1 : 0);
  user->SetDspPenWidthTbl(m_table);
}
