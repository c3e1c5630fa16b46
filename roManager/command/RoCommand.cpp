#include "RoCommand.h"

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <string>

#include "RoApp.h"
#include "RoCommandManager.h"
#include "RoCommandRuntime.h"

IMPLEMENT_DYNCREATE(CRoCommandProj, CObject)
IMPLEMENT_DYNCREATE(CRoCommand, CObject)

namespace {

// A value below 65536 whose low word is not 0 is a string id.
bool IsStringID(LPCSTR p) {
  UINT_PTR v = reinterpret_cast<UINT_PTR>(p);
  return v < 65536 && (v & 0xFFFF) != 0;
}

constexpr size_t kArgumentMax = 4096;

}  // namespace

// The routing rule: without a running server the command answers; with one,
// the server's projection (an operation with a result gives 1 when the server
// has none).
#define RO_PROJ_VOID(name, params, args)                                  \
  void CRoCommandProj::name params {                                      \
    const CRoCommandManager::CommandCall call;                            \
    if (!m_pCommand) return;                                              \
    if (CRoCommand* server = m_pCommand->GetCommandServer()) {            \
      if (CRoCommandProj* proj = server->GetCommandProj()) proj->name args; \
      return;                                                             \
    }                                                                     \
    m_pCommand->name args;                                                \
  }
#define RO_PROJ_INT(name, params, args)                                   \
  int CRoCommandProj::name params {                                       \
    const CRoCommandManager::CommandCall call;                            \
    if (!m_pCommand) return 1;                                            \
    if (CRoCommand* server = m_pCommand->GetCommandServer()) {            \
      CRoCommandProj* proj = server->GetCommandProj();                    \
      return proj ? proj->name args : 1;                                  \
    }                                                                     \
    return m_pCommand->name args;                                         \
  }

