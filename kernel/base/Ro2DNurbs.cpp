#include "base/Ro2DNurbs.h"

#include <cstdlib>
#include <cstring>

#include "base/KernelInit.h"
#include "win/winmodule.h"

namespace ro2dnurbs_detail {

// Exported names of the library class's members (with the argument types of
// the kernel's class) and of its two plain functions, in binding order.
const char* const kEntryNames[kEntryCount] = {
    // constructor, destructor, table of virtual members
    "_ZN10CRo2DNurbsC1Ev", "_ZN10CRo2DNurbsD1Ev", "_ZTV10CRo2DNurbs", "_ZN10CRo2DNurbs14DeleteContentsEv", "_ZNK10CRo2DNurbs8GetOrderEv", "_ZN10CRo2DNurbs12IsCreateLineEiPK6DPoint",
    "_ZN10CRo2DNurbs14IsSingleWeightEv", "_ZN10CRo2DNurbs8IsEnableEv", "_ZN10CRo2DNurbs12IsValidNurbsEv", "_ZN10CRo2DNurbs12MakePolylineEiPP6DPoint", "_ZN10CRo2DNurbs10MakeBezeirEPP6DPointPPd",
    "_ZN10CRo2DNurbs25PassPointsToControlPointsEv", "_ZN10CRo2DNurbs16SetControlPointsEiPK6DPointPKd", "_ZN10CRo2DNurbs8SetKnotsEiPKd", "_ZN10CRo2DNurbs8SetOrderEi", "_ZN10CRo2DNurbs13SetPassPointsEiPK6DPointS2_S2_",
    "ro2DNurbs_GetInstance", "ro2DNurbs_InitInstance", "_ZN10CRo2DNurbs12UpNurbsOrderEi", "_ZNK10CRo2DNurbs16GetControlPointsEPP6DPoint",
    "_ZNK10CRo2DNurbs8GetKnotsEPPd", "_ZNK10CRo2DNurbs16GetTangentVectorEP6DPointS1_", "_ZNK10CRo2DNurbs7GetTypeEv", "_ZNK10CRo2DNurbs10GetWeightsEPPd",
};

enum Entry {
  eCtor, eDtor, eVtbl, eDeleteContents, eGetOrder, eIsCreateLine, eIsSingleWeight, eIsEnable, eIsValidNurbs,
  eMakePolyline, eMakeBezeir, ePassPointsToControlPoints, eSetControlPoints, eSetKnots, eSetOrder,
  eSetPassPoints, eGetInstance, eInitInstance, eUpNurbsOrder, eGetControlPoints, eGetKnots, eGetTangentVector,
  eGetType, eGetWeights
};

Binding& ProcessBinding() {
  static Binding binding = {};
  return binding;
}

int BindLibrary(const char* path, Binding* b) {
  std::memset(b->entry, 0, sizeof b->entry);
  b->module = nullptr;
  HMODULE module = (path && *path) ? LoadLibraryA(path) : nullptr;
  if (module == nullptr) {
    b->state = kLoadFailed;
    return 0;
  }
  void* entry[kEntryCount] = {};
  for (int i = 0; i < kEntryCount; ++i) {
    entry[i] = reinterpret_cast<void*>(GetProcAddress(module, kEntryNames[i]));
    if (entry[i] == nullptr) {
      FreeLibrary(module);
      b->state = kEntryMissing;
      return 0;
    }
  }
  std::memcpy(b->entry, entry, sizeof entry);
  b->module = module;
  b->state = kBound;
  return 1;
}

int MakeLibraryPath(const char* kernelPath, char* out, int size) {
  if (out == nullptr || size < 1) return 0;
  out[0] = '\0';
  if (kernelPath == nullptr) return 0;
  const char* slash = nullptr;
  for (const char* p = kernelPath; *p; ++p) {
    if (*p == '/' || *p == '\\') slash = p;
  }
  if (slash == nullptr) return 0;
  const bool hash = slash[1] == '#';
  const size_t folder = static_cast<size_t>(slash - kernelPath) + 1;
  const char* name = hash ? "#ro2DNurbs.dll" : "ro2DNurbs.dll";
  if (folder + std::strlen(name) + 1 > static_cast<size_t>(size)) return 0;
  std::memcpy(out, kernelPath, folder);
  std::strcpy(out + folder, name);
  return 1;
}

template <typename F>
F Get(int index) {
  return reinterpret_cast<F>(ProcessBinding().entry[index]);
}

bool Loaded() { return ProcessBinding().state == kBound; }

}  // namespace ro2dnurbs_detail

