// CCadMesCommand: what the measurement and inquiry commands share. Their
// property set may hold a unit row that chooses the display unit, an operator
// and a running total, and a row that asks for the value on the clipboard;
// their results go to the information output between a start and an end
// line; the steering events (restart, back, cancel, a changed drawing or
// layer) start them over or end them alike.
#pragma once

#include <initializer_list>
#include <vector>

#include "command/RoCadCommand.h"
#include "command/RoCadsvSchLoop.h"
#include "database/RoElemMask.h"
#include "database/RoWorkDtb.h"
#include "elements/RoElemLoopArray.h"
#include "search/RoSchLoop.h"
#include "win/winhandle.h"

class CRoDtbRecord;
class CRoElemArray;

class CCadMesCommand : public CCadCommand {
  DECLARE_DYNAMIC(CCadMesCommand)

 public:
  // A display unit: the length of one unit in millimetres and its name's string id.
  struct Unit {
    double scale;
    UINT nameID;
  };
  static constexpr int kUnitCount = 11;
  // The units in order, ended by an entry of scale 0.
  static const Unit* GetUnitTable();

  int Terminate() override;
  int OnCadEvent(CadEvent event, long lValue) override;
  int OnServerEvent(ServerEvent event, long lValue) override;
  int OnPropertyEvent(PropertyEvent event, RoPropertyEvent* pEvent) override;

  // The running total in the display unit.
  double GetTotal() const { return m_dTotal; }

 protected:
  // The rows that the shared parts work on; -1 where a command has none.
  struct SharedRows {
    int unit = -1;
    int op = -1;
    int total = -1;
    int copy = -1;
  };
  explicit CCadMesCommand(SharedRows rows) : m_rows(rows) {}

  // ---- Rows
  // The unit list with the table's names; the entry whose scale is the
  // drawing's unit is chosen, else the first.
  void AddUnitRow();
  // The operator list "+", "-".
  void AddOperatorRow();
  // The list "なし", "あり" that asks for the value on the clipboard.
  void AddCopyRow(UINT nCommentID);
  // The start line, the stored rows restored, the result rows and the total
  // emptied, the operator back to "+", the set shown with its checks locked.
  void BeginRows(std::initializer_list<int> results);
  // The framed start line of the information output.
  void OutputStart();

  // ---- Values and texts
  CString Text(UINT nID);
  static CString Num(double value);
  static void CopyText(const CString& text);
  // The unit row's entry, the first one when the row holds none of the table's.
  int UnitIndex() const;
  // Drawing units to the display unit, raised to the power (2 for areas).
  double ToDisplay(double value, int power = 1) const;
  // The unit's name when the unit row is checked, else empty.
  CString UnitName() const;
  // Adds or subtracts the value as the operator row says; the total restarts
  // from 0 when its row was emptied. Shows and returns the total.
  double AddToTotal(double value);
  // Puts the value on the clipboard when the copy row holds "あり".
  void CopyValue(double value);
  // Writes a result line (with its line end) unless it is empty.
  void OutputResult(const CString& line);
  // Tells the user in the status bar why an input was refused.
  void Refuse(UINT nID);
  // The record that the navigation's last pick names; 0 when it cannot be read.
  int ReadPicked(CRoDtbRecord* pRecord);
  // A highlight store: drawn over the drawing in the highlight colour.
  static void PrepareHighlight(CRoWorkDtb* pStore);
  // Shows the record in the highlight store over the drawing.
  void Highlight(CRoWorkDtb* pStore, const CRoDtbRecord& record);

  // ---- Steering
  // The checks locked, the last result forgotten, operation 0 started.
  void Restart();
  // A server's back or restart: the navigation cleared, the first input asked again.
  int ServerStartsOver();
  virtual void ForgetResult() {}
  virtual void CloseHighlight() {}
  // A drawing closes: what the command shows on it goes.
  virtual void CloseFigure(CRoFig* pFig) { (void)pFig; }
  // The result rows and the total emptied, then a restart.
  virtual void UnitChanged();

  SharedRows m_rows;
  std::vector<int> m_resultRows;
  double m_dTotal = 0.0;
  // The navigation's target of the inquiries: any kind, nodes picked whole.
  static constexpr unsigned long kPickKinds = 0x80000000ul;
  static constexpr int kPickLevel = 0x60000;

  // Whether the rows' values are stored when the command ends and restored at its start.
  bool m_bStoreRows = true;
};

// The measurements that trace loops with the loop search server: the loop
// search and its element filter, the parameters handed to the server, the
// highlight of the fixed loops and the chains of the last result.
class CCadMesLoopCommand : public CCadMesCommand {
  DECLARE_DYNAMIC(CCadMesLoopCommand)

 public:
  ~CCadMesLoopCommand() override;
  int Terminate() override;
  int Sleep(DWORD dwLevel) override;
  int Resume(DWORD dwLevel) override;

  // The elements below a loop node, joined into the chain; the middle of the
  // first one when asked for.
  static void ChainOfNode(const CRoDtbRecord& node, CRoElemArray* pChain, DPoint* pFirstMiddle = nullptr);

 protected:
  explicit CCadMesLoopCommand(SharedRows rows) : CCadMesCommand(rows) {}

  // The filters (the navigation's and the search mask, both without points,
  // characters and symbol, hatching, picture and figure nodes) and the
  // highlight store.
  void PrepareLoopSearch();
  // The loop search reset for the drawing and the server launched on it.
  void LaunchLoopSearch(int nServerID, DWORD dwCondition);
  // Shows the fixed loops in the highlight store.
  void HighlightLoops();
  // Shows the measured chains, no more, in the highlight store.
  void HighlightChains();
  void ForgetResult() override { m_chains.RemoveAll(); }
  void CloseHighlight() override { EraseHighlight(); }
  // The loop search too: out of its server (single elements) nobody else tells it.
  void CloseFigure(CRoFig* pFig) override {
    m_highlight.FigClose(pFig);
    m_schLoop.FigClose(pFig);
  }
  // Takes the highlight away and draws again the drawing's records it
  // covered: its pieces are cut copies, linked to none of them.
  void EraseHighlight();

  CadsvSchLoopParam m_loopParam;
  CRoSchLoop m_schLoop;
  CRoElemMask m_mask;
  CRoWorkDtb m_highlight;
  CRoElemLoopArray m_chains;
  brask::ScopedToken m_loopToken{&m_loopParam, kTokenKindSchLoopParam};
};
