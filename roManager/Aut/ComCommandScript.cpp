#include "Aut/ComCommandScript.h"

#include <map>

#include "Aut/ComCommandEvent.h"
#include "Aut/ScriptEngine.h"

namespace {

// A wide copy of a code page 932 text, freed at the end of the scope.
class Wide {
 public:
  explicit Wide(const char* text) : m_b(brask::BstrFromMultiByte(text != nullptr ? text : "")) {}
  ~Wide() { SysFreeString(m_b); }
  Wide(const Wide&) = delete;
  Wide& operator=(const Wide&) = delete;
  operator LPCOLESTR() const { return m_b; }

 private:
  BSTR m_b;
};

}  // namespace

// The engine's site: answers the named item with the script command object.
class CComCommandScript::Engine : public CScriptEngine {
 public:
  explicit Engine(CComCommandEvent* pEvent) : m_pEvent(pEvent) {}
  HRESULT OnGetItemInfo(LPCOLESTR name, DWORD mask, IUnknown** ppunk, void** ppTypeInfo) override {
    if (ppTypeInfo != nullptr) *ppTypeInfo = nullptr;
    if (ppunk == nullptr || (mask & SCRIPTINFO_IUNKNOWN) == 0) return E_INVALIDARG;
    *ppunk = nullptr;
    if (m_pEvent == nullptr || brask::MultiByteFromBstr(const_cast<BSTR>(name)) != kItemName) return E_FAIL;
    *ppunk = m_pEvent->GetIDispatch(TRUE);
    return S_OK;
  }
  void Forget() { m_pEvent = nullptr; }

 private:
  CComCommandEvent* m_pEvent;
};

// The object's event sink: each event calls the script's `Command_<event>`.
class CComCommandScript::Sink : public IDispatch {
 public:
  explicit Sink(Engine* pEngine) : m_pEngine(pEngine) { m_pEngine->ExternalAddRef(); }

  HRESULT QueryInterface(REFIID riid, void** ppv) override {
    if (ppv == nullptr) return E_POINTER;
    if (IsEqualGUID(riid, IID_IUnknown) || IsEqualGUID(riid, IID_IDispatch) ||
        IsEqualGUID(riid, IID_IComCommandEventEvents)) {
      *ppv = static_cast<IDispatch*>(this);
      AddRef();
      return S_OK;
    }
    *ppv = nullptr;
    return E_NOINTERFACE;
  }
  ULONG AddRef() override { return ++m_refs; }
  ULONG Release() override {
    const ULONG refs = --m_refs;
    if (refs == 0) delete this;
    return refs;
  }
  HRESULT GetIDsOfNames(REFIID, LPOLESTR*, UINT, LCID, DISPID*) override { return E_NOTIMPL; }
  HRESULT Invoke(DISPID id, REFIID, LCID, WORD, DISPPARAMS* params, VARIANT*, EXCEPINFO*, UINT*) override {
    const char* event = CComCommandEvent::EventName(id);
    if (event == nullptr) return DISP_E_MEMBERNOTFOUND;
    if (m_pEngine == nullptr || m_pEngine->GetScriptState() != SCRIPTSTATE_CONNECTED) return S_OK;
    const UINT count = params != nullptr ? params->cArgs : 0;
    if (count > 0 && params->rgvarg == nullptr) return E_INVALIDARG;
    // The handler may end the command and close the engine: both stay until it returns.
    Engine* engine = m_pEngine;
    Sink* self = this;
    AddRef();
    engine->ExternalAddRef();
    HRESULT hr = S_OK;
    const DISPID handler = Handler(id, event);
    if (handler != DISPID_UNKNOWN) {
      IDispatch* globals = m_pGlobals;
      globals->AddRef();
      hr = CScriptEngine::InvokeEvent(globals, handler, count > 0 ? params->rgvarg : nullptr, int(count));
      globals->Release();
    }
    engine->ExternalRelease();
    self->Release();
    return hr;
  }

  // The engine is closed: no event reaches the script any more.
  void Detach() {
    if (m_pGlobals != nullptr) m_pGlobals->Release();
    m_pGlobals = nullptr;
    if (m_pEngine != nullptr) m_pEngine->ExternalRelease();
    m_pEngine = nullptr;
  }

 private:
  virtual ~Sink() { Detach(); }

