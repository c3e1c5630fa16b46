// CRoFigManager: the process-wide registry of open figures, keyed by figure
// number, with the active figure (whose error distance is the process-wide
// tolerance), loading and saving through the native file or a converter,
// the splitting of multi-layout drawings, the converter list with its plug-in
// loading and registry, and the entity-procedure lookups.
#pragma once

#include <string>
#include <vector>

#include "afx/afxcoll.h"
#include "afx/afxobject.h"
#include "afx/afxstr.h"
#include "figure/RoConvItem.h"
#include "win/wintypes.h"

class CDocument;
class CFile;
class CRoConverter;
class CRoEntityProc;
class CRoFig;
class CRoSubEntityProc;
class CRoSyncUI;
class CWnd;

// The host's side of the manager: its documents and windows. The main
// program implements it and installs it with CRoFigManager::SetHost at start.
// Without a host (the kernel's own tests, tools) the lookups that need one
// answer null; GetFig by window or document still gives the active figure for
// a null argument.
class CRoFigManagerHost {
 public:
  virtual ~CRoFigManagerHost() = default;
  // The documents of the application's first document template, in order.
  virtual void GetDocuments(std::vector<CDocument*>& out) = 0;
  // The windows of a document's views, in the document's order.
  virtual void GetViewWindows(CDocument* pDoc, std::vector<HWND>& out) = 0;
  virtual CString GetDocumentPath(CDocument* pDoc) = 0;
  // The figure whose view control has a view on the window; null for none.
  virtual CRoFig* GetFigOfWindow(HWND hWnd) = 0;
  virtual HWND GetWindowHandle(CWnd* pWnd) = 0;
  // Closes the document (its OnCloseDocument, which removes its figure from
  // the list); a host without documents closes nothing.
  virtual void CloseDocument(CDocument* pDoc) { (void)pDoc; }
  // Whether the document's drawing may be freed now: what holds it is asked
  // to let go (CRoFigHold); a host tells why not and answers FALSE.
  virtual BOOL CanCloseDocument(CDocument* pDoc) {
    (void)pDoc;
    return TRUE;
  }
};

class CRoFigManager : public CObject {
  DECLARE_DYNAMIC(CRoFigManager)

 public:
  enum ConvMode : int { CONV_LOAD = 0, CONV_SAVE = 1 };
  // File-type filter of the dialogs: the converters' file-kind bits (0: all).
  typedef DWORD FTypeFilter;

  CRoFigManager();
  ~CRoFigManager() override;
  CRoFigManager(const CRoFigManager&) = delete;
  CRoFigManager& operator=(const CRoFigManager&) = delete;
  void AssertValid() const override {}
  void Dump(CDumpContext&) const override {}

  int InitInstance() { return 1; }
  int ExitInstance() { return 1; }

  static void SetHost(CRoFigManagerHost* pHost);
  static CRoFigManagerHost* GetHost();

  // Figures. A null figure makes the manager construct one; a negative
  // number takes the lowest free one. The index, or -1 (also for a figure
  // already in the list).
  int Add(CRoFig* pFig, int nNo);
  int Add(const CRoFig& src, int nNo);
  // A negative index removes (and deletes) all.
  int Remove(int nIndex);
  int Remove(CRoFig* pFig);
  int GetCount() const { return int(m_figs.size()); }
  int GetIndex(int nNo) const;
  int GetIndex(const CRoFig* pFig) const;
  // Throws CInvalidArgException* out of range.
  CRoFig& operator[](int nIndex) const;
  CRoFig* GetAt(int nIndex) const;
  int SetAt(int nIndex, CRoFig* pFig);
  CRoFig* GetFig(int nNo) const;
  CRoFig* GetFig(HWND hWnd) const;
  CRoFig* GetFig(CWnd* pWnd) const;
  CRoFig* GetFig(CDocument* pDoc) const;
  CRoFig* GetFig(const char* lpszPath) const;
  int SetActive(int nNo);
  int SetActive(CRoFig* pFig);
  CRoFig* GetActive() const;
  int GetActiveNo() const { return m_nActive; }
  CDocument* GetDocument(CRoFig* pFig) const;
  CDocument* GetOpenDocument(const char* lpszPath) const;
  // Closes every partial drawing of the father, theirs before them; the
  // number closed. A child without a document is unlinked but stays open.
  int CloseChildAll(CRoFig* pFather);

