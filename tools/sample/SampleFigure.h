// The sample drawing: a small A3 sheet (title block frame, a plate outline
// with holes, an elliptic part, centre lines, a dimension and notes) that is
// the program's default drawing and a test fixture.
#pragma once

class CRoFig;

// Fills a newly constructed figure with the sample drawing: layers, one extra
// line style, header fields and the records of "STANDARD DTB". Everything is
// fixed (no current time, no user name), so writing the figure with
// Serialize gives the same bytes on every run. 1, or 0 when a part of the
// figure is missing or a layer, style or record cannot be added.
int roMakeSampleFigure(CRoFig& fig);
