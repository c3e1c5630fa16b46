// Registry of entity-procedure classes: each class registers once with a
// CRoEntityProcRuntime entry, which creates the one shared instance of the
// class on first use. Lookups by class name give that instance.
//
// The registration list, the map by name, the exclusion list and the super
// procedure live here, below the figure, because records look their
// procedures up from the database layer; CRoFigManager's operations of the
// same names forward to this registry.
#pragma once

#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "afx/afxcoll.h"
#include "afx/afxobject.h"

class CRoEntityProc;
class CRoSubEntityProc;

class CRoEntityProcRuntime : public CObject {
  DECLARE_DYNAMIC(CRoEntityProcRuntime)

 public:
  // An entry that registers nothing.
  CRoEntityProcRuntime();
  // Registers the class: appended to the registration list; the map by name
  // then answers with this entry (a later entry of the same name wins).
  explicit CRoEntityProcRuntime(CRuntimeClass* pClass);
  // Deletes the instance and takes the entry out of the registry.
  ~CRoEntityProcRuntime() override;
  CRoEntityProcRuntime(const CRoEntityProcRuntime&) = delete;
  CRoEntityProcRuntime& operator=(const CRoEntityProcRuntime&) = delete;

  // The instance, created on first call; null without a class, when the
  // class cannot be created or is no entity procedure.
  CRoEntityProc* GetEntityProc();
  // The instance as a sub-procedure (any procedure class).
  CRoSubEntityProc* GetSubEntityProc();
  const char* GetClassNameA() const;
  const char* GetClassString() const { return GetClassNameA(); }
  CRuntimeClass* GetClass() const { return m_pClass; }

 private:
  friend class CRoEntityProcRegistry;
  struct NoRegister {};
  CRoEntityProcRuntime(CRuntimeClass* pClass, NoRegister);

  CRuntimeClass* m_pClass = nullptr;
  CRoSubEntityProc* m_pEntityProc = nullptr;
};

class CRoEntityProcRegistry {
 public:
  // The process-wide registry; created on first use, when the kernel's own
  // procedure classes are registered from one ordered table.
  static CRoEntityProcRegistry& Get();

  // Lookups by class name: null when the name is excluded or not registered;
  // GetEntityProc also when the class is only a sub-procedure.
  CRoEntityProc* GetEntityProc(const char* pszClassName);
  CRoSubEntityProc* GetSubEntityProc(const char* pszClassName);
  // Enumerations in registration order, excluded names left out; the first
  // keeps entity procedures only, the second every instance (null ones too).
  int GetEntityProc(CObArray& ar);
  int GetSubEntityProc(CObArray& ar);

  CRoEntityProc* GetSuperEntityProc() const { return m_pSuper; }
  // Returns the previous one.
  CRoEntityProc* SetSuperEntityProc(CRoEntityProc* pProc);

  // Names and wildcard patterns of classes that lookups skip.
  CStringList& GetExcludeList() { return m_exclude; }
  // 1 when the exclusion list holds the name or a pattern matching it.
  int IsNameListed(const char* pszName) const;

  // Registration list in order (entries not owned, except the kernel's).
  const std::vector<CRoEntityProcRuntime*>& GetRuntimeList() const { return m_list; }
  // Moves the first entry whose class name equals the name without regard
  // to case to the head of the list; 1 when one was moved.
  int MoveToHead(const char* pszClassName);
  CRoEntityProcRuntime* Lookup(const char* pszClassName) const;

  // The kernel's procedure class names in registration order.
  static const char* const* GetKernelTable(int* pCount);

 private:
  friend class CRoEntityProcRuntime;
  CRoEntityProcRegistry();
  ~CRoEntityProcRegistry();

  void Register(CRoEntityProcRuntime* pEntry);
  void Unregister(CRoEntityProcRuntime* pEntry);

  std::vector<CRoEntityProcRuntime*> m_list;
  std::unordered_map<std::string, CRoEntityProcRuntime*> m_map;
  std::vector<std::unique_ptr<CRoEntityProcRuntime>> m_kernel;
  CStringList m_exclude;
  CRoEntityProc* m_pSuper = nullptr;
  bool m_bDestroying = false;
};
