#include "figure/RoConvErrorLog.h"

#include "base/RoSyncUI.h"

IMPLEMENT_DYNCREATE(CRoConvErrorLog, CObject)

namespace RoConvErrorLog_detail {
const char kFrame[] = "//////////////////////////////";
}

CRoConvErrorLog::CRoConvErrorLog() = default;

CRoConvErrorLog::~CRoConvErrorLog() { RemoveAll(); }

void CRoConvErrorLog::RemoveAll() {
  POSITION pos = m_groups.GetStartPosition();
  while (pos != nullptr) {
    CString name;
    CObject* texts = nullptr;
    m_groups.GetNextAssoc(pos, name, texts);
    delete texts;
  }
  m_groups.RemoveAll();
}

int CRoConvErrorLog::RemoveGrp(const char* group) {
  CObject* texts = nullptr;
  if (group == nullptr || !m_groups.Lookup(group, texts)) return 0;
  delete texts;
  m_groups.RemoveKey(group);
  return 1;
}

int CRoConvErrorLog::EnableOutputLog(int on) {
  const int old = m_output;
  m_output = on;
  return old;
}

int CRoConvErrorLog::SetLog(const char* group, const char* text) {
  if (m_output == 0) return -1;
  const char* key = group != nullptr ? group : "";
  const CString line(text != nullptr ? text : "");
  CObject* found = nullptr;
  CStringArray* texts;
  if (m_groups.Lookup(key, found)) {
    texts = static_cast<CStringArray*>(found);
  } else {
    texts = new CStringArray;
    m_groups.SetAt(key, texts);
  }
  for (INT_PTR i = 0; i < texts->GetSize(); ++i) {
    if (texts->GetAt(i) == line) return static_cast<int>(i);
  }
  return static_cast<int>(texts->Add(line));
}

void CRoConvErrorLog::OutputLog(CRoSyncUI* sync) {
  if (m_output == 0 || sync == nullptr) return;
  bool framed = false;
  POSITION pos = m_groups.GetStartPosition();
  while (pos != nullptr) {
    CString name;
    CObject* found = nullptr;
    m_groups.GetNextAssoc(pos, name, found);
    if (name.IsEmpty()) continue;
    const CStringArray* texts = static_cast<const CStringArray*>(found);
    bool named = false;
    for (INT_PTR i = 0; i < texts->GetSize(); ++i) {
      const CString& text = texts->GetAt(i);
      if (text.IsEmpty()) continue;
      if (!framed) {
        sync->OutputLog(0, RoConvErrorLog_detail::kFrame);
        framed = true;
      }
      if (!named) {
        sync->OutputLog(0, name);
        named = true;
      }
      sync->OutputLog(0, text);
    }
  }
  if (framed) sync->OutputLog(0, RoConvErrorLog_detail::kFrame);
}
