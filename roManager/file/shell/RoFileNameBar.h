// The file-name bar at the foot of the shell browser's file list: a file-name
// box, a file-type box, a read-only check box, an optional additional check
// box and the Open and Cancel buttons. It keeps no file logic: it lays its
// controls out, keeps the file-name text and a modified flag, and sends every
// user action to the browser window as WM_COMMAND.
#pragma once

#include <QWidget>

#include "afx/afxstr.h"
#include "file/shell/RoFileComboBox.h"
#include "win/wintypes.h"

class QCheckBox;
class QLabel;
class QPushButton;

#ifndef WS_VISIBLE
#define WS_CHILD 0x40000000u
#define WS_VISIBLE 0x10000000u
#endif

// The bar's dialog template.
#define IDD_SHELL_DLGBAR_FILENAME 13100

class CDlgBarShellFilename : public QWidget {
 public:
  enum : int {
    IDC_BTN_OPEN = 10020,
    IDC_CB_FILENAME = 10021,
    IDC_CB_FILTERLIST = 10022,
    IDC_CHK_READONLY = 10023,
    IDC_CHK_ADDITIONAL = 10024,
    IDC_CHK_ADDITIONAL_LAST = 10033,
    IDC_BTN_CANCEL = 2,
  };
  // Bounds of the bar's size while it is laid out.
  static constexpr int MIN_TRACK_CX = 96, MIN_TRACK_CY = 32, MAX_TRACK_CX = 1600, MAX_TRACK_CY = 320;
  // The narrowest the two boxes become.
  static constexpr int MIN_COMBO_CX = 32;

  // What the bar shares with the browser, once per process.
  struct Shared {
    BOOL bHideReadOnly = FALSE;
    int nAddCheckId = IDC_CHK_ADDITIONAL;
    BOOL bAddCheckShow = FALSE;
    CString strAddCheckText;
    int nAddCheckValue = 0;
  };
  static Shared& GetShared();

  CDlgBarShellFilename();
  ~CDlgBarShellFilename() override;

  // Builds the bar from its template under the parent; FALSE for another template.
  BOOL Create(QWidget* parent, UINT nIDTemplate, DWORD style, UINT nID);
  int SetNameLimit(int limit);
  void SetFileName(const char* text);
  void UpdateFileName();
  int IsFileNameModified();
  // Exchanges the read-only check box with m_bReadOnly (save: from the box).
  void UpdateData(BOOL save);
  HWND GetSafeHwnd() const { return m_hWnd; }
  UINT GetDlgCtrlID() const { return m_nID; }
  // The bar's height as its fixed layout asks for it.
  int GetDefaultHeight() const;

  virtual void OnCancel();
  virtual BOOL OnInitDialog();

  CRoFileComboBox m_cbFileType{nullptr, false};
  CRoFileComboBox m_cbFileName;
  int m_bReadOnly = 0;
  HWND m_hWndNotify = nullptr;
  int m_nComboLeft = 0;
  int m_nRightWidth = 0;
  int m_nButtonGap = 0;
  int m_bModified = 0;
  CString m_strFileName;
  int m_nNameLimit = 0;
  int m_nCheckBottom = 0;

  QSize sizeHint() const override;

 protected:
  void resizeEvent(QResizeEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void BuildControls();
  void ConnectControls();
  void Layout(int cx);
  void SendCommand(int id, int code, HWND hCtrl = nullptr);
  bool OnFileNameKey(class QKeyEvent* key);
  void OnOpen();
  HWND HandleOf(QWidget* widget);

  HWND m_hWnd = nullptr;
  UINT m_nID = 0;
  bool m_bMeasured = false;
  int m_nTemplateCy = 0;
  QLabel* m_pNameLabel = nullptr;
  QLabel* m_pTypeLabel = nullptr;
  QCheckBox* m_pReadOnly = nullptr;
  QCheckBox* m_pAdditional = nullptr;
  QPushButton* m_pOpen = nullptr;
  QPushButton* m_pCancel = nullptr;
  HWND m_hWndFileName = nullptr;
  HWND m_hWndFileType = nullptr;
};
