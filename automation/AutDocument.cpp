#include "AutDocument.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <strings.h>

#include "Aut/AutRoCommandManager.h"
#include "AutApplication.h"
#include "AutGuids.h"
#include "DunmoreModule.h"
#include "EnumVariant.h"
#include "afx/afxexcept.h"
#include "automation/AutRoFig.h"
#include "command/RoCommand.h"
#include "command/RoCommandManager.h"
#include "figure/RoFigManager.h"
#include "gdi/wingdi.h"
#include "ole/olecall.h"
#include "win/winfile.h"
#include "win/codepage.h"

using brask::aut::HandOut;
using brask::aut::HandOutOr503;
using brask::aut::TryNew;
using brask::dunmore::IsOmitted;
using brask::dunmore::ItemArgument;

IMPLEMENT_DYNCREATE(CAutDocuments, CCmdTarget)
IMPLEMENT_DYNCREATE(CAutDocument, CCmdTarget)
IMPLEMENT_DYNCREATE(CAutFrames, CCmdTarget)
IMPLEMENT_DYNCREATE(CAutFrame, CCmdTarget)
IMPLEMENT_DYNCREATE(CAutViews, CCmdTarget)
IMPLEMENT_DYNCREATE(CAutView, CCmdTarget)
IMPLEMENT_DYNAMIC(CAutDocumentFactory, COleTemplateServer)

namespace {

// A variant that clears itself.
struct ScopedVariant {
  VARIANT v;
  explicit ScopedVariant(VARIANT from) : v(from) {}
  ~ScopedVariant() { VariantClear(&v); }
  ScopedVariant(const ScopedVariant&) = delete;
  ScopedVariant& operator=(const ScopedVariant&) = delete;
};

bool IsString(const VARIANT& v) { return v.vt == VT_BSTR || v.vt == (VT_BSTR | VT_BYREF); }

std::string StringOf(const VARIANT& v) {
  return brask::MultiByteFromBstr(v.vt == VT_BSTR ? v.bstrVal : (v.pbstrVal != nullptr ? *v.pbstrVal : nullptr));
}

// A file name a client gives: characters code page 932 lacks travel escaped,
// so that the name still leads to its file.
std::string PathOf(const VARIANT& v) {
  const BSTR b = v.vt == VT_BSTR ? v.bstrVal : (v.pbstrVal != nullptr ? *v.pbstrVal : nullptr);
  return b != nullptr ? brask::Utf16ToCp932Path(std::u16string_view(b, SysStringLen(b))) : std::string();
}

// A value converted to a 32-bit integer; a failed conversion raises the OLE exception.
LONG IntegerOf(const VARIANT& v) {
  VARIANT n;
  VariantInit(&n);
  const HRESULT hr = VariantChangeType(&n, &v, 0, VT_I4);
  if (FAILED(hr)) AfxThrowOleException(hr);
  return n.lVal;
}

BSTR Text(const char* text) { return brask::aut::TypeName(text != nullptr ? text : ""); }

VARIANT DispatchVariant(IDispatch* d) {
  VARIANT v;
  VariantInit(&v);
  if (d != nullptr) {
    v.vt = VT_DISPATCH;
    v.pdispVal = d;
  }
  return v;
}

IDispatch* ApplicationOr503() {
  IDispatch* d = brask::dunmore::NewApplication();
  if (d == nullptr) brask::dunmore::Throw503();
  return d;
}

// The document object of the registered class for a document, handed out.
IDispatch* DocumentObject(CDocument* pDoc) { return HandOutOr503(CAutDocument::CreateAutDocument(pDoc, 0)); }

// An enumerator over the n elements that make(i) hands out (i from 1).
template <class Make>
IUnknown* MakeEnum(int n, Make make) {
  CEnumVariant* e = TryNew<CEnumVariant>();
  if (e == nullptr) brask::dunmore::Throw503();
  if (n > 0) {
    VARIANT* items = nullptr;
    int made = 0;
    try {
      items = new VARIANT[static_cast<size_t>(n)];
      for (int i = 0; i < n; ++i) VariantInit(&items[i]);
      for (; made < n; ++made) items[made] = DispatchVariant(make(made + 1));
    } catch (...) {
      for (int i = 0; items != nullptr && i < made; ++i) VariantClear(&items[i]);
      delete[] items;
      e->ExternalRelease();
      throw;
    }
    e->SetContents(items, n, 0);
  }
  return e->GetEnum();
}

// The frame of a view: its parent frame.
CFrameWnd* FrameOf(CView* pView) { return pView != nullptr ? pView->m_pParentFrame : nullptr; }

// The MDI main frame holding a child frame, or null.
CMDIFrameWnd* MainFrameOf(CFrameWnd* pFrame) {
  return pFrame != nullptr ? dynamic_cast<CMDIFrameWnd*>(pFrame->m_pParentFrame) : nullptr;
}

}  // namespace

// ---------------------------------------------------------------------------
// CAutDocuments

