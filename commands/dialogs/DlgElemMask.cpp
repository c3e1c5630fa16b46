// The window of the mask settings dialog over Qt Widgets. Qt's headers need
// UTF-8 literals: the texts here are UTF-8; the rows are code page 932.
#include <QAbstractItemView>
#include <QApplication>
#include <QButtonGroup>
#include <QCheckBox>
#include <QDialog>
#include <QGroupBox>
#include <QLabel>
#include <QListWidget>
#include <QPixmap>
#include <QPushButton>
#include <QRadioButton>

#include "dialogs/DlgElemMask.h"
#include "dialogs/roOwnerDrawCombo.h"
#include "dialogs/roOwnerDrawItems.h"
#include "figure/RoFig.h"
#include "figure/RoFigInt.h"
#include "ui/uimasklist.h"
#include "ui/uiwnd.h"
#include "view/RoGdi.h"
#include "win/codepage.h"

namespace DlgElemMask_detail {

QString Q(const CString& s) { return QString::fromStdString(brask::Cp932ToUtf8(s.GetString())); }
QString Name(int id) { return QString::number(id); }

// Dialog units of the template's font to pixels.
QRect Dlu(int x, int y, int w, int h) {
  auto px = [](int v) { return v * 3 / 2; };
  auto py = [](int v) { return v * 13 / 8; };
  return QRect(px(x), py(y), px(w), py(h));
}

template <class W>
W* Place(W* w, QWidget* parent, int id, const QRect& r) {
  w->setParent(parent);
  if (id != 0) w->setObjectName(Name(id));
  w->setGeometry(r);
  return w;
}

// A swatch of a palette colour for the rows drawn with samples.
QIcon Swatch(COLORREF rgb) {
  QPixmap pm(20, 10);
  pm.fill(QColor(GetRValue(rgb), GetGValue(rgb), GetBValue(rgb)));
  return QIcon(pm);
}

// The palette colour of a colour number (1-255), or none.
bool PaletteColor(const CRoFig* fig, int color, COLORREF* out) {
  if (fig == nullptr || fig->GetFigInt() == nullptr || color < 1 || color > 255) return false;
  *out = fig->GetFigInt()->GetColorPalette(color - 1);
  return true;
}

// The palette colour a pen draws with: the pen table holds a palette index.
bool PenColor(const CRoFig* fig, int pen, COLORREF* out) {
  if (fig == nullptr || fig->GetFigInt() == nullptr) return false;
  const int index = fig->GetFigInt()->GetPenColor(pen);
  if (index < 0 || index > 255) return false;
  *out = fig->GetFigInt()->GetColorPalette(index);
  return true;
}

// A labelled list in its frame: the label on top, the list's standard buttons
// ("全選択", "反転") under it, the rows below, several selectable.
QListWidget* MaskList(QWidget* parent, int id, const char* label, const QRect& r, const CListElemMask& list,
                      const CRoFig* fig, int samples) {
  constexpr int kLabel = 16, kButtons = 22;
  auto* l = Place(new QLabel(QString::fromUtf8(label)), parent, 0, QRect(r.x(), r.y(), r.width(), kLabel));
  auto* w = Place(new QListWidget, parent, id,
                  QRect(r.x(), r.y() + kLabel + kButtons, r.width(), r.height() - kLabel - kButtons));
  auto* buttons = Place(new CRoMaskListButtons(w), parent, 0, QRect(r.x(), r.y() + kLabel, r.width(), kButtons));
  buttons->setObjectName(QString::number(id) + "-buttons");
  w->setSelectionMode(QAbstractItemView::MultiSelection);
  for (const CListElemMask::Row& row : list.m_rows) {
    auto* item = new QListWidgetItem(Q(row.text), w);
    item->setData(Qt::UserRole, row.value);
    COLORREF rgb = 0;
    const bool swatch = samples == 1 ? PenColor(fig, row.value, &rgb) : samples != 0 && PaletteColor(fig, row.value, &rgb);
    if (swatch) item->setIcon(Swatch(rgb));
    // Pen rows are 16 pixels high.
    if (samples == 1) item->setSizeHint(QSize(r.width(), 16));
    item->setSelected(row.selected != 0);
  }
  w->setEnabled(list.m_bEnabled != 0);
  l->setEnabled(list.m_bEnabled != 0);
  buttons->setEnabled(list.m_bEnabled != 0);
  if (w->count() > 0) w->scrollToItem(w->item(0));
  return w;
}

void FromList(const QListWidget* w, CListElemMask& list) {
  for (int i = 0; i < w->count() && i < list.GetCount(); ++i) list.SetSel(i, w->item(i)->isSelected() ? 1 : 0);
}

}  // namespace DlgElemMask_detail

using namespace DlgElemMask_detail;