using ro2dnurbs_detail::Get;

CRo2DNurbs::CRo2DNurbs()
    : m_dwLib(0), m_nOrder(0), m_nPoint(0), m_nSecond(0), m_pPoint(nullptr), m_pSecond(nullptr), m_dLib{0, 0, 0, 0} {
  if (auto f = Get<void (*)(CRo2DNurbs*)>(ro2dnurbs_detail::eCtor)) {
    // The library's constructor installs its own table of virtual members;
    // the object keeps the kernel's.
    void* vptr = nullptr;
    std::memcpy(&vptr, static_cast<void*>(this), sizeof vptr);
    f(this);
    std::memcpy(static_cast<void*>(this), &vptr, sizeof vptr);
  }
}

CRo2DNurbs::~CRo2DNurbs() {
  std::free(m_pPoint);
  std::free(m_pSecond);
  m_pPoint = nullptr;
  m_pSecond = nullptr;
  if (auto f = Get<void (*)(CRo2DNurbs*)>(ro2dnurbs_detail::eDtor)) {
    // The library's destructor leaves the table of its base class behind;
    // the object keeps the kernel's until its own base is destroyed.
    void* vptr = nullptr;
    std::memcpy(&vptr, static_cast<void*>(this), sizeof vptr);
    f(this);
    std::memcpy(static_cast<void*>(this), &vptr, sizeof vptr);
  }
}

int CRo2DNurbs::IsEnable() {
  using namespace ro2dnurbs_detail;
  Binding& b = ProcessBinding();
  if (b.state != kNotTried) return b.state == kBound ? 1 : 0;
  HMODULE kernel = _roKernel_GetModuleHandle();
  if (kernel == nullptr) return 0;
  char file[260] = {};
  GetModuleFileNameA(kernel, file, sizeof file);
  char path[300];
  if (!MakeLibraryPath(file, path, sizeof path)) {
    b.state = kLoadFailed;
    return 0;
  }
  return BindLibrary(path, &b);
}

int CRo2DNurbs::IsCreateLine(int count, const DPoint* points) {
  if (auto f = Get<int (*)(int, const DPoint*)>(ro2dnurbs_detail::eIsCreateLine)) return f(count, points);
  return 0;
}

int CRo2DNurbs::SetOrder(int order) {
  int result = m_nOrder;
  if (auto f = Get<int (*)(CRo2DNurbs*, int)>(ro2dnurbs_detail::eSetOrder)) result = f(this, order);
  m_nOrder = order;
  return result;
}

int CRo2DNurbs::GetOrder() const {
  if (auto f = Get<int (*)(const CRo2DNurbs*)>(ro2dnurbs_detail::eGetOrder)) return f(this);
  return 0;
}

namespace ro2dnurbs_detail {

// Replaces the point buffer with a copy of the points; 1, or 0 when the
// copy cannot be had (the curve is then empty).
int StorePoints(CRo2DNurbs* self, int count, const DPoint* points) {
  std::free(self->m_pPoint);
  self->m_pPoint = nullptr;
  self->m_nPoint = 0;
  if (count < 1) return 1;
  if (points == nullptr) return 0;
  auto* copy = static_cast<DPoint*>(std::malloc(sizeof(DPoint) * static_cast<size_t>(count)));
  if (copy == nullptr) return 0;
  std::memcpy(copy, points, sizeof(DPoint) * static_cast<size_t>(count));
  self->m_pPoint = copy;
  self->m_nPoint = count;
  return 1;
}

}  // namespace ro2dnurbs_detail

int CRo2DNurbs::SetControlPoints(int count, const DPoint* points, const double* weights) {
  if (ro2dnurbs_detail::Loaded())
    return Get<int (*)(CRo2DNurbs*, int, const DPoint*, const double*)>(ro2dnurbs_detail::eSetControlPoints)(
        this, count, points, weights);
  return ro2dnurbs_detail::StorePoints(this, count, points);
}

