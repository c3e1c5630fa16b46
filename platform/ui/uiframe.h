// The thin document/view framework: the application object, windows, frames,
// views, documents and the command user-interface update of menu and toolbar
// items. The classes keep the class library's names and call order; windows
// are handles of the installed window system.
#pragma once

#include <vector>

#include "afx/afxobject.h"
#include "afx/afxstr.h"
#include "ui/uiwnd.h"

class CDocument;
class CView;

// One menu item or toolbar button being updated.
class CCmdUI {
 public:
  virtual ~CCmdUI() = default;
  virtual void Enable(BOOL bOn = TRUE) {
    m_bEnabled = bOn;
    m_bEnableChanged = TRUE;
  }
  virtual void SetCheck(int nCheck = 1) { m_nCheck = nCheck; }
  virtual void SetText(LPCSTR lpszText) { m_strText = lpszText; }

  UINT m_nID = 0;
  UINT m_nIndex = 0;
  // What the last updates asked for.
  BOOL m_bEnabled = FALSE;
  BOOL m_bEnableChanged = FALSE;
  int m_nCheck = -1;
  CString m_strText;
};

class CWnd : public CObject {
  DECLARE_DYNAMIC(CWnd)
 public:
  CWnd() = default;
  explicit CWnd(HWND hWnd) : m_hWnd(hWnd) {}
  HWND GetSafeHwnd() const { return m_hWnd; }
  BOOL IsWindowEnabled() const { return ::IsWindowEnabled(m_hWnd); }
  BOOL EnableWindow(BOOL bEnable = TRUE) { return ::EnableWindow(m_hWnd, bEnable); }
  BOOL IsWindowVisible() const { return ::IsWindowVisible(m_hWnd); }
  // The frame holding this window; null for a window outside frames.
  virtual class CFrameWnd* GetTopLevelFrame() { return m_pParentFrame; }
  // The window's text (a frame's caption).
  virtual void SetWindowText(LPCSTR lpszText) { m_strWindowText = lpszText != nullptr ? lpszText : ""; }
  virtual void GetWindowText(CString& rString) const { rString = m_strWindowText; }

  HWND m_hWnd = nullptr;
  class CFrameWnd* m_pParentFrame = nullptr;

 private:
  CString m_strWindowText;
};

// A device context of a view or printer as the drawing calls receive it.
class CDC : public CObject {
  DECLARE_DYNAMIC(CDC)
 public:
  CDC() = default;
  explicit CDC(HDC hDC, BOOL bPrinting = FALSE) : m_hDC(hDC), m_bPrinting(bPrinting) {}
  HDC GetSafeHdc() const { return m_hDC; }
  BOOL IsPrinting() const { return m_bPrinting; }

  HDC m_hDC = nullptr;
  BOOL m_bPrinting = FALSE;
};

// The context a print preview draws a page into: a printing context whose
// page is shown on the screen.
class CPreviewDC : public CDC {
  DECLARE_DYNAMIC(CPreviewDC)
 public:
  explicit CPreviewDC(HDC hDC) : CDC(hDC, TRUE) {}
};

// A metafile's device context: drawing goes to the metafile (the output
// context, m_hDC); measuring asks the attribute context.
class CMetaFileDC : public CDC {
  DECLARE_DYNAMIC(CMetaFileDC)
 public:
  CMetaFileDC() = default;
  ~CMetaFileDC() override { ReleaseAttribDC(); }
  CMetaFileDC(const CMetaFileDC&) = delete;
  CMetaFileDC& operator=(const CMetaFileDC&) = delete;
  // Makes hDC the attribute context; the object owns it from now on.
  void SetAttribDC(HDC hDC) {
    ReleaseAttribDC();
    m_hAttribDC = hDC;
  }
  // Deletes the attribute context.
  void ReleaseAttribDC();
  void Attach(HDC hDC) { m_hDC = hDC; }
  HDC Detach() {
    HDC h = m_hDC;
    m_hDC = nullptr;
    return h;
  }

  HDC m_hAttribDC = nullptr;
};

class CDocTemplate;

class CDocument : public CObject {
  DECLARE_DYNAMIC(CDocument)
 public:
  CDocument() = default;
  // Its views, in the order they were added.
  void AddView(CView* pView);
  void RemoveView(CView* pView);
  int GetViewCount() const { return static_cast<int>(m_views.size()); }
  CView* GetView(int nIndex) const {
    return nIndex >= 0 && nIndex < GetViewCount() ? m_views[static_cast<size_t>(nIndex)] : nullptr;
  }
  CDocTemplate* GetDocTemplate() const { return m_pDocTemplate; }
  const CString& GetPathName() const { return m_strPathName; }
  void SetPathName(LPCSTR lpszPathName) { m_strPathName = lpszPathName; }
  const CString& GetTitle() const { return m_strTitle; }
  virtual void SetTitle(LPCSTR lpszTitle) { m_strTitle = lpszTitle; }
  // Whether the document has changes not saved; hosts add what else counts.
  virtual BOOL IsModified() const { return m_bModified; }
  virtual void SetModifiedFlag(BOOL bModified = TRUE) { m_bModified = bModified; }
  // Reads the document from the file; FALSE when it cannot.
  virtual BOOL OnOpenDocument(LPCSTR lpszPathName) {
    (void)lpszPathName;
    return FALSE;
  }
  // Writes the document to the file (its own path when null; bReplace makes
  // the path the document's); FALSE when it cannot be written.
  virtual BOOL DoSave(LPCSTR lpszPathName, BOOL bReplace = TRUE) {
    (void)lpszPathName, (void)bReplace;
    return FALSE;
  }

