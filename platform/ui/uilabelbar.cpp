// The labelled button bar over QToolButtons.
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QPixmap>
#include <QToolButton>

#include "ui/uibarsqt.h"
#include "ui/uilabelbar.h"
#include "win/codepage.h"

CRoLabelBar::CRoLabelBar(QWidget* parent) : QWidget(parent), m_pCaption(new QLabel(this)), m_pButtons(new QHBoxLayout) {
  m_pCaption->setObjectName("caption");
  auto* layout = new QHBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->addWidget(m_pCaption);
  layout->addStretch(1);
  m_pButtons->setSpacing(1);
  layout->addLayout(m_pButtons);
}

void CRoLabelBar::SetCaption(LPCSTR text) { m_pCaption->setText(RoQString(text)); }

CString CRoLabelBar::GetCaption() const {
  return CString(brask::Utf8ToCp932(m_pCaption->text().toStdString()).c_str());
}

QToolButton* CRoLabelBar::AddButton(UINT id, int image, LPCSTR text, LPCSTR tip) {
  auto* b = new QToolButton(this);
  b->setObjectName(QString::number(id));
  b->setAutoRaise(true);
  const QImage picture = RoImageListImage(m_pImages, image);
  if (!picture.isNull()) b->setIcon(QPixmap::fromImage(picture));
  if (text != nullptr && *text != '\0') b->setText(RoQString(text));
  b->setToolButtonStyle(picture.isNull() ? Qt::ToolButtonTextOnly
                                         : (b->text().isEmpty() ? Qt::ToolButtonIconOnly : Qt::ToolButtonTextBesideIcon));
  if (tip != nullptr) b->setToolTip(RoQString(tip));
  QObject::connect(b, &QToolButton::clicked, this, [this, id] {
    const Button* button = Find(id);
    if (button == nullptr || (button->state & RLBS_DISABLED) != 0) return;
    RedrawButton(id);  // a click does not toggle the check: the owner sets it
    if (onCommand) onCommand(id);
  });
  m_pButtons->addWidget(b);
  m_buttons.push_back({id, 0, b});
  return b;
}

void CRoLabelBar::AddSeparator() {
  auto* line = new QFrame(this);
  line->setFrameShape(QFrame::VLine);
  line->setFrameShadow(QFrame::Sunken);
  m_pButtons->addWidget(line);
}

const CRoLabelBar::Button* CRoLabelBar::Find(UINT id) const {
  for (const Button& b : m_buttons)
    if (b.id == id) return &b;
  return nullptr;
}

QToolButton* CRoLabelBar::GetButton(UINT id) const {
  const Button* b = Find(id);
  return b != nullptr ? b->button : nullptr;
}

UINT CRoLabelBar::GetButtonState(UINT id) const {
  const Button* b = Find(id);
  return b != nullptr ? b->state : 0;
}

void CRoLabelBar::SetButtonState(UINT id, UINT state) {
  for (Button& b : m_buttons)
    if (b.id == id) b.state = state;
}

void CRoLabelBar::RedrawButton(UINT id) {
  const Button* b = Find(id);
  if (b == nullptr) return;
  b->button->setEnabled((b->state & RLBS_DISABLED) == 0);
  b->button->setCheckable((b->state & RLBS_CHECKED) != 0);
  b->button->setChecked((b->state & RLBS_CHECKED) != 0);
  b->button->update();
}

void CRoLabelBar::RedrawAll() {
  for (const Button& b : m_buttons) RedrawButton(b.id);
}
