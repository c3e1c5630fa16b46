// The class library's control base: a command target with an event
// connection point, frozen events, a modified flag, invalidation through the
// window that shows the control, the client site through which the host
// gives its page URL, and persistent properties exchanged with a bounded
// property text.
//
// Property text (what SaveProperties writes and LoadProperties reads): lines
// "name=value" ending in "\n"; a name is 1 to 64 letters, digits or "_"; a
// value's bytes are kept except "\\" (written "\\\\"), line feed ("\\n"),
// carriage return ("\\r") and other bytes below 0x20 ("\\xHH"). The whole
// text is at most kMaxPropText bytes, a value at most kMaxPropValue bytes
// once decoded, at most kMaxPropCount lines, each name once. Anything else
// is refused whole.
#pragma once

#include <cstdarg>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "afx/afxgeom.h"
#include "afx/afxstr.h"
#include "ole/oledisp.h"

class CDC;

// An event map entry: flags, DISPID (DISPID_UNKNOWN: computed from the
// position), name, parameter string (VTS_ codes).
struct AFX_EVENTMAP_ENTRY {
  UINT flags;
  DISPID dispid;
  const char* pszName;
  const BYTE* pbParams;
};
struct AFX_EVENTMAP {
  const AFX_EVENTMAP* pBaseMap;
  const AFX_EVENTMAP_ENTRY* lpEntries;  // ends with an entry whose name is null
};

// A class's event table, chained to its base class's; an event's DISPID is
// its position from 1 (a base map at depth d: d * 65536 + position) unless
// the entry gives one.
#define DECLARE_EVENT_MAP()                             \
 public:                                                \
  const AFX_EVENTMAP* GetEventMap() const override;     \
  static const AFX_EVENTMAP eventMap;                   \
  static const AFX_EVENTMAP_ENTRY _eventEntries[];      \
                                                        \
 private:
#define BEGIN_EVENT_MAP(theClass, baseClass)                                              \
  const AFX_EVENTMAP* theClass::GetEventMap() const { return &theClass::eventMap; }       \
  const AFX_EVENTMAP theClass::eventMap = {&baseClass::eventMap, theClass::_eventEntries}; \
  const AFX_EVENTMAP_ENTRY theClass::_eventEntries[] = {
#define EVENT_CUSTOM(name, pfnFire, vtsParams) {0, DISPID_UNKNOWN, name, (const BYTE*)(vtsParams)},
#define EVENT_CUSTOM_ID(name, dispid, pfnFire, vtsParams) {0, dispid, name, (const BYTE*)(vtsParams)},
#define END_EVENT_MAP() \
  { 0, DISPID_UNKNOWN, nullptr, nullptr }                \
  }                                                     \
  ;

namespace brask {

// The entry of an event by name through the map and its base maps, with its
// DISPID; null when no map has it.
const AFX_EVENTMAP_ENTRY* FindEventMapEntry(const AFX_EVENTMAP* map, const char* pszName, DISPID* pDispid);
// The events of a map and its base maps as type information rows.
std::vector<DispMemberInfo> DescribeEventMap(const AFX_EVENTMAP* map);

constexpr size_t kMaxPropText = 64 * 1024;
constexpr size_t kMaxPropValue = 8 * 1024;
constexpr size_t kMaxPropCount = 256;

// The parsed property text: named byte strings in the order they came.
class CPropertyText {
 public:
  // Parses a property text; false (with a reason) and nothing kept when it
  // breaks a rule of the format.
  bool Parse(const char* data, size_t size, std::string* error = nullptr);
  std::string Format() const;
  // The value of a name; null when absent.
  const std::string* Find(const char* name) const;
  // Sets a name's value (replacing an earlier one); false for a name or value
  // the format does not allow or one more than the count allows.
  bool Set(const char* name, const std::string& value);
  size_t Count() const { return m_items.size(); }
  void Clear() { m_items.clear(); }

  static bool IsValidName(const char* name, size_t len);

 private:
  std::vector<std::pair<std::string, std::string>> m_items;
};

// Converts event arguments given by VTS_ codes (ole/oledisp.h) into variants
// in order: BSTR arguments as code page 932 texts become new BSTRs, VARIANT
// arguments are copied, dispatch arguments get a reference; by-reference
// codes pass their pointer. The caller clears the variants.
std::vector<VARIANT> EventArgsFromList(const BYTE* pbParams, va_list argList);

}  // namespace brask

// The event connection point of an object that fires events: its interface
// is the one the owner names at the time of the call (IID_NULL while none);
// a sink is kept by that interface, else by IDispatch.
class CEventConnPt : public CConnectionPoint {
 public:
  CEventConnPt(CCmdTarget* pOwner, const IID* const* ppiidEvents)
      : CConnectionPoint(pOwner), m_ppiidEvents(ppiidEvents) {}
  REFIID GetIID() override;
  HRESULT QuerySinkInterface(IUnknown* pUnkSink, void** ppv) override;
  // This point when riid is the owner's event interface; else null.
  IConnectionPoint* ForIID(REFIID riid);

 private:
  const IID* const* m_ppiidEvents;
};

namespace brask {
// Copies an interface ID an object names; FALSE while it names none.
BOOL CopyNamedIID(const IID* piid, IID* pOut);
}  // namespace brask

