#include "figure/RoLayerCtrl.h"

#include <cstring>
#include <string>
#include <new>

#include "afx/afxarchive.h"
#include "afx/afxexcept.h"
#include "afx/afxfile.h"
#include "base/RoMemFile.h"
#include "figure/RoExtraData.h"
#include "figure/roFigCtrl.h"

IMPLEMENT_DYNCREATE(CRoLayerCtrl, CRoFigEntity)

int CRoLayerCtrl::m_gActiveStyle = 0;

namespace RoLayerCtrl_detail {
constexpr const char* kTag = "@LayerCtrl@";
constexpr DWORD kVersion = 2;
constexpr const char* kExtraName = "CRoLayerCtrl::ExFilterInfo";
constexpr size_t kMapWords = 65536 / 32;

[[noreturn]] void Fail(int cause) { AfxThrowArchiveException(cause, "CRoLayerCtrl"); }

// The records table follows the layer table in a drawing file. After damage
// inside the layer records the archive stands somewhere in or past them (a
// damaged length may have read on); the file is moved to the records table's
// first tag after the table's start so that reading goes on with it. Without
// that tag (another stream, or a file cut short) the position stays.
void SkipToNextTable(CArchive& ar, ULONGLONG start) {
  static constexpr char kNext[] = "\x09@DtbCtrl@";
  constexpr size_t kLen = sizeof kNext - 1;
  CFile* file = ar.GetFile();
  if (file == nullptr) return;
  ar.Flush();
  const ULONGLONG failed = file->GetPosition();
  file->Seek(static_cast<LONGLONG>(start), CFile::begin);
  std::string window;
  BYTE chunk[4096];
  ULONGLONG base = start;  // file position of window[0]
  for (;;) {
    const UINT n = file->Read(chunk, sizeof chunk);
    if (n == 0) break;
    window.append(reinterpret_cast<const char*>(chunk), n);
    const size_t at = window.find(kNext, 0, kLen);
    if (at != std::string::npos) {
      file->Seek(static_cast<LONGLONG>(base + at), CFile::begin);
      return;
    }
    if (window.size() >= kLen) {
      const size_t drop = window.size() - (kLen - 1);
      window.erase(0, drop);
      base += drop;
    }
  }
  file->Seek(static_cast<LONGLONG>(failed), CFile::begin);
}

uint16_t ReadSlot(const FigCtrl* fc, int style) {
  uint16_t v;
  std::memcpy(&v, reinterpret_cast<const BYTE*>(fc) + offsetof(FigCtrl, workLayer) + 2 * (style - 1), 2);
  return v;
}
void WriteSlot(FigCtrl* fc, int style, uint16_t v) {
  std::memcpy(reinterpret_cast<BYTE*>(fc) + offsetof(FigCtrl, workLayer) + 2 * (style - 1), &v, 2);
}
}  // namespace RoLayerCtrl_detail

CRoLayerCtrl::CRoLayerCtrl() : m_filterMap(RoLayerCtrl_detail::kMapWords, 0xFFFFFFFFu) {
  m_arLayer.m_bAutoDelete = 1;
  m_arFilter.m_bAutoDelete = 1;
}

CRoLayerCtrl::CRoLayerCtrl(CRoFig* pFig) : CRoLayerCtrl() { m_pFig = pFig; }

CRoLayerCtrl::CRoLayerCtrl(const CRoLayerCtrl& other) : CRoLayerCtrl() { *this = other; }

CRoLayerCtrl& CRoLayerCtrl::operator=(const CRoLayerCtrl& other) {
  if (this == &other) return *this;
  m_pFig = other.m_pFig;
  m_pParts = other.m_pParts;
  m_nPrinting = other.m_nPrinting;
  Copy(other, COPY_FILTERS | COPY_LAYERS);
  m_nUsedFilter = other.m_nUsedFilter;
  return *this;
}

CRoLayerCtrl::~CRoLayerCtrl() {
  RemoveAllLayers(false);
  RemoveAllFilters();
}

// ---- figure parts ----

FigCtrl* CRoLayerCtrl::GetFigCtrlPtr() const { return m_pParts != nullptr ? m_pParts->GetFigCtrl() : nullptr; }

CRoExtraDataCtrl* CRoLayerCtrl::GetExtraDataTable() const {
  if (CRoExtraDataCtrl* p = GetExtraDataCtrl()) return p;
  return m_pParts != nullptr ? m_pParts->GetExtraDataCtrl() : nullptr;
}

// ---- layers ----