BEGIN_DISPATCH_MAP(CAutDocuments, CCmdTarget)
  DISP_PROPERTY_RO("Application", GetApplication, VT_DISPATCH)
  DISP_PROPERTY_RO("Parent", GetParent, VT_DISPATCH)
  DISP_PROPERTY_RO("Count", GetCount, VT_I4)
  DISP_PROPERTY_RO("ObjTypeName", GetObjTypeName, VT_BSTR)
  DISP_FUNCTION_OPT("Add", Add, VT_VARIANT, VTS(VT_VARIANT), 1)
  DISP_FUNCTION_OPT("Open", Open, VT_VARIANT, VTS(VT_VARIANT), 1)
  DISP_FUNCTION("Close", Close, VT_EMPTY, VTS())
  DISP_PROPERTY_PARAM_RO("Item", GetItem, VT_DISPATCH, VTS(VT_VARIANT))
  DISP_PROPERTY_RO("ActiveDocument", GetActiveDocument, VT_DISPATCH)
  DISP_NEWENUM(GetNewEnum)
  DISP_DEFVALUE("ObjTypeName")
END_DISPATCH_MAP()

CAutDocuments::CAutDocuments() { EnableAutomation(); }
CAutDocuments::CAutDocuments(CDocTemplate* pTemplate) : m_pTemplate(pTemplate) { EnableAutomation(); }
CAutDocuments::~CAutDocuments() { CAutRoCollection::Remove(this); }

BOOL CAutDocuments::GetDispatchIID(IID* pIID) {
  *pIID = IID_IAutDocuments;
  return TRUE;
}

IDispatch* CAutDocuments::GetApplication() { return brask::dunmore::NewApplication(); }
IDispatch* CAutDocuments::GetParent() { return brask::dunmore::NewApplication(); }
LONG CAutDocuments::GetCount() { return m_pTemplate != nullptr ? m_pTemplate->GetDocumentCount() : 0; }
BSTR CAutDocuments::GetObjTypeName() { return Text("AutDocuments"); }

VARIANT CAutDocuments::Add(const VARIANT& newname) {
  ScopedVariant name(ItemArgument(newname));
  if (m_pTemplate == nullptr) return DispatchVariant(nullptr);
  const BOOL userCtrl = AfxOleGetUserCtrl();
  CDocument* doc = m_pTemplate->OpenDocumentFile(nullptr, FALSE, userCtrl);
  AfxOleSetUserCtrl(userCtrl);
  if (doc == nullptr) return DispatchVariant(nullptr);
  VARIANT result = DispatchVariant(DocumentObject(doc));
  if (IsString(name.v)) doc->SetTitle(StringOf(name.v).c_str());
  return result;
}

VARIANT CAutDocuments::Open(const VARIANT& filename) {
  ScopedVariant name(ItemArgument(filename));
  if (!IsString(name.v)) return DispatchVariant(nullptr);
  const std::string path = PathOf(name.v);
  const BOOL userCtrl = AfxOleGetUserCtrl();
  CDocument* doc = nullptr;
  if (CWinApp* app = AfxGetApp())
    doc = app->OpenDocumentFile(path.c_str());
  else if (m_pTemplate != nullptr)
    doc = m_pTemplate->OpenDocumentFile(path.c_str(), FALSE, userCtrl);
  AfxOleSetUserCtrl(userCtrl);
  // An outside client learns that nothing opened, also where no box said why.
  if (doc == nullptr && brask::CurrentClientCall() != nullptr) {
    CString text;
    text.Format(roOleString(IDS_DUNMORE_NOT_OPENED), path.c_str());
    AfxThrowOleDispatchException(WORD(IDS_DUNMORE_NOT_OPENED), text, IDS_DUNMORE_NOT_OPENED);
  }
  return DispatchVariant(doc != nullptr ? DocumentObject(doc) : nullptr);
}

void CAutDocuments::Close() {
  if (m_pTemplate == nullptr) return;
  std::vector<CDocument*> docs;
  for (int i = 0; i < m_pTemplate->GetDocumentCount(); ++i) docs.push_back(m_pTemplate->GetDocument(i));
  // Modified documents are asked about (or keep everything open) before any closes.
  brask::dunmore::ConfirmClose(docs);
  for (CDocument* doc : docs) brask::dunmore::CloseDocument(doc);
}

IDispatch* CAutDocuments::GetItem(const VARIANT& Item) {
  CDocument* doc = GetDocument(Item);
  return doc != nullptr ? DocumentObject(doc) : nullptr;
}

IDispatch* CAutDocuments::GetActiveDocument() {
  CDocument* doc = ActiveDocument();
  return doc != nullptr ? DocumentObject(doc) : nullptr;
}

IUnknown* CAutDocuments::GetNewEnum() {
  return MakeEnum(GetCount(), [this](int i) { return DocumentObject(m_pTemplate->GetDocument(i - 1)); });
}

