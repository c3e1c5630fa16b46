#include "file/shell/RoShellExtension.h"

#include <algorithm>
#include <cstring>

#include "command/RoCommandManager.h"
#include "command/RoCommandRuntime.h"

IMPLEMENT_DYNCREATE(CRoShellListColumnBase, CObject)
IMPLEMENT_DYNCREATE(CRoShellListTipinfoBase, CObject)
IMPLEMENT_DYNCREATE(CRoShellFilePropPageBase, CPropertyPage)
IMPLEMENT_DYNCREATE(CRoShellFileSearchPageBase, CPropertyPage)

CRoShellFileSearchPageBase::CRoShellFileSearchPageBase() { m_psp.dwFlags &= ~PSP_HASHELP; }

CRoShellFileSearchPageBase::CRoShellFileSearchPageBase(UINT nIDTemplate) : CPropertyPage(nIDTemplate) {
  m_psp.dwFlags &= ~PSP_HASHELP;
}

CRoShellFileSearchPageBase::CRoShellFileSearchPageBase(LPCSTR lpszTemplateName) : CPropertyPage(lpszTemplateName) {
  m_psp.dwFlags &= ~PSP_HASHELP;
}

int roShellCreateExtensions(CRuntimeClass* pBase, DWORD dwMask, std::vector<CObject*>& out,
                            std::vector<CRoPluginRuntime*>* outRecords) {
  CObArray records;
  roGetCommandManager()->GetPluginRuntimeArray(pBase, records, dwMask);
  int count = 0;
  for (INT_PTR i = 0; i < records.GetSize(); ++i) {
    auto* pRecord = static_cast<CRoPluginRuntime*>(records[i]);
    CObject* pObject = pRecord->CreateObject();
    if (pObject == nullptr) continue;
    if (pBase != nullptr && !pObject->IsKindOf(pBase)) {
      delete pObject;
      continue;
    }
    out.push_back(pObject);
    if (outRecords != nullptr) outRecords->push_back(pRecord);
    ++count;
  }
  return count;
}

void roShellApplySearchPageLabel(CRoShellFileSearchPageBase* pPage) {
  if (pPage == nullptr) return;
  if (const char* label = pPage->GetLabel()) pPage->SetPageTitle(label);
}

CRoShellColumnBuffers::CRoShellColumnBuffers(const std::vector<CRoShellListColumnBase*>& columns) {
  int most = 0;
  for (const CRoShellListColumnBase* p : columns)
    if (p != nullptr) most = std::max(most, Columns(p));
  // One buffer's room more at the end, so that the last text running over
  // its buffer stays inside the storage; every text is read only up to its
  // own buffer's end.
  m_storage.assign(size_t(most + 1) * CRoShellListColumnBase::TEXT_SIZE, '\0');
  for (int i = 0; i < most; ++i) m_pointers.push_back(m_storage.data() + size_t(i) * CRoShellListColumnBase::TEXT_SIZE);
}

int CRoShellColumnBuffers::Columns(const CRoShellListColumnBase* pColumn) const {
  return std::clamp(pColumn->GetColumnCount(), 0, int(CRoShellListColumnBase::MAX_COLUMNS));
}

void CRoShellColumnBuffers::Clear() {
  std::fill(m_storage.begin(), m_storage.end(), '\0');
  // Pointers a plug-in moved are put back.
  for (size_t i = 0; i < m_pointers.size(); ++i)
    m_pointers[i] = m_storage.data() + i * CRoShellListColumnBase::TEXT_SIZE;
}

bool CRoShellColumnBuffers::AskHeaders(CRoShellListColumnBase* pColumn, int nBase, CRoShellListCtrl* pOwner,
                                       std::vector<Header>& out) {
  out.clear();
  if (pColumn == nullptr) return false;
  pColumn->SetColumnBase(nBase, pOwner);
  Clear();
  int formats[CRoShellListColumnBase::MAX_COLUMNS] = {};
  int widths[CRoShellListColumnBase::MAX_COLUMNS] = {};
  if (pColumn->GetHeaderString(m_pointers.data(), formats, widths) == 0) return false;
  const int n = std::min(Columns(pColumn), GetBufferCount());
  for (int i = 0; i < n; ++i) {
    Header h;
    h.title = CString(m_storage.data() + size_t(i) * CRoShellListColumnBase::TEXT_SIZE,
                      int(strnlen(m_storage.data() + size_t(i) * CRoShellListColumnBase::TEXT_SIZE,
                                  CRoShellListColumnBase::TEXT_SIZE - 1)));
    h.format = formats[i];
    h.width = widths[i];
    out.push_back(h);
  }
  return !out.empty();
}

bool CRoShellColumnBuffers::AskItem(CRoShellListColumnBase* pColumn, const char* path, int item,
                                    std::vector<CString>& out) {
  out.clear();
  if (pColumn == nullptr || GetBufferCount() == 0) return false;
  Clear();
  if (pColumn->GetItemString(path, item, m_pointers.data()) == 0) return false;
  const int n = std::min(Columns(pColumn), GetBufferCount());
  for (int i = 0; i < n; ++i) {
    const char* text = m_storage.data() + size_t(i) * CRoShellListColumnBase::TEXT_SIZE;
    out.emplace_back(text, int(strnlen(text, CRoShellListColumnBase::TEXT_SIZE - 1)));
  }
  return true;
}

namespace {

bool Serves(const char* exts, const CString& fileExt) {
  if (exts == nullptr) return false;
  const CString list(exts);
  int start = 0;
  for (CString token = list.Tokenize(";,", start); start >= 0; token = list.Tokenize(";,", start)) {
    token.Trim();
    if (token.IsEmpty()) continue;
    if (token[0] == '*') return true;
    if (!fileExt.IsEmpty() && token.CompareNoCase(fileExt) == 0) return true;
  }
  return false;
}

}  // namespace

BOOL roShellTipInfo(const std::vector<CRoShellListTipinfoBase*>& tips, const char* path, int room, CString* text) {
  if (text != nullptr) text->Empty();
  if (path == nullptr || room <= 1) return FALSE;
  const CString name(path);
  const int dot = name.ReverseFind('.');
  const CString ext = dot > name.ReverseFind('/') ? name.Mid(dot) : CString();
  std::vector<char> buffer(size_t(room) + 1, '\0');
  for (CRoShellListTipinfoBase* p : tips) {
    if (p == nullptr || !Serves(p->GetExt(), ext)) continue;
    std::fill(buffer.begin(), buffer.end(), '\0');
    if (p->GetTipInfoString(path, buffer.data(), room) == 0) continue;
    if (text != nullptr) *text = CString(buffer.data(), int(strnlen(buffer.data(), size_t(room) - 1)));
    return TRUE;
  }
  return FALSE;
}
