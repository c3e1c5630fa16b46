// Seam: the element record renderers and the decorations are defined beside
// the world-coordinate primitives; until those land, these weak stand-ins
// draw nothing (0) and give way to the real definitions at link time.
#include "view/RoViewCtrl.h"

__attribute__((weak)) int CRoViewCtrl::Draw(const DtbRecPoint*, int, int) { return 0; }
__attribute__((weak)) int CRoViewCtrl::Draw(const DtbRecLine*, int, int, int, double*) { return 0; }
__attribute__((weak)) int CRoViewCtrl::Draw(const DtbRecPolyLine*, int, int, int, double*) { return 0; }
__attribute__((weak)) int CRoViewCtrl::Draw(const DtbRecArc*, int, int, int, double*) { return 0; }
__attribute__((weak)) int CRoViewCtrl::Draw(const DtbRecEllipse*, int, int, int, double*) { return 0; }
__attribute__((weak)) int CRoViewCtrl::Draw(const DtbRecChar*, const char*, int, int) { return 0; }
__attribute__((weak)) int CRoViewCtrl::DrawBack(int) { return 0; }
__attribute__((weak)) int CRoViewCtrl::DrawOrg(int) { return 0; }
__attribute__((weak)) int CRoViewCtrl::DrawFrame(int) { return 0; }