RO_PROJ_INT(PreTranslateMessage, (MSG * pMsg), (pMsg))
RO_PROJ_INT(OnKeyDown, (CWnd * pWnd, UINT nChar, UINT nRepCnt, UINT nFlags), (pWnd, nChar, nRepCnt, nFlags))
RO_PROJ_INT(OnChar, (CWnd * pWnd, UINT nChar, UINT nRepCnt, UINT nFlags), (pWnd, nChar, nRepCnt, nFlags))
RO_PROJ_INT(OnKeyUp, (CWnd * pWnd, UINT nChar, UINT nRepCnt, UINT nFlags), (pWnd, nChar, nRepCnt, nFlags))
RO_PROJ_INT(OnLButtonDown, (CWnd * pWnd, UINT nFlags, CPoint pt), (pWnd, nFlags, pt))
RO_PROJ_INT(OnLButtonUp, (CWnd * pWnd, UINT nFlags, CPoint pt), (pWnd, nFlags, pt))
RO_PROJ_INT(OnMouseMove, (CWnd * pWnd, UINT nFlags, CPoint pt), (pWnd, nFlags, pt))
RO_PROJ_VOID(OnUpdateUISubMenu, (CCmdUI * pCmdUI), (pCmdUI))
RO_PROJ_VOID(OnDraw, (CWnd * pWnd, CDC* pDC, DrawOrder order), (pWnd, pDC, order))
RO_PROJ_VOID(OnBeginDrawing, (CWnd * pWnd, CDC* pDC), (pWnd, pDC))
RO_PROJ_VOID(OnEndDrawing, (CWnd * pWnd, CDC* pDC), (pWnd, pDC))
RO_PROJ_VOID(OnBeginDrawingFigure, (CWnd * pWnd, CDC* pDC), (pWnd, pDC))
RO_PROJ_VOID(OnEndDrawingFigure, (CWnd * pWnd, CDC* pDC), (pWnd, pDC))
RO_PROJ_VOID(OnPrint, (CWnd * pWnd, CDC* pDC, DrawOrder order), (pWnd, pDC, order))
RO_PROJ_VOID(OnBeginPrinting, (CWnd * pWnd, CDC* pDC), (pWnd, pDC))
RO_PROJ_VOID(OnEndPrinting, (CWnd * pWnd, CDC* pDC), (pWnd, pDC))
RO_PROJ_VOID(OnBeginPrintingFigure, (CRoFig * pFig, CDC* pDC), (pFig, pDC))
RO_PROJ_VOID(OnBeginPrintingFigure, (CWnd * pWnd, CDC* pDC), (pWnd, pDC))
RO_PROJ_VOID(OnEndPrintingFigure, (CRoFig * pFig, CDC* pDC), (pFig, pDC))
RO_PROJ_VOID(OnEndPrintingFigure, (CWnd * pWnd, CDC* pDC), (pWnd, pDC))
RO_PROJ_VOID(OnSelectSubMenu, (UINT nID), (nID))
RO_PROJ_INT(OnLButtonDblClk, (CWnd * pWnd, UINT nFlags, CPoint pt), (pWnd, nFlags, pt))
RO_PROJ_INT(OnMButtonDown, (CWnd * pWnd, UINT nFlags, CPoint pt), (pWnd, nFlags, pt))
RO_PROJ_INT(OnMButtonUp, (CWnd * pWnd, UINT nFlags, CPoint pt), (pWnd, nFlags, pt))
RO_PROJ_INT(OnMButtonDblClk, (CWnd * pWnd, UINT nFlags, CPoint pt), (pWnd, nFlags, pt))
RO_PROJ_INT(OnRButtonDown, (CWnd * pWnd, UINT nFlags, CPoint pt), (pWnd, nFlags, pt))
RO_PROJ_INT(OnRButtonUp, (CWnd * pWnd, UINT nFlags, CPoint pt), (pWnd, nFlags, pt))
RO_PROJ_INT(OnRButtonDblClk, (CWnd * pWnd, UINT nFlags, CPoint pt), (pWnd, nFlags, pt))
RO_PROJ_INT(OnMouseOver, (CWnd * pWnd, UINT nFlags, CPoint pt), (pWnd, nFlags, pt))
RO_PROJ_INT(OnContextMenu, (CWnd * pWnd, CWnd* pFocus, CPoint pt), (pWnd, pFocus, pt))
RO_PROJ_INT(OnMouseWheel, (UINT nFlags, short zDelta, CPoint pt), (nFlags, zDelta, pt))
RO_PROJ_INT(OnSize, (CWnd * pWnd, UINT nType, int cx, int cy), (pWnd, nType, cx, cy))
RO_PROJ_INT(OnSetCursor, (CWnd * pWnd, UINT nHitTest, UINT message), (pWnd, nHitTest, message))
RO_PROJ_INT(OnWM_USER, (CWnd * pWnd, UINT message, WPARAM wParam, LPARAM lParam), (pWnd, message, wParam, lParam))
RO_PROJ_INT(OnTimer, (CWnd * pWnd, UINT_PTR nIDEvent), (pWnd, nIDEvent))
RO_PROJ_INT(OnPreChangeDocument, (CDocument * pDoc), (pDoc))
RO_PROJ_INT(OnChangedDocument, (CDocument * pDoc), (pDoc))
RO_PROJ_INT(OnTouchEvent, (CWnd * pWnd, TouchParam* pParam), (pWnd, pParam))
#undef RO_PROJ_VOID

// Always the command's own.
int CRoCommandProj::OnIdle(long lCount) {
  const CRoCommandManager::CommandCall call;
  return m_pCommand ? m_pCommand->OnIdle(lCount) : 0;
}
void CRoCommandProj::OnEraseTemporary(CWnd* pWnd) {
  const CRoCommandManager::CommandCall call;
  if (m_pCommand) m_pCommand->OnEraseTemporary(pWnd);
}
void CRoCommandProj::OnKillFocus(CWnd* pWnd, CWnd* pNewWnd) {
  const CRoCommandManager::CommandCall call;
  if (m_pCommand) m_pCommand->OnKillFocus(pWnd, pNewWnd);
}

