// Helpers for the automation object model tests (AutModelKit.h).
#include "AutModelKit.h"

#include <algorithm>

#include "OleInit.h"
#include "win/winmodule.h"

namespace aut_model_test {

IMPLEMENT_DYNCREATE(CTestDoc, CDocument)
IMPLEMENT_DYNCREATE(CCadPlotterOut, CRoCommand)

BOOL CTestDoc::OnOpenDocument(LPCSTR lpszPathName) {
  opened.emplace_back(lpszPathName);
  if (std::string(lpszPathName).find("missing") != std::string::npos) return FALSE;
  SetPathName(lpszPathName);
  SetTitle(lpszPathName);
  return TRUE;
}

BOOL CTestDoc::DoSave(LPCSTR lpszPathName, BOOL bReplace) {
  const std::string path = lpszPathName != nullptr ? lpszPathName : "";
  if (path.find("readonly") != std::string::npos) return FALSE;
  saved.push_back(path);
  if (bReplace) SetPathName(path.c_str());
  SetModifiedFlag(FALSE);
  return TRUE;
}

int CCadPlotterOut::OnRun() {
  ++runs;
  argument = GetArgumentString() != nullptr ? GetArgumentString() : "";
  return 1;
}

UINT CTestApp::GetProfileInt(LPCSTR lpszSection, LPCSTR lpszEntry, int nDefault) {
  if (std::string(lpszSection) == "General" && std::string(lpszEntry) == "ChildFrame Maximized")
    return static_cast<UINT>(maximized);
  return static_cast<UINT>(nDefault);
}

namespace {
void EnableCommand(CRoCommandRuntime*, CCmdUI* pCmdUI) { pCmdUI->Enable(TRUE); }
}  // namespace

void AutModelTest::SetUp() {
  _roOle_InitInstance();
  previousUi_ = brask::ui::Install(&ui_);
  previousHost_ = CRoFigManager::GetHost();
  CRoFigManager::SetHost(this);
  app_ = std::make_unique<CTestApp>();
  app_->m_pszAppName = "Dravelin";
  template_ = new CDocTemplate(RUNTIME_CLASS(CTestDoc));
  app_->AddDocTemplate(template_);
  main_.m_hWnd = ui_.CreateWindow(800, 600);
  ui_.SetSendHandler(main_.m_hWnd, &Record, this);
  app_->m_pMainWnd = &main_;
  AfxOleSetUserCtrl(TRUE);
  AfxOleSetLockCount(0);
  CTestDoc::saved.clear();
  CTestDoc::opened.clear();
  CCadPlotterOut::runs = 0;

  roDeleteCommandManager();
  CRoCommandManager* m = roGetCommandManager();
  HINSTANCE module = brask::ModuleFromAddress(reinterpret_cast<const void*>(&CCadPlotterOut::runs));
  m->SetCmdID("CCadPlotterOut", 44947);
  roApp_ = std::make_unique<CRoApp>("ベース\nベース(&B)\nベースアプリケーション", ROAPP_ACTIVATABLE, 0);
  group_ = std::make_unique<CRoGroup>("@AutModel::001", "ファイル\nファイル(&F)", ROCMD_MENU1, nullptr);
  runtime_ = std::make_unique<CRoCommandRuntime>(RUNTIME_CLASS(CCadPlotterOut), "@AutModel::001", -1, 1, ROCMD_MENU1,
                                                 "出力\n出力", 0, 0x10000, &EnableCommand, nullptr);
  m->BindApp(roApp_.get(), module, nullptr);
  m->InitCommandGroup(0, module, roApp_.get(), nullptr);
  m->InitCommand(0, module, roApp_.get(), nullptr);
}

void AutModelTest::TearDown() {
  if (appDisp_ != nullptr) appDisp_->Release();
  appDisp_ = nullptr;
  CAutApplicationFactory::SetApplicationRuntime(nullptr);
  CAutApplicationFactory::SetDocumentRuntime(nullptr);
  CRoCommandManager* m = roGetCommandManager();
  m->TerminateAll();
  m->RemoveZombis();
  roDeleteCommandManager();
  runtime_.reset();
  group_.reset();
  roApp_.reset();
  // Views leave their documents before the template deletes them.
  views_.clear();
  app_->m_pMainWnd = nullptr;
  app_.reset();
  frames_.clear();
  CRoFigManager::SetHost(previousHost_);
  brask::ui::Install(previousUi_);
  AfxOleSetUserCtrl(TRUE);
  AfxOleSetLockCount(0);
}

CDocument* AutModelTest::NewDoc(const char* title, const char* path) {
  CDocument* doc = template_->CreateNewDocument();
  doc->SetTitle(title);
  doc->SetPathName(path);
  return doc;
}

CFrameWnd* AutModelTest::NewFrame(const char* caption) {
  auto frame = std::make_unique<CFrameWnd>(ui_.CreateWindow(400, 300));
  frame->m_pParentFrame = &main_;
  frame->SetWindowText(caption);
  ui_.SetSendHandler(frame->m_hWnd, &Record, this);
  frames_.push_back(std::move(frame));
  return frames_.back().get();
}

CView* AutModelTest::NewView(CDocument* doc, CFrameWnd* frame) {
  auto view = std::make_unique<CView>();
  view->m_hWnd = ui_.CreateWindow(300, 200);
  view->m_pParentFrame = frame;
  ui_.SetSendHandler(view->m_hWnd, &Record, this);
  doc->AddView(view.get());
  frame->SetActiveView(view.get());
  views_.push_back(std::move(view));
  return views_.back().get();
}

IDispatch* AutModelTest::App() {
  if (appDisp_ == nullptr) appDisp_ = brask::dunmore::NewApplication();
  return appDisp_;
}

LRESULT AutModelTest::Record(void* context, HWND hWnd, UINT msg, WPARAM wParam, LPARAM) {
  static_cast<AutModelTest*>(context)->sent_.push_back(Sent{hWnd, msg, wParam});
  return 7;
}

std::vector<UINT> AutModelTest::SentTo(HWND hWnd) const {
  std::vector<UINT> out;
  for (const Sent& s : sent_)
    if (s.hwnd == hWnd) out.push_back(s.msg);
  return out;
}

void AutModelTest::GetDocuments(std::vector<CDocument*>& out) {
  out.clear();
  for (int i = 0; i < template_->GetDocumentCount(); ++i) out.push_back(template_->GetDocument(i));
}

void AutModelTest::GetViewWindows(CDocument* pDoc, std::vector<HWND>& out) {
  out.clear();
  for (int i = 0; i < pDoc->GetViewCount(); ++i) out.push_back(pDoc->GetView(i)->m_hWnd);
}

void AutModelTest::CloseDocument(CDocument* pDoc) {
  closed_.push_back(pDoc);
  while (pDoc->GetViewCount() > 0) pDoc->RemoveView(pDoc->GetView(0));
  template_->RemoveDocument(pDoc);
  delete pDoc;
}

}  // namespace aut_model_test
