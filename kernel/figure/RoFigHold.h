// Holds of an open drawing by what keeps it across an event loop: a command
// whose step is still running, a batch list, a preview, a print job. A
// drawing is freed only when nothing holds it: before a document closes, the
// close path asks the drawing's holders to let go (CRoFigManager::
// ReleaseForClose). A holder that can end its use (drop a list entry, leave
// a preview) does so and gives its hold back; one that cannot keeps the
// drawing open, and the close is refused or waits.
// Holds are taken and given back on the user-interface thread.
#pragma once

#include <functional>

class CRoFig;

class CRoFigHold {
 public:
  // Asked to give the drawing up: ends the holder's use of it and answers
  // true (the hold may be given back or reset meanwhile), or answers false
  // to keep the drawing open.
  using LetGo = std::function<bool()>;

  CRoFigHold() = default;
  // Holds pFig (null holds nothing); without letGo the hold never lets go.
  explicit CRoFigHold(CRoFig* pFig, LetGo letGo = {});
  ~CRoFigHold();
  CRoFigHold(const CRoFigHold&) = delete;
  CRoFigHold& operator=(const CRoFigHold&) = delete;

  // Holds another drawing (null: none) in place of the one held.
  void Reset(CRoFig* pFig = nullptr, LetGo letGo = {});
  CRoFig* GetFig() const { return m_pFig; }

  // The holds on the drawing.
  static int CountHolds(const CRoFig* pFig);
  // Asks each holder of the drawing that can let go to do so; true when no
  // hold is left on it.
  static bool AskToLetGo(const CRoFig* pFig);

 private:
  CRoFig* m_pFig = nullptr;
  LetGo m_letGo;
};
