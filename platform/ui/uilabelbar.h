// CRoLabelBar: the toolkit's labelled button bar: a caption on the left and
// buttons with images from an image list and optional texts and tips. Each
// button has a state whose bit RLBS_DISABLED disables it and RLBS_CHECKED
// shows it pressed; a click sends the button's id to the command handler.
// Include Qt headers before platform ones.
#pragma once

#include <QWidget>
#include <functional>
#include <vector>

#include "afx/afxstr.h"
#include "ui/uiwnd.h"

class CImageList;
class QLabel;
class QToolButton;
class QHBoxLayout;

#define RLBS_DISABLED 0x20u
#define RLBS_CHECKED 0x40u

class CRoLabelBar : public QWidget {
 public:
  explicit CRoLabelBar(QWidget* parent = nullptr);

  // The caption left of the buttons (code page 932).
  void SetCaption(LPCSTR text);
  CString GetCaption() const;
  // The buttons' images; the bar does not own the list.
  void SetImageList(CImageList* list) { m_pImages = list; }
  // Adds a button at the right end: its image (-1 none), text and tip (null: none).
  QToolButton* AddButton(UINT id, int image, LPCSTR text = nullptr, LPCSTR tip = nullptr);
  void AddSeparator();
  QToolButton* GetButton(UINT id) const;
  int GetButtonCount() const { return static_cast<int>(m_buttons.size()); }
  // The state bits; 0 for an unknown id.
  UINT GetButtonState(UINT id) const;
  // Sets the bits (the button shows them at its next redraw, or at once with RedrawButton).
  void SetButtonState(UINT id, UINT state);
  void RedrawButton(UINT id);
  void RedrawAll();

  // A button was clicked (its id).
  std::function<void(UINT)> onCommand;

 private:
  struct Button {
    UINT id;
    UINT state;
    QToolButton* button;
  };
  const Button* Find(UINT id) const;
  QLabel* m_pCaption;
  QHBoxLayout* m_pButtons;
  CImageList* m_pImages = nullptr;
  std::vector<Button> m_buttons;
};