CDocument* CAutDocuments::GetDocument(const VARIANT& Item) {
  if (m_pTemplate == nullptr) return nullptr;
  ScopedVariant item(ItemArgument(Item));
  if (!IsString(item.v)) {
    const LONG n = IntegerOf(item.v);
    return n >= 1 ? m_pTemplate->GetDocument(n - 1) : nullptr;
  }
  const std::string name = PathOf(item.v);
  if (name.empty()) return nullptr;
  // A relative name also stands for its full path against the current folder;
  // titles are compared with the name as given, so that a title is found too.
  // Paths match exactly (names of files differ by case).
  std::string full = name;
  if (name.find('/') == std::string::npos && name.find('?') == std::string::npos) {
    char buffer[4096];
    const DWORD n = ::GetFullPathNameA(name.c_str(), sizeof buffer, buffer, nullptr);
    if (n > 0 && n < sizeof buffer) full = buffer;
  }
  for (int i = 0; i < m_pTemplate->GetDocumentCount(); ++i) {
    CDocument* doc = m_pTemplate->GetDocument(i);
    for (const std::string* s : {&name, const_cast<const std::string*>(&full)})
      if (std::strcmp(doc->GetTitle(), s->c_str()) == 0 || std::strcmp(doc->GetPathName(), s->c_str()) == 0) return doc;
  }
  // A title in other case, when no name matches exactly.
  for (int i = 0; i < m_pTemplate->GetDocumentCount(); ++i)
    if (strcasecmp(m_pTemplate->GetDocument(i)->GetTitle(), name.c_str()) == 0) return m_pTemplate->GetDocument(i);
  return nullptr;
}

CDocument* CAutDocuments::ActiveDocument() {
  CWnd* main = AfxGetMainWnd();
  if (main == nullptr) return nullptr;
  CFrameWnd* frame = nullptr;
  if (auto* mdi = dynamic_cast<CMDIFrameWnd*>(main))
    frame = mdi->MDIGetActive();
  else
    frame = dynamic_cast<CFrameWnd*>(main);
  return frame != nullptr ? frame->GetActiveDocument() : nullptr;
}

// ---------------------------------------------------------------------------
// CAutBound

namespace {

std::vector<CAutBound*>& BoundObjects() {
  static std::vector<CAutBound*> objects;
  return objects;
}

}  // namespace

CAutBound::CAutBound() { BoundObjects().push_back(this); }

CAutBound::~CAutBound() { std::erase(BoundObjects(), this); }

void CAutBound::Forget(const void* pTarget) {
  if (pTarget == nullptr) return;
  for (CAutBound* bound : BoundObjects()) bound->OnForget(pTarget);
}

void CAutDocument::OnForget(const void* pTarget) {
  if (pTarget == m_pDocument) m_pDocument = nullptr;
}

void CAutFrames::OnForget(const void* pTarget) {
  if (pTarget == m_pDocument) m_pDocument = nullptr;
}

void CAutFrame::OnForget(const void* pTarget) {
  if (pTarget != m_pDocument && pTarget != m_pFrame) return;
  m_pDocument = nullptr;
  m_pFrame = nullptr;
}

void CAutViews::OnForget(const void* pTarget) {
  if (pTarget != m_pDocument && pTarget != m_pFrame) return;
  m_pDocument = nullptr;
  m_pFrame = nullptr;
}

void CAutView::OnForget(const void* pTarget) {
  if (pTarget != m_pView && pTarget != m_pViewDocument) return;
  m_pView = nullptr;
  m_pViewDocument = nullptr;
}

// ---------------------------------------------------------------------------
// CAutDocument

CAutDocument::CAutDocument() {
  EnableAutomation();
  AfxOleLockApp();
}

CAutDocument::CAutDocument(CDocument* pDoc, int nFlag) : m_pDocument(pDoc), m_nFlag(nFlag) {
  EnableAutomation();
  AfxOleLockApp();
}

CAutDocument::~CAutDocument() {
  CAutRoCollection::Remove(this);
  AfxOleUnlockApp();
}

CAutDocument* CAutDocument::CreateAutDocument(CDocument* pDoc, int nFlag) {
  CRuntimeClass* cls = CAutApplicationFactory::m_pRuntimeAutDocument != nullptr
                           ? CAutApplicationFactory::m_pRuntimeAutDocument
                           : RUNTIME_CLASS(CAutDocument);
  if (brask::aut::SimulatedOutOfMemory()) return nullptr;
  // A document keeps one object while that object lives: clients that look
  // it up again meet the same object (and, over the bus, the same path).
  if (pDoc != nullptr)
    for (CAutBound* bound : BoundObjects())
      if (auto* live = dynamic_cast<CAutDocument*>(bound);
          live != nullptr && live->m_pDocument == pDoc && live->m_nFlag == nFlag && live->GetRuntimeClass() == cls) {
        live->ExternalAddRef();
        return live;
      }
  CObject* obj = cls->CreateObject();
  auto* aut = dynamic_cast<CAutDocument*>(obj);
  if (aut == nullptr) {
    delete obj;
    return nullptr;
  }
  aut->m_pDocument = pDoc;
  aut->m_nFlag = nFlag;
  return aut;
}

