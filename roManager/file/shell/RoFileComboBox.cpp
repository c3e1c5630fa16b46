// Include Qt headers before platform ones.
#include <QDir>
#include <QIcon>
#include <QLineEdit>

#include "file/shell/RoFileComboBox.h"

#include <cstring>

#include "file/dialogs/RoUserPath.h"
#include "ui/uifiletype.h"
#include "ui/uiqt.h"
#include "ui/uiwnd.h"
#include "win/codepage.h"
#include "win/winfile.h"

namespace {

QIcon IconOf(int image) {
  if (image < 0) return QIcon();
  return QIcon::fromTheme(QString::fromStdString(brask::ui::FileIconName(image)));
}

// The box holds file names: what code page 932 lacks travels escaped.
CString FromQt(const QString& s) { return CString(brask::ApiPath(s.toStdString()).c_str()); }

// The extension a text's icon is looked up by: a filter entry's pattern
// (".*" for several), else the text's own extension or the whole text.
CString IconKey(const char* text, bool filterEntry) {
  CString s(text ? text : "");
  if (filterEntry) {
    if (s.Find(';') >= 0) return CString(".*");
    const int dot = s.ReverseFind('.');
    if (dot < 0) return CString(".*");
    int end = s.Find(')', dot);
    if (end < 0) end = s.GetLength();
    return s.Mid(dot, end - dot);
  }
  const int dot = s.ReverseFind('.');
  return dot >= 0 ? s.Mid(dot) : s;
}

}  // namespace

CRoFileComboBox::CRoFileComboBox(QWidget* parent, bool editable) : QComboBox(parent) {
  setEditable(editable);
  setInsertPolicy(QComboBox::NoInsert);
  if (editable) {
    m_pEditIcon = lineEdit()->addAction(QIcon(), QLineEdit::LeadingPosition);
    m_pEditIcon->setVisible(false);
  }
}

void CRoFileComboBox::AttachImageList() {
  if (m_bImageList) return;
  m_bImageList = 1;
  const QString home = QDir::homePath();
  m_nFolderImage = brask::ui::FileIconIndex(QDir(home).exists() ? home.toStdString() : std::string("/"));
}

int CRoFileComboBox::TypeImage(const char* text, bool filterEntry) const {
  const CString key = IconKey(text, filterEntry);
  return brask::ui::FileTypeIconIndex(key.IsEmpty() ? std::string(".*") : brask::Cp932ToUtf8(key.GetString()));
}

int CRoFileComboBox::AddItem(const char* text, int image) {
  AttachImageList();
  if (image == IMAGE_FOLDER) {
    image = m_nFolderImage;
  } else if (image <= IMAGE_FILETYPE) {
    image = TypeImage(text, text != nullptr && std::strchr(text, '*') != nullptr);
  }
  const int index = count();
  insertItem(index, IconOf(image), brask::ui::QtString(text ? text : ""));
  setItemData(index, image, ImageRole);
  return index < count() ? index : -1;
}

void CRoFileComboBox::SetEditText(const char* text) {
  const QString shown = brask::ui::QtString(text ? text : "");
  if (lineEdit() == nullptr) {
    setCurrentText(shown);
    return;
  }
  lineEdit()->setText(shown);
  AttachImageList();
  m_nEditImage = TypeImage(text, false);
  m_pEditIcon->setIcon(IconOf(m_nEditImage));
  m_pEditIcon->setVisible(!m_pEditIcon->icon().isNull());
}

int CRoFileComboBox::SelectEditText() {
  if (lineEdit() == nullptr) return 0;
  lineEdit()->selectAll();
  setFocus();
  return 1;
}

CString CRoFileComboBox::GetEditText() const { return FromQt(currentText()); }

bool roFileComboTextUsable(const CRoFileComboBox* box) {
  return box == nullptr || roUserApiPath(box->currentText().toStdString(), nullptr, nullptr);
}

int CRoFileComboBox::GetLBTextLen(int index) const {
  if (index < 0 || index >= count()) return CB_ERR;
  return FromQt(itemText(index)).GetLength();
}

int CRoFileComboBox::GetLBText(int index, char* buffer, int size) const {
  if (index < 0 || index >= count() || buffer == nullptr) return CB_ERR;
  const CString text = FromQt(itemText(index));
  if (text.GetLength() >= size) return CB_ERR;
  std::memcpy(buffer, text.GetString(), size_t(text.GetLength()) + 1);
  return text.GetLength();
}

void CRoFileComboBox::GetLBText(int index, CString& text) const {
  text = index >= 0 && index < count() ? FromQt(itemText(index)) : CString();
}

int CRoFileComboBox::FindStringExact(int start, const char* text) const {
  const int n = count();
  if (n == 0 || text == nullptr) return CB_ERR;
  const QString wanted = brask::ui::QtString(text);
  const int first = start < 0 || start >= n ? 0 : start + 1;
  for (int k = 0; k < n; ++k) {
    const int i = (first + k) % n;
    if (itemText(i).compare(wanted, Qt::CaseInsensitive) == 0) return i;
  }
  return CB_ERR;
}

int CRoFileComboBox::DeleteString(int index) {
  if (index < 0 || index >= count()) return CB_ERR;
  removeItem(index);
  return count();
}

int CRoFileComboBox::GetItemImage(int index) const {
  if (index < 0 || index >= count()) return -1;
  const QVariant v = itemData(index, ImageRole);
  return v.isValid() ? v.toInt() : -1;
}

void CRoFileComboBox::showPopup() {
  if (m_onNotify) m_onNotify(CBN_DROPDOWN);
  QComboBox::showPopup();
}

void CRoFileComboBox::hidePopup() {
  QComboBox::hidePopup();
  if (m_onNotify) m_onNotify(CBN_CLOSEUP);
}
