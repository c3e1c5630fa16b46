// A drawing that a wrapper reaches without owning it. The drawing may close
// while the wrapper lives, so a wrapper keeps the figure's address only and
// asks for its parts on every call: the figure counts as open while the
// kernel lists it among its live figures.
#pragma once

#include "figure/RoFig.h"

namespace brask::aut {

inline bool FigOpen(const CRoFig* pFig) {
  return pFig != nullptr && CRoFig::m_lstFig.Find(const_cast<CRoFig*>(pFig)) != nullptr;
}

// The figure's part, or null once the figure has closed.
template <class Part>
Part* FigPart(const CRoFig* pFig, Part* (CRoFig::*get)() const) {
  return FigOpen(pFig) ? (pFig->*get)() : nullptr;
}

}  // namespace brask::aut
