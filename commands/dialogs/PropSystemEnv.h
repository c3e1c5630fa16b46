// The pages of the system settings dialog, each editing the dialog's working
// copy of the system settings: the drawing folders, the settings (work and
// backup folders, exclusive control, papers), the note items, the converters
// with the user extensions, and the converter parameters. Each page builds
// its widgets (named after the control ids) in Create and fills them in
// OnInitDialog; the page host calls OnKillActive, OnOK and OnCancel.
// This header includes Qt: only files compiled as Qt code include it.
#pragma once

#include <QWidget>
#include <memory>
#include <vector>

#include "afx/afxstr.h"
#include "settings/RoSettingsTypes.h"
#include "ui/uieditlist.h"
#include "ui/uipropsheet.h"
#include "ui/uireportlist.h"

class CRoSystemEnv;
class CRoMultiFolder;
class QButtonGroup;
class QCheckBox;
class QComboBox;
class QLineEdit;
class QPushButton;
class QRadioButton;

namespace sysenv {
// A string of the command plug-in's table (code page 932).
CString Str(UINT id);
// A message box over the dialog; the answer.
int Box(LPCSTR text, LPCSTR caption, UINT type);
// Code page 932 and Qt's strings.
QString Q(const CString& s);
CString FromQ(const QString& s);
// A number with at most three decimals and at least minDecimals.
CString Num(double value, int minDecimals);
}  // namespace sysenv

// The common part of the pages: the page's widget.
class CPropSystemEnvPage : public CPropertyPage {
 public:
  using CPropertyPage::CPropertyPage;
  // Builds the page's widget; the page host owns it.
  virtual QWidget* Create() = 0;
  virtual BOOL OnInitDialog() { return TRUE; }
  QWidget* GetWidget() const { return m_pWidget; }

 protected:
  QWidget* m_pWidget = nullptr;
};

class CPropSystemEnvFig;

class CPropSystemEnvFigListBox : public CBCGPEditListBox {
 public:
  explicit CPropSystemEnvFigListBox(CPropSystemEnvFig* page) : m_pPage(page) {}
  void OnClickButton(UINT button) override;
  BOOL OnBeforAddItem(int* row) override;
  BOOL OnAfterAddItem(int row, int col, LPCSTR text) override;
  BOOL OnAfterRenameItem(int row, int col, LPCSTR text) override;
  BOOL OnBeforeRemoveItem(int row) override;
  void OnAfterMoveItemUp(int row) override;
  void OnAfterMoveItemDown(int row) override;
  void OnClickItemButton(int row, int col) override;
  BOOL OnDblclkList(int row, int col) override;

 private:
  CPropSystemEnvFig* m_pPage;
};

class CPropSystemEnvFig : public CPropSystemEnvPage {
 public:
  enum { IDD = 8038, idList = 8322 };
  explicit CPropSystemEnvFig(CRoMultiFolder* folders) : CPropSystemEnvPage(IDD), m_pFolders(folders) {}
  QWidget* Create() override;
  BOOL OnInitDialog() override;
  BOOL OnKillActive() override;
  CRoMultiFolder* GetFolders() const { return m_pFolders; }
  CPropSystemEnvFigListBox* GetList() const { return m_pList; }
  // Appends a folder entry named "新しいフォルダ%d" from n up (the first free
  // number) with an empty folder; its index.
  int AddNewFolder(int n);

 private:
  CRoMultiFolder* m_pFolders;
  CPropSystemEnvFigListBox* m_pList = nullptr;
};

class CPropSystemEnvParam;

class CPropSystemEnvParamPaperListBox1 : public CBCGPEditListBox {
 public:
  explicit CPropSystemEnvParamPaperListBox1(CPropSystemEnvParam* page) : m_pPage(page) {}
  void OnClickButton(UINT button) override;
  BOOL OnBeforeRemoveItem(int row) override;
  BOOL OnDblclkList(int row, int col) override;

 private:
  CPropSystemEnvParam* m_pPage;
};

class CPropSystemEnvParam : public CPropSystemEnvPage {
 public:
  enum {
    IDD = 8041,
    idTempFolder = 8081,
    idTempBrowse = 8082,
    idBackMake = 8052,
    idBackHere = 8055,
    idBackFolderUse = 8060,
    idBackFolder = 8061,
    idBackBrowse = 8058,
    idRemovable = 8063,
    idExclusive = 8046,
    idPaperList = 8322,
  };
  static constexpr int kMaxPapers = 32;
  explicit CPropSystemEnvParam(CRoSystemEnv* env) : CPropSystemEnvPage(IDD), m_pEnv(env) {}
  QWidget* Create() override;
  BOOL OnInitDialog() override;
  void OnOK() override;
  // Adds (row -1, a copy of the paper) or refreshes a row; -1 when the list is full.
  int SetPaperRow(int row, const tagPaperInfo& paper);
  // Lets go of a row's paper.
  void FreePaper(const tagPaperInfo* paper);
  CPropSystemEnvParamPaperListBox1* GetList() const { return m_pList; }
  // The enabling rules of the backup controls.
  void UpdateEnables();