CRoLayer* CRoLayerCtrl::GetAt(int index) const {
  if (index < 0 || index >= GetCount()) return nullptr;
  return m_arLayer.GetAt(index);
}

CRoLayer* CRoLayerCtrl::operator[](int index) const {
  if (index < 0 || index >= GetCount()) AfxThrowInvalidArgException();
  return m_arLayer.GetAt(index);
}

CRoLayer* CRoLayerCtrl::GetLayer(int number) const {
  if (number < 0 || number > 65535) return nullptr;
  return m_arLayer.LookupKey(number);
}

int CRoLayerCtrl::GetIndex(int number) const {
  if (number < 0 || number > 65535) return -1;
  return static_cast<int>(m_arLayer.GetIndexOfKey(number));
}

CRoLayer* CRoLayerCtrl::GetLayer(const char* name) const { return GetAt(GetIndex(name)); }

int CRoLayerCtrl::GetIndex(const char* name) const {
  if (name == nullptr) return -1;
  for (int i = 0; i < GetCount(); ++i) {
    const CRoLayer* p = m_arLayer.GetAt(i);
    if (p != nullptr && std::strcmp(p->GetName().GetString(), name) == 0) return i;
  }
  return -1;
}

int CRoLayerCtrl::GetMaxNo() const {
  int maxNo = -1;
  for (int i = 0; i < GetCount(); ++i)
    if (const CRoLayer* p = m_arLayer.GetAt(i)) maxNo = p->GetNo() > maxNo ? p->GetNo() : maxNo;
  return maxNo;
}

int CRoLayerCtrl::Add(const CRoLayer& layer, int number) {
  if (GetIndex(layer.GetName().GetString()) >= 0) return -1;
  int key = number;
  if (number >= 0 && number <= 65534) {
    if (GetLayer(number) != nullptr) return -1;
  } else {
    // 65535 is no layer number.
    if (!m_arLayer.GetNewKey(&key, 65534)) return -1;
  }
  CRoLayer* p = new CRoLayer(layer);
  p->SetNo(static_cast<uint16_t>(key));
  m_arLayer.m_mapKey.SetAt(key, p);
  const int index = static_cast<int>(m_arLayer.Add(p));
  if (GetAt(m_nActiveLayer) == nullptr) m_nActiveLayer = index;
  Modify(key);
  return index;
}

void CRoLayerCtrl::RemoveAllLayers(bool keepFilterState) {
  if (!keepFilterState) {
    SetFilteringMap(-1, 1);
    for (int i = 0; i < GetFilterCount(); ++i)
      if (CRoFilter* f = m_arFilter.GetAt(i)) f->RemoveOptionalLayerAll();
  }
  m_arLayer.RemoveAll();
}

int CRoLayerCtrl::Remove(int index) {
  if (index >= GetCount()) return 0;
  if (index < 0) {
    RemoveAllLayers(false);
    return 1;
  }
  CRoLayer* p = m_arLayer.GetAt(index);
  if (p != nullptr) {
    const int number = p->GetNo();
    for (int i = 0; i < GetFilterCount(); ++i)
      if (CRoFilter* f = m_arFilter.GetAt(i)) f->RemoveOptionalLayer(p);
    if (FigCtrl* fc = GetFigCtrlPtr())
      for (int s = 1; s <= STYLE_COUNT; ++s)
        if (RoLayerCtrl_detail::ReadSlot(fc, s) == number) RoLayerCtrl_detail::WriteSlot(fc, s, NO_LAYER);
    SetFilteringMap(number, 0);
  }
  m_arLayer.RemoveAt(index);
  return 1;
}

int CRoLayerCtrl::Move(int from, int to) { return m_arLayer.Move(from, to); }

int CRoLayerCtrl::Swap(int i, int j) {
  if (i < 0 || i >= GetCount() || j < 0 || j >= GetCount()) AfxThrowInvalidArgException();
  CRoLayer* a = m_arLayer.GetAt(i);
  CRoLayer* b = m_arLayer.GetAt(j);
  if (a == nullptr || b == nullptr) return 0;
  m_arLayer.SetAt(i, b);
  m_arLayer.SetAt(j, a);
  return 1;
}

int CRoLayerCtrl::SetLayer(int number, const CRoLayer& layer) {
  CRoLayer* p = GetLayer(number);
  if (p == nullptr) return 0;
  if (p != &layer) *p = layer;
  p->SetNo(static_cast<uint16_t>(number));
  return 1;
}

// ---- active layer and working styles ----

int CRoLayerCtrl::GetActiveIndex() const { return GetAt(m_nActiveLayer) != nullptr ? m_nActiveLayer : -1; }

