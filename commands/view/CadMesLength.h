// CCadMesLength: measures lengths in the active drawing. In chain recognition
// the loop search traces connected elements and every fixed loop adds its
// length; in single recognition the length server measures one element or
// two points. Each result is shown in the display unit chosen in the property
// pane, added to or taken from a running total, classified by the shape of
// its first chain, written to the information output and, on request, copied
// to the clipboard as text; then the same operation starts again.
#pragma once

#include "command/RoCadsvMes.h"
#include "database/RoDtbRecordObj.h"
#include "view/CadMesCommand.h"
#include "win/winhandle.h"

class CCadMesLength : public CCadMesLoopCommand {
  DECLARE_DYNCREATE(CCadMesLength)

 public:
  // The rows of the property set.
  enum {
    rowLength = 0,
    rowUnit = 1,
    rowShape = 2,
    rowTotalGroup = 3,
    rowOperator = 4,
    rowTotal = 5,
    rowOptions = 6,
    rowRecognition = 7,
    rowCopy = 8,
  };
  // The servers: loop search (chain recognition) and length (single recognition).
  enum { idSchLoop = 100, idMesLength = 101 };

  CCadMesLength();

  int OnRun() override;
  int InitOperation(int nIndex) override;
  int OnServerEvent(ServerEvent event, long lValue) override;

  // The last result in the display unit (in drawing units while it is measured).
  double GetLength() const { return m_dLength; }

 private:
  // Clears the last result; the other operation when the recognition row
  // asks for it instead of nIndex, else -1.
  int OtherOperation(int nIndex);
  int StartChain();
  int StartSingle();
  void ChainFixed();
  void ReportLength();

  double m_dLength = 0.0;
  CRoDtbRecord m_picked;
  // The length server's parameter block and the token it is launched with.
  CadsvMesParam m_mesParam;
  brask::ScopedToken m_mesToken{&m_mesParam, kTokenKindMesParam};
};
