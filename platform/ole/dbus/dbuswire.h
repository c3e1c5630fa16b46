// Automation values on the D-Bus wire, free of Qt so that the decoder can be
// fuzzed on its own.
//
// A message's values are read into a tree of WireValue (one node a D-Bus
// value, its type code as D-Bus spells it). A VARIANT travels as a D-Bus
// variant holding the struct (qv): its VARTYPE and a variant with the value:
//   EMPTY, NULL  y (0)          I1 n    UI1 y   I2 n   UI2 q
//   I4, INT, ERROR  i           UI4, UINT u     I8, CY x (CY scaled by 10000)
//   UI8 t    R4, R8, DATE d     BOOL b  BSTR s (UTF-8)
//   DISPATCH o (the object's path; "/" for none)
//   UNKNOWN  o an enumerator (IEnumVARIANT): a path whose dispatch members
//            are Next(i count) -> ARRAY|VARIANT, Skip(i count), Reset(),
//            Clone() -> UNKNOWN; any other interface travels as DISPATCH
//   ARRAY|t  (aiav): the bounds (lower bound, count) of each dimension from
//            the leftmost, and the elements in memory order, each a VARIANT
//            of type t (any type for VARIANT arrays)
//   BYREF|t  the value of t (only for arguments of a call; the call answers
//            the value the member left there)
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "ole/oleauto.h"

namespace brask::dbus {

// What a message may carry. Everything beyond is refused, never allocated.
struct WireLimits {
  static constexpr size_t kMaxString = 1u << 20;        // bytes of one string
  static constexpr size_t kMaxElements = 1u << 20;      // elements of one array, and of one message
  static constexpr size_t kMaxBytes = 64u << 20;        // decoded bytes of one message
  static constexpr int kMaxDepth = 8;                   // VARIANTs within VARIANTs (arrays of arrays)
  static constexpr int kMaxWireDepth = 64;              // D-Bus containers within containers, as D-Bus allows
  static constexpr size_t kMaxArgs = 64;                // arguments of one call
  static constexpr UINT kMaxDims = 8;                   // dimensions of an array
};

struct WireValue {
  char type = 'y';  // y b n q i u x t d s o g; v (one item), a (items), r (a struct's fields)
  int64_t i = 0;    // y b n q i u x (t as its bits)
  double d = 0;
  std::string s;    // s o g, UTF-8
  std::string elem;  // a: the elements' signature
  std::vector<WireValue> items;

  static WireValue Int(char type, int64_t v);
  static WireValue Double(double v);
  static WireValue Str(char type, std::string v);
  static WireValue Var(WireValue inner);
  static WireValue Struct(std::vector<WireValue> fields);
  static WireValue Array(std::string elem, std::vector<WireValue> items);
  // The D-Bus signature of the value.
  std::string Signature() const;
};

// The 64-bit types of automation, which the platform's VARIANT carries in its
// 8-byte slot (the bytes of dblVal): currency (scaled by 10000) and the
// signed and unsigned 64-bit integers.
inline constexpr VARTYPE kVtCy = 6;
inline constexpr VARTYPE kVtI8 = 20;
inline constexpr VARTYPE kVtUI8 = 21;
int64_t Get64(const VARIANT& v);
void Set64(VARIANT* v, int64_t bits);

// Counts what one message decodes to, across all its values.
struct WireBudget {
  size_t bytes = 0;
  size_t elements = 0;
  bool Take(size_t nBytes, size_t nElements);
};

// Object paths for dispatch values: the server maps its own objects, a client
// its proxies.
class WireObjects {
 public:
  virtual ~WireObjects() = default;
  // The interface behind a path, with a reference for the caller; an error
  // for a path never issued.
  virtual HRESULT FromPath(const std::string& path, IDispatch** ppDisp) = 0;
  // The path of an interface handed out.
  virtual HRESULT ToPath(IDispatch* pDisp, std::string* path) = 0;
  // The same for enumerators (see UNKNOWN above); none travel by default.
  virtual HRESULT EnumFromPath(const std::string& path, IUnknown** ppUnk) { return DISP_E_BADVARTYPE; }
  virtual HRESULT EnumToPath(IEnumVARIANT* pEnum, std::string* path) { return DISP_E_BADVARTYPE; }
};

// The members of an enumerator's path.
enum EnumMember : DISPID { kEnumNext = 1, kEnumSkip = 2, kEnumReset = 3, kEnumClone = 4 };
// The most items one Next fetches.
inline constexpr ULONG kMaxEnumFetch = 4096;

// UTF-16 and UTF-8. Bad UTF-8 is refused; a lone surrogate becomes U+FFFD.
bool Utf8ToBstr(const std::string& utf8, BSTR* out);
std::string BstrToUtf8(BSTR b);

// A VARIANT from its wire form (a 'v' node). With pRefType a by-reference
// value is accepted: *pRefType is the type it refers to (VT_VARIANT or a
// scalar type; 0 for a plain value) and *out holds the value itself. Errors: DISP_E_TYPEMISMATCH for a shape that is no VARIANT,
// DISP_E_BADVARTYPE for an unknown type, DISP_E_OVERFLOW for a value out of
// its type's range, E_OUTOFMEMORY beyond the limits; *why says what.
HRESULT DecodeVariant(const WireValue& w, WireObjects* objects, WireBudget* budget, VARIANT* out,
                      VARTYPE* pRefType, std::string* why);
// The wire form of a VARIANT (a by-reference one gives the value it refers to).
HRESULT EncodeVariant(const VARIANT& v, WireObjects* objects, WireValue* out, std::string* why);
// An argument as a call sends it: a by-reference one tagged as such.
HRESULT EncodeArgument(const VARIANT& v, WireObjects* objects, WireValue* out, std::string* why);
// The wire form of a value tagged vt ('v' holding (qv)).
WireValue TaggedValue(VARTYPE vt, WireValue value);
// Stores a value where a by-reference argument points, converting it to the
// referenced type; the old value there is freed and *value is taken over
// (left EMPTY). DISP_E_TYPEMISMATCH when it does not convert.
HRESULT StoreByRef(const VARIANT& ref, VARIANT* value);

// The wire tree from bytes, for the fuzz target and its corpus: a type code,
// then for y..x,t 8 bytes little-endian, for d 8 bytes, for s o g a 4-byte
// length and the bytes, for a and r a 4-byte count and the items (a: its
// element signature first, as a string), for v its item. False for bytes that
// end early or break the limits.
bool ReadWireBytes(const uint8_t* data, size_t size, WireValue* out);
std::vector<uint8_t> WriteWireBytes(const WireValue& w);

}  // namespace brask::dbus