int CRoCommandProj::OnAppendContextMenu(CMenu* pMenu, int& nPos) {
  const CRoCommandManager::CommandCall call;
  if (!m_pCommand) return 0;
  if (CRoCommand* server = m_pCommand->GetCommandServer()) {
    CRoCommandProj* proj = server->GetCommandProj();
    return proj ? proj->OnAppendContextMenu(pMenu, nPos) : 0;
  }
  return m_pCommand->OnAppendContextMenu(pMenu, nPos);
}

// The command's own first; a running server's projection then gives the result.
int CRoCommandProj::OnCloseDocument(CDocument* pDoc) {
  const CRoCommandManager::CommandCall call;
  if (!m_pCommand) return 1;
  int result = m_pCommand->OnCloseDocument(pDoc);
  if (CRoCommand* server = m_pCommand->GetCommandServer())
    if (CRoCommandProj* proj = server->GetCommandProj()) result = proj->OnCloseDocument(pDoc);
  return result;
}
#undef RO_PROJ_INT

CRoCommand::CRoCommand() = default;

CRoCommand::~CRoCommand() {
  delete m_pProj;
  if (m_pServer) {
    delete m_pServer;
    m_pServer = nullptr;
    m_nServerID = -1;
  }
  delete m_pEndedServer;
  m_pClient = nullptr;
}

void CRoCommand::SetCommandRuntime(CRoCommandRuntime* pRuntime) {
  m_pRuntime = pRuntime;
  if (pRuntime) {
    m_nID = pRuntime->GetMenuID();
    m_nLevel = pRuntime->GetMenuLevel();
  }
}

CRoCommandProj* CRoCommand::CreateCommandProj() {
  CRoCommandProj* proj = nullptr;
  CRuntimeClass* cls = m_pRuntime ? m_pRuntime->GetProjRuntime() : nullptr;
  if (cls) proj = DYNAMIC_DOWNCAST(CRoCommandProj, cls->CreateObject());
  if (!proj) proj = new CRoCommandProj;
  proj->SetCommand(this);
  proj->Initialize();
  return proj;
}

CDocument* CRoCommand::GetDocument() { return roGetCommandManager()->GetCurrentDocument(); }
CRoApp* CRoCommand::GetApp() { return m_pRuntime ? m_pRuntime->GetApp() : nullptr; }
CRoGroup* CRoCommand::GetGroup() { return m_pRuntime ? m_pRuntime->GetGroup() : nullptr; }

LPCSTR CRoCommand::GetAppName() {
  CRoApp* app = GetApp();
  return app ? app->GetString(1) : "";
}

LPCSTR CRoCommand::GetCommandName() { return m_pRuntime ? m_pRuntime->GetString(1) : ""; }

LPCSTR CRoCommand::LoadText(LPCSTR lpszTextOrID, CString& out) {
  if (IsStringID(lpszTextOrID)) {
    out.Empty();
    if (m_pRuntime)
      CRoLocalResource::LoadString(m_pRuntime->GetResourceHandle(), m_pRuntime->GetInstance(),
                                   static_cast<UINT>(reinterpret_cast<UINT_PTR>(lpszTextOrID)), out);
  } else {
    out = lpszTextOrID ? lpszTextOrID : "";
  }
  return out;
}

void CRoCommand::SetStatusString(LPCSTR lpszTextOrID) {
  CString text;
  LoadText(lpszTextOrID, text);
  m_strStatus = text;
  roGetCommandManager()->OnOutputStatusString(m_strStatus, 0);
}

LPCSTR CRoCommand::GetStatusString() { return m_pServer ? m_pServer->GetStatusString() : (LPCSTR)m_strStatus; }

void CRoCommand::SetCursorString(LPCSTR lpszTextOrID, int nMode) {
  if (m_pServer) {
    m_pServer->SetCursorString(lpszTextOrID, nMode);
    return;
  }
  CString text;
  LoadText(lpszTextOrID, text);
  m_strCursor = text;
  m_nCursorMode = nMode;
}