// Direction and values of one property exchange.
class CPropExchange {
 public:
  CPropExchange(bool bLoading, brask::CPropertyText* pText) : m_bLoading(bLoading), m_pText(pText) {}
  BOOL IsLoading() const { return m_bLoading; }
  // The version read (loading) or written (saving).
  DWORD GetVersion() const { return m_dwVersion; }
  // Exchanges the version: saving writes dwVersionDefault; loading reads the
  // stored one (dwVersionDefault when missing) into dwVersionLoaded.
  BOOL ExchangeVersion(DWORD& dwVersionLoaded, DWORD dwVersionDefault, BOOL bConvert = TRUE);
  // A text property; a missing, or bad, stored value loads the default.
  BOOL ExchangeString(LPCSTR pszName, CString& value, LPCSTR pszDefault);
  BOOL ExchangeULong(LPCSTR pszName, ULONG& value, ULONG ulDefault);

 private:
  bool m_bLoading;
  brask::CPropertyText* m_pText;
  DWORD m_dwVersion = 0;
};

BOOL PX_String(CPropExchange* pPX, LPCSTR pszPropName, CString& strValue, LPCSTR lpszDefault = "");
BOOL PX_ULong(CPropExchange* pPX, LPCSTR pszPropName, ULONG& ulValue, ULONG ulDefault = 0);

// What the host tells the control about where it stands. The host owns it
// and keeps it alive while it is set on a control.
class COleClientSite {
 public:
  COleClientSite() = default;
  COleClientSite(const char* pageUrl, const char* rootUrl, BOOL bRestricted)
      : m_strPageUrl(pageUrl), m_strRootUrl(rootUrl), m_bRestricted(bRestricted) {}
  virtual ~COleClientSite() = default;
  // The URL of the page holding the control; empty outside a page.
  virtual CString GetPageUrl() const { return m_strPageUrl; }
  // The folder (URL or path) below which the page may name files for the
  // control to open; empty: the page's own folder.
  virtual CString GetRootUrl() const { return m_strRootUrl; }
  // Nonzero for an untrusted host: no file, support or settings objects and
  // no window messages are handed to it.
  virtual BOOL IsRestricted() const { return m_bRestricted; }

  CString m_strPageUrl;
  CString m_strRootUrl;
  BOOL m_bRestricted = FALSE;
};

class COleControl : public CCmdTarget {
  DECLARE_DYNAMIC(COleControl)
  DECLARE_DISPATCH_MAP()
 public:
  COleControl();
  ~COleControl() override;

  // The dispatch interface and the event interface of the control's class.
  void InitializeIIDs(const IID* piidPrimary, const IID* piidEvents);
  BOOL GetDispatchIID(IID* pIID) override;
  IConnectionPoint* GetConnectionHook(REFIID riid) override;
  BOOL GetExtraConnectionPoints(std::vector<IConnectionPoint*>* pPoints) override;
  virtual HRESULT GetClassID(CLSID* pClsid);
  virtual const AFX_EVENTMAP* GetEventMap() const;
  static const AFX_EVENTMAP eventMap;

  // ---- events
  // Invokes the event on every connected sink; arguments follow pbParams.
  void FireEvent(DISPID dispid, const BYTE* pbParams, ...);
  void FireEventV(DISPID dispid, const BYTE* pbParams, va_list argList);
  // The same with the arguments as variants, in order; the sinks reached.
  int FireEventArgs(DISPID dispid, VARIANT* args, UINT nArgs);
  int GetEventSinkCount() const;
  std::vector<IUnknown*> GetEventSinks() const { return m_xEventConnPt.GetConnections(); }
  // The container's freeze: counted, each call then OnFreezeEvents.
  void FreezeEvents(BOOL bFreeze);
  BOOL AreEventsFrozen() const { return m_nFreezeEvents > 0; }
  virtual void OnFreezeEvents(BOOL bFreeze);

  // ---- state
  void SetModifiedFlag(BOOL bModified = TRUE) { m_bModified = bModified; }
  BOOL IsModified() const { return m_bModified; }
  // Repaints the control (all of it when lpRect is null) through the window
  // that shows it; nothing without one.
  void InvalidateControl(const RECT* lpRect = nullptr, BOOL bErase = TRUE);
  void SetInvalidateHandler(std::function<void(const RECT*, BOOL)> handler) { m_invalidate = std::move(handler); }

  // ---- window
  HWND GetSafeHwnd() const { return m_hWnd; }
  virtual void OnDraw(CDC* pdc, const CRect& rcBounds, const CRect& rcInvalid);

  // ---- client site
  // Sets (or, with null, clears) the host's site, then OnSetClientSite.
  void SetClientSite(COleClientSite* pSite);
  COleClientSite* GetClientSite() const { return m_pClientSite; }
  virtual void OnSetClientSite();
  // The page URL the site gives; FALSE (and empty) without one.
  BOOL GetContainerUrl(CString& strUrl) const;
  // Set by the host when it creates the control; it stays for the control's life.
  void SetRestricted(BOOL bRestricted) { m_bRestricted = bRestricted; }
  BOOL IsRestricted() const;

  // ---- persistent properties
  virtual void DoPropExchange(CPropExchange* pPX);
  // Every property to its default (a load from an empty text).
  virtual void OnResetState();
  // The control's properties as property text.
  CString SaveProperties();
  // Loads a property text; FALSE (with nothing changed) for a damaged text.
  BOOL LoadProperties(const char* data, size_t size, std::string* error = nullptr);

  HWND m_hWnd = nullptr;

 protected:
  const IID* m_piidPrimary = nullptr;
  const IID* m_piidEvents = nullptr;
  CEventConnPt m_xEventConnPt;

 private:
  COleClientSite* m_pClientSite = nullptr;
  BOOL m_bRestricted = FALSE;
  BOOL m_bModified = FALSE;
  int m_nFreezeEvents = 0;
  std::function<void(const RECT*, BOOL)> m_invalidate;
};