IDispatch* CAutDocument::GetApplication() { return ApplicationOr503(); }
IDispatch* CAutDocument::GetParent() { return ApplicationOr503(); }
BSTR CAutDocument::GetFullName() { return Text(m_pDocument != nullptr ? m_pDocument->GetPathName().GetString() : ""); }
BSTR CAutDocument::GetName() { return Text(m_pDocument != nullptr ? m_pDocument->GetTitle().GetString() : ""); }

BSTR CAutDocument::GetPath() {
  if (m_pDocument == nullptr) return Text("");
  const CString& path = m_pDocument->GetPathName();
  const int at = std::max(path.ReverseFind('\\'), path.ReverseFind('/'));
  return Text(at < 0 ? path.GetString() : path.Left(at + 1).GetString());
}

BOOL CAutDocument::GetSaved() { return m_pDocument != nullptr && !m_pDocument->IsModified(); }

CView* CAutDocument::GetFirstView() const { return m_pDocument != nullptr ? m_pDocument->GetView(0) : nullptr; }

IDispatch* CAutDocument::GetFirstAutView() {
  if (m_pDocument == nullptr) return nullptr;
  return HandOutOr503(TryNew<CAutView>(GetFirstView()));
}

BOOL CAutDocument::GetVisible() {
  CView* view = GetFirstView();
  return view != nullptr && ::IsWindowVisible(view->m_hWnd);
}

void CAutDocument::SetVisible(BOOL bVisible) {
  CFrameWnd* frame = FrameOf(GetFirstView());
  if (!bVisible) {
    if (frame != nullptr) ::ShowWindow(frame->m_hWnd, SW_HIDE);
    return;
  }
  if (frame != nullptr) CAutFrame::ShowFrame(frame);
  AfxOleSetUserCtrl(TRUE);
}

BSTR CAutDocument::GetDocumentKind() { return Text("Document"); }

IDispatch* CAutDocument::GetRoFig() {
  if (m_pDocument == nullptr) return nullptr;
  CRoFig* fig = roGetFigManager()->GetFig(m_pDocument);
  if (fig == nullptr) return nullptr;
  return HandOutOr503(TryNew<CAutRoFig>(fig, 0));
}

BSTR CAutDocument::pGetObjTypeName() { return Text("AutDocument"); }

void CAutDocument::ActivateDocument() {
  // Only Visible hands a hidden program to the user: without the user the
  // document becomes the active one in its hidden main window.
  if (AfxOleGetUserCtrl()) {
    SetVisible(TRUE);
  } else if (CFrameWnd* frame = FrameOf(GetFirstView())) {
    CAutFrame::ShowFrame(frame, false);
  }
  CView* view = GetFirstView();
  if (view == nullptr) return;
  ::ShowWindow(view->m_hWnd, SW_SHOW);
  CFrameWnd* frame = FrameOf(view);
  if (CMDIFrameWnd* main = MainFrameOf(frame)) {
    HWND client = main->m_hWndMDIClient != nullptr ? main->m_hWndMDIClient : main->m_hWnd;
    ::SendMessageA(client, WM_MDIACTIVATE, reinterpret_cast<WPARAM>(frame->m_hWnd), 0);
  }
}

void CAutDocument::CloseDocument(const VARIANT& saveChanges, const VARIANT& fileName) {
  if (m_pDocument == nullptr) return;
  if (saveChanges.vt == VT_BOOL && saveChanges.boolVal == VARIANT_FALSE) m_pDocument->SetModifiedFlag(FALSE);
  // A document that cannot be saved as asked stays open, with an error.
  if (fileName.vt == VT_BSTR && !SaveAsDocument("ZPW", fileName))
    AfxThrowOleDispatchException(WORD(IDS_DUNMORE_NOT_CLOSED), roOleString(IDS_DUNMORE_NOT_CLOSED),
                                 IDS_DUNMORE_NOT_CLOSED);
  // TRUE saves the changes to the drawing's file first, with or without the
  // user; a save that fails keeps the document open and says why.
  if (saveChanges.vt == VT_BOOL && saveChanges.boolVal != VARIANT_FALSE && m_pDocument->IsModified()) {
    const CString path = m_pDocument->GetPathName();
    if (path.IsEmpty() || !m_pDocument->DoSave(path, TRUE)) {
      CString reason;
      if (path.IsEmpty())
        reason = roOleString(IDS_DUNMORE_NO_FILE_NAME);
      else
        reason.Format(roOleString(IDS_DUNMORE_NOT_WRITTEN), path.GetString());
      const CString name = m_pDocument->GetTitle().IsEmpty() ? path : m_pDocument->GetTitle();
      CString text;
      text.Format(roOleString(IDS_DUNMORE_NOT_SAVED), name.GetString(), reason.GetString());
      AfxThrowOleDispatchException(WORD(IDS_DUNMORE_NOT_SAVED), text, IDS_DUNMORE_NOT_SAVED);
    }
  }
  // Omitted changes nothing first: a drawing still modified is offered to
  // the user, or keeps the document open with an error.
  brask::dunmore::ConfirmClose({m_pDocument});
  brask::dunmore::CloseDocument(m_pDocument);
}

