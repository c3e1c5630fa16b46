// Shortest distance between points, segments, arcs and ellipses, with the
// measuring segment from the point taken on the first element to the point
// taken on the second; and the part of a segment, arc or ellipse that lies on
// one side of a cut point.
//
// Distance results: 1 measured (the elements do not meet), 2 crossing at inner
// points, 3 meeting at an end of one / touching / collinear and touching,
// 4 meeting at ends of both, 0 nothing measured (roMesDistEC only). Where the
// elements meet the distance is 0 and both ends of the segment are the meeting
// point. The measuring segment pointer may be null.
#pragma once

#include "base/roDValue.h"

struct DtLine;
struct DtArc;
struct DtEllipse;

extern "C" {

int roMesDistPL(const DPoint* p, const DtLine* l, double* dist, DtLine* seg);
int roMesDistPC(const DPoint* p, const DtArc* c, double* dist, DtLine* seg);
int roMesDistLL(const DtLine* a, const DtLine* b, double* dist, DtLine* seg);
int roMesDistLC(const DtLine* l, const DtArc* c, double* dist, DtLine* seg);
int roMesDistCC(const DtArc* a, const DtArc* b, double* dist, DtLine* seg);
// The distance stays 1.7e308 (result still 1) when no candidate exists.
int roMesDistEP(const DtEllipse* e, const DPoint* p, double* dist, DtLine* seg);
int roMesDistEL(const DtEllipse* e, const DtLine* l, double* dist, DtLine* seg);
int roMesDistEC(const DtEllipse* e, const DtArc* c, double* dist, DtLine* seg);
int roMesDistEE(const DtEllipse* a, const DtEllipse* b, double* dist, DtLine* seg);
// Sampling search from ellipse a to elliptic arc b (library-internal).
void roMesDistEESearch(const DtEllipse* a, const DtEllipse* b, double* dist, DtLine* seg);

// The part of the element from the cut point towards the side point.
int roDfdrLine(const DtLine* in, DtLine* out, const DPoint* cut, const DPoint* side);  // 0 side undecided
int roDfdrArc(const DtArc* in, DtArc* out, const DPoint* cut, const DPoint* side);    // 0 zero radius
int roDfdrEllipse(const DtEllipse* in, DtEllipse* out, const DPoint* cut, const DPoint* side);

}  // extern "C"