 private:
  friend class CDocTemplate;
  CString m_strPathName;
  CString m_strTitle;
  BOOL m_bModified = FALSE;
  std::vector<CView*> m_views;
  CDocTemplate* m_pDocTemplate = nullptr;
};

// Makes and keeps the documents of one kind.
class CDocTemplate : public CObject {
  DECLARE_DYNAMIC(CDocTemplate)
 public:
  explicit CDocTemplate(CRuntimeClass* pDocClass = nullptr) : m_pDocClass(pDocClass) {}
  ~CDocTemplate() override;
  // A new document of the template's class, kept by the template; null when the class cannot be made.
  CDocument* CreateNewDocument();
  void AddDocument(CDocument* pDoc);
  void RemoveDocument(CDocument* pDoc);
  int GetDocumentCount() const { return static_cast<int>(m_docs.size()); }
  CDocument* GetDocument(int nIndex) const {
    return nIndex >= 0 && nIndex < GetDocumentCount() ? m_docs[static_cast<size_t>(nIndex)] : nullptr;
  }
  // Opens a document: with a path, a new document reads the file (null when
  // it cannot); without, a new empty document. Kinds with windows override
  // this to give the document its frame.
  virtual CDocument* OpenDocumentFile(LPCSTR lpszPathName, BOOL bAddToMRU = TRUE, BOOL bMakeVisible = TRUE);
  // A further frame showing the document, modelled on pOther; null where the
  // kind makes no frames.
  virtual class CFrameWnd* CreateNewFrame(CDocument* pDoc, class CFrameWnd* pOther) {
    (void)pDoc, (void)pOther;
    return nullptr;
  }
  virtual void InitialUpdateFrame(class CFrameWnd* pFrame, CDocument* pDoc, BOOL bMakeVisible = TRUE) {
    (void)pFrame, (void)pDoc, (void)bMakeVisible;
  }
  // The document strings, separated by "\n", in the order of DocStringIndex.
  enum DocStringIndex { windowTitle, docName, fileNewName, filterName, filterExt, regFileTypeId, regFileTypeName };
  void SetDocStrings(LPCSTR lpszStrings) { m_strDocStrings = lpszStrings != nullptr ? lpszStrings : ""; }
  // The string at the index; FALSE (and empty) when the template has none there.
  BOOL GetDocString(CString& rString, DocStringIndex index) const {
    rString.Empty();
    int start = 0;
    for (int i = 0; i < static_cast<int>(index); ++i) {
      const int next = m_strDocStrings.Find('\n', start);
      if (next < 0) return FALSE;
      start = next + 1;
    }
    const int end = m_strDocStrings.Find('\n', start);
    rString = end < 0 ? m_strDocStrings.Mid(start) : m_strDocStrings.Mid(start, end - start);
    return !rString.IsEmpty();
  }

 private:
  CRuntimeClass* m_pDocClass;
  std::vector<CDocument*> m_docs;
  CString m_strDocStrings;
};

// A print job's page state as the view's print hooks receive it.
class CPrintInfo {
 public:
  void SetMinPage(UINT nMinPage) { m_nMinPage = nMinPage; }
  void SetMaxPage(UINT nMaxPage) { m_nMaxPage = nMaxPage; }
  UINT GetMinPage() const { return m_nMinPage; }
  UINT GetMaxPage() const { return m_nMaxPage; }

  UINT m_nMinPage = 1;
  UINT m_nMaxPage = 0xFFFF;
  UINT m_nCurPage = 1;
  BOOL m_bPreview = FALSE;  // drawn into a preview, not onto paper
  BOOL m_bContinuePrinting = TRUE;
};

class CView : public CWnd {
  DECLARE_DYNAMIC(CView)
 public:
  CView();
  ~CView() override;
  CView(const CView&) = delete;
  CView& operator=(const CView&) = delete;
  CDocument* GetDocument() const { return m_pDocument; }
  // The live view whose window is hWnd; null when no view has that window.
  static CView* FromHandle(HWND hWnd);

  // Printing the view: once before the pages, once for each page (into the
  // context given, already set up for the page), once after them. The
  // defaults do nothing.
  virtual void OnBeginPrinting(CDC* pDC, CPrintInfo* pInfo) { (void)pDC, (void)pInfo; }
  virtual void OnPrint(CDC* pDC, CPrintInfo* pInfo) { (void)pDC, (void)pInfo; }
  virtual void OnEndPrinting(CDC* pDC, CPrintInfo* pInfo) { (void)pDC, (void)pInfo; }

  CDocument* m_pDocument = nullptr;
};

