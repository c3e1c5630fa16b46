// Handle on one plane NURBS curve. The curve mathematics lives in the
// optional library "ro2DNurbs", bound by IsEnable (all entry points or none);
// without it a curve is drawn as its own point polygon.
#pragma once

#include <cstdint>

#include "afx/afxobject.h"
#include "base/roDValue.h"
#include "win/wintypes.h"

class CRo2DNurbs : public CObject {
 public:
  CRo2DNurbs();
  ~CRo2DNurbs() override;
  CRo2DNurbs(const CRo2DNurbs&) = delete;
  CRo2DNurbs& operator=(const CRo2DNurbs&) = delete;

  // Binds the library on the first call that knows the kernel's module;
  // 1 when it is bound.
  static int IsEnable();
  static int IsCreateLine(int count, const DPoint* points);

  int SetOrder(int order);
  int GetOrder() const;
  int SetControlPoints(int count, const DPoint* points, const double* weights);
  int SetPassPoints(int count, const DPoint* points, const DPoint* first, const DPoint* second);
  int SetKnots(int count, const double* knots);
  int PassPointsToControlPoints();
  int IsValidNurbs();
  int IsSingleWeight();
  int UpNurbsOrder(int order);
  int GetType() const;
  // A malloc buffer the caller frees; its point count, 0 when empty.
  int MakePolyline(int divisions, DPoint** out);
  int MakeBezeir(DPoint** outPoints, double** outWeights);
  int GetControlPoints(DPoint** out) const;
  int GetWeights(double** out) const;
  int GetKnots(double** out) const;
  int GetTangentVector(DPoint* first, DPoint* second) const;
  int DeleteContents();

  // Layout shared with the library's class of the same name.
  uint32_t m_dwLib;
  int m_nOrder;
  int m_nPoint;
  int m_nSecond;
  DPoint* m_pPoint;
  void* m_pSecond;
  double m_dLib[4];
};

namespace ro2dnurbs_detail {

constexpr int kEntryCount = 24;

enum : int { kNotTried = 0, kLoadFailed = 1, kEntryMissing = 2, kBound = 3 };

// A binding of the library: its state, the module while bound and the
// entry addresses (all set or all null).
struct Binding {
  int state;
  HMODULE module;
  void* entry[kEntryCount];
};

// The exported names of the entry points, in binding order.
extern const char* const kEntryNames[kEntryCount];
// Loads the file and looks up all entry points; 1 when all are found,
// otherwise the entries are cleared, the library released, the state set
// to kLoadFailed or kEntryMissing and 0 returned.
int BindLibrary(const char* path, Binding* binding);
// The library path beside the kernel file: "ro2DNurbs.dll" in its folder
// ("#" kept in front when the kernel's name begins with it); 0 when the
// path has no folder.
int MakeLibraryPath(const char* kernelPath, char* out, int size);
// The process-wide binding that IsEnable fills.
Binding& ProcessBinding();
// Whether a program has bound the library; binds nothing.
bool Loaded();

}  // namespace ro2dnurbs_detail
