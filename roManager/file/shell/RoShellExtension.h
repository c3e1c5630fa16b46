// The four bases through which other libraries extend the shell browser:
// list columns, tooltip lines, file property pages and search condition
// pages. Every default adds nothing. The browser's parts find the registered
// classes of a base through the command manager and create one object each.
#pragma once

#include <vector>

#include "afx/afxcoll.h"
#include "afx/afxobject.h"
#include "afx/afxstr.h"
#include "ui/uipropsheet.h"
#include "win/wintypes.h"

class CArchive;
class CRoPluginRuntime;
class CRoShellListCtrl;

typedef int (*PFNLVCOMPARE)(LPARAM lParam1, LPARAM lParam2, LPARAM lParamSort);

class CRoShellListColumnBase : public CObject {
  DECLARE_DYNCREATE(CRoShellListColumnBase)
 public:
  // Room of every title and text buffer the list offers, and the most
  // columns the list takes of one object.
  enum : int { TEXT_SIZE = 512, MAX_COLUMNS = 30 };

  CRoShellListColumnBase() = default;
  void AssertValid() const override {}
  void Dump(CDumpContext&) const override {}

  virtual int GetHeaderString(char** titles, int* formats, int* widths) { return 0; }
  // Also called on the list's detail thread: must not touch windows.
  virtual int GetItemString(const char* path, int item, char** texts) { return 0; }
  virtual void OnSelectFolder(const char* folder) {}
  virtual int GetSortCompareFunc(int column, int direction, PFNLVCOMPARE* compare, long* data) { return 0; }

  int GetColumnBase() const { return m_nColumnBase; }
  int GetColumnCount() const { return m_nColumnCount; }
  CRoShellListCtrl* GetOwnerList() const { return m_pOwnerList; }
  void SetColumnBase(int nBase, CRoShellListCtrl* pOwner) {
    m_nColumnBase = nBase;
    m_pOwnerList = pOwner;
  }

 protected:
  int m_nColumnBase = -1;
  CRoShellListCtrl* m_pOwnerList = nullptr;
  int m_nColumnCount = 0;
};

class CRoShellListTipinfoBase : public CObject {
  DECLARE_DYNCREATE(CRoShellListTipinfoBase)
 public:
  CRoShellListTipinfoBase() = default;
  void AssertValid() const override {}
  void Dump(CDumpContext&) const override {}

  // Extensions served, each with its ".", separated by ";" or ","; a token
  // beginning with "*" serves every file.
  virtual const char* GetExt() { return nullptr; }
  virtual int GetTipInfoString(const char* path, char* text, int size) { return 0; }
};

class CRoShellFilePropPageBase : public CPropertyPage {
  DECLARE_DYNCREATE(CRoShellFilePropPageBase)
 public:
  CRoShellFilePropPageBase() = default;
  explicit CRoShellFilePropPageBase(UINT nIDTemplate) : CPropertyPage(nIDTemplate) {}
  explicit CRoShellFilePropPageBase(LPCSTR lpszTemplateName) : CPropertyPage(lpszTemplateName) {}
  void AssertValid() const override {}
  void Dump(CDumpContext&) const override {}

  // The tab text; null: the page window's own title.
  virtual const char* GetLabel() { return nullptr; }
  virtual void OnSelectFile(const char* path) {}
  virtual int DoHelp() { return 0; }
};

class CRoShellFileSearchPageBase : public CPropertyPage {
  DECLARE_DYNCREATE(CRoShellFileSearchPageBase)
 public:
  // Each clears the page's help flag.
  CRoShellFileSearchPageBase();
  explicit CRoShellFileSearchPageBase(UINT nIDTemplate);
  explicit CRoShellFileSearchPageBase(LPCSTR lpszTemplateName);
  void AssertValid() const override {}
  void Dump(CDumpContext&) const override {}
  // Stores and loads the page's condition (what a saved search holds for it).
  void Serialize(CArchive&) override {}

  // The page title; when not null it becomes the page's title.
  virtual const char* GetLabel() { return nullptr; }
  // Runs on the search's worker thread.
  virtual int DoCheckCondition(const char* path) const { return 1; }
  virtual int DoHelp() { return 0; }
  virtual void ResetContents() {}
};

// One object of each class registered for the base whose attribute mask
// shares a bit with the mask, in the registrations' order, each made while
// its library's resources are current; records whose creation fails are
// skipped. A mask of 0 makes none. The caller owns the objects. With
// records, each object's registration record joins it at the same index.
int roShellCreateExtensions(CRuntimeClass* pBase, DWORD dwMask, std::vector<CObject*>& out,
                            std::vector<CRoPluginRuntime*>* records = nullptr);

// Search pages: the title from GetLabel goes into the page record.
void roShellApplySearchPageLabel(CRoShellFileSearchPageBase* pPage);

// The column objects' titles and texts, asked through buffers of TEXT_SIZE
// bytes, as many as the largest column count (at most MAX_COLUMNS). A text
// a plug-in leaves without its end is cut at the buffer's last byte.
class CRoShellColumnBuffers {
 public:
  struct Header {
    CString title;
    int format = 0;
    int width = 0;
  };
  explicit CRoShellColumnBuffers(const std::vector<CRoShellListColumnBase*>& columns);
  CRoShellColumnBuffers(const CRoShellColumnBuffers&) = delete;
  CRoShellColumnBuffers& operator=(const CRoShellColumnBuffers&) = delete;

  int GetBufferCount() const { return int(m_pointers.size()); }
  // Sets the object's column base and owner, asks its headers: false when it adds none.
  bool AskHeaders(CRoShellListColumnBase* pColumn, int nBase, CRoShellListCtrl* pOwner, std::vector<Header>& out);
  // The texts of the object's columns for a file: false when it gives none.
  bool AskItem(CRoShellListColumnBase* pColumn, const char* path, int item, std::vector<CString>& out);

 private:
  int Columns(const CRoShellListColumnBase* pColumn) const;
  void Clear();
  std::vector<char> m_storage;
  std::vector<char*> m_pointers;
};

// The tooltip text of the first extension, in the objects' order, that
// serves the file and answers for it (asked with the room left): TRUE and
// its text (which may be empty); FALSE when none answers.
BOOL roShellTipInfo(const std::vector<CRoShellListTipinfoBase*>& tips, const char* path, int room, CString* text);