BOOL CAutDocument::mOpenDocument(const VARIANT& fileName) {
  if (m_pDocument == nullptr) return FALSE;
  ScopedVariant name(ItemArgument(fileName));
  if (!IsString(name.v)) return FALSE;
  const std::string path = PathOf(name.v);
  const BOOL userCtrl = AfxOleGetUserCtrl();
  const BOOL ok = m_pDocument->OnOpenDocument(path.c_str());
  AfxOleSetUserCtrl(userCtrl);
  return ok;
}

VARIANT CAutDocument::GetFrames(const VARIANT& Item) {
  if (m_pDocument == nullptr) return DispatchVariant(nullptr);
  return brask::dunmore::CollectionOrElement(
      TryNew<CAutFrames>(m_pDocument), Item, [&](CAutFrames* c) { return c->GetFrame(Item); },
      [this](CFrameWnd* frame) { return HandOutOr503(TryNew<CAutFrame>(m_pDocument, frame)); });
}

void CAutDocument::PrintDocument() {
  ActivateDocument();
  if (GetFirstView() == nullptr) return;
  if (CWnd* main = AfxGetMainWnd()) ::SendMessageA(main->m_hWnd, WM_COMMAND, 0xE108, 0);
}

BOOL CAutDocument::SaveDocument() {
  return m_pDocument != nullptr && m_pDocument->DoSave(m_pDocument->GetPathName(), TRUE);
}

BOOL CAutDocument::CanSaveAs(const char* lpszFileType, const char* lpszPathName) {
  if (lpszFileType == nullptr || *lpszFileType == '\0' || strcasecmp(lpszFileType, "ZPW") == 0) return TRUE;
  // Another type needs a writer, chosen by the name's extension, of that type.
  const char* dot = lpszPathName != nullptr ? std::strrchr(lpszPathName, '.') : nullptr;
  if (dot == nullptr || strcasecmp(dot + 1, lpszFileType) != 0) return FALSE;
  return roGetFigManager()->FindConverter(CRoFigManager::CONV_SAVE, lpszPathName) != nullptr;
}

BOOL CAutDocument::SaveAsDocument(const char*, const VARIANT& fileName) {
  if (m_pDocument == nullptr) return FALSE;
  VARIANT text;
  VariantInit(&text);
  const HRESULT hr = VariantChangeType(&text, &fileName, 0, VT_BSTR);
  if (FAILED(hr)) AfxThrowOleException(hr);
  ScopedVariant held(text);
  const std::string path = PathOf(text);
  // An empty name would leave the document without a file to save to.
  if (!path.empty()) m_pDocument->SetPathName(path.c_str());
  return m_pDocument->DoSave(m_pDocument->GetPathName(), TRUE);
}

void CAutDocument::mPlotOut() {
  CRoCommandManager* manager = roGetCommandManager();
  if (CRoCommand* command = manager->CreateCommand("CCadPlotterOut")) {
    command->SetArgumentString("AutoRun=1");
    manager->Launch(command, 0);
  }
}

// ---------------------------------------------------------------------------
// CAutFrames

BEGIN_DISPATCH_MAP(CAutFrames, CCmdTarget)
  DISP_PROPERTY_RO("Application", GetApplication, VT_DISPATCH)
  DISP_PROPERTY_RO("Count", GetCount, VT_I4)
  DISP_PROPERTY_RO("Parent", GetParent, VT_DISPATCH)
  DISP_PROPERTY_RO("ObjTypeName", GetObjTypeName, VT_BSTR)
  DISP_FUNCTION("Add", Add, VT_EMPTY, VTS())
  DISP_FUNCTION("Close", Close, VT_EMPTY, VTS(VT_VARIANT))
  DISP_PROPERTY_PARAM_RO("Item", GetItem, VT_DISPATCH, VTS(VT_VARIANT))
  DISP_NEWENUM(GetNewEnum)
  DISP_DEFVALUE("ObjTypeName")
END_DISPATCH_MAP()

CAutFrames::CAutFrames() { EnableAutomation(); }
CAutFrames::CAutFrames(CDocument* pDoc) : m_pDocument(pDoc) { EnableAutomation(); }
CAutFrames::~CAutFrames() { CAutRoCollection::Remove(this); }

BOOL CAutFrames::GetDispatchIID(IID* pIID) {
  *pIID = IID_IAutFrames;
  return TRUE;
}

IDispatch* CAutFrames::GetApplication() { return ApplicationOr503(); }

