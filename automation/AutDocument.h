// Documents, frames and views of the automation object model: a collection
// for each level and an object for each element. Every object points at a
// document template, document, frame window or view of the host without
// owning it; a client gets a new object each time it asks. The host tells
// when a document, frame or view goes (CAutBound::Forget), and the objects
// bound to it answer from then on as objects without one.
#pragma once

#include <vector>

#include "automation/AutRoCollection.h"
#include "ui/uiole.h"

// An object of the model bound to a document, frame or view of the host.
class CAutBound {
 public:
  // Every object bound to the target (a document, frame window or view)
  // lets go of it, and of what belongs to it. The target is not touched.
  static void Forget(const void* pTarget);

 protected:
  CAutBound();
  virtual ~CAutBound();
  CAutBound(const CAutBound&) = delete;
  CAutBound& operator=(const CAutBound&) = delete;
  virtual void OnForget(const void* pTarget) = 0;
};

class CAutDocuments : public CCmdTarget {
  DECLARE_DYNCREATE(CAutDocuments)
  DECLARE_DISPATCH_MAP()
 public:
  CAutDocuments();
  explicit CAutDocuments(CDocTemplate* pTemplate);
  ~CAutDocuments() override;
  BOOL GetDispatchIID(IID* pIID) override;

  IDispatch* GetApplication();
  IDispatch* GetParent();
  LONG GetCount();
  BSTR GetObjTypeName();
  VARIANT Add(const VARIANT& newname);
  VARIANT Open(const VARIANT& filename);
  void Close();
  IDispatch* GetItem(const VARIANT& Item);
  IDispatch* GetActiveDocument();
  IUnknown* GetNewEnum();

  // The document named by an item argument (position from 1, title or path); null when none.
  CDocument* GetDocument(const VARIANT& Item);
  static CDocument* ActiveDocument();

 private:
  CDocTemplate* m_pTemplate = nullptr;
};

// The base of the hosts' document objects; it has no dispatch map of its own.
class CAutDocument : public CCmdTarget, public CAutBound {
  DECLARE_DYNCREATE(CAutDocument)
 public:
  CAutDocument();
  CAutDocument(CDocument* pDoc, int nFlag);
  ~CAutDocument() override;
  CAutDocument(const CAutDocument&) = delete;
  CAutDocument& operator=(const CAutDocument&) = delete;

  IDispatch* GetApplication();
  IDispatch* GetParent();
  BSTR GetFullName();
  BSTR GetName();
  BSTR GetPath();
  BOOL GetSaved();
  BOOL GetVisible();
  void SetVisible(BOOL bVisible);
  BSTR GetDocumentKind();
  IDispatch* GetRoFig();
  BSTR pGetObjTypeName();
  void ActivateDocument();
  void CloseDocument(const VARIANT& saveChanges, const VARIANT& fileName);
  BOOL mOpenDocument(const VARIANT& fileName);
  VARIANT GetFrames(const VARIANT& Item);
  void PrintDocument();
  BOOL SaveDocument();
  // Saves the document under fileName (an empty name keeps its path); the
  // file type plays no part, hosts choose a writer by it in their own SaveAs.
  BOOL SaveAsDocument(const char* lpszFileType, const VARIANT& fileName);
  void mPlotOut();

  CDocument* GetDocument() const { return m_pDocument; }
  // An object of the registered document class bound to the document, or null.
  static CAutDocument* CreateAutDocument(CDocument* pDoc, int nFlag);
  // Whether a writer exists for the file type and the file name.
  static BOOL CanSaveAs(const char* lpszFileType, const char* lpszPathName);

 protected:
  CView* GetFirstView() const;
  IDispatch* GetFirstAutView();
  void OnForget(const void* pTarget) override;

  CDocument* m_pDocument = nullptr;
  int m_nFlag = 0;
};

class CAutFrames : public CCmdTarget, public CAutBound {
  DECLARE_DYNCREATE(CAutFrames)
  DECLARE_DISPATCH_MAP()
 public:
  CAutFrames();
  explicit CAutFrames(CDocument* pDoc);
  ~CAutFrames() override;
  BOOL GetDispatchIID(IID* pIID) override;