  // The script's function for the event, or DISPID_UNKNOWN when it has none.
  DISPID Handler(DISPID id, const char* event) {
    auto found = m_handlers.find(id);
    if (found != m_handlers.end()) return found->second;
    if (m_pGlobals == nullptr) m_pGlobals = m_pEngine->GetScriptDispatch(nullptr);
    if (m_pGlobals == nullptr) return DISPID_UNKNOWN;
    CString name(kItemName);
    name += "_";
    name += event;
    BSTR wide = brask::BstrFromMultiByte(name);
    LPOLESTR names[] = {wide};
    DISPID handler = DISPID_UNKNOWN;
    const HRESULT hr = m_pGlobals->GetIDsOfNames(IID_NULL, names, 1, 0, &handler);
    SysFreeString(wide);
    if (FAILED(hr)) return DISPID_UNKNOWN;
    // A function found once keeps its id; one not found is looked for again.
    m_handlers[id] = handler;
    return handler;
  }

  ULONG m_refs = 1;
  Engine* m_pEngine;
  IDispatch* m_pGlobals = nullptr;
  std::map<DISPID, DISPID> m_handlers;
};

CComCommandScript::CComCommandScript() = default;

CComCommandScript::~CComCommandScript() { Close(); }

CScriptEngine* CComCommandScript::GetEngine() const { return m_pEngine; }

BOOL CComCommandScript::Open(CComCommandEvent* pEvent, const char* lpszPath, HWND hParent) {
  Close();
  if (pEvent == nullptr || lpszPath == nullptr) return FALSE;
  m_pEvent = pEvent;
  m_pEvent->ExternalAddRef();
  m_pEngine = new Engine(pEvent);
  m_pEngine->SetParentWindow(hParent);
  m_pEngine->SetCurrentPath(lpszPath);
  if (!m_pEngine->Create(CLSID_JScript) ||
      FAILED(m_pEngine->AddNamedItem(Wide(kItemName), SCRIPTITEM_ISVISIBLE | SCRIPTITEM_ISSOURCE)) ||
      m_pEngine->AddScriptText(lpszPath, nullptr, 0, 0, nullptr) < 0) {
    Close();
    return FALSE;
  }
  // The enumerations the script objects' type library gives scripts:
  // ELEMTYPE (element kinds as bits) and NAVITYPE.
  static const char kEnumerations[] =
      "var ro_ETYPE_POINT = 1, ro_ETYPE_LINE = 2, ro_ETYPE_ARC = 4, ro_ETYPE_CHAR = 8, ro_NAVI_POINT = 1, "
      "ro_NAVI_ELEM = 2;";
  const char* text = m_pEngine->GetScriptText();
  if (FAILED(m_pEngine->ParseScriptText(Wide(kEnumerations), nullptr, nullptr, nullptr, 0, 0, 0, nullptr, nullptr)) ||
      FAILED(m_pEngine->ParseScriptText(Wide(text), nullptr, nullptr, nullptr, 0, 0, SCRIPTTEXT_ISVISIBLE, nullptr,
                                        nullptr))) {
    Close();
    return FALSE;
  }
  m_pSink = new Sink(m_pEngine);
  IConnectionPoint* point = m_pEvent->GetConnectionHook(IID_IComCommandEventEvents);
  if (point == nullptr || FAILED(point->Advise(m_pSink, &m_dwCookie))) m_dwCookie = 0;
  return TRUE;
}

BOOL CComCommandScript::Run() {
  if (m_pEngine == nullptr) return FALSE;
  Engine* engine = m_pEngine;
  engine->ExternalAddRef();
  const HRESULT hr = engine->Run();
  engine->ExternalRelease();
  m_bStopped = hr == E_ABORT;
  return SUCCEEDED(hr) ? TRUE : FALSE;
}

void CComCommandScript::Close() {
  if (m_pSink != nullptr) {
    if (m_dwCookie != 0 && m_pEvent != nullptr)
      if (IConnectionPoint* point = m_pEvent->GetConnectionHook(IID_IComCommandEventEvents)) point->Unadvise(m_dwCookie);
    m_dwCookie = 0;
    m_pSink->Detach();
    m_pSink->Release();
    m_pSink = nullptr;
  }
  if (m_pEngine != nullptr) {
    Engine* engine = m_pEngine;
    m_pEngine = nullptr;
    engine->Close();
    engine->Forget();
    engine->ExternalRelease();
  }
  if (m_pEvent != nullptr) {
    CComCommandEvent* event = m_pEvent;
    m_pEvent = nullptr;
    event->ExternalRelease();
  }
}
