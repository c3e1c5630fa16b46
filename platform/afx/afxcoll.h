// Named collections of the class library: arrays, lists and maps of object
// pointers, plain pointers, integers and strings. They share the bodies of the
// templates in afxtempl.h and keep the class library's run-time classes and
// stored forms:
//   serialisable: CObArray, CByteArray, CWordArray, CDWordArray, CStringArray,
//                 CObList, CStringList, CMapWordToOb, CMapStringToOb, CMapStringToString
//   not stored:   CPtrArray, CUIntArray, CPtrList, CMapWordToPtr, CMapPtrToWord,
//                 CMapPtrToPtr, CMapStringToPtr (Serialize does nothing)
// Object pointers are stored with WriteObject / ReadObject; the collections
// never own the objects.
//
// Hash functions of the named maps (as the class library's own): string keys
// nHash = (nHash << 5) + nHash + ch over the bytes as signed chars; WORD and
// pointer keys the identity shifted right by 4 bits.
#pragma once

#include "afx/afxtempl.h"

namespace afxcoll_detail {

struct ShiftHasher {
  template <class ARG_KEY>
  static UINT Hash(ARG_KEY key) {
    if constexpr (std::is_pointer_v<ARG_KEY>)
      return static_cast<UINT>(reinterpret_cast<uintptr_t>(key) >> 4);
    else
      return static_cast<UINT>(key) >> 4;
  }
};

struct StringHasher {
  template <class ARG_KEY>
  static UINT Hash(ARG_KEY key) {
    return HashString(key);
  }
};

}  // namespace afxcoll_detail

// Arrays

class CObArray : public CArray<CObject*, CObject*> {
  DECLARE_SERIAL(CObArray)
 public:
  CObArray() = default;
  void Serialize(CArchive& ar) override;
};

class CPtrArray : public CArray<void*, void*> {
  DECLARE_DYNAMIC(CPtrArray)
 public:
  CPtrArray() = default;
  void Serialize(CArchive& ar) override;
};

class CByteArray : public CArray<BYTE, BYTE> {
  DECLARE_SERIAL(CByteArray)
 public:
  CByteArray() = default;
};

class CWordArray : public CArray<WORD, WORD> {
  DECLARE_SERIAL(CWordArray)
 public:
  CWordArray() = default;
};

class CDWordArray : public CArray<DWORD, DWORD> {
  DECLARE_SERIAL(CDWordArray)
 public:
  CDWordArray() = default;
};

class CUIntArray : public CArray<UINT, UINT> {
  DECLARE_DYNAMIC(CUIntArray)
 public:
  CUIntArray() = default;
  void Serialize(CArchive& ar) override;
};

class CStringArray : public CArray<CString, const CString&> {
  DECLARE_SERIAL(CStringArray)
 public:
  CStringArray() = default;

  // Text pointers (null: an empty string) as well as CString.
  using CArray::Add;
  using CArray::InsertAt;
  using CArray::SetAt;
  using CArray::SetAtGrow;
  INT_PTR Add(LPCTSTR newElement) { return CArray::Add(CString(newElement)); }
  void SetAt(INT_PTR nIndex, LPCTSTR newElement) { CArray::SetAt(nIndex, CString(newElement)); }
  void SetAtGrow(INT_PTR nIndex, LPCTSTR newElement) { CArray::SetAtGrow(nIndex, CString(newElement)); }
  void InsertAt(INT_PTR nIndex, LPCTSTR newElement, INT_PTR nCount = 1) {
    CArray::InsertAt(nIndex, CString(newElement), nCount);
  }
};

// Lists

class CObList : public CList<CObject*, CObject*> {
  DECLARE_SERIAL(CObList)
 public:
  explicit CObList(INT_PTR nBlockSize = 10) : CList(nBlockSize) {}
  void Serialize(CArchive& ar) override;
};

class CPtrList : public CList<void*, void*> {
  DECLARE_DYNAMIC(CPtrList)
 public:
  explicit CPtrList(INT_PTR nBlockSize = 10) : CList(nBlockSize) {}
  void Serialize(CArchive& ar) override;
};

class CStringList : public CList<CString, const CString&> {
  DECLARE_SERIAL(CStringList)
 public:
  explicit CStringList(INT_PTR nBlockSize = 10) : CList(nBlockSize) {}
};

// Maps

class CMapWordToPtr : public afxcoll_detail::MapT<WORD, WORD, void*, void*, afxcoll_detail::ShiftHasher> {
  DECLARE_DYNAMIC(CMapWordToPtr)
 public:
  explicit CMapWordToPtr(INT_PTR nBlockSize = 10) : MapT(nBlockSize) {}
  void Serialize(CArchive& ar) override;
};

class CMapPtrToWord : public afxcoll_detail::MapT<void*, void*, WORD, WORD, afxcoll_detail::ShiftHasher> {
  DECLARE_DYNAMIC(CMapPtrToWord)
 public:
  explicit CMapPtrToWord(INT_PTR nBlockSize = 10) : MapT(nBlockSize) {}
  void Serialize(CArchive& ar) override;
};

class CMapPtrToPtr : public afxcoll_detail::MapT<void*, void*, void*, void*, afxcoll_detail::ShiftHasher> {
  DECLARE_DYNAMIC(CMapPtrToPtr)
 public:
  explicit CMapPtrToPtr(INT_PTR nBlockSize = 10) : MapT(nBlockSize) {}
  void Serialize(CArchive& ar) override;
};

class CMapWordToOb : public afxcoll_detail::MapT<WORD, WORD, CObject*, CObject*, afxcoll_detail::ShiftHasher> {
  DECLARE_SERIAL(CMapWordToOb)
 public:
  explicit CMapWordToOb(INT_PTR nBlockSize = 10) : MapT(nBlockSize) {}
  void Serialize(CArchive& ar) override;
};

class CMapStringToPtr : public afxcoll_detail::MapT<CString, LPCTSTR, void*, void*, afxcoll_detail::StringHasher> {
  DECLARE_DYNAMIC(CMapStringToPtr)
 public:
  explicit CMapStringToPtr(INT_PTR nBlockSize = 10) : MapT(nBlockSize) {}
  void Serialize(CArchive& ar) override;
};

class CMapStringToOb
    : public afxcoll_detail::MapT<CString, LPCTSTR, CObject*, CObject*, afxcoll_detail::StringHasher> {
  DECLARE_SERIAL(CMapStringToOb)
 public:
  explicit CMapStringToOb(INT_PTR nBlockSize = 10) : MapT(nBlockSize) {}
  void Serialize(CArchive& ar) override;
};

class CMapStringToString
    : public afxcoll_detail::MapT<CString, LPCTSTR, CString, LPCTSTR, afxcoll_detail::StringHasher> {
  DECLARE_SERIAL(CMapStringToString)
 public:
  explicit CMapStringToString(INT_PTR nBlockSize = 10) : MapT(nBlockSize) {}
};
