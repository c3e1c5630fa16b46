#include "ui/uiframe.h"
#include "ui/uisingledoc.h"

#include <mutex>

IMPLEMENT_DYNAMIC(CWnd, CObject)
IMPLEMENT_DYNAMIC(CDC, CObject)
IMPLEMENT_DYNAMIC(CMetaFileDC, CDC)
IMPLEMENT_DYNAMIC(CPreviewDC, CDC)

void CMetaFileDC::ReleaseAttribDC() {
  if (m_hAttribDC != nullptr) ::DeleteDC(m_hAttribDC);
  m_hAttribDC = nullptr;
}
IMPLEMENT_DYNAMIC(CDocument, CObject)
IMPLEMENT_DYNAMIC(CView, CWnd)
IMPLEMENT_DYNAMIC(CFrameWnd, CWnd)
IMPLEMENT_DYNAMIC(CMDIFrameWnd, CFrameWnd)
IMPLEMENT_DYNAMIC(CWinApp, CObject)
IMPLEMENT_DYNAMIC(CDocTemplate, CObject)
IMPLEMENT_DYNAMIC(CSingleDocTemplate, CDocTemplate)

void CDocument::AddView(CView* pView) {
  if (!pView || pView->m_pDocument == this) return;
  if (pView->m_pDocument) pView->m_pDocument->RemoveView(pView);
  m_views.push_back(pView);
  pView->m_pDocument = this;
}

void CDocument::RemoveView(CView* pView) {
  std::erase(m_views, pView);
  if (pView && pView->m_pDocument == this) pView->m_pDocument = nullptr;
}

namespace {
// Every live view, for finding the view of a window.
struct LiveViews {
  std::mutex lock;
  std::vector<CView*> views;
};
LiveViews& Views() {
  static LiveViews live;
  return live;
}
}  // namespace

CView::CView() {
  LiveViews& live = Views();
  std::lock_guard<std::mutex> hold(live.lock);
  live.views.push_back(this);
}

CView::~CView() {
  {
    LiveViews& live = Views();
    std::lock_guard<std::mutex> hold(live.lock);
    std::erase(live.views, this);
  }
  if (m_pDocument) m_pDocument->RemoveView(this);
}

CView* CView::FromHandle(HWND hWnd) {
  if (hWnd == nullptr) return nullptr;
  LiveViews& live = Views();
  std::lock_guard<std::mutex> hold(live.lock);
  for (CView* view : live.views)
    if (view->m_hWnd == hWnd) return view;
  return nullptr;
}

CDocTemplate::~CDocTemplate() {
  std::vector<CDocument*> docs;
  docs.swap(m_docs);
  for (CDocument* d : docs) delete d;
}

CDocument* CDocTemplate::CreateNewDocument() {
  CDocument* doc = m_pDocClass ? DYNAMIC_DOWNCAST(CDocument, m_pDocClass->CreateObject()) : nullptr;
  if (doc) AddDocument(doc);
  return doc;
}

CDocument* CDocTemplate::OpenDocumentFile(LPCSTR lpszPathName, BOOL bAddToMRU, BOOL bMakeVisible) {
  (void)bAddToMRU, (void)bMakeVisible;
  CDocument* doc = CreateNewDocument();
  if (doc == nullptr || lpszPathName == nullptr) return doc;
  if (!doc->OnOpenDocument(lpszPathName)) {
    RemoveDocument(doc);
    delete doc;
    return nullptr;
  }
  return doc;
}

void CDocTemplate::AddDocument(CDocument* pDoc) {
  if (!pDoc || pDoc->m_pDocTemplate == this) return;
  m_docs.push_back(pDoc);
  pDoc->m_pDocTemplate = this;
}

void CDocTemplate::RemoveDocument(CDocument* pDoc) {
  std::erase(m_docs, pDoc);
  if (pDoc && pDoc->m_pDocTemplate == this) pDoc->m_pDocTemplate = nullptr;
}

namespace {
CWinApp*& TheApp() {
  static CWinApp* app = nullptr;
  return app;
}
}  // namespace

CWinApp::CWinApp() { TheApp() = this; }

CWinApp::~CWinApp() {
  for (CDocTemplate* t : m_templates) delete t;
  if (TheApp() == this) TheApp() = nullptr;
}

CDocument* CWinApp::OpenDocumentFile(LPCSTR lpszPathName) {
  CDocTemplate* t = GetDocTemplate(0);
  return t != nullptr ? t->OpenDocumentFile(lpszPathName) : nullptr;
}

CWinApp* AfxGetApp() { return TheApp(); }

CWnd* AfxGetMainWnd() {
  CWinApp* app = TheApp();
  return app ? app->m_pMainWnd : nullptr;
}
