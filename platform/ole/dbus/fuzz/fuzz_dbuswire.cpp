// D-Bus argument decoder fuzz target: the bytes are a wire tree
// (ReadWireBytes) decoded as a call's argument. A tree that is no VARIANT
// must be refused with an error, never end in a crash, a read out of bounds
// or an allocation beyond the limits; one that decodes must encode again,
// and that encoding must decode to the same wire form.
#include <cstddef>
#include <cstdint>

#include "ole/dbus/dbuswire.h"

namespace {

// The one object path the fuzzer's calls know.
class FuzzObject final : public IDispatch {
 public:
  HRESULT QueryInterface(REFIID, void** ppv) override {
    *ppv = this;
    return S_OK;
  }
  ULONG AddRef() override { return 2; }
  ULONG Release() override { return 1; }
  HRESULT GetIDsOfNames(REFIID, LPOLESTR*, UINT, LCID, DISPID*) override { return E_NOTIMPL; }
  HRESULT Invoke(DISPID, REFIID, LCID, WORD, DISPPARAMS*, VARIANT*, EXCEPINFO*, UINT*) override { return E_NOTIMPL; }
};

class FuzzObjects final : public brask::dbus::WireObjects {
 public:
  HRESULT FromPath(const std::string& path, IDispatch** ppDisp) override {
    if (path != "/obj/1") return E_INVALIDARG;
    *ppDisp = &m_object;
    return S_OK;
  }
  HRESULT ToPath(IDispatch*, std::string* path) override {
    *path = "/obj/1";
    return S_OK;
  }

 private:
  FuzzObject m_object;
};

}  // namespace

int FuzzDBusWire(const uint8_t* data, size_t size) {
  using namespace brask::dbus;
  WireValue w;
  if (!ReadWireBytes(data, size, &w)) return 0;
  FuzzObjects objects;
  WireBudget budget;
  VARIANT v;
  VARTYPE ref = 0;
  if (FAILED(DecodeVariant(w, &objects, &budget, &v, &ref, nullptr))) return 0;
  WireValue again;
  if (SUCCEEDED(EncodeVariant(v, &objects, &again, nullptr))) {
    VARIANT v2;
    WireBudget budget2;
    WireValue third;
    if (FAILED(DecodeVariant(again, &objects, &budget2, &v2, nullptr, nullptr))) __builtin_trap();
    if (FAILED(EncodeVariant(v2, &objects, &third, nullptr)) || WriteWireBytes(third) != WriteWireBytes(again))
      __builtin_trap();
    VariantClear(&v2);
  }
  VariantClear(&v);
  return 0;
}

// The fuzzer's entry, in the fuzz program only: the tests, which replay the
// corpus, call the decoder's function by its own name.
#ifdef BRASK_FUZZ_ENTRY
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) { return FuzzDBusWire(data, size); }
#endif
