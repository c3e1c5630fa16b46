// The area and outline searches of the loop search.
// Seam: the area search from a click point, the area with its islands, the
// outline of target groups and closing an open trace into a rectangle are
// built beside the area search (CRoSchArea); until then they find nothing.
#include "search/RoSchLoop.h"

int CRoSchLoop::AreaSch(CRoFig*, int, int, const DPoint*) { return -1; }
int CRoSchLoop::AreaSch2(CRoFig*, int, int, const DPoint*, int) { return -1; }
int CRoSchLoop::OutLineSch(CRoFig*, int, int, int, int) { return -1; }
int CRoSchLoop::AreaGo() { return -2; }
int CRoSchLoop::JointCloseRect() { return 0; }
