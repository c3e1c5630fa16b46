// A combo box with an edit field whose items and edit text carry the icons of
// their file types, from the process-wide icon table that stands in for the
// system image list. Texts are code page 932.
#pragma once

#include <QComboBox>
#include <functional>

#include "afx/afxstr.h"
#include "win/wintypes.h"

// Combo box notification codes.
#ifndef CBN_SELCHANGE
#define CBN_SELCHANGE 1
#define CBN_KILLFOCUS 4
#define CBN_EDITCHANGE 5
#define CBN_DROPDOWN 7
#define CBN_CLOSEUP 8
#endif
#ifndef CB_ERR
#define CB_ERR (-1)
#endif

class CRoFileComboBox : public QComboBox {
 public:
  // Item images that are no index of the icon table.
  enum : int { IMAGE_NONE = -1, IMAGE_FILETYPE = -2, IMAGE_FOLDER = -3 };
  // The item role holding an item's icon index (-1: none).
  static constexpr int ImageRole = Qt::UserRole + 1;

  explicit CRoFileComboBox(QWidget* parent = nullptr, bool editable = true);

  // Appends an item with its icon; the new index, or -1.
  int AddItem(const char* text, int image);
  // Puts the text into the edit field with the icon of its type.
  void SetEditText(const char* text);
  // Selects the whole edit text and takes the focus; 0 without an edit field.
  int SelectEditText();
  // The edit field's text (the current item's for a list-only box).
  CString GetEditText() const;

  int GetLBTextLen(int index) const;
  // Copies the item's text into a buffer of that many bytes, NUL included; the
  // text's length, or CB_ERR for a bad index or a buffer too small.
  int GetLBText(int index, char* buffer, int size) const;
  void GetLBText(int index, CString& text) const;
  // The first item after start (-1: from the top, wrapping round) whose text
  // equals the given one without regard to case; CB_ERR when none.
  int FindStringExact(int start, const char* text) const;
  // Removes the item; the number left, or CB_ERR for a bad index.
  int DeleteString(int index);
  // The item's icon index, -1 for none or a bad index.
  int GetItemImage(int index) const;
  int GetEditImage() const { return m_nEditImage; }
  // The icon index of a text's file type (a filter entry gives its pattern's).
  int TypeImage(const char* text, bool filterEntry) const;

  // Called with CBN_DROPDOWN before the list opens and CBN_CLOSEUP after it closes.
  std::function<void(int code)> m_onNotify;

  CString m_strBaseFolder;
  int m_bImageList = 0;
  int m_nFolderImage = -1;

  void showPopup() override;
  void hidePopup() override;

 private:
  void AttachImageList();

  int m_nEditImage = -1;
  class QAction* m_pEditIcon = nullptr;
};