int CDlgElemMask::DoModal() {
  if (QApplication::instance() == nullptr || m_pMask == nullptr) return IDCANCEL;
  OnInitDialog();
  // The row drawing's tools outlive the dialog's widgets.
  CRoGdi gdi;
  ColorInfo palette{};
  QDialog dlg(QApplication::activeWindow());
  dlg.setObjectName(Name(IDD));
  dlg.setWindowTitle("マスク設定");
  QFont font("ＭＳ Ｐゴシック");
  font.setPointSize(9);
  dlg.setFont(font);
  dlg.setFixedSize(Dlu(0, 0, 374, 260).size());

  Place(new QGroupBox("種類"), &dlg, 0, Dlu(7, 7, 76, 184));
  QListWidget* types = MaskList(&dlg, idTypeList, "タイプ :", Dlu(18, 24, 53, 71), *m_pTypeList, m_pFig, 0);
  QListWidget* kinds = MaskList(&dlg, idKindList, "区分 :", Dlu(18, 103, 53, 80), *m_pKindList, m_pFig, 0);
  Place(new QGroupBox("優先レベル"), &dlg, 0, Dlu(7, 195, 76, 33));
  auto* groupsFirst = Place(new QRadioButton("集合"), &dlg, idGroupsFirst, Dlu(12, 208, 32, 13));
  auto* singlesFirst = Place(new QRadioButton("一般"), &dlg, idSinglesFirst, Dlu(45, 208, 32, 13));
  auto* priority = new QButtonGroup(&dlg);
  priority->addButton(groupsFirst, 0);
  priority->addButton(singlesFirst, 1);
  if (m_nPriority == 0 || m_nPriority == 1) priority->button(m_nPriority)->setChecked(true);
  groupsFirst->setEnabled(m_bPriorityEnabled != 0);
  singlesFirst->setEnabled(m_bPriorityEnabled != 0);

  Place(new QGroupBox("共通属性"), &dlg, 0, Dlu(89, 7, 164, 221));
  QListWidget* pens = MaskList(&dlg, idPenList, "ペン :", Dlu(101, 23, 53, 193), *m_pPenList, m_pFig, 1);
  QListWidget* colors = MaskList(&dlg, idColorList, "カラー :", Dlu(160, 23, 83, 194), *m_pColorList, m_pFig, 2);
  Place(new QGroupBox("スタイル"), &dlg, 0, Dlu(260, 7, 105, 221));
  QListWidget* lineStyles =
      MaskList(&dlg, idLineStyleList, "線種 :", Dlu(271, 23, 83, 94), *m_pLineStyleList, m_pFig, 0);
  QListWidget* charStyles =
      MaskList(&dlg, idCharStyleList, "文字 :", Dlu(271, 126, 83, 80), *m_pCharStyleList, m_pFig, 0);
  // Line styles are drawn as lines in the drawing's styles, colours as swatches with their names.
  if (roSetupItemGdi(&gdi, m_pFig, &palette)) {
    const int height = roOwnerDrawItemHeight();
    const CListElemMask* styleRows = m_pLineStyleList;
    lineStyles->setItemDelegate(roOwnerDrawDelegate(
        [styleRows, &gdi](DRAWITEMSTRUCT* d, int row) {
          if (row < styleRows->GetCount()) roDrawLineStyleItem(d, styleRows->m_rows[size_t(row)].value, &gdi);
        },
        height, lineStyles));
    // A row's value is its colour number; its palette entry is one less.
    const CListElemMask* colorRows = m_pColorList;
    colors->setItemDelegate(roOwnerDrawDelegate(
        [colorRows, &palette](DRAWITEMSTRUCT* d, int row) {
          if (row < colorRows->GetCount()) roDrawColorItem(0, d, colorRows->m_rows[size_t(row)].value - 1, &palette, 0);
        },
        height, colors));
  }
  auto* fill = Place(new QCheckBox("塗り"), &dlg, idFill, Dlu(273, 212, 27, 12));
  fill->setChecked(m_bFill != 0);
  fill->setEnabled(m_bFillEnabled != 0);
  auto* markup = Place(new QCheckBox("マークアップ"), &dlg, idMarkup, Dlu(307, 212, 53, 12));
  markup->setChecked(m_bMarkup != 0);
  markup->setVisible(m_bMarkupShown != 0);

  auto* ok = Place(new QPushButton("OK"), &dlg, IDOK, Dlu(260, 235, 50, 14));
  ok->setDefault(true);
  auto* cancel = Place(new QPushButton("キャンセル"), &dlg, IDCANCEL, Dlu(314, 235, 50, 14));
  QObject::connect(cancel, &QPushButton::clicked, &dlg, &QDialog::reject);
  QObject::connect(ok, &QPushButton::clicked, &dlg, [&] {
    FromList(types, *m_pTypeList);
    FromList(kinds, *m_pKindList);
    FromList(pens, *m_pPenList);
    FromList(colors, *m_pColorList);
    FromList(lineStyles, *m_pLineStyleList);
    FromList(charStyles, *m_pCharStyleList);
    m_nPriority = groupsFirst->isChecked() ? 0 : (singlesFirst->isChecked() ? 1 : m_nPriority);
    m_bFill = fill->isChecked() ? 1 : 0;
    m_bMarkup = markup->isChecked() ? 1 : 0;
    UINT refused = 0;
    if (OnOK(&refused)) {
      dlg.accept();
      return;
    }
    ::MessageBoxA(nullptr, Text(refused), Text(idsCaption), MB_OK | MB_ICONEXCLAMATION);
  });
  return dlg.exec() == QDialog::Accepted ? IDOK : IDCANCEL;
}