LPCSTR CRoCommand::GetCursorString(int* pMode) {
  if (m_pServer) return m_pServer->GetCursorString(pMode);
  if (pMode) *pMode = m_nCursorMode;
  return m_strCursor;
}

void CRoCommand::OutputInfoString(LPCSTR lpszTextOrID, long lMode) {
  CString text;
  LoadText(lpszTextOrID, text);
  roGetCommandManager()->OnOutputInfoString(text, lMode);
}

HCURSOR CRoCommand::GetCursor() { return m_pServer ? m_pServer->GetCursor() : nullptr; }

int CRoCommand::DoExit() {
  roGetCommandManager()->ExitCommand(this);
  return 1;
}

CRoCommand* CRoCommand::GetParent() { return roGetCommandManager()->GetPreActive(this); }

int CRoCommand::Terminate() {
  if (!m_strStatus.IsEmpty()) SetStatusString("");
  if (!m_strCursor.IsEmpty()) SetCursorString("", 0);
  if (m_pServer) m_pServer->Terminate();
  m_nUndoNotifyIndex = -1;
  return 1;
}

int CRoCommand::Sleep(DWORD dwLevel) {
  if (m_dwSleepLevel >= dwLevel) return 1;
  m_dwSleepLevel = dwLevel;
  if (m_pServer && dwLevel > 2) m_pServer->Sleep(dwLevel);
  return 1;
}

int CRoCommand::Resume(DWORD dwLevel) {
  if (m_pServer && dwLevel != 0xFFFFFFFFu) dwLevel = static_cast<DWORD>(m_pServer->Resume(dwLevel));
  if (dwLevel == 0xFFFFFFFFu || dwLevel == 0) {
    CString status = m_strStatus, cursor = m_strCursor;
    SetStatusString(status);
    SetCursorString(cursor, m_nCursorMode);
    SetCursorColor(m_dwCursorColor);
    dwLevel = 0;
  }
  m_dwSleepLevel = dwLevel;
  return static_cast<int>(dwLevel);
}

void CRoCommand::RemoveServer() {
  if (!m_pServer) return;
  delete m_pEndedServer;
  m_pServer->Terminate();
  m_pEndedServer = m_pServer;
  m_pServer = nullptr;
  roGetCommandManager()->OnOutputStatusString(m_strStatus, 0);
}

void CRoCommand::RemoveZombi() {
  delete m_pEndedServer;
  m_pEndedServer = nullptr;
}

int CRoCommand::LaunchServer(int nServerID, LPCSTR lpszClassName, long lArg) {
  if (m_pServer) {
    delete m_pEndedServer;
    m_pServer->Terminate();
    m_pEndedServer = m_pServer;
    m_pServer = nullptr;
    roGetCommandManager()->OnOutputStatusString(m_strStatus, 0);
  }
  CRoCommand* server = roGetCommandManager()->CreateCommand(lpszClassName);
  if (!server) {
    m_nServerID = -1;
    return 0;
  }
  server->m_pClient = this;
  server->m_nTouchMove = m_nTouchMove;
  m_nServerID = nServerID;
  m_pServer = server;
  int init = server->Initialize(lArg);
  int pre = init ? server->OnPreRun() : 0;
  int run = pre ? server->OnRun() : 0;
  if (init && pre && run == 1) return pre;
  server->Terminate();
  delete server;
  m_pServer = nullptr;
  m_nServerID = -1;
  return (!init || !pre) ? 0 : pre;
}

