// The string ids of the measurement and inquiry commands (commands/res/meslen.rc
// and commands/res/measure.rc).
#pragma once

#include "win/winres.h"
#include "win/wintypes.h"

namespace mes_text {

enum : UINT {
  // Shared by the measurements.
  idsStart = 12089,
  idsEnd = 12094,
  idsOptions = 14012,
  idsOff = 14022,
  idsOn = 14023,
  idsRecognition = 14157,
  idsShape = 14224,
  idsChain = 14316,
  idsUnit = 14739,
  idsTotalGroup = 14800,
  idsOperator = 14801,
  idsShapeLine = 14833,
  idsCopy = 15357,
  // Length.
  idsLengthCopyComment = 12755,
  idsLength = 14037,
  idsSingle = 14169,
  idsLengthTotal = 14992,
  idsLengthLine = 14993,
  idsLengthTotalLine = 14994,
  // Distance.
  idsDistance = 15600,
  idsDx = 15601,
  idsDy = 15602,
  idsAngle = 15603,
  idsDistanceTotal = 15604,
  idsDistanceLine = 15605,
  idsDxLine = 15606,
  idsDyLine = 15607,
  idsAngleLine = 15608,
  idsDistanceTotalLine = 15609,
  idsDistanceCopyComment = 15610,
  idsSecondInput = 15611,
  // Angle.
  idsSupplement = 15620,
  idsTwoDirections = 15621,
  idsThreePoints = 15622,
  idsSupplementLine = 15623,
  idsVertex = 15624,
  idsPoint1 = 15625,
  idsPoint2 = 15626,
  idsAtVertex = 15627,
  idsAngleCopyComment = 15628,
  // Area.
  idsArea = 15640,
  idsPerimeter = 15641,
  idsAreaTotal = 15642,
  idsRegion = 15643,
  idsAreaLine = 15644,
  idsPerimeterLine = 15645,
  idsAreaTotalLine = 15646,
  idsSquare = 15647,
  idsNoRegion = 15648,
  idsAreaCopyComment = 15649,
  // Element inquiry.
  idsElemPrompt = 15660,
  idsKindLine = 15661,
  idsElemLengthLine = 15662,
  idsRadiusLine = 15663,
  idsUnreadable = 15664,
  idsLayerLine = 15665,
  idsPenLine = 15666,
  idsStyleLine = 15667,
  idsPoint = 15670,
  idsLine = 15671,
  idsArc = 15672,
  idsCircle = 15673,
  idsText = 15674,
  idsEllipticArc = 15675,
  idsEllipse = 15676,
  idsPolyline = 15677,
  idsCurve = 15678,
  idsAttribute = 15679,
  idsNode = 15680,
  idsSymbol = 15681,
  idsHatching = 15682,
  idsPicture = 15683,
  idsLinkedDrawing = 15684,
  idsUnion = 15685,
  idsUnknown = 15686,
  // Part inquiry.
  idsPartPrompt = 15700,
  idsDefinition = 15701,
  idsArguments = 15702,
  idsDefinitionLine = 15703,
  idsArgumentLine = 15704,
  idsNoArguments = 15705,
  idsNotPart = 15706,
  // End-point display.
  idsTipsShowing = 15720,
};

// A string id as the rows take their titles.
inline LPCSTR TextId(UINT nID) { return MAKEINTRESOURCEA(nID); }

constexpr double kPi = 3.14159265358979323846;

}  // namespace mes_text
