// The information pane: a scrolling text log in the user's information-box
// style, at one of five text sizes that the user picks from its context menu
// and that the registry keeps.
#pragma once

#include <QTextEdit>
#include <QWidget>

#include "settings/RoSettingsTypes.h"

class CRoInformationBox;

// The log control: keeps its own copy of the text-size mode for its menu.
class RoRichEditCtrl : public QTextEdit {
 public:
  RoRichEditCtrl(CRoInformationBox* pBox, QWidget* parent);
  // The text limit in characters; 0 sets the control's default.
  void LimitText(int nChars);
  int GetLimitText() const { return m_nLimit; }
  int GetTextLength() const;
  // The context menu, built at the point (in control coordinates).
  void ShowContextMenu(const QPoint& at);

  int m_nFontMode = 1;

 protected:
  void contextMenuEvent(QContextMenuEvent* e) override;
  void keyPressEvent(QKeyEvent* e) override;

 private:
  CRoInformationBox* m_pBox;
  int m_nLimit;
};

class CRoInformationBox : public QWidget {
 public:
  // The default text limit of the control (characters).
  static constexpr int kDefaultLimit = 65536;
  // Menu commands of the five text sizes, mode 0 to 4.
  static constexpr UINT kSizeCommandFirst = 32764;
  static constexpr UINT kSizeCommandLast = 32760;

  explicit CRoInformationBox(QWidget* parent);

  // Appends at the end; null empties the log. A text that would reach the
  // control's limit clears the log first.
  void AppendText(LPCSTR lpszText);
  // Appends in the default style (kind 0) or the emphasised one.
  void OutputText(LPCSTR lpszText, int nKind);
  // The format of the next text, and with bAsDefault the control's default.
  void SetCharFormat(const InfoBoxStyle* pStyle, BOOL bAsDefault);
  // The user's style with the user colours 2 (background) and 3 (text).
  void ApplyStyle(BOOL bAsDefault);
  // Stores and applies a mode 0-4; 0 for another.
  int SetFontMode(int nMode);
  int GetFontMode() const { return m_nFontMode; }
  // A command of the pane (the text sizes); FALSE for another.
  BOOL OnCommand(UINT nID);
  RoRichEditCtrl* GetCtrl() const { return m_pCtrl; }
  // The factor of a mode on the style's point size; 1 outside 0-4.
  static double FontFactor(int nMode);
  // The command of a mode.
  static UINT FontModeCommand(int nMode) { return kSizeCommandFirst - static_cast<UINT>(nMode); }

 private:
  // The user's style and its colours (user colour nTextColor for the text); FALSE without user settings.
  BOOL UserStyle(InfoBoxStyle* pStyle, int nTextColor) const;

  int m_nFontMode = 1;
  RoRichEditCtrl* m_pCtrl;
};
