// Growable array of DPoint with the point-set operations shared by the
// geometry classes, chains, search and commands: transforms, search,
// duplicate removal, bounds, reversal and orderings. Most operations have a
// static twin (suffix Array) over a plain buffer and a count.
#pragma once

#include "afx/afxtempl.h"
#include "base/roDValue.h"

class CArchive;
class CRoSyncUI;
struct DtPolyLine;

class CDPointArray : public CObject {
 public:
  CDPointArray();
  CDPointArray(const CDPointArray& other);
  CDPointArray(const DPoint* points, int count);
  ~CDPointArray() override;

  CDPointArray& operator=(const CDPointArray& other);
  void Copy(const CDPointArray& other);
  void SetSize(INT_PTR size, INT_PTR growBy = -1);
  void RemoveAll();
  INT_PTR GetSize() const { return m_arPoint.GetSize(); }
  INT_PTR GetCount() const { return m_arPoint.GetCount(); }

  DPoint GetAt(INT_PTR index) const { return m_arPoint.GetAt(index); }
  void SetAt(INT_PTR index, const DPoint& p) { m_arPoint.SetAt(index, p); }
  void SetAt(INT_PTR index, const DPoint* p) { m_arPoint.SetAt(index, *p); }
  DPoint& ElementAt(INT_PTR index) { return m_arPoint.ElementAt(index); }
  const DPoint& ElementAt(INT_PTR index) const { return m_arPoint.ElementAt(index); }
  DPoint& operator[](INT_PTR index) { return m_arPoint[index]; }
  const DPoint& operator[](INT_PTR index) const { return m_arPoint[index]; }
  operator DPoint*() { return m_arPoint.GetData(); }
  operator const DPoint*() const { return m_arPoint.GetData(); }

  INT_PTR Add(const DPoint& p) { return m_arPoint.Add(p); }
  INT_PTR Add(const DPoint* p) { return m_arPoint.Add(*p); }
  INT_PTR Append(const CDPointArray& other);
  // -1 (nothing appended) for a count below 1.
  INT_PTR Append(const DPoint* points, int count);
  void InsertAt(INT_PTR index, const DPoint& p) { m_arPoint.InsertAt(index, p); }
  void InsertAt(INT_PTR index, const DPoint* p) { m_arPoint.InsertAt(index, *p); }
  void InsertAt(INT_PTR index, const CDPointArray* other) { m_arPoint.InsertAt(index, &other->m_arPoint); }
  void RemoveAt(INT_PTR index, INT_PTR count = 1) { m_arPoint.RemoveAt(index, count); }

  // Transforms.
  void Prll(const DPoint* offset);
  static void PrllArray(DPoint* points, int count, const DPoint* offset);
  void Rote(const DPoint* center, double angle);
  static void RoteArray(DPoint* points, int count, const DPoint* center, double angle);
  void Zoom(const DPoint* scale, const DPoint* center);
  static void ZoomArray(DPoint* points, int count, const DPoint* scale, const DPoint* center);

  // Search: the index in the whole array, -1 when none. tolerant != 0 compares
  // both coordinates under the error distance, else exactly.
  int Find(const DPoint* p, int start = 0, int tolerant = 1) const;
  static int FindArray(const DPoint* points, int count, const DPoint* p, int tolerant = 1);
  int FindNear(const DPoint* p, int start = 0, double* distance = nullptr) const;
  static int FindNearArray(const DPoint* points, int count, const DPoint* p, double* distance = nullptr);
  int RemoveSame(const DPoint* p, int tolerant = 1);
  void RemoveSameAll(int tolerant = 1);

  // Bounds: grows the rectangle; 0 when the array has no buffer.
  int GetMaxRect(DRect* rect) const;
  static void MinMaxArray(const DPoint* points, int count, DRect* rect);

  void Turn();
  static void Turn(const CDPointArray& source, CDPointArray& target);

  // Orderings: 1 when done, 0 when there was nothing to do.
  int Sort(double angle);
  static int SortArray(DPoint* points, int count, double angle);
  int Sort(const DPoint* center, double startAngle, int reverse);
  static int SortArray(DPoint* points, int count, const DPoint* center, double startAngle, int reverse);
  int Sort(const DtPolyLine* poly, int forward);
  static int SortArray(DPoint* points, int count, const DtPolyLine* poly, int forward);
  int Sort(const DPoint* start, int flags);
  static int SortArray(DPoint* points, int count, const DPoint* start, int flags);
  static int SortPath(DPoint* points, int count, int* ids = nullptr);
  // Mode 2: shortest open path; 1: closed tour starting at the first point;
  // others: closed tour as found. 0 when the user cancelled through sync.
  static int SortArrayLocalSearch(DPoint* points, int count, int mode, CRoSyncUI* sync = nullptr);

  // Point arrays are not stored.
  void Serialize(CArchive& ar) override;

 private:
  CArray<DPoint, const DPoint&> m_arPoint;
};