int CRoLayerCtrl::SetActiveIndex(int index) {
  if (GetAt(index) == nullptr) return 0;
  m_nActiveLayer = index;
  return 1;
}

int CRoLayerCtrl::GetActive() const {
  const CRoLayer* p = GetAt(m_nActiveLayer);
  return p != nullptr ? p->GetNo() : -1;
}

int CRoLayerCtrl::SetActive(int number) {
  const int index = GetIndex(number);
  if (index < 0 || GetAt(index) == nullptr) return 0;
  m_nActiveLayer = index;
  return 1;
}

int CRoLayerCtrl::IsActive(int number) const {
  const int active = GetActive();
  return active >= 0 && active == number ? 1 : 0;
}

int CRoLayerCtrl::GetCurLayer(int style) const {
  const FigCtrl* fc = GetFigCtrlPtr();
  if (fc == nullptr) return -1;
  if (style < 0) style = m_nActiveStyle;
  if (style < 1 || style > STYLE_COUNT) return -1;
  const int number = RoLayerCtrl_detail::ReadSlot(fc, style);
  return GetLayer(number) != nullptr ? number : -1;
}

int CRoLayerCtrl::SetCurLayer(int style, int number) {
  FigCtrl* fc = GetFigCtrlPtr();
  if (fc == nullptr) return 0;
  if (style < 1 || style > STYLE_COUNT) return 1;
  const uint16_t v = number < 0 || GetLayer(number) == nullptr ? static_cast<uint16_t>(NO_LAYER) : static_cast<uint16_t>(number);
  RoLayerCtrl_detail::WriteSlot(fc, style, v);
  return 1;
}

void CRoLayerCtrl::SetActiveStyle(int style) {
  if (style <= 0) {
    m_nActiveStyle = style;
    return;
  }
  const int cur = GetCurLayer(style);
  if (cur < 0) {
    SetCurLayer(style, GetActive());
  } else {
    SetActive(cur);
    const CRoLayer* layer = GetLayer(cur);
    const CRoFilter* active = GetFilter(m_nActiveFilter);
    if (layer != nullptr && active != nullptr && !Selects(active, layer)) {
      int found = -1;
      for (int i = m_nActiveFilter + 1; i < GetFilterCount() && found < 0; ++i)
        if (Selects(GetFilter(i), layer)) found = i;
      if (found < 0) {
        for (int i = m_nActiveFilter - 1; i >= 0 && found < 0; --i)
          if (Selects(GetFilter(i), layer)) found = i;
        const CRoFilter* f = GetFilter(found);
        // A backward "every used layer" style filter gives way to the first
        // filter from the start that selects the layer.
        if (f != nullptr && f->GetFilterString() == "*" && f->GetPrint() == 0 && f->GetUsed() != 0 &&
            f->GetScale() == 0 && !f->IsReverse()) {
          for (int i = 0; i < GetFilterCount(); ++i)
            if (Selects(GetFilter(i), layer)) {
              found = i;
              break;
            }
        }
      }
      if (found >= 0)
        SetActiveFilter(found);
      else
        SetFilteringMap(-1, 0);
    }
  }
  m_nActiveStyle = style;
}

// ---- filters ----

int CRoLayerCtrl::AddFilter(const CRoFilter& filter) {
  CRoFilter* p = new (std::nothrow) CRoFilter(filter);
  if (p == nullptr) return -1;
  return static_cast<int>(m_arFilter.Add(p));
}

void CRoLayerCtrl::RemoveAllFilters() { m_arFilter.RemoveAll(); }

int CRoLayerCtrl::RemoveFilter(int index) {
  if (index >= GetFilterCount()) return 0;
  if (index < 0) {
    RemoveAllFilters();
    SetFilteringMap(-1, 1);
    return 1;
  }
  m_arFilter.RemoveAt(index);
  return 1;
}

int CRoLayerCtrl::SwapFilter(int i, int j) {
  if (i < 0 || i >= GetFilterCount() || j < 0 || j >= GetFilterCount()) AfxThrowInvalidArgException();
  CRoFilter* a = m_arFilter.GetAt(i);
  CRoFilter* b = m_arFilter.GetAt(j);
  if (a == nullptr || b == nullptr) return 0;
  m_arFilter.SetAt(i, b);
  m_arFilter.SetAt(j, a);
  return 1;
}

int CRoLayerCtrl::MoveFilter(int from, int to) { return m_arFilter.Move(from, to); }

CRoFilter* CRoLayerCtrl::GetFilter(int index) const {
  if (index < 0 || index >= GetFilterCount()) return nullptr;
  return m_arFilter.GetAt(index);
}