class CFrameWnd : public CWnd {
  DECLARE_DYNAMIC(CFrameWnd)
 public:
  CFrameWnd() = default;
  explicit CFrameWnd(HWND hWnd) : CWnd(hWnd) {}
  CFrameWnd* GetTopLevelFrame() override { return m_pParentFrame ? m_pParentFrame->GetTopLevelFrame() : this; }
  // The active child of an MDI frame; itself otherwise.
  virtual CFrameWnd* GetActiveFrame() { return this; }
  virtual CView* GetActiveView() const { return m_pActiveView; }
  virtual void SetActiveView(CView* pView) { m_pActiveView = pView; }
  // The document of the active view; null without one.
  CDocument* GetActiveDocument() const {
    CView* view = GetActiveView();
    return view != nullptr ? view->GetDocument() : nullptr;
  }
  // Shows the frame (the default show state for -1) and brings it to the front.
  virtual void ActivateFrame(int nCmdShow = -1) {
    ::ShowWindow(m_hWnd, nCmdShow == -1 ? SW_SHOW : nCmdShow);
    ::SetForegroundWindow(m_hWnd);
  }
  virtual void RecalcLayout(BOOL bNotify = TRUE) { (void)bNotify; }
  // The frame's own accelerator table (the default table).
  virtual HACCEL GetDefaultAccelerator() { return m_hAccelTable; }
  HMENU GetMenu() const { return m_hMenu; }

  HACCEL m_hAccelTable = nullptr;
  HMENU m_hMenuDefault = nullptr;  // the menu the frame was made with
  HMENU m_hMenu = nullptr;         // the menu it shows now

 protected:
  CView* m_pActiveView = nullptr;
};

// The MDI main frame: views live in its child frames.
class CMDIFrameWnd : public CFrameWnd {
  DECLARE_DYNAMIC(CMDIFrameWnd)
 public:
  using CFrameWnd::CFrameWnd;
  CFrameWnd* GetActiveFrame() override { return m_pActiveChild ? m_pActiveChild : this; }
  CFrameWnd* MDIGetActive() const { return m_pActiveChild; }
  void MDIActivate(CFrameWnd* pChild) { m_pActiveChild = pChild; }
  // Shows the children whose active views' windows are listed side by side:
  // the child of the first window is activated, the others whose active view
  // is not listed are minimised, minimised listed ones are restored, and the
  // children are tiled vertically; the frame's tab settings stay as they are.
  // A frame without child windows has nothing to arrange.
  virtual void MDIArrangeViews(const std::vector<HWND>& windows) { (void)windows; }

  // The sides MDITileSide places the active child against.
  enum MdiSide : int { mdiLeft, mdiRight, mdiTop, mdiBottom };
  // The window that holds the children.
  HWND MDIClientWindow() const { return m_hWndMDIClient != nullptr ? m_hWndMDIClient : m_hWnd; }
  // The child frames in their order; empty when the frame holds none.
  std::vector<HWND> MDIGetChildren() const;
  // Takes the children out of their tabs and places those that are not
  // minimised in equal columns (left, right) or rows (top, bottom) of the
  // area, the active child against the side and the others after it in their
  // order. The number placed.
  int MDITileSide(int nSide);
  // Restores the minimised children; the number restored.
  int MDIRestoreIconic();

  // The window that holds the children; null when the frame itself does.
  HWND m_hWndMDIClient = nullptr;

 private:
  CFrameWnd* m_pActiveChild = nullptr;
};

// The application object; one per process, installed by its constructor.
class CWinApp : public CObject {
  DECLARE_DYNAMIC(CWinApp)
 public:
  CWinApp();
  ~CWinApp() override;
  // Idle processing; nonzero asks for more idle time.
  virtual BOOL OnIdle(LONG lCount) {
    (void)lCount;
    return FALSE;
  }
  // The open routine of a path; the default asks the first document template.
  virtual CDocument* OpenDocumentFile(LPCSTR lpszPathName);
  // A number of the application's settings; the default when it has none.
  virtual UINT GetProfileInt(LPCSTR lpszSection, LPCSTR lpszEntry, int nDefault) {
    (void)lpszSection, (void)lpszEntry;
    return static_cast<UINT>(nDefault);
  }
  // The OLE message filter's busy count; 0 without a filter.
  virtual int GetBusyCount() const { return 0; }
  // Document templates; the application deletes them.
  void AddDocTemplate(CDocTemplate* pTemplate) { m_templates.push_back(pTemplate); }
  int GetDocTemplateCount() const { return static_cast<int>(m_templates.size()); }
  CDocTemplate* GetDocTemplate(int nIndex) const {
    return nIndex >= 0 && nIndex < GetDocTemplateCount() ? m_templates[static_cast<size_t>(nIndex)] : nullptr;
  }

  CWnd* m_pMainWnd = nullptr;
  int m_nWaitCursorCount = 0;
  // The application's name and the module it runs from (null: the program).
  LPCSTR m_pszAppName = nullptr;
  HINSTANCE m_hInstance = nullptr;

 private:
  std::vector<CDocTemplate*> m_templates;
};

CWinApp* AfxGetApp();
// The application's main window, or null.
CWnd* AfxGetMainWnd();