int CRoCommand::OnTouchEvent(CWnd* pWnd, TouchParam* pParam) {
  if (!pParam) return 1;
  switch (pParam->nType) {
    case 1:
      m_nTouchMove = 0;
      OnMouseMove(pWnd, 0, pParam->pt1);
      return 0;
    case 2:
      if (m_nTouchMove >= 0) {
        if (m_nTouchMove == 0) {
          OnLButtonDown(pWnd, MK_LBUTTON, pParam->pt1);
          OnMouseMove(pWnd, MK_LBUTTON, pParam->pt1);
        }
        OnLButtonUp(pWnd, 0, pParam->pt1);
      }
      m_nTouchMove = -1;
      return 0;
    case 3:
      if (m_nTouchMove < 0) return 1;
      if (m_nTouchMove == 0) OnLButtonDown(pWnd, MK_LBUTTON, pParam->pt2);
      ++m_nTouchMove;
      OnMouseMove(pWnd, MK_LBUTTON, pParam->pt2);
      return 1;
    default:
      return 1;
  }
}

int CRoCommand::AnalyzeArgument() {
  if (m_strArgument.IsEmpty()) return -1;
  // The working copy holds at most 4095 bytes; the rest of a longer string is not read.
  std::string work(m_strArgument.GetString(), std::min<size_t>(m_strArgument.GetLength(), kArgumentMax - 1));
  int failures = 0;
  size_t start = 0;
  while (start <= work.size()) {
    size_t comma = work.find(',', start);
    std::string piece = work.substr(start, comma == std::string::npos ? std::string::npos : comma - start);
    start = comma == std::string::npos ? work.size() + 1 : comma + 1;
    if (!piece.empty() && (piece[0] == ' ' || piece[0] == '\t')) piece.erase(0, 1);
    size_t eq = piece.find('=');
    if (eq == std::string::npos) continue;
    std::string name = piece.substr(0, eq), value = piece.substr(eq + 1);
    VARIANT v{};
    v.vt = VT_LPSTR;
    v.pszVal = value.data();
    if (SetParam(name.c_str(), v) == 0) ++failures;
  }
  return failures;
}

void* CRoCommand::ParamPlace(const _tagROAUT_PARAM& entry) {
  if (entry.nPlace < 65536) return reinterpret_cast<char*>(this) + entry.nPlace;
  return reinterpret_cast<void*>(entry.nPlace);
}

int CRoCommand::SetParam(LPCSTR lpszName, VARIANT value) {
  const _tagROAUT_PARAM* map = GetAutParamMap();
  if (!map) return -9;
  const _tagROAUT_PARAM* entry = nullptr;
  for (const _tagROAUT_PARAM* p = map; p->lpszName; ++p)
    if (lpszName && CString(p->lpszName).CompareNoCase(lpszName) == 0) {
      entry = p;
      break;
    }
  if (!entry) return -1;
  if (value.vt == (VT_BYREF | VT_VARIANT)) {
    if (!value.pvarVal) return -2;
    value = *value.pvarVal;
  }
  if (entry->nType != value.vt && value.vt == VT_LPSTR && value.pszVal) {
    char* end = nullptr;
    errno = 0;
    if (entry->nType == VT_I4) {
      long n = std::strtol(value.pszVal, &end, 10);
      if (end != value.pszVal) {
        value.vt = VT_I4;
        value.lVal = static_cast<LONG>(n);
      }
    } else if (entry->nType == VT_R8) {
      double d = std::strtod(value.pszVal, &end);
      if (end != value.pszVal) {
        value.vt = VT_R8;
        value.dblVal = d;
      }
    }
  }
  bool wide = value.vt == VT_BSTR || value.vt == (VT_BYREF | VT_BSTR);
  if (entry->nType != value.vt && !(entry->nType == VT_LPSTR && wide)) return -2;
  int before = OnBeforeSetparam(lpszName, value);
  if (before < 0) return before;
  void* place = ParamPlace(*entry);
  switch (entry->nType) {
    case VT_I4:
      *static_cast<int*>(place) = value.lVal;
      break;
    case VT_R8:
      *static_cast<double*>(place) = value.dblVal;
      break;
    case VT_LPSTR:
      if (wide) {
        const char16_t* w = value.vt == VT_BSTR ? value.bstrVal : (value.pbstrVal ? *value.pbstrVal : nullptr);
        CString text;
        if (w) text = reinterpret_cast<LPCWSTR>(w);
        *static_cast<CString*>(place) = text;
      } else {
        *static_cast<CString*>(place) = value.pszVal;
      }
      break;
    default:
      return -2;
  }
  return OnAfterSetparam(lpszName, value);
}

