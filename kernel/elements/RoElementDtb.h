// Loose geometric elements kept as numbered records of varying length in a
// variable record store: written, read back, updated in place, deleted and
// walked in number order. Not stored in archives.
#pragma once

#include "base/RoVariableDtb.h"
#include "base/roDValue.h"
#include "base/roGeoRecord.h"

class CRoElem;
class CDtPolyLine;

class CRoElementDtb : public CRoVariableDtb {
  DECLARE_DYNCREATE(CRoElementDtb)

 public:
  // Visitor of LoopRead: record number, the element read, the caller's value.
  using LoopProc = int (*)(unsigned long no, CRoElem* elem, long param);

  CRoElementDtb();
  CRoElementDtb(const CRoElementDtb& other);
  ~CRoElementDtb() override;
  CRoElementDtb& operator=(const CRoElementDtb& other);

  // 1 when written (an empty element writes nothing and also gives 1); 0 when
  // the record does not fit (over 65535 bytes) or memory cannot be had.
  int Write(const CRoElem& e);
  int Write(const DPoint* p);
  int Write(const DtLine* l);
  int Write(const DtArc* a);
  int Write(const DRect* r);
  int Write(const DtEllipse* e);
  int Write(CDtPolyLine pl);

  // 1 when record no exists and is not deleted; a kind above 5 leaves the
  // element empty.
  int Read(unsigned long no, CRoElem* e);
  // 1 only when record no exists, is not deleted and has the kind asked for.
  int Read(unsigned long no, DPoint* p);
  int Read(unsigned long no, DtLine* l);
  int Read(unsigned long no, DtArc* a);
  int Read(unsigned long no, DRect* r);
  int Read(unsigned long no, DtEllipse* e);
  int Read(unsigned long no, CDtPolyLine* pl);

  // Overwrites record no in place when it has the same kind (a polyline:
  // when its record has room for the new points).
  int Update(unsigned long no, const CRoElem& e);
  int Update(unsigned long no, const DPoint* p);
  int Update(unsigned long no, const DtLine* l);
  int Update(unsigned long no, const DtArc* a);
  int Update(unsigned long no, const DRect* r);
  int Update(unsigned long no, const DtEllipse* e);
  int Update(unsigned long no, const CDtPolyLine& pl);

  // remove 0 marks the record deleted (it keeps its number); otherwise it is
  // taken out and later records move down one number.
  int Delete(unsigned long no, int remove);

  // Calls the visitor for every record from start that reads into an
  // element; a negative result ends the walk. The last nonzero result, or 0.
  int LoopRead(LoopProc proc, long param, int start = 0);

 protected:
  // Fills a polyline from the bytes of a polyline record (only the closed
  // bit of its flags is kept). The caller has checked that the record holds
  // its count of points.
  void ReadPolyLine(unsigned char* record, CDtPolyLine* pl);

 private:
  int WriteFixed(int kind, const void* data, unsigned long size);
  int ReadFixed(unsigned long no, int kind, void* out, unsigned long size);
  int UpdateFixed(unsigned long no, int kind, const void* data, unsigned long size);
};
