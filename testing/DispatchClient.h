// A C++ automation client for tests: the calls of DispatchCalls.h and an
// event sink that records what a control fires.
#pragma once

#include <functional>
#include <vector>

#include "DispatchCalls.h"
#include "ole/oleauto.h"

namespace testing_disp {

// An event sink on the stack: records each event's DISPID and arguments (in
// order) and may run a handler while the event is fired, as a host's
// script does. It answers IDispatch and, when given, the event interface.
class EventSink final : public IDispatch {
 public:
  explicit EventSink(const IID* eventIid = nullptr) : m_eventIid(eventIid) {}
  HRESULT QueryInterface(REFIID riid, void** ppv) override {
    const bool ok = IsEqualGUID(riid, IID_IDispatch) || IsEqualGUID(riid, IID_IUnknown) ||
                    (m_eventIid != nullptr && IsEqualGUID(riid, *m_eventIid));
    if (!ok) return E_NOINTERFACE;
    *ppv = static_cast<IDispatch*>(this);
    AddRef();
    return S_OK;
  }
  ULONG AddRef() override { return ++refs; }
  ULONG Release() override { return --refs; }
  HRESULT GetIDsOfNames(REFIID, LPOLESTR*, UINT, LCID, DISPID*) override { return E_NOTIMPL; }
  HRESULT Invoke(DISPID id, REFIID, LCID, WORD, DISPPARAMS* dp, VARIANT*, EXCEPINFO*, UINT*) override {
    ids.push_back(id);
    std::vector<Var> a;
    for (UINT i = dp != nullptr ? dp->cArgs : 0; i-- > 0;) {
      Var v;
      VariantCopy(&v.v, &dp->rgvarg[i]);
      a.push_back(v);
    }
    args.push_back(a);
    if (onEvent) onEvent(id);
    return S_OK;
  }
  // How often the event came.
  int Count(DISPID id) const {
    int n = 0;
    for (DISPID d : ids) n += d == id ? 1 : 0;
    return n;
  }

  const IID* m_eventIid;
  ULONG refs = 1;
  std::vector<DISPID> ids;
  std::vector<std::vector<Var>> args;
  std::function<void(DISPID)> onEvent;
};

}  // namespace testing_disp