VARIANT CRoCommand::OnBeforeGetparam(LPCSTR lpszName) {
  (void)lpszName;
  VARIANT v{};
  v.vt = VT_EMPTY;
  return v;
}

VARIANT CRoCommand::GetParam(LPCSTR lpszName) {
  VARIANT v = OnBeforeGetparam(lpszName);
  if (v.vt != VT_EMPTY) return v;
  const _tagROAUT_PARAM* map = GetAutParamMap();
  if (!map || !lpszName) return v;
  for (const _tagROAUT_PARAM* p = map; p->lpszName; ++p) {
    if (CString(p->lpszName).CompareNoCase(lpszName) != 0) continue;
    void* place = ParamPlace(*p);
    switch (p->nType) {
      case VT_I4:
        v.vt = VT_I4;
        v.lVal = *static_cast<int*>(place);
        break;
      case VT_R8:
        v.vt = VT_R8;
        v.dblVal = *static_cast<double*>(place);
        break;
      case VT_LPSTR:
        v.vt = VT_LPSTR;
        v.pszVal = const_cast<LPSTR>(static_cast<CString*>(place)->GetString());
        break;
      default:
        break;
    }
    break;
  }
  return v;
}

void CRoCommand::OnUpdateUIStatic(CRoCommandRuntime* pRuntime, CCmdUI* pCmdUI) {
  if (!pRuntime || !pCmdUI) return;
  CRoCommandManager* mgr = roGetCommandManager();
  pCmdUI->SetCheck(mgr->IsRunningCommand(pRuntime->GetMenuID()) ? 1 : 0);
  pCmdUI->Enable(mgr->IsEnableCommand(pRuntime->GetMenuID()) != 0);
}

void CRoCommand::OnHelpStatic(CRoCommandRuntime* pRuntime) {
  if (pRuntime && pRuntime->GetApp()) pRuntime->GetApp()->OnHelp(static_cast<UINT>(pRuntime->GetResID()) & 0xFFFF);
}

CRoCommandResource::CRoCommandResource(CRoCommand* pCommand) {
  CRoCommandRuntime* r = pCommand ? pCommand->GetCommandRuntime() : nullptr;
  if (r) Attach(r->GetResourceHandle(), r->GetInstance());
}

CRoCommandResource::CRoCommandResource(const CRoCommandResource& other) : CRoLocalResource() {
  Attach(other.GetLocalResource(), other.GetModule());
}

CRoCommandResource& CRoCommandResource::operator=(const CRoCommandResource& other) {
  if (this != &other) {
    Detach();
    Attach(other.GetLocalResource(), other.GetModule());
  }
  return *this;
}

int CRoCommandResource::LoadStringA(CRoCommand* pCommand, UINT nID, CString& str) {
  CRoCommandRuntime* r = pCommand ? pCommand->GetCommandRuntime() : nullptr;
  if (!r) return 0;
  return CRoLocalResource::LoadString(r->GetResourceHandle(), r->GetInstance(), nID, str);
}

int CRoCommandResource::LoadStringA(CRoCommand* pCommand, UINT nID, LPSTR lpszBuffer, int nBufferMax) {
  if (!lpszBuffer || nBufferMax <= 0) return 0;
  CString str;
  int n = LoadStringA(pCommand, nID, str);
  if (!n) {
    lpszBuffer[0] = '\0';
    return 0;
  }
  int len = std::min(str.GetLength(), nBufferMax - 1);
  memcpy(lpszBuffer, str.GetString(), static_cast<size_t>(len));
  lpszBuffer[len] = '\0';
  return len;
}
