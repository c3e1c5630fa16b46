// A drawing that a wrapper reaches without owning it. The drawing may close
// while the wrapper lives, so a wrapper keeps the figure's address and
// identity only and asks for its parts on every call: the figure counts as
// open while it stands in the kernel's list of open figures under the same
// identity. A figure kept out of the list (a host switched the list off)
// cannot be followed and counts as gone.
#pragma once

#include "figure/RoFig.h"
#include "ole/oledisp.h"

namespace brask::aut {

inline bool FigOpen(const CRoFig* pFig) {
  return pFig != nullptr && CRoFig::m_lstFig.Find(const_cast<CRoFig*>(pFig)) != nullptr;
}

}  // namespace brask::aut

// A drawing looked up again on every use: null once it has been deleted.
class CAutFigRef {
 public:
  CAutFigRef() = default;
  explicit CAutFigRef(CRoFig* pFig) { Set(pFig); }
  void Set(CRoFig* pFig) {
    m_pFig = pFig;
    m_id = pFig != nullptr ? pFig->GetFigID() : FILETIME{0, 0};
  }
  // The drawing while it lives; null when unbound or gone.
  CRoFig* Get() const {
    if (!brask::aut::FigOpen(m_pFig)) return nullptr;
    const FILETIME id = m_pFig->GetFigID();
    return id.dwLowDateTime == m_id.dwLowDateTime && id.dwHighDateTime == m_id.dwHighDateTime ? m_pFig : nullptr;
  }
  bool IsSet() const { return m_pFig != nullptr; }

 private:
  CRoFig* m_pFig = nullptr;
  FILETIME m_id{0, 0};
};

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

  void Bind(CRoFig* pFig) { m_fig.Set(pFig); }

  bool IsSet() const { return m_fig.IsSet(); }
  // The figure; null when none is bound or it has closed.
  CRoFig* Get() const { return m_fig.Get(); }
  // One of its parts, or null.
  template <class Part>
  Part* Get(Part* (CRoFig::*part)() const) const {
    CRoFig* fig = Get();
    return fig != nullptr ? (fig->*part)() : nullptr;
  }

 private:
  CAutFigRef m_fig;
  CCmdTarget* m_pOwner = nullptr;
};
