// Qt side of the owner-drawn combo boxes. Qt's headers need UTF-8 literals.
#include <QComboBox>
#include <QEvent>
#include <QPainter>
#include <QStyleOptionComboBox>
#include <QStylePainter>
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

// Paints a closed drop-down list's field with its chosen entry as its owner
// draws it, as the selection field of an owner-drawn list is drawn.
class OwnerDrawField : public QObject {
 public:
  OwnerDrawField(QComboBox* combo, Draw draw) : QObject(combo), combo_(combo), draw_(std::move(draw)) {}
  bool eventFilter(QObject* watched, QEvent* e) override {
    if (watched != combo_ || e->type() != QEvent::Paint || combo_->isEditable()) return false;
    QStylePainter painter(combo_);
    QStyleOptionComboBox option;
    option.initFrom(combo_);
    option.frame = combo_->hasFrame();
    option.subControls = QStyle::SC_All;
    painter.drawComplexControl(QStyle::CC_ComboBox, option);
    const int entry = combo_->currentIndex();
    if (entry < 0) return true;
    const QRect field =
        combo_->style()->subControlRect(QStyle::CC_ComboBox, &option, QStyle::SC_ComboBoxEditField, combo_);
    UINT state = ODS_COMBOBOXEDIT;
    if (combo_->hasFocus()) state |= ODS_SELECTED | ODS_FOCUS;
    if (!combo_->isEnabled()) state |= ODS_DISABLED;
    const DRAWITEMSTRUCT record{ODT_COMBOBOX, 0, static_cast<UINT>(entry), ODA_DRAWENTIRE, state, nullptr, nullptr,
                                RECT{}, 0};
    painter.drawImage(field.topLeft(), brask::ui::OwnerDrawnImage(field.width(), field.height(), record, nullptr,
                                                                  [&](DRAWITEMSTRUCT* d) { draw_(d, entry); }));
    return true;
  }

 private:
  QComboBox* combo_;
  Draw draw_;
};

int Fill(QComboBox* combo, int count, int sel, const Draw& draw) {
  if (combo == nullptr) return 0;
  const int height = roOwnerDrawItemHeight();
  combo->clear();
  for (int i = 0; i < count; ++i) combo->addItem(QString());
  if (draw) roSetOwnerDrawCombo(combo, draw, height);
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

void roSetOwnerDrawCombo(QComboBox* pCombo, std::function<void(DRAWITEMSTRUCT*, int)> draw, int nHeight) {
  if (pCombo == nullptr || !draw) return;
  pCombo->setItemDelegate(roOwnerDrawDelegate(draw, nHeight, pCombo));
  const QObjectList children = pCombo->children();
  for (QObject* child : children)
    if (auto* old = dynamic_cast<OwnerDrawField*>(child)) {
      pCombo->removeEventFilter(old);
      delete old;
    }
  pCombo->installEventFilter(new OwnerDrawField(pCombo, std::move(draw)));
  pCombo->update();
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
