// The kernel's creatable wrapper classes under their script names, in
// registration order. The registry enters them when it is first used.
#include "automation/AutRoAttr.h"
#include "automation/AutRoCalc.h"
#include "automation/AutRoCollection.h"
#include "automation/AutRoDimBase.h"
#include "automation/AutRoDimRadial.h"
#include "automation/AutRoDimSerial.h"
#include "automation/AutRoDimSymbol.h"
#include "automation/AutRoDtChar.h"
#include "automation/AutRoDtPolyline.h"
#include "automation/AutRoDtbCtrl.h"
#include "automation/AutRoDtbRecord.h"
#include "automation/AutRoExtraData.h"
#include "automation/AutRoFig.h"
#include "automation/AutRoFigManager.h"
#include "automation/AutRoGeometry.h"
#include "automation/AutRoHatching.h"
#include "automation/AutRoLayer.h"
#include "automation/AutRoProcCtrl.h"
#include "automation/AutRoRubber.h"
#include "automation/AutRoSch.h"
#include "automation/AutRoStyle.h"
#include "automation/AutRoUserLog.h"
#include "automation/AutRoViewCtrl.h"
#include "automation/AutRoWorkDtb.h"

#define AUT_CLASS(name) {"Aut" #name, &CAut##name::GetThisClass}

extern const AutRoClassName kHalcorAutClasses[] = {
    AUT_CLASS(Point),
    AUT_CLASS(Rect),
    AUT_CLASS(RoCalc),
    AUT_CLASS(RoCharStyle),
    AUT_CLASS(RoCharStyleCtrl),
    AUT_CLASS(RoChrAttr),
    AUT_CLASS(RoChrInfo),
    AUT_CLASS(RoColorInfo),
    AUT_CLASS(RoConverter),
    AUT_CLASS(RoDimALSerial),
    AUT_CLASS(RoDimDiameter),
    AUT_CLASS(RoDimElem),
    AUT_CLASS(RoDimFinish),
    AUT_CLASS(RoDimGTolerance),
    AUT_CLASS(RoDimInfo),
    AUT_CLASS(RoDimLeader),
    AUT_CLASS(RoDimLSerial),
    AUT_CLASS(RoDimProg),
    AUT_CLASS(RoDimRadius),
    AUT_CLASS(RoDrag),
    AUT_CLASS(RoDRect),
    AUT_CLASS(RoDtArc),
    AUT_CLASS(RoDtAttr),
    AUT_CLASS(RoDtbCtrl),
    AUT_CLASS(RoDtbRecord),
    AUT_CLASS(RoDtChar),
    AUT_CLASS(RoDtEllipse),
    AUT_CLASS(RoDtHatching),
    AUT_CLASS(RoDtLine),
    AUT_CLASS(RoDtNode),
    AUT_CLASS(RoDtPicture),
    AUT_CLASS(RoDtPoint),
    AUT_CLASS(RoDtPolyline),
    AUT_CLASS(RoDtSpline),
    AUT_CLASS(RoElemMask),
    AUT_CLASS(RoExAttr),
    AUT_CLASS(RoExtraData),
    AUT_CLASS(RoExtraDataCtrl),
    AUT_CLASS(RoFig),
    AUT_CLASS(RoFigInfo),
    AUT_CLASS(RoFigInt),
    AUT_CLASS(RoFigManager),
    AUT_CLASS(RoFilter),
    AUT_CLASS(RoFontStyle),
    AUT_CLASS(RoFontStyleCtrl),
    AUT_CLASS(RoGrid),
    AUT_CLASS(RoHatchAttr),
    AUT_CLASS(RoHatchFill),
    AUT_CLASS(RoHatchLine),
    AUT_CLASS(RoHatchPattern),
    AUT_CLASS(RoHatchSxfArea),
    AUT_CLASS(RoHatchSxfLine),
    AUT_CLASS(RoInputDtb),
    AUT_CLASS(RoLayer),
    AUT_CLASS(RoLayerCtrl),
    AUT_CLASS(RoLineAttr),
    AUT_CLASS(RoLineStyle),
    AUT_CLASS(RoLineStyleCtrl),
    AUT_CLASS(RoPntAttr),
    AUT_CLASS(RoProcCtrl),
    AUT_CLASS(RoRecHead),
    AUT_CLASS(RoRubber),
    AUT_CLASS(RoSch),
    AUT_CLASS(RoSchPoint),
    AUT_CLASS(RoUserLog),
    AUT_CLASS(RoUserLogCtrl),
    AUT_CLASS(RoViewCtrl),
    AUT_CLASS(RoWorkDtb),
};
extern const size_t kHalcorAutClassCount = sizeof(kHalcorAutClasses) / sizeof(kHalcorAutClasses[0]);
