// CCadMesLength: measures lengths in the active drawing. In chain recognition
// the loop search traces connected elements and every fixed loop adds its
// length; in single recognition the length server measures one element or
// two points. Each result is shown in the display unit chosen in the property
// pane, added to or taken from a running total, classified by the shape of
// its first chain, written to the information output and, on request, copied
// to the clipboard as text; then the same operation starts again.
#pragma once

#include "command/RoCadCommand.h"
#include "command/RoCadsvMes.h"
#include "command/RoCadsvSchLoop.h"
#include "database/RoDtbRecordObj.h"
#include "database/RoWorkDtb.h"
#include "elements/RoElemLoopArray.h"
#include "database/RoElemMask.h"
#include "search/RoSchLoop.h"
#include "win/winhandle.h"

class CCadMesLength : public CCadCommand {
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
  // A display unit: the length of one unit in millimetres and its name's string id.
  struct Unit {
    double scale;
    UINT nameID;
  };
  static constexpr int kUnitCount = 11;
  static const Unit* GetUnitTable();

  CCadMesLength();
  ~CCadMesLength() override;

  int OnRun() override;
  int Terminate() override;
  int Sleep(DWORD dwLevel) override;
  int Resume(DWORD dwLevel) override;
  int InitOperation(int nIndex) override;
  int OnCadEvent(CadEvent event, long lValue) override;
  int OnServerEvent(ServerEvent event, long lValue) override;
  int OnPropertyEvent(PropertyEvent event, RoPropertyEvent* pEvent) override;

  // The last result in the display unit (in drawing units while it is measured).
  double GetLength() const { return m_dLength; }
  // The running total in the display unit.
  double GetTotal() const { return m_dTotal; }

 private:
  // Clears the last result; the other operation when the recognition row
  // asks for it instead of nIndex, else -1.
  int OtherOperation(int nIndex);
  int StartChain();
  int StartSingle();
  void ChainFixed();
  void ReportLength();
  void UnitChanged();
  void Restart();
  // The unit row's entry, the first one when the row holds none of the table's.
  int UnitIndex() const;
  // Drawing units to the display unit.
  double ToDisplay(double value) const;
  // The unit's name when the unit row is checked, else empty.
  CString UnitName() const;
  // The string of the command's resources.
  CString Text(UINT nID);
  static CString Num(double value);
  static void CopyText(const CString& text);

  CadsvSchLoopParam m_loopParam;
  CRoSchLoop m_schLoop;
  CRoElemMask m_mask;
  double m_dLength = 0.0;
  double m_dTotal = 0.0;
  CRoWorkDtb m_highlight;
  CRoDtbRecord m_picked;
  CRoElemLoopArray m_chains;
  // The length server's parameter block and the tokens the servers are launched with.
  CadsvMesParam m_mesParam;
  brask::ScopedToken m_loopToken{&m_loopParam, kTokenKindSchLoopParam};
  brask::ScopedToken m_mesToken{&m_mesParam, kTokenKindMesParam};
};
