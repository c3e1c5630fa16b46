// Ellipse normal form (first radius the larger) and the sideways offset and
// reversal of segments.
#pragma once

struct DtLine;
struct DtEllipse;

extern "C" {

int roEllipseConvLS(const DtEllipse* in, DtEllipse* out);  // 1 converted, 0 copied

void roInvdLine(DtLine* line);
// side >= 0 moves to the right of the direction, < 0 to the left; 0 for a
// segment shorter than the error distance (left unchanged).
int roCalOffsetLine(DtLine* line, double distance, int side);
int roOffsetLine(const DtLine* in, double distance, int side, DtLine* out);

}  // extern "C"
