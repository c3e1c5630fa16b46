// The kernel's creatable wrapper classes under their script names, in
// registration order. The registry enters them when it is first used.
#include "automation/AutRoAttr.h"
#include "automation/AutRoCalc.h"
#include "automation/AutRoCollection.h"
#include "automation/AutRoDimBase.h"
#include "automation/AutRoDtPolyline.h"
#include "automation/AutRoExtraData.h"
#include "automation/AutRoGeometry.h"
#include "automation/AutRoLayer.h"
#include "automation/AutRoStyle.h"
#include "automation/AutRoUserLog.h"
#include "automation/AutRoViewCtrl.h"

#define AUT_CLASS(name) {"Aut" #name, &CAut##name::GetThisClass}

// Seam: the wrapper classes not built yet join this table in their places of the order:
// "AutRoColorInfo", "AutRoConverter", "AutRoDimALSerial", "AutRoDimDiameter", "AutRoDimElem",
// "AutRoDimFinish", "AutRoDimGTolerance", "AutRoDimLeader", "AutRoDimLSerial", "AutRoDimProg",
// "AutRoDimRadius", "AutRoDrag", "AutRoDtAttr", "AutRoDtbCtrl", "AutRoDtbRecord", "AutRoDtChar",
// "AutRoDtHatching", "AutRoDtNode", "AutRoDtPicture", "AutRoElemMask", "AutRoExAttr", "AutRoFig",
// "AutRoFigInfo", "AutRoFigInt", "AutRoFigManager", "AutRoHatchAttr", "AutRoHatchFill",
// "AutRoHatchLine", "AutRoHatchPattern", "AutRoHatchSxfArea", "AutRoHatchSxfLine", "AutRoInputDtb",
// "AutRoProcCtrl", "AutRoRecHead", "AutRoRubber", "AutRoSch", "AutRoSchPoint", "AutRoWorkDtb".
extern const AutRoClassName kHalcorAutClasses[] = {
    AUT_CLASS(Point),
    AUT_CLASS(Rect),
    AUT_CLASS(RoCalc),
    AUT_CLASS(RoCharStyle),
    AUT_CLASS(RoCharStyleCtrl),
    AUT_CLASS(RoChrAttr),
    AUT_CLASS(RoChrInfo),
    AUT_CLASS(RoDimInfo),
    AUT_CLASS(RoDRect),
    AUT_CLASS(RoDtArc),
    AUT_CLASS(RoDtEllipse),
    AUT_CLASS(RoDtLine),
    AUT_CLASS(RoDtPoint),
    AUT_CLASS(RoDtPolyline),
    AUT_CLASS(RoDtSpline),
    AUT_CLASS(RoExtraData),
    AUT_CLASS(RoExtraDataCtrl),
    AUT_CLASS(RoFilter),
    AUT_CLASS(RoFontStyle),
    AUT_CLASS(RoFontStyleCtrl),
    AUT_CLASS(RoGrid),
    AUT_CLASS(RoLayer),
    AUT_CLASS(RoLayerCtrl),
    AUT_CLASS(RoLineAttr),
    AUT_CLASS(RoLineStyle),
    AUT_CLASS(RoLineStyleCtrl),
    AUT_CLASS(RoPntAttr),
    AUT_CLASS(RoUserLog),
    AUT_CLASS(RoUserLogCtrl),
    AUT_CLASS(RoViewCtrl),
};
extern const size_t kHalcorAutClassCount = sizeof(kHalcorAutClasses) / sizeof(kHalcorAutClasses[0]);
