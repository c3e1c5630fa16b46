// A drawing that a wrapper reaches without owning it. The drawing may close
// while the wrapper lives, so a wrapper keeps the figure's address only and
// asks for its parts on every call: the figure counts as open while it stands
// in the kernel's list of open figures. A figure kept out of the list cannot
// be followed and counts as gone, as for the figure objects.
#pragma once

#include "figure/RoFig.h"
#include "ole/oledisp.h"

namespace brask::aut {

inline bool FigOpen(const CRoFig* pFig) {
  return pFig != nullptr && CRoFig::m_lstFig.Find(const_cast<CRoFig*>(pFig)) != nullptr;
}

}  // namespace brask::aut

// The figure and, when given, the wrapper that handed this one out (the
// figure object), kept alive while this one lives.
class CAutDrawingRef {
 public:
  CAutDrawingRef() = default;
  explicit CAutDrawingRef(CRoFig* pFig, CCmdTarget* pOwner = nullptr) : m_pOwner(pOwner) {
    Bind(pFig);
    if (m_pOwner != nullptr) m_pOwner->ExternalAddRef();
  }
  ~CAutDrawingRef() {
    if (m_pOwner != nullptr) m_pOwner->ExternalRelease();
  }
  CAutDrawingRef(const CAutDrawingRef&) = delete;
  CAutDrawingRef& operator=(const CAutDrawingRef&) = delete;

  void Bind(CRoFig* pFig) { m_pFig = pFig; }

  bool IsSet() const { return m_pFig != nullptr; }
  // The figure; null when none is bound or it has closed.
  CRoFig* Get() const { return brask::aut::FigOpen(m_pFig) ? m_pFig : nullptr; }
  // One of its parts, or null.
  template <class Part>
  Part* Get(Part* (CRoFig::*part)() const) const {
    CRoFig* fig = Get();
    return fig != nullptr ? (fig->*part)() : nullptr;
  }

 private:
  CRoFig* m_pFig = nullptr;
  CCmdTarget* m_pOwner = nullptr;
};
