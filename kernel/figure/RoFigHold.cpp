#include "figure/RoFigHold.h"

#include <algorithm>
#include <utility>
#include <vector>

namespace {

std::vector<CRoFigHold*>& Holds() {
  static std::vector<CRoFigHold*> holds;
  return holds;
}

}  // namespace

CRoFigHold::CRoFigHold(CRoFig* pFig, LetGo letGo) { Reset(pFig, std::move(letGo)); }

CRoFigHold::~CRoFigHold() { Reset(); }

void CRoFigHold::Reset(CRoFig* pFig, LetGo letGo) {
  std::vector<CRoFigHold*>& holds = Holds();
  if (m_pFig != nullptr) holds.erase(std::remove(holds.begin(), holds.end(), this), holds.end());
  m_pFig = pFig;
  m_letGo = std::move(letGo);
  if (m_pFig != nullptr) holds.push_back(this);
}

int CRoFigHold::CountHolds(const CRoFig* pFig) {
  if (pFig == nullptr) return 0;
  return static_cast<int>(
      std::count_if(Holds().begin(), Holds().end(), [pFig](const CRoFigHold* h) { return h->m_pFig == pFig; }));
}

bool CRoFigHold::AskToLetGo(const CRoFig* pFig) {
  if (pFig == nullptr) return true;
  // A holder letting go may give back or take holds: each is asked once,
  // found again in the list as it stands.
  std::vector<CRoFigHold*> asked;
  for (;;) {
    CRoFigHold* next = nullptr;
    for (CRoFigHold* h : Holds())
      if (h->m_pFig == pFig && h->m_letGo && std::find(asked.begin(), asked.end(), h) == asked.end()) {
        next = h;
        break;
      }
    if (next == nullptr) break;
    asked.push_back(next);
    LetGo letGo = next->m_letGo;  // the holder may reset its hold meanwhile
    if (!letGo()) return false;
  }
  return CountHolds(pFig) == 0;
}