LONG CAutFrames::GetCount() {
  std::vector<CFrameWnd*> frames;
  GetFrameWndArray(frames);
  return static_cast<LONG>(frames.size());
}

// The document objects are not automation objects themselves: the parent is
// the document object of the registered class, as a view's Document is.
IDispatch* CAutFrames::GetParent() { return m_pDocument != nullptr ? DocumentObject(m_pDocument) : nullptr; }
BSTR CAutFrames::GetObjTypeName() { return Text("AutFrames"); }

void CAutFrames::Add() {
  std::vector<CFrameWnd*> frames;
  if (!GetFrameWndArray(frames)) return;
  CDocTemplate* t = m_pDocument->GetDocTemplate();
  if (t == nullptr) return;
  if (CFrameWnd* frame = t->CreateNewFrame(m_pDocument, frames.back())) t->InitialUpdateFrame(frame, m_pDocument, TRUE);
}

void CAutFrames::Close(const VARIANT& Item) {
  CFrameWnd* frame = nullptr;
  if (Item.vt == VT_DISPATCH) {
    auto* aut = dynamic_cast<CAutFrame*>(CCmdTarget::FromIDispatch(Item.pdispVal));
    if (aut == nullptr) return;
    frame = aut->GetFrameWnd();
  } else {
    frame = GetFrame(Item);
  }
  if (frame != nullptr) ::SendMessageA(frame->m_hWnd, WM_CLOSE, 0, 0);
}

IDispatch* CAutFrames::GetItem(const VARIANT& Item) {
  CFrameWnd* frame = GetFrame(Item);
  return frame != nullptr ? HandOutOr503(TryNew<CAutFrame>(m_pDocument, frame)) : nullptr;
}

IUnknown* CAutFrames::GetNewEnum() {
  std::vector<CFrameWnd*> frames;
  GetFrameWndArray(frames);
  return MakeEnum(static_cast<int>(frames.size()), [&](int i) {
    return HandOutOr503(TryNew<CAutFrame>(m_pDocument, frames[static_cast<size_t>(i - 1)]));
  });
}

BOOL CAutFrames::GetFrameWndArray(std::vector<CFrameWnd*>& out) const {
  out.clear();
  for (int i = 0; m_pDocument != nullptr && i < m_pDocument->GetViewCount(); ++i) {
    CFrameWnd* frame = FrameOf(m_pDocument->GetView(i));
    if (frame != nullptr && std::find(out.begin(), out.end(), frame) == out.end()) out.push_back(frame);
  }
  return !out.empty();
}

CFrameWnd* CAutFrames::GetFrame(const VARIANT& Item) {
  ScopedVariant item(ItemArgument(Item));
  std::vector<CFrameWnd*> frames;
  GetFrameWndArray(frames);
  if (IsString(item.v)) {
    const std::string caption = StringOf(item.v);
    if (caption.empty()) return nullptr;
    for (CFrameWnd* frame : frames) {
      CString text;
      frame->GetWindowText(text);
      if (caption == text.GetString()) return frame;
    }
    return nullptr;
  }
  const LONG n = IntegerOf(item.v);
  return n > 0 && n <= static_cast<LONG>(frames.size()) ? frames[static_cast<size_t>(n - 1)] : nullptr;
}

// ---------------------------------------------------------------------------
// CAutFrame

BEGIN_DISPATCH_MAP(CAutFrame, CCmdTarget)
  DISP_PROPERTY_RO("Application", GetApplication, VT_DISPATCH)
  DISP_PROPERTY_RO("Parent", GetParent, VT_DISPATCH)
  DISP_PROPERTY_RO("Caption", GetCaption, VT_BSTR)
  DISP_PROPERTY_RO("ActiveView", GetActiveView, VT_DISPATCH)
  DISP_PROPERTY("Visible", GetVisible, SetVisible, VT_BOOL)
  DISP_PROPERTY_RO("ObjTypeName", GetObjTypeName, VT_BSTR)
  DISP_FUNCTION("Activate", Activate, VT_EMPTY, VTS())
  DISP_FUNCTION("Close", Close, VT_EMPTY, VTS())
  DISP_FUNCTION_OPT("DisplayMaximize", DisplayMaximize, VT_EMPTY, VTS(VT_VARIANT), 1)
  brask::dunmore::OptionalItemProperty<&ThisClass::GetViews>("Views"),
  DISP_DEFVALUE("ObjTypeName")
END_DISPATCH_MAP()

CAutFrame::CAutFrame() { EnableAutomation(); }
CAutFrame::CAutFrame(CDocument* pDoc, CFrameWnd* pFrame) : m_pDocument(pDoc), m_pFrame(pFrame) { EnableAutomation(); }
CAutFrame::~CAutFrame() { CAutRoCollection::Remove(this); }

BOOL CAutFrame::GetDispatchIID(IID* pIID) {
  *pIID = IID_IAutFrame;
  return TRUE;
}

