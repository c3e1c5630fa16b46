#include "figure/RoFigChangeWatch.h"

#include "figure/RoFig.h"

CRoFigChangeWatch::CRoFigChangeWatch() { Note(); }

void CRoFigChangeWatch::Note() {
  m_entries.clear();
  for (POSITION pos = CRoFig::m_lstFig.GetHeadPosition(); pos != nullptr;) {
    CRoFig* fig = CRoFig::m_lstFig.GetNext(pos);
    if (fig != nullptr) m_entries.push_back({fig, fig->GetFigID(), fig->GetContentStamp()});
  }
}

void CRoFigChangeWatch::Commit() {
  for (const Entry& e : m_entries) {
    // A drawing closed meanwhile (or another at its address) is left alone.
    if (CRoFig::m_lstFig.Find(e.fig) == nullptr) continue;
    const FILETIME id = e.fig->GetFigID();
    if (id.dwLowDateTime != e.id.dwLowDateTime || id.dwHighDateTime != e.id.dwHighDateTime) continue;
    if (e.fig->GetContentStamp() != e.stamp) e.fig->SetModifiedFlag(1);
  }
  Note();
}