  // Loading and saving. A path beginning with the bytes 0x01 0xFE is refused
  // (that form once carried a file object); an open file is loaded with the
  // overload that takes it, read-only, under the display path.
  int DoLoad(const char* lpszPath, CRoFig* pFig, CRoConverter* pConv, CRoSyncUI* pSync);
  int DoLoad(CFile& file, const char* lpszDisplayPath, CRoFig* pFig, CRoConverter* pConv, CRoSyncUI* pSync);
  int DoSave(const char* lpszPath, CRoFig* pFig, CRoConverter* pConv, CRoSyncUI* pSync,
             const char* lpszStreamPath);
  // Turns the layouts of a multi-layout drawing into new figures (not
  // entered in the list); -1 for a null figure, else the number made.
  int DivideFigPerDtb(CRoFig* pFig, CObArray& out);
  // Copies every placed-part definition of pSrc that pDst lacks into pDst's
  // definition store, its display stopped meanwhile; the number copied, -1
  // when pDst has no definition store. Defined with the placed-part control
  // in kernel/entities/RoArrangeCtrl.cpp.
  static int CopyArrangeDefinitions(CRoFig* pDst, CRoFig* pSrc);

  // Converters.
  int LoadConverter(const char* lpszFolder, int bRecurse, CString* pReport);
  CRoConverter* FindConverter(ConvMode mode, const char* lpszPath);
  int FindConverter(ConvMode mode, const char* lpszPath, CObArray& out);
  int IsFigFile(const char* lpszPath, ConvMode mode, CRoConverter** ppOut);
  int GetBrowserFilterString(CString& filter, ConvMode mode, CObArray* pEntries, FTypeFilter kind);
  int GetConverter(CObArray& out) const;
  CRoConverter* GetConverter(const char* lpszClassName) const;
  void InitConvItemCtrl();
  CRoConvItemCtrl* GetConvItemCtrl() { return &m_convItems; }
  // The list in its order (not owned).
  const std::vector<CRoConverter*>& GetConverterList() const { return m_converters; }
  // Called by the converter's constructor and destructor.
  void RegisterConverter(CRoConverter* pConv);
  void UnregisterConverter(CRoConverter* pConv);
  // The native drawing extension (".zpw" form) that IsFigFile accepts
  // without asking converters; empty: only converters decide.
  static void SetNativeExtension(const char* lpszExt);
  // The kernel's own file version ("\\" of its version record); 0 when unknown.
  static DWORD GetKernelFileVersionMS();

  // Entity procedures.
  int GetEntityProc(CObArray& ar);
  int GetSubEntityProc(CObArray& ar);
  CRoEntityProc* GetEntityProc(const char* lpszClassName);
  CRoSubEntityProc* GetSubEntityProc(const char* lpszClassName);
  CRoEntityProc* GetSuperEntityProc() const;
  CRoEntityProc* SetSuperEntityProc(CRoEntityProc* pProc);
  int IsNameListed(const char* lpszName) const;
  CStringList& GetExcludeList();

 private:
  // The number itself when free, the lowest free one for a negative number; -1 for none.
  int FreeNumber(int nNo) const;
  int CloseChildAll(CRoFig* pFather, std::vector<const CRoFig*>& closing);
  int LoadConverterSub(const char* lpszFolder, int bRecurse, CString* pReport);
  // Writes the drawing natively or through the converter, with the save hooks around it.
  int SaveDrawing(const char* lpszPath, CRoFig* pFig, CRoConverter* pConv, CRoSyncUI* pSync,
                  const char* lpszStreamPath);
  int LoadWith(const char* lpszDisplayPath, CRoFig* pFig, CRoConverter* pConv, CRoSyncUI* pSync);
  void FinishLoad(int result, const char* lpszDisplayPath, CRoFig* pFig, CRoConverter* pConv, CRoSyncUI* pSync);

  int m_nActive = -1;
  std::vector<CRoFig*> m_figs;
  std::vector<CRoConverter*> m_converters;
  CRoConvItemCtrl m_convItems;
  std::vector<std::string> m_loadedPlugins;
};

// The manager, created on first use.
CRoFigManager* roGetFigManager();
// The manager if it exists; never creates it.
CRoFigManager* roPeekFigManager();
CRoFig* roGetFigActive();
