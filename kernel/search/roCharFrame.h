// Frames of character strings for the inclusion tests.
#pragma once

#include "base/roDValue.h"

struct ChrInfo;
struct DtArc;

extern "C" {

// The four corners of the string's frame in the scaled plane (the position
// times the scale's x and y), in order along the frame: the area of its line,
// or of the whole text when it has several lines, laid out as the views show
// it for the running search's drawing (else the active one); 0 when the text
// cannot be laid out.
int roGetRectChar(const DPoint* scale, const ChrInfo* info, const DPoint* pos, const char* text,
                  DPoint corners[4]);
// Rectangle inclusion code of the string: the rectangle scaled by the scale's
// factors against the closed frame; without a frame 0 when the position lies
// in the rectangle, else 1.
int roCalRectCheckChar(const DRect* rect, const DPoint* scale, const ChrInfo* info, const DPoint* pos,
                       const char* text);

// Circle inclusion code of the string: the circle scaled by the scale's
// factors (radius by the smaller) against the closed frame; without a frame
// the position's code.
int roCalCirCheckChar(const DtArc* circle, const DPoint* scale, const DPoint* pos, const ChrInfo* info,
                      const char* text);

}  // extern "C"

class CRoElem;
class CRoFig;

// The closed four-point polyline of the text's frame (in the scaled plane)
// as an element; 0 when the text cannot be laid out. The drawing's keywords
// and font styles lay the text out (none: the running search's drawing, else
// the active one).
int roText2CheckElem(CRoFig* pFig, const DPoint* scale, const ChrInfo* info, const DPoint* pos, const char* text,
                     CRoElem* out);