 private:
  void ToControls();
  void FromControls();
  CRoSystemEnv* m_pEnv;
  CPropSystemEnvParamPaperListBox1* m_pList = nullptr;
  std::vector<std::unique_ptr<tagPaperInfo>> m_papers;
  int m_bBackMake = 0, m_bExclusive = 0, m_bRemovable = 0, m_bFolderUse = 0;
  CString m_strBackFolder, m_strTempFolder;
  QLineEdit* m_pTemp = nullptr;
  QLineEdit* m_pBack = nullptr;
  QCheckBox* m_pBackMake = nullptr;
  QCheckBox* m_pRemovable = nullptr;
  QCheckBox* m_pExclusive = nullptr;
  QRadioButton* m_pHere = nullptr;
  QRadioButton* m_pFolderUse = nullptr;
  QPushButton* m_pBackBrowse = nullptr;
};

class CPropSystemEnvParam1 : public CPropSystemEnvPage {
 public:
  enum { IDD = 10416, idList = 9049, idHidden = 8322 };
  static constexpr int kNotes = 5;
  explicit CPropSystemEnvParam1(CRoSystemEnv* env) : CPropSystemEnvPage(IDD), m_pEnv(env) {}
  QWidget* Create() override;
  BOOL OnInitDialog() override;
  void OnOK() override;
  CRoListCtrlEx* GetList() const { return m_pList; }

 private:
  LRESULT OnNotify(NMHDR* hdr);
  CRoSystemEnv* m_pEnv;
  CRoListCtrlEx* m_pList = nullptr;
};

class CPropSystemEnvConv : public CPropSystemEnvPage {
 public:
  enum { IDD = 10411, idList = 8813, idUp = 8814, idDown = 8815, idProperty = 8816, idHelp = 8817,
         idAssociate = 8818, idRemove = 8819, idFileType = 8860, idUserExt = 8874 };
  // working (may be null): the working copy's converter list; the page starts
  // from it when it holds entries and copies its own list into it on OK.
  explicit CPropSystemEnvConv(CRoSystemEnv* env, class CRoConvItemCtrl* working = nullptr);
  ~CPropSystemEnvConv() override;
  QWidget* Create() override;
  BOOL OnInitDialog() override;
  BOOL OnKillActive() override;
  void OnOK() override;

  CRoListCtrlEx* GetList() const { return m_pList; }
  // The page's converter entry of a row; -1 for none.
  int EntryOfRow(int row) const;
  // A click on a row's mark: enables or disables its converter.
  void ToggleRow(int row);
  // Moves the selected row's converter (with its children) up or down.
  void MoveSelected(int up);
  // The selected converter's extension: shows who opens it and which of
  // "関連付け" and "関連削除" / "関連戻す" apply.
  void RefreshFileType();
  // Binds the selected converter's extension to this program.
  void Associate();
  // Unbinds it; another program's binding is kept aside and can be put back.
  void RemoveOrRestore();
  // The type this program registers for an extension (".ZPW_dxf" for ".dxf");
  // empty without a document template to name it.
  static CString OwnTypeName(const char* ext);
  // The icon an association registers: the converter library's first icon
  // when it has one, else the program's icon with index 1.
  static void AssociationIcon(const char* library, const char* program, CString* file, int* index);
  // The icon of the selected extension's file type (none: null), shown above
  // the name of the program that opens it.
  HICON GetFileTypeIcon() const { return m_hFileTypeIcon; }

 private:
  void Fill();
  LRESULT OnNotify(NMHDR* hdr);
  void OnSelect(int row);
  CRoSystemEnv* m_pEnv;
  class CRoConvItemCtrl* m_pWorking = nullptr;
  std::unique_ptr<class CRoConvItemCtrl> m_pItems;
  std::unique_ptr<class CImageList> m_pImages;
  std::vector<int> m_rowMap;
  int m_nLastSel = -1;
  CRoListCtrlEx* m_pList = nullptr;
  QLineEdit* m_pUserExt = nullptr;
  QPushButton* m_pUp = nullptr;
  QPushButton* m_pDown = nullptr;
  QPushButton* m_pHelp = nullptr;
  QPushButton* m_pAssociate = nullptr;
  QPushButton* m_pRemove = nullptr;
  class QLabel* m_pFileType = nullptr;
  class QLabel* m_pFileTypeIcon = nullptr;
  HICON m_hFileTypeIcon = nullptr;  // destroyed when replaced and with the page
  int m_bCanWrite = 0;
  int m_bRestore = 0;
};

class CPropSystemEnvConvParam : public CPropSystemEnvPage {
 public:
  enum { IDD = 10252, idShape = 9403, idMapped = 9404, idStep = 9405, idGrsPen = 9406, idSxPen = 9407,
         idMvPen = 9409, idZpwColor = 9410, idJwwColor = 9412, idLayerSave = 9413 };
  explicit CPropSystemEnvConvParam(CRoSystemEnv* env) : CPropSystemEnvPage(IDD), m_pEnv(env) {}
  QWidget* Create() override;
  BOOL OnInitDialog() override;
  void OnOK() override;
  // Whether OnInitDialog found loaded converters (without them nothing is applied).
  BOOL HasConverters() const { return m_bConverters ? TRUE : FALSE; }

  int m_nDxfMode = 0;
  double m_dStep = 0.025;
  int m_nGrsPen = 0, m_nSxPen = 0, m_nMvPen = 0;
  int m_bZpwColor = 1, m_bJwwColor = 1, m_bLayerSave = 0;

 private:
  void ToControls();
  void FromControls();
  CRoSystemEnv* m_pEnv;
  bool m_bConverters = false;
  QRadioButton* m_pMode[2] = {};
  QLineEdit* m_pStep = nullptr;
  QComboBox* m_pPen[3] = {};
  QCheckBox* m_pCheck[3] = {};
};
