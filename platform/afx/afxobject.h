// CObject and CRuntimeClass: run-time class information, creation by class
// name and the class side of archive serialisation.
//
// Every class declared with IMPLEMENT_DYNAMIC / IMPLEMENT_DYNCREATE /
// IMPLEMENT_SERIAL registers its CRuntimeClass in one process-wide registry
// held by the Platform library, so that a name stored by one library is found
// from any other. The registry is created on first use; a library that is
// unloaded removes its classes again.
#pragma once

#include "win/wintypes.h"

class CArchive;
class CObject;
class CDumpContext;

// Set in a class's schema to accept every stored schema; the stored schema is
// then available through CArchive::GetObjectSchema.
#define VERSIONABLE_SCHEMA (0x80000000)

struct CRuntimeClass {
  LPCSTR m_lpszClassName;
  int m_nObjectSize;
  UINT m_wSchema;  // 0xFFFF: not serialisable
  CObject* (*m_pfnCreateObject)();
  CRuntimeClass* (*m_pfnGetBaseClass)();

  // A new object of this class; null when the class cannot be created by name.
  CObject* CreateObject() const;
  BOOL IsDerivedFrom(const CRuntimeClass* pBaseClass) const;
  // The direct base class, or null for CObject.
  CRuntimeClass* GetBaseClass() const { return m_pfnGetBaseClass ? m_pfnGetBaseClass() : nullptr; }

  // Registered class of that name (case-sensitive), or null.
  static CRuntimeClass* FromName(LPCSTR lpszClassName);
  // A new object of the named class, or null when the name is unknown or the
  // class cannot be created.
  static CObject* CreateObject(LPCSTR lpszClassName);

  // Stored class reference: WORD schema, WORD name length, the name bytes.
  void Store(CArchive& ar) const;
  // Reads a stored class reference; null when the name is too long, the data
  // ends early or no class of that name is registered.
  static CRuntimeClass* Load(CArchive& ar, UINT* pwSchemaNum);
};

// Registers a run-time class while its library is loaded. The IMPLEMENT_
// macros give their registrars an early initialisation priority, so that the
// ordinary static objects of every translation unit (commands, procedures
// registering by name) already find every class of their library.
struct AFX_CLASSINIT {
  explicit AFX_CLASSINIT(CRuntimeClass* pNewClass);
  ~AFX_CLASSINIT();
  AFX_CLASSINIT(const AFX_CLASSINIT&) = delete;
  AFX_CLASSINIT& operator=(const AFX_CLASSINIT&) = delete;

 private:
  CRuntimeClass* m_pClass;
};

class CObject {
 public:
  virtual CRuntimeClass* GetRuntimeClass() const;
  virtual ~CObject() = default;

  BOOL IsSerializable() const;
  BOOL IsKindOf(const CRuntimeClass* pClass) const;

  virtual void Serialize(CArchive& ar);
  virtual void AssertValid() const;
  virtual void Dump(CDumpContext& dc) const;

  static const CRuntimeClass classCObject;
  static CRuntimeClass* GetThisClass();

 protected:
  CObject() = default;
  CObject(const CObject&) = default;
  CObject& operator=(const CObject&) = default;
};

// Diagnostic output of Dump; this one discards everything it is given.
class CDumpContext {
 public:
  CDumpContext() = default;
  int GetDepth() const { return m_nDepth; }
  void SetDepth(int nNewDepth) { m_nDepth = nNewDepth; }
  void Flush() {}
  void HexDump(LPCSTR, BYTE*, int, int) {}
  template <class T>
  CDumpContext& operator<<(const T&) {
    return *this;
  }

 private:
  int m_nDepth = 0;
};

// The class's run-time class object (also valid before static construction).
#define RUNTIME_CLASS(class_name) (class_name::GetThisClass())

#define DECLARE_DYNAMIC(class_name)                   \
 public:                                              \
  static const CRuntimeClass class##class_name;       \
  static CRuntimeClass* GetThisClass();               \
  virtual CRuntimeClass* GetRuntimeClass() const;

#define DECLARE_DYNCREATE(class_name) \
  DECLARE_DYNAMIC(class_name)         \
  static CObject* CreateObject();

#define DECLARE_SERIAL(class_name)  \
  DECLARE_DYNCREATE(class_name)     \
  friend CArchive& operator>>(CArchive& ar, class_name*& pOb);

#define BRASK_IMPLEMENT_RUNTIMECLASS(class_name, base_class_name, wSchema, pfnNew)                       \
  const CRuntimeClass class_name::class##class_name = {#class_name, static_cast<int>(sizeof(class_name)), \
                                                       static_cast<UINT>(wSchema), pfnNew,                \
                                                       &base_class_name::GetThisClass};                   \
  CRuntimeClass* class_name::GetThisClass() { return const_cast<CRuntimeClass*>(&class_name::class##class_name); } \
  CRuntimeClass* class_name::GetRuntimeClass() const { return class_name::GetThisClass(); }              \
  [[gnu::init_priority(200)]] static const AFX_CLASSINIT brask_classinit_##class_name(class_name::GetThisClass());

#define IMPLEMENT_DYNAMIC(class_name, base_class_name) \
  BRASK_IMPLEMENT_RUNTIMECLASS(class_name, base_class_name, 0xFFFF, nullptr)

#define IMPLEMENT_DYNCREATE(class_name, base_class_name)           \
  CObject* class_name::CreateObject() { return new class_name; } \
  BRASK_IMPLEMENT_RUNTIMECLASS(class_name, base_class_name, 0xFFFF, class_name::CreateObject)

#define IMPLEMENT_SERIAL(class_name, base_class_name, wSchema)                   \
  CObject* class_name::CreateObject() { return new class_name; }               \
  BRASK_IMPLEMENT_RUNTIMECLASS(class_name, base_class_name, wSchema, class_name::CreateObject) \
  CArchive& operator>>(CArchive& ar, class_name*& pOb) {                       \
    pOb = static_cast<class_name*>(AfxReadObjectForExtraction(ar, RUNTIME_CLASS(class_name))); \
    return ar;                                                                 \
  }

// Reads an object through ar.ReadObject (used by the extraction operator of
// DECLARE_SERIAL classes, so that this header need not include the archive).
CObject* AfxReadObjectForExtraction(CArchive& ar, const CRuntimeClass* pClass);

// Checked downcasts: DYNAMIC_DOWNCAST gives null when the object is not of the
// class; STATIC_DOWNCAST converts without a check.
CObject* AfxDynamicDownCast(CRuntimeClass* pClass, CObject* pObject);
#define DYNAMIC_DOWNCAST(class_name, object) \
  (static_cast<class_name*>(AfxDynamicDownCast(RUNTIME_CLASS(class_name), (object))))
#define STATIC_DOWNCAST(class_name, object) (static_cast<class_name*>(object))
