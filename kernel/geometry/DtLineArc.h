// One element of an arc-line chain: a segment or an arc, with a kind that
// says which of the two records currently carries the element. Every
// operation dispatches on the kind to the line or arc class; an empty element
// answers with a fixed "nothing" value and writes nothing.
#pragma once

#include "base/roDValue.h"
#include "base/roGeoRecord.h"

class CDtLineArc {
 public:
  // Kinds returned by GetEtype.
  enum { ETYPE_NONE = 0, ETYPE_LINE = 1, ETYPE_ARC = 2 };

  CDtLineArc();
  CDtLineArc(const CDtLineArc& src);
  CDtLineArc(const DtLine& line);  // NOLINT(google-explicit-constructor)
  explicit CDtLineArc(const DtLine* line);
  CDtLineArc(const DtArc& arc);  // NOLINT(google-explicit-constructor)
  explicit CDtLineArc(const DtArc* arc);

  // Copies the kind and the active record only; the other record of the
  // target keeps its old contents.
  CDtLineArc& operator=(const CDtLineArc& src);
  CDtLineArc& operator=(const DtLine& line);
  CDtLineArc& operator=(const DtLine* line);
  CDtLineArc& operator=(const DtArc& arc);
  CDtLineArc& operator=(const DtArc* arc);

  // The active record, or null when the element is of the other kind.
  operator const DtLine*() const { return m_nEtype == ETYPE_LINE ? &m_Line : nullptr; }  // NOLINT
  operator const DtArc*() const { return m_nEtype == ETYPE_ARC ? &m_Arc : nullptr; }     // NOLINT

  int GetEtype() const { return m_nEtype; }
  int IsLine() const { return m_nEtype == ETYPE_LINE ? 1 : 0; }
  int IsArc() const { return m_nEtype == ETYPE_ARC ? 1 : 0; }

  int GetTipPoint(DPoint* start, DPoint* end) const;
  int GetTipTangentLine(StLine* atStart, StLine* atEnd) const;
  double GetTangentAngle(const DPoint* p) const;
  int SetStartPoint(const DPoint* p);
  int SetEndPoint(const DPoint* p);
  int GetMiddlePoint(DPoint* mid) const;
  int IsOnLine(const DPoint* p, int carrier = 0) const;
  int Position(const DPoint* p) const;

  // Crossings (room for 2 points). Without onBoth only crossings on both
  // elements; with it every carrier crossing, flagged per point.
  int GetCrossPoint(const DtLine* line, DPoint* points, int* onBoth = nullptr) const;
  int GetCrossPoint(const DtArc* arc, DPoint* points, int* onBoth = nullptr) const;
  int GetCrossPoint(const CDtLineArc& other, DPoint* points, int* onBoth = nullptr) const;

  double GetDistance(const DPoint* p, DtLine* link = nullptr) const;
  double GetDistance(const DtLine* line, DtLine* link = nullptr) const;
  double GetDistance(const DtArc* arc, DtLine* link = nullptr) const;
  double GetDistance(const CDtLineArc& other, DtLine* link = nullptr) const;

  int Perln(const DPoint* p, DPoint* foot = nullptr, double* dist = nullptr) const;
  double GetLength() const;
  int Offset(double d, int side);
  void Turn();
  int Divide(const DPoint* p, CDtLineArc* first, CDtLineArc* second) const;

  // Both records are always present; only the one named by the kind is read.
  DtLine m_Line;
  DtArc m_Arc;
  int m_nEtype;
};