int CRo2DNurbs::SetPassPoints(int count, const DPoint* points, const DPoint* first, const DPoint* second) {
  if (ro2dnurbs_detail::Loaded())
    return Get<int (*)(CRo2DNurbs*, int, const DPoint*, const DPoint*, const DPoint*)>(
        ro2dnurbs_detail::eSetPassPoints)(this, count, points, first, second);
  return ro2dnurbs_detail::StorePoints(this, count, points);
}

int CRo2DNurbs::SetKnots(int count, const double* knots) {
  if (ro2dnurbs_detail::Loaded())
    return Get<int (*)(CRo2DNurbs*, int, const double*)>(ro2dnurbs_detail::eSetKnots)(this, count, knots);
  return 1;
}

int CRo2DNurbs::PassPointsToControlPoints() {
  if (ro2dnurbs_detail::Loaded())
    return Get<int (*)(CRo2DNurbs*)>(ro2dnurbs_detail::ePassPointsToControlPoints)(this);
  return m_nPoint;
}

int CRo2DNurbs::IsValidNurbs() {
  if (ro2dnurbs_detail::Loaded()) return Get<int (*)(CRo2DNurbs*)>(ro2dnurbs_detail::eIsValidNurbs)(this);
  return 1;
}

int CRo2DNurbs::IsSingleWeight() {
  if (auto f = Get<int (*)(CRo2DNurbs*)>(ro2dnurbs_detail::eIsSingleWeight)) return f(this);
  return 1;
}

int CRo2DNurbs::UpNurbsOrder(int order) {
  if (auto f = Get<int (*)(CRo2DNurbs*, int)>(ro2dnurbs_detail::eUpNurbsOrder)) return f(this, order);
  return 0;
}

int CRo2DNurbs::GetType() const {
  if (auto f = Get<int (*)(const CRo2DNurbs*)>(ro2dnurbs_detail::eGetType)) return f(this);
  return -1;
}

int CRo2DNurbs::MakePolyline(int divisions, DPoint** out) {
  if (ro2dnurbs_detail::Loaded())
    return Get<int (*)(CRo2DNurbs*, int, DPoint**)>(ro2dnurbs_detail::eMakePolyline)(this, divisions, out);
  if (m_nPoint < 1 || m_pPoint == nullptr || out == nullptr) return 0;
  auto* copy = static_cast<DPoint*>(std::malloc(sizeof(DPoint) * static_cast<size_t>(m_nPoint)));
  if (copy == nullptr) return 0;
  std::memcpy(copy, m_pPoint, sizeof(DPoint) * static_cast<size_t>(m_nPoint));
  *out = copy;
  return m_nPoint;
}

int CRo2DNurbs::MakeBezeir(DPoint** outPoints, double** outWeights) {
  if (auto f = Get<int (*)(CRo2DNurbs*, DPoint**, double**)>(ro2dnurbs_detail::eMakeBezeir))
    return f(this, outPoints, outWeights);
  return -1;
}

int CRo2DNurbs::GetControlPoints(DPoint** out) const {
  if (auto f = Get<int (*)(const CRo2DNurbs*, DPoint**)>(ro2dnurbs_detail::eGetControlPoints)) return f(this, out);
  return -1;
}

int CRo2DNurbs::GetWeights(double** out) const {
  if (auto f = Get<int (*)(const CRo2DNurbs*, double**)>(ro2dnurbs_detail::eGetWeights)) return f(this, out);
  return -1;
}

int CRo2DNurbs::GetKnots(double** out) const {
  if (auto f = Get<int (*)(const CRo2DNurbs*, double**)>(ro2dnurbs_detail::eGetKnots)) return f(this, out);
  return 0;
}

int CRo2DNurbs::GetTangentVector(DPoint* first, DPoint* second) const {
  if (auto f = Get<int (*)(const CRo2DNurbs*, DPoint*, DPoint*)>(ro2dnurbs_detail::eGetTangentVector))
    return f(this, first, second);
  return 0;
}

int CRo2DNurbs::DeleteContents() {
  std::free(m_pPoint);
  std::free(m_pSecond);
  m_pPoint = nullptr;
  m_pSecond = nullptr;
  m_nPoint = 0;
  m_nSecond = 0;
  if (auto f = Get<int (*)(CRo2DNurbs*)>(ro2dnurbs_detail::eDeleteContents)) return f(this);
  return 0;
}