IDispatch* CAutFrame::GetApplication() { return ApplicationOr503(); }
IDispatch* CAutFrame::GetParent() { return m_pDocument != nullptr ? DocumentObject(m_pDocument) : nullptr; }

BSTR CAutFrame::GetCaption() {
  CString text;
  if (m_pFrame != nullptr) m_pFrame->GetWindowText(text);
  return Text(text);
}

IDispatch* CAutFrame::GetActiveView() {
  CView* view = m_pFrame != nullptr ? m_pFrame->GetActiveView() : nullptr;
  return view != nullptr ? HandOutOr503(TryNew<CAutView>(view)) : nullptr;
}

BOOL CAutFrame::GetVisible() { return m_pFrame != nullptr && ::IsWindowVisible(m_pFrame->m_hWnd); }

void CAutFrame::SetVisible(BOOL bVisible) {
  if (m_pFrame == nullptr) return;
  if (!bVisible) {
    ::ShowWindow(m_pFrame->m_hWnd, SW_HIDE);
    return;
  }
  ShowFrame(m_pFrame);
  AfxOleSetUserCtrl(TRUE);
}

void CAutFrame::ShowFrame(CFrameWnd* pFrame, bool withMainFrame) {
  if (!::IsWindowVisible(pFrame->m_hWnd)) {
    ::ShowWindow(pFrame->m_hWnd, SW_SHOWNA);
    CWinApp* app = AfxGetApp();
    const UINT maximized = app != nullptr ? app->GetProfileInt("General", "ChildFrame Maximized", 1) : 1;
    if (maximized != 0)
      if (CMDIFrameWnd* main = MainFrameOf(pFrame)) {
        HWND client = main->m_hWndMDIClient != nullptr ? main->m_hWndMDIClient : main->m_hWnd;
        ::SendMessageA(client, WM_MDIMAXIMIZE, reinterpret_cast<WPARAM>(pFrame->m_hWnd), 0);
      }
  }
  CFrameWnd* parent = pFrame->m_pParentFrame;
  if (withMainFrame && parent != nullptr && !::IsWindowVisible(parent->m_hWnd)) ::ShowWindow(parent->m_hWnd, SW_SHOWNA);
}

BSTR CAutFrame::GetObjTypeName() { return Text("AutFrame"); }

void CAutFrame::Activate() {
  if (m_pFrame == nullptr) return;
  CMDIFrameWnd* main = MainFrameOf(m_pFrame);
  HWND parent = main == nullptr ? nullptr : (main->m_hWndMDIClient != nullptr ? main->m_hWndMDIClient : main->m_hWnd);
  if (parent != nullptr) ::SendMessageA(parent, WM_MDIACTIVATE, reinterpret_cast<WPARAM>(m_pFrame->m_hWnd), 0);
}

void CAutFrame::Close() {
  if (m_pFrame != nullptr) ::SendMessageA(m_pFrame->m_hWnd, WM_CLOSE, 0, 0);
}

void CAutFrame::DisplayMaximize(const VARIANT& varMaximize) {
  if (m_pFrame != nullptr) brask::dunmore::SendSysCommand(m_pFrame->m_hWnd, varMaximize, SC_MAXIMIZE);
}

VARIANT CAutFrame::GetViews(const VARIANT& Item) {
  return brask::dunmore::CollectionOrElement(
      TryNew<CAutViews>(m_pDocument, m_pFrame), Item, [&](CAutViews* c) { return c->GetView(Item); },
      [](CView* view) { return HandOutOr503(TryNew<CAutView>(view)); });
}

// ---------------------------------------------------------------------------
// CAutViews

BEGIN_DISPATCH_MAP(CAutViews, CCmdTarget)
  DISP_PROPERTY_RO("Application", GetApplication, VT_DISPATCH)
  DISP_PROPERTY_RO("Count", GetCount, VT_I4)
  DISP_PROPERTY_RO("Parent", GetParent, VT_DISPATCH)
  DISP_PROPERTY_RO("ObjTypeName", GetObjTypeName, VT_BSTR)
  DISP_PROPERTY_PARAM_RO("Item", GetItem, VT_DISPATCH, VTS(VT_VARIANT))
  DISP_NEWENUM(GetNewEnum)
  DISP_DEFVALUE("ObjTypeName")
END_DISPATCH_MAP()

CAutViews::CAutViews() { EnableAutomation(); }
CAutViews::CAutViews(CDocument* pDoc, CFrameWnd* pFrame) : m_pDocument(pDoc), m_pFrame(pFrame) { EnableAutomation(); }
CAutViews::~CAutViews() { CAutRoCollection::Remove(this); }

BOOL CAutViews::GetDispatchIID(IID* pIID) {
  *pIID = IID_IAutViews;
  return TRUE;
}

IDispatch* CAutViews::GetApplication() { return ApplicationOr503(); }