CRoFilter* CRoLayerCtrl::GetFilter(const char* name) const { return GetFilter(GetFilterIndex(name)); }

int CRoLayerCtrl::GetFilterIndex(const char* name) const {
  if (name == nullptr) return -1;
  for (int i = 0; i < GetFilterCount(); ++i) {
    const CRoFilter* p = m_arFilter.GetAt(i);
    if (p != nullptr && std::strcmp(p->GetName().GetString(), name) == 0) return i;
  }
  return -1;
}

int CRoLayerCtrl::SetActiveFilter(int index) {
  if (index < 0 || index >= GetFilterCount()) return 0;
  m_nActiveFilter = index;
  Modify(-1);
  return 1;
}

// ---- copies and undo ----

void CRoLayerCtrl::Copy(const CRoLayerCtrl& src, unsigned parts) {
  if (&src == this) return;
  if (parts & COPY_FILTERS) {
    RemoveAllFilters();
    for (int i = 0; i < src.GetFilterCount(); ++i)
      if (const CRoFilter* f = src.m_arFilter.GetAt(i)) AddFilter(*f);
    m_nActiveFilter = src.m_nActiveFilter;
    m_nOutsideVisible = src.m_nOutsideVisible;
    m_filterMap = src.m_filterMap;
    m_nUsedFilter = src.m_nUsedFilter;
  }
  if (parts & COPY_LAYERS) {
    RemoveAllLayers((parts & COPY_FILTERS) != 0);
    for (int i = 0; i < src.GetCount(); ++i) {
      const CRoLayer* l = src.m_arLayer.GetAt(i);
      if (l == nullptr) continue;
      CRoLayer* p = new CRoLayer(*l);
      m_arLayer.m_mapKey.SetAt(p->GetNo(), p);
      m_arLayer.Add(p);
    }
    m_nActiveLayer = src.m_nActiveLayer;
    m_nActiveStyle = src.m_nActiveStyle;
  }
}

void CRoLayerCtrl::Update(const CRoLayerCtrl& src, unsigned parts) {
  if (m_pParts != nullptr && m_pParts->IsUndoRecording()) m_pParts->PutUndoLayerCtrl(*this, src);
  Copy(src, parts);
}

int CRoLayerCtrl::PutUndoRec(int kind, const CRoLayer& layer, int number) {
  if (m_pParts == nullptr || !m_pParts->IsUndoRecording()) return 0;
  CRoLayer copy(layer);
  copy.SetNo(static_cast<uint16_t>(number));
  m_pParts->PutUndoLayer(kind, copy);
  return 1;
}

int CRoLayerCtrl::PutUndoRecAdd(int index) {
  const CRoLayer* p = GetAt(index);
  return p != nullptr ? PutUndoRec(UNDO_ADD, *p, p->GetNo()) : 0;
}

int CRoLayerCtrl::PutUndoRecRemove(int index) {
  if (index >= 0) {
    const CRoLayer* p = GetAt(index);
    return p != nullptr ? PutUndoRec(UNDO_REMOVE, *p, p->GetNo()) : 0;
  }
  for (int i = 0; i < GetCount(); ++i)
    if (const CRoLayer* p = GetAt(i))
      if (!PutUndoRec(UNDO_REMOVE, *p, p->GetNo())) return 0;
  return 1;
}

// ---- stored form ----

void CRoLayerCtrl::Serialize(CArchive& ar) {
  using namespace RoLayerCtrl_detail;
  if (ar.IsStoring()) {
    ar << CString(kTag);
    ar << kVersion;
    ar << static_cast<DWORD>(GetFilterCount());
    ar << m_nActiveFilter;
    for (int i = 0; i < GetFilterCount(); ++i) m_arFilter.GetAt(i)->Serialize(ar);
    ar << static_cast<DWORD>(GetCount());
    ar << m_nActiveLayer;
    for (int i = 0; i < GetCount(); ++i) m_arLayer.GetAt(i)->Serialize(ar);
    return;
  }

  CString tag;
  ar >> tag;
  if (tag != kTag) Fail(CArchiveException::badIndex);
  DWORD version = 0;
  ar >> version;
  if (version != kVersion) Fail(CArchiveException::badSchema);
  RemoveAllFilters();
  SetFilteringMap(-1, 1);
  RemoveAllLayers(false);
  // Where the records begin, for finding the next table after damage.
  ULONGLONG start = 0;
  if (CFile* file = ar.GetFile()) {
    ar.Flush();
    start = file->GetPosition();
  }
  try {
    DWORD count = 0;
    ar >> count;
    ar >> m_nActiveFilter;
    for (DWORD i = 0; i < count; ++i) {
      CRoFilter filter;
      filter.Serialize(ar);
      if (AddFilter(filter) < 0) AfxThrowMemoryException();
    }
    ar >> count;
    ar >> m_nActiveLayer;
    for (DWORD i = 0; i < count; ++i) {
      CRoLayer* p = new CRoLayer;
      try {
        p->Serialize(ar);
      } catch (...) {
        delete p;
        throw;
      }
      // A second record under one number takes the number over; the first
      // stays in the list (and is written again) so that nothing is lost.
      m_arLayer.m_mapKey.SetAt(p->GetNo(), p);
      m_arLayer.Add(p);
    }
  } catch (CException* e) {
    e->Delete();
    RemoveAllFilters();
    RemoveAllLayers(false);
    try {
      SkipToNextTable(ar, start);
    } catch (CException* again) {
      again->Delete();
    }
  }
}

