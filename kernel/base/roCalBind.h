// Binding of two parts of one carrier (segments of a line, arcs of a circle,
// elliptic arcs of an ellipse) into one element.
// Status: 0 bound, 1 not bindable, 2 opposite directions refused,
// 3 the same part traversed in opposite directions.
#pragma once

struct DtLine;
struct DtArc;
struct DtEllipse;

extern "C" {

int roBindLine(int sameDirection, const DtLine* a, const DtLine* b, double tol, DtLine* out);
int roBindArc(int sameDirection, const DtArc* a, const DtArc* b, double tol, DtArc* out);
int roBindEllipse(int sameDirection, const DtEllipse* a, const DtEllipse* b, double tol, DtEllipse* out);

}  // extern "C"