  IDispatch* GetApplication();
  LONG GetCount();
  IDispatch* GetParent();
  BSTR GetObjTypeName();
  void Add();
  void Close(const VARIANT& Item);
  IDispatch* GetItem(const VARIANT& Item);
  IUnknown* GetNewEnum();

  // The frame named by an item argument (position from 1 or caption); null when none.
  CFrameWnd* GetFrame(const VARIANT& Item);

 private:
  // The parent frames of the document's views, each once, in the order of its first view.
  BOOL GetFrameWndArray(std::vector<CFrameWnd*>& out) const;
  void OnForget(const void* pTarget) override;

  CDocument* m_pDocument = nullptr;
};

class CAutFrame : public CCmdTarget, public CAutBound {
  DECLARE_DYNCREATE(CAutFrame)
  DECLARE_DISPATCH_MAP()
 public:
  CAutFrame();
  CAutFrame(CDocument* pDoc, CFrameWnd* pFrame);
  ~CAutFrame() override;
  BOOL GetDispatchIID(IID* pIID) override;

  IDispatch* GetApplication();
  IDispatch* GetParent();
  BSTR GetCaption();
  IDispatch* GetActiveView();
  BOOL GetVisible();
  void SetVisible(BOOL bVisible);
  BSTR GetObjTypeName();
  void Activate();
  void Close();
  void DisplayMaximize(const VARIANT& varMaximize);
  VARIANT GetViews(const VARIANT& Item);

  CFrameWnd* GetFrameWnd() const { return m_pFrame; }
  // Shows a frame (maximised as the settings ask when it was hidden) and its
  // main window, and gives the user control.
  // withMainFrame: the main window is shown too when it is hidden.
  static void ShowFrame(CFrameWnd* pFrame, bool withMainFrame = true);

 private:
  void OnForget(const void* pTarget) override;

  CDocument* m_pDocument = nullptr;
  CFrameWnd* m_pFrame = nullptr;
};

class CAutViews : public CCmdTarget, public CAutBound {
  DECLARE_DYNCREATE(CAutViews)
  DECLARE_DISPATCH_MAP()
 public:
  CAutViews();
  CAutViews(CDocument* pDoc, CFrameWnd* pFrame);
  ~CAutViews() override;
  BOOL GetDispatchIID(IID* pIID) override;

  IDispatch* GetApplication();
  LONG GetCount();
  IDispatch* GetParent();
  BSTR GetObjTypeName();
  IDispatch* GetItem(const VARIANT& Item);
  IUnknown* GetNewEnum();

  // The view named by an item argument (position from 1, also as a leading number of a string).
  CView* GetView(const VARIANT& Item);

 private:
  BOOL GetViewArray(std::vector<CView*>& out) const;
  void OnForget(const void* pTarget) override;

  CDocument* m_pDocument = nullptr;
  CFrameWnd* m_pFrame = nullptr;
};

class CAutView : public CCmdTarget, public CAutBound {
  DECLARE_DYNCREATE(CAutView)
  DECLARE_DISPATCH_MAP()
 public:
  CAutView();
  explicit CAutView(CView* pView);
  ~CAutView() override;
  BOOL GetDispatchIID(IID* pIID) override;

  IDispatch* GetApplication();
  IDispatch* GetParent();
  IDispatch* GetDocument();
  BSTR GetObjTypeName();
  void Activate();
  void Refresh();
  LONG SendMessage(LONG uMessage, LONG wParam, LONG lParam);

  CView* GetView() const { return m_pView; }

 private:
  void OnForget(const void* pTarget) override;

  CView* m_pView = nullptr;
  CDocument* m_pViewDocument = nullptr;  // the view's document when bound
};

// The class factory of the hosts' document objects.
class CAutDocumentFactory : public COleTemplateServer {
  DECLARE_DYNAMIC(CAutDocumentFactory)
 public:
  CAutDocumentFactory() = default;

 protected:
  // A new document of the template as its document object of the registered class.
  CCmdTarget* OnCreateObject() override;
};