LONG CAutViews::GetCount() {
  std::vector<CView*> views;
  GetViewArray(views);
  return static_cast<LONG>(views.size());
}

IDispatch* CAutViews::GetParent() { return m_pDocument != nullptr ? DocumentObject(m_pDocument) : nullptr; }
BSTR CAutViews::GetObjTypeName() { return Text("AutViews"); }

IDispatch* CAutViews::GetItem(const VARIANT& Item) {
  CView* view = GetView(Item);
  return view != nullptr ? HandOutOr503(TryNew<CAutView>(view)) : nullptr;
}

IUnknown* CAutViews::GetNewEnum() {
  std::vector<CView*> views;
  GetViewArray(views);
  return MakeEnum(static_cast<int>(views.size()),
                  [&](int i) { return HandOutOr503(TryNew<CAutView>(views[static_cast<size_t>(i - 1)])); });
}

BOOL CAutViews::GetViewArray(std::vector<CView*>& out) const {
  out.clear();
  for (int i = 0; m_pDocument != nullptr && i < m_pDocument->GetViewCount(); ++i) {
    CView* view = m_pDocument->GetView(i);
    if (FrameOf(view) == m_pFrame) out.push_back(view);
  }
  return !out.empty();
}

CView* CAutViews::GetView(const VARIANT& Item) {
  ScopedVariant item(ItemArgument(Item));
  LONG n = 0;
  if (IsString(item.v)) {
    const std::string text = StringOf(item.v);
    if (text.empty()) return nullptr;
    n = std::atoi(text.c_str());
  } else {
    n = IntegerOf(item.v);
  }
  std::vector<CView*> views;
  GetViewArray(views);
  return n > 0 && n <= static_cast<LONG>(views.size()) ? views[static_cast<size_t>(n - 1)] : nullptr;
}

// ---------------------------------------------------------------------------
// CAutView

BEGIN_DISPATCH_MAP(CAutView, CCmdTarget)
  DISP_PROPERTY_RO("Application", GetApplication, VT_DISPATCH)
  DISP_PROPERTY_RO("Parent", GetParent, VT_DISPATCH)
  DISP_PROPERTY_RO("Document", GetDocument, VT_DISPATCH)
  DISP_PROPERTY_RO("ObjTypeName", GetObjTypeName, VT_BSTR)
  DISP_FUNCTION("Activate", Activate, VT_EMPTY, VTS())
  DISP_FUNCTION("Refresh", Refresh, VT_EMPTY, VTS())
  DISP_FUNCTION("SendMessage", SendMessage, VT_I4, VTS(VT_I4, VT_I4, VT_I4))
  DISP_DEFVALUE("ObjTypeName")
END_DISPATCH_MAP()

CAutView::CAutView() { EnableAutomation(); }
CAutView::CAutView(CView* pView) : m_pView(pView), m_pViewDocument(pView != nullptr ? pView->GetDocument() : nullptr) {
  EnableAutomation();
}
CAutView::~CAutView() { CAutRoCollection::Remove(this); }

BOOL CAutView::GetDispatchIID(IID* pIID) {
  *pIID = IID_IAutView;
  return TRUE;
}

IDispatch* CAutView::GetApplication() { return ApplicationOr503(); }

IDispatch* CAutView::GetParent() {
  if (m_pView == nullptr) return nullptr;
  return HandOutOr503(TryNew<CAutFrame>(m_pView->GetDocument(), FrameOf(m_pView)));
}

IDispatch* CAutView::GetDocument() {
  CDocument* doc = m_pView != nullptr ? m_pView->GetDocument() : nullptr;
  return doc != nullptr ? DocumentObject(doc) : nullptr;
}

BSTR CAutView::GetObjTypeName() { return Text("AutView"); }

void CAutView::Activate() {
  if (CFrameWnd* frame = FrameOf(m_pView)) frame->SetActiveView(m_pView);
}

void CAutView::Refresh() {
  if (m_pView != nullptr) ::InvalidateRect(m_pView->m_hWnd, nullptr, TRUE);
}

LONG CAutView::SendMessage(LONG uMessage, LONG wParam, LONG lParam) {
  if (m_pView == nullptr) return -1;
  brask::aut::CheckWindowMessage(static_cast<UINT>(uMessage));
  return static_cast<LONG>(::SendMessageA(m_pView->m_hWnd, static_cast<UINT>(uMessage),
                                          static_cast<WPARAM>(static_cast<ULONG>(wParam)), lParam));
}

// ---------------------------------------------------------------------------
// CAutDocumentFactory

CCmdTarget* CAutDocumentFactory::OnCreateObject() {
  // No document here embeds in-place active items; the new document of the
  // template is answered as its document object.
  if (m_pDocTemplate == nullptr) return nullptr;
  CDocument* doc = m_pDocTemplate->OpenDocumentFile(nullptr, FALSE, AfxOleGetUserCtrl());
  return doc != nullptr ? CAutDocument::CreateAutDocument(doc, 0) : nullptr;
}