CRoExtraData* CRoLayerCtrl::GetExtraData(int create) {
  CRoExtraDataCtrl* table = GetExtraDataTable();
  if (table == nullptr) return nullptr;
  CRoExtraData* p = table->GetData(RoLayerCtrl_detail::kExtraName);
  if (p != nullptr || !create) return p;
  p = table->GetDataEx(RoLayerCtrl_detail::kExtraName);
  if (p == nullptr) return nullptr;
  p->SetSize(0);
  p->SetNoSave(1);
  return p;
}

int CRoLayerCtrl::SaveExtraData() {
  CRoExtraData* p = GetExtraData(1);
  if (p == nullptr) return 0;
  p->SetNoSave(0);
  // The sets are archived straight into the block; it is sized for 8 bytes
  // plus 8 and 4 per word for each filter, and never below what was written,
  // the rest zero.
  if (!p->SetSize(0)) return 0;
  DWORD sized = 8;
  DWORD written = 0;
  try {
    CRoMemFile mem(p);
    {
      CArchive ar(&mem, CArchive::store, 4096);
      ar << static_cast<DWORD>(GetFilterCount());
      for (int i = 0; i < GetFilterCount(); ++i) {
        CRoFilter* f = m_arFilter.GetAt(i);
        const int high = f->GetOptionalLayers().FindPrev(1, 65536);
        sized += 8 + 4 * (high >= 0 ? static_cast<DWORD>(high / 32 + 1) : 0);
        f->GetOptionalLayers().Serialize(ar);
        f->SetOptionalLink(static_cast<uint16_t>(i + 1));
      }
      ar.Close();
    }
    written = static_cast<DWORD>(mem.GetLength());
    mem.Detach();
  } catch (CException* e) {
    // The block could not grow: nothing is saved.
    e->Delete();
    p->SetSize(0);
    return 0;
  }
  const DWORD size = written > sized ? written : sized;
  if (!p->SetSize(size) || (size > 0 && p->GetBasePtr() == nullptr)) return 0;
  std::memset(static_cast<BYTE*>(p->GetBasePtr()) + written, 0, size - written);
  return 1;
}

int CRoLayerCtrl::LoadExtraData() {
  CRoExtraData* p = GetExtraData(0);
  if (p == nullptr) return 0;
  if (p->IsNoSave()) return 1;
  BYTE* base = static_cast<BYTE*>(p->GetBasePtr());
  if (base != nullptr && p->GetSize() > 0) {
    CRoMemFile mem(p);
    CArchive ar(&mem, CArchive::load, 4096);
    try {
      DWORD n = 0;
      ar >> n;
      for (DWORD i = 0; i < n; ++i) {
        const uint16_t link = static_cast<uint16_t>(i + 1);
        CRoFilter* target = GetFilter(static_cast<int>(i));
        if (target != nullptr && target->GetOptionalLink() != link) target = nullptr;
        for (int k = 0; target == nullptr && k < GetFilterCount(); ++k)
          if (m_arFilter.GetAt(k)->GetOptionalLink() == link) target = m_arFilter.GetAt(k);
        // Layer numbers are 16-bit: a set claiming flags past them keeps none of those.
        if (target != nullptr) {
          target->GetOptionalLayers().LoadBelow(ar, 65536);
          target->SetOptionalLink(0);
        } else {
          CRoFlags dropped;
          dropped.LoadBelow(ar, 0);
        }
      }
    } catch (CException* e) {
      // A damaged block loses only the sets not yet read.
      e->Delete();
    }
  }
  p->SetNoSave(1);
  return 1;
}
