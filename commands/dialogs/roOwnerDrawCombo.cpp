// Qt side of the owner-drawn combo boxes. Qt's headers need UTF-8 literals.
#include <QComboBox>
#include <QPainter>
#include <QStyledItemDelegate>

#include <functional>

#include "dialogs/roOwnerDrawCombo.h"
#include "dialogs/roOwnerDrawItems.h"
#include "ui/uiinplace.h"

namespace roOwnerDrawCombo_detail {

using Draw = std::function<void(DRAWITEMSTRUCT*, int entry)>;

// Paints each entry as its owner draws it in a device context.
class OwnerDrawDelegate : public QStyledItemDelegate {
 public:
  OwnerDrawDelegate(Draw draw, int height, QObject* parent)
      : QStyledItemDelegate(parent), draw_(std::move(draw)), height_(height) {}
  void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override {
    UINT state = 0;
    if (option.state & QStyle::State_Selected) state |= ODS_SELECTED;
    if (!(option.state & QStyle::State_Enabled)) state |= ODS_DISABLED;
    const int entry = index.row();
    const DRAWITEMSTRUCT record{ODT_COMBOBOX, 0, static_cast<UINT>(entry), ODA_DRAWENTIRE, state, nullptr, nullptr,
                                RECT{}, 0};
    const QImage image = brask::ui::OwnerDrawnImage(option.rect.width(), option.rect.height(), record, nullptr,
                                                    [&](DRAWITEMSTRUCT* d) { draw_(d, entry); });
    painter->drawImage(option.rect.topLeft(), image);
  }
  QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override {
    return QSize(QStyledItemDelegate::sizeHint(option, index).width(), height_);
  }

 private:
  Draw draw_;
  int height_;
};

int Fill(QComboBox* combo, int count, int sel, const Draw& draw) {
  if (combo == nullptr) return 0;
  const int height = roOwnerDrawItemHeight();
  combo->clear();
  for (int i = 0; i < count; ++i) combo->addItem(QString());
  if (draw) combo->setItemDelegate(roOwnerDrawDelegate(draw, height, combo));
  combo->setMinimumHeight(height);
  combo->setCurrentIndex(sel >= 0 && sel < count ? sel : -1);
  return count;
}

}  // namespace roOwnerDrawCombo_detail

using namespace roOwnerDrawCombo_detail;

QAbstractItemDelegate* roOwnerDrawDelegate(std::function<void(DRAWITEMSTRUCT*, int)> draw, int nHeight,
                                           QObject* pParent) {
  return new OwnerDrawDelegate(std::move(draw), nHeight, pParent);
}

int roOwnerDrawItemHeight() {
  // The UI font stands in for the message font of the non-client metrics.
  LOGFONTA lf{};
  if (!SystemParametersInfoA(SPI_GETICONTITLELOGFONT, sizeof lf, &lf, 0)) return 16;
  return (lf.lfHeight < 0 ? -lf.lfHeight : lf.lfHeight) + 2;
}

int roInitMarkCombo(QComboBox* pCombo, int nSel, CRoGdi* pGdi) {
  Draw draw;
  if (pGdi != nullptr) draw = [pGdi](DRAWITEMSTRUCT* d, int entry) { roDrawMarkItem(pGdi, d, entry); };
  return Fill(pCombo, 16, nSel, draw);
}

int roInitLineStyleCombo(QComboBox* pCombo, int nSel, int nCount, CRoGdi* pGdi) {
  Draw draw;
  if (pGdi != nullptr) draw = [pGdi](DRAWITEMSTRUCT* d, int entry) { roDrawLineStyleItem(d, entry, pGdi); };
  return Fill(pCombo, nCount < 1 ? 256 : nCount, nSel, draw);
}
