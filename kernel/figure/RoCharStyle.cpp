#include "figure/RoCharStyle.h"
#include "figure/roFigStyleUse.h"
#include "figure/RoFigUndoRec.h"
#include "figure/roFigTable.h"

#include <cmath>
#include <cstring>

#include "afx/afxarchive.h"
#include "afx/afxexcept.h"

IMPLEMENT_SERIAL(CRoCharStyle, CObject, 1)
IMPLEMENT_SERIAL(CRoCharStyleCtrl, CRoFigEntity, 1)

namespace RoCharStyle_detail {

const char kStyleTag[] = "@CharStyle@";
const char kTableTag[] = "@CharStyleCtrl@";
constexpr DWORD kStyleVersion = 2;
constexpr DWORD kTableVersion = 1;
constexpr int kAutoLow = 1;
constexpr int kAutoHigh = 255;

[[noreturn]] void Fail(int cause, const char* name) { AfxThrowArchiveException(cause, name); }

// Writes the fields of src selected by mask into dst; the underline only when
// takeUnderline, the direction as bit 0 of the option.
void Overlay(ChrInfo* dst, const ChrInfo* src, DWORD mask, bool takeUnderline) {
  ChrInfo d = *dst;
  const ChrInfo s = *src;
  ChrAttr da = d.Attr;
  const ChrAttr sa = s.Attr;
  if (mask & CRoCharStyle::USE_HEIGHT) d.Height = s.Height;
  if (mask & CRoCharStyle::USE_WIDTH) d.Width = s.Width;
  if (mask & CRoCharStyle::USE_DIST) d.Space = s.Space;
  if (mask & CRoCharStyle::USE_SLOPE) d.Slope = s.Slope;
  if (mask & CRoCharStyle::USE_SLANT) d.Slant = s.Slant;
  if (mask & CRoCharStyle::USE_LINEDIST) d.LineSpace = s.LineSpace;
  if (mask & CRoCharStyle::USE_PEN) da.pen = sa.pen;
  if (mask & CRoCharStyle::USE_COLOR) da.ColorNo = sa.ColorNo;
  if (mask & CRoCharStyle::USE_VBASE) da.Vbase = sa.Vbase;
  if (mask & CRoCharStyle::USE_HBASE) da.Hbase = sa.Hbase;
  if (mask & CRoCharStyle::USE_FONT) da.FontNo = sa.FontNo;
  if (takeUnderline && (mask & CRoCharStyle::USE_HLINE)) da.Hline = sa.Hline;
  if (mask & CRoCharStyle::USE_DIR) da.Option = static_cast<uint8_t>((da.Option & ~1u) | (sa.Option & 1u));
  d.Attr = da;
  *dst = d;
}

bool Near(double a, double b) { return std::fabs(a - b) < 0.001; }

}  // namespace RoCharStyle_detail

// ---------------------------------------------------------------------------
// CRoCharStyle

CRoCharStyle::CRoCharStyle() {
  memset(&m_info, 0, sizeof(m_info));
  memset(m_reserved, 0, sizeof(m_reserved));
}

CRoCharStyle::CRoCharStyle(const CRoCharStyle& other)
    : CObject(),
      m_strName(other.m_strName),
      m_nStyleNo(other.m_nStyleNo),
      m_dwAttr(other.m_dwAttr),
      m_info(other.m_info),
      m_nUsed(other.m_nUsed) {
  memset(m_reserved, 0, sizeof(m_reserved));
}

CRoCharStyle& CRoCharStyle::operator=(const CRoCharStyle& other) {
  m_strName = other.m_strName;
  m_nStyleNo = other.m_nStyleNo;
  m_dwAttr = other.m_dwAttr;
  m_info = other.m_info;
  m_nUsed = other.m_nUsed;
  return *this;
}

CRoCharStyle::~CRoCharStyle() = default;

int CRoCharStyle::SetName(const char* name) {
  if (name == nullptr || *name == '\0') return 0;
  m_strName = name;
  return 1;
}

int CRoCharStyle::GetChrInfo(ChrInfo* target, int masked) const {
  if (target == nullptr) return 0;
  if (!masked)
    *target = m_info;
  else
    RoCharStyle_detail::Overlay(target, &m_info, m_dwAttr, true);
  return 1;
}

int CRoCharStyle::SetChrInfo(const ChrInfo* source, int masked) {
  if (source == nullptr) return 0;
  if (!masked)
    m_info = *source;
  else
    RoCharStyle_detail::Overlay(&m_info, source, m_dwAttr, false);
  return 1;
}

int CRoCharStyle::IsEqual(const ChrInfo* other, int masked) const {
  using RoCharStyle_detail::Near;
  if (other == nullptr) return 0;
  const DWORD mask = masked ? m_dwAttr : 0xFFFFFFFFu;
  const ChrInfo a = m_info;
  const ChrInfo b = *other;
  const ChrAttr aa = a.Attr;
  const ChrAttr ba = b.Attr;
  if ((mask & USE_PEN) && aa.pen != ba.pen) return 0;
  if ((mask & USE_COLOR) && aa.ColorNo != ba.ColorNo) return 0;
  if ((mask & USE_VBASE) && aa.Vbase != ba.Vbase) return 0;
  if ((mask & USE_HBASE) && aa.Hbase != ba.Hbase) return 0;
  if ((mask & USE_FONT) && aa.FontNo != ba.FontNo) return 0;
  if ((mask & USE_DIR) && (aa.Option & 1u) != (ba.Option & 1u)) return 0;
  if ((mask & USE_HEIGHT) && !Near(a.Height, b.Height)) return 0;
  if ((mask & USE_WIDTH) && !Near(a.Width, b.Width)) return 0;
  if ((mask & USE_DIST) && !Near(a.Space, b.Space)) return 0;
  if ((mask & USE_SLOPE) && !Near(a.Slope, b.Slope)) return 0;
  if ((mask & USE_SLANT) && !Near(a.Slant, b.Slant)) return 0;
  if ((mask & USE_LINEDIST) && !Near(a.LineSpace, b.LineSpace)) return 0;
  return 1;
}

void CRoCharStyle::SetUsed(int used) { m_nUsed = used ? m_nUsed + 1 : 0; }

void CRoCharStyle::Serialize(CArchive& ar) {
  using namespace RoCharStyle_detail;
  if (ar.IsStoring()) {
    const uint8_t zeros[16] = {};
    ar << CString(kStyleTag) << kStyleVersion << m_strName << static_cast<WORD>(m_nStyleNo)
       << static_cast<DWORD>(m_dwAttr);
    ar.Write(&m_info, sizeof(m_info));
    ar.Write(zeros, sizeof(zeros));
    return;
  }
  try {
    CString tag;
    ar >> tag;
    if (tag != kStyleTag) Fail(CArchiveException::badIndex, "CRoCharStyle");
    DWORD version = 0;
    CString name;
    WORD number = 0;
    DWORD mask = 0;
    ar >> version >> name >> number >> mask;
    ChrInfo info;
    if (version == kStyleVersion) {
      if (ar.Read(&info, sizeof(info)) != sizeof(info)) Fail(CArchiveException::endOfFile, "CRoCharStyle");
    } else {
      // The older form: six floats, then the attribute block.
      uint8_t old[32];
      if (ar.Read(old, sizeof(old)) != sizeof(old)) Fail(CArchiveException::endOfFile, "CRoCharStyle");
      float f[6];
      memcpy(f, old, sizeof(f));
      info.Height = f[0];
      info.Width = f[1];
      info.Space = f[2];
      info.Slope = f[3];
      info.Slant = f[4];
      info.LineSpace = f[5];
      ChrAttr attr;
      memcpy(&attr, old + 24, sizeof(attr));
      info.Attr = attr;
    }
    uint8_t reserved[16];
    if (ar.Read(reserved, sizeof(reserved)) != sizeof(reserved)) Fail(CArchiveException::endOfFile, "CRoCharStyle");
    m_strName = name;
    m_nStyleNo = number;
    m_dwAttr = mask;
    m_info = info;
    memcpy(m_reserved, reserved, sizeof(reserved));
  } catch (CArchiveException* e) {
    e->m_strFileName = "CRoCharStyle";
    throw;
  }
}

// ---------------------------------------------------------------------------
// CRoCharStyleCtrl

CRoCharStyleCtrl::CRoCharStyleCtrl() { m_aStyle.m_bAutoDelete = 1; }

CRoCharStyleCtrl::CRoCharStyleCtrl(CRoFig* pFig) : CRoFigEntity(pFig) { m_aStyle.m_bAutoDelete = 1; }

CRoCharStyleCtrl::CRoCharStyleCtrl(const CRoCharStyleCtrl& other) : CRoFigEntity() {
  m_aStyle.m_bAutoDelete = 1;
  Copy(other);
}

CRoCharStyleCtrl& CRoCharStyleCtrl::operator=(const CRoCharStyleCtrl& other) {
  Copy(other);
  return *this;
}

CRoCharStyleCtrl::~CRoCharStyleCtrl() { m_aStyle.RemoveAll(); }

int CRoCharStyleCtrl::Copy(const CRoCharStyleCtrl& other) {
  if (&other == this) return 1;
  roFigTableCopy(m_aStyle, other.m_aStyle);
  m_nActive[0] = other.m_nActive[0];
  m_nActive[1] = other.m_nActive[1];
  m_pFig = other.m_pFig;
  return 1;
}

int CRoCharStyleCtrl::Update(const CRoCharStyleCtrl& other) {
  roFigTablePutUndoTable(this, other);
  return Copy(other);
}

int CRoCharStyleCtrl::Add(const CRoCharStyle& style, int number) {
  using namespace RoCharStyle_detail;
  if (GetIndex(style.GetName().GetString()) >= 0) return -1;
  const int index = roFigTableAdd(m_aStyle, style, number, 0, kAutoLow, kAutoHigh,
                                  [](CRoCharStyle& e, int k) { e.SetStyleNo(static_cast<WORD>(k)); });
  if (index < 0) return -1;
  for (int& slot : m_nActive)
    if (GetAt(slot) == nullptr) slot = index;
  return index;
}

int CRoCharStyleCtrl::Remove(int index) {
  return roFigTableRemove(m_aStyle, index);
}

int CRoCharStyleCtrl::Swap(int index1, int index2) {
  return roFigTableSwap(m_aStyle, index1, index2);
}

int CRoCharStyleCtrl::SetStyle(int number, const CRoCharStyle& style) {
  return roFigTableSetStyle(m_aStyle, number, style);
}

CRoCharStyle* CRoCharStyleCtrl::GetStyle(WORD number) const { return m_aStyle.LookupKey(number); }

CRoCharStyle* CRoCharStyleCtrl::GetStyle(const char* name) const { return GetAt(GetIndex(name)); }

int CRoCharStyleCtrl::GetIndex(int number) const {
  return roFigTableIndexOf(m_aStyle, number);
}

int CRoCharStyleCtrl::GetIndex(const char* name) const {
  return roFigTableIndexOf(m_aStyle, name);
}

CRoCharStyle* CRoCharStyleCtrl::GetAt(int index) const {
  return roFigTableAt(m_aStyle, index);
}

CRoCharStyle* CRoCharStyleCtrl::operator[](int index) const {
  if (index < 0 || index >= GetCount()) AfxThrowInvalidArgException();
  return m_aStyle.GetAt(index);
}

int CRoCharStyleCtrl::GetActiveIndex(int bDim) const {
  const int index = m_nActive[bDim ? 1 : 0];
  return GetAt(index) != nullptr ? index : -1;
}

int CRoCharStyleCtrl::SetActiveIndex(int index, int bDim) {
  if (GetAt(index) == nullptr) return 0;
  m_nActive[bDim ? 1 : 0] = index;
  return 1;
}

int CRoCharStyleCtrl::GetActiveNo(int bDim) const {
  const CRoCharStyle* s = GetAt(GetActiveIndex(bDim));
  return s != nullptr ? s->GetStyleNo() : -1;
}

int CRoCharStyleCtrl::SetActiveNo(int number, int bDim) { return SetActiveIndex(GetIndex(number), bDim); }

int CRoCharStyleCtrl::PutUndoRec(int kind, const CRoCharStyle* style, int number) {
  return roFigTablePutUndo(this, kind, style, number);
}

int CRoCharStyleCtrl::PutUndoRecAdd(int index) {
  const CRoCharStyle* s = GetAt(index);
  if (s == nullptr) return 0;
  return PutUndoRec(RO_FIG_UNDO_ADD, s, s->GetStyleNo());
}

int CRoCharStyleCtrl::PutUndoRecRemove(int index) {
  if (index < 0) {
    for (int i = 0; i < GetCount(); ++i)
      if (!PutUndoRecRemove(i)) return 0;
    return 1;
  }
  const CRoCharStyle* s = GetAt(index);
  if (s == nullptr) return 0;
  return PutUndoRec(RO_FIG_UNDO_REMOVE, s, s->GetStyleNo());
}

// Usage scan: the marks cleared, every record counted, then the current slots.
int CRoCharStyleCtrl::SetUseStyle(int bActive) {
  for (int i = 0; i < GetCount(); ++i)
    if (CRoCharStyle* s = m_aStyle.GetAt(i)) s->SetUsed(0);
  roFigCountStyleUse(GetFig(), this);
  if (bActive)
    for (int slot = 0; slot < 2; ++slot)
      if (CRoCharStyle* s = GetAt(GetActiveIndex(slot))) s->SetUsed(1);
  return 1;
}

namespace RoCharStyle_detail {

// Brings a character record in line with its style, writes it back and
// counts it; other records and numbers without a style are passed over. A
// procedure's negative answer to the count stops the walk.
int ModifyRecordFunc(DWORD, CRoDtbRecord* pRec, LONG_PTR lData) {
  auto* table = reinterpret_cast<CRoCharStyleCtrl*>(lData);
  if (!pRec->IsCharType()) return 0;
  int number = 0;
  ChrInfo info{};
  pRec->GetDtChar(nullptr, &info, &number);
  const CRoCharStyle* style = number >= 0 ? table->GetStyle(static_cast<WORD>(number)) : nullptr;
  if (style == nullptr) return 0;
  style->GetChrInfo(&info, 1);
  pRec->ChangeCharStyle(number, &info);
  if (CRoFig* fig = pRec->GetFig()) fig->GetDtbCtrl()->UpdateRecord(*pRec, 1, 1);
  const int r = pRec->SetUseStyle(table);
  return r < 0 ? r : 0;
}

}  // namespace RoCharStyle_detail

// Every character record takes its style's settings again and is counted;
// both current slots count too.
int CRoCharStyleCtrl::Modify() {
  for (int i = 0; i < GetCount(); ++i)
    if (CRoCharStyle* s = m_aStyle.GetAt(i)) s->SetUsed(0);
  if (CRoDtbCtrl* set = GetFig() != nullptr ? GetFig()->GetDtbCtrl() : nullptr)
    set->DtbLoopRead(DTBCTRL_DTB_HIDDEN | DTBCTRL_DTB_NORECOG, DTB_LOOP_FULL, RoCharStyle_detail::ModifyRecordFunc,
                     reinterpret_cast<LONG_PTR>(this));
  for (int slot = 0; slot < 2; ++slot)
    if (CRoCharStyle* s = GetAt(GetActiveIndex(slot))) s->SetUsed(1);
  return 1;
}

void CRoCharStyleCtrl::Serialize(CArchive& ar) {
  using namespace RoCharStyle_detail;
  if (ar.IsStoring()) {
    ar << CString(kTableTag) << kTableVersion << static_cast<DWORD>(GetCount()) << m_nActive[0] << m_nActive[1];
    for (int i = 0; i < GetCount(); ++i) m_aStyle.GetAt(i)->Serialize(ar);
    return;
  }
  DWORD count = 0;
  try {
    CString tag;
    ar >> tag;
    if (tag != kTableTag) Fail(CArchiveException::badIndex, "CRoCharStyleCtrl");
    DWORD version = 0;
    ar >> version;
    if (version != kTableVersion) Fail(CArchiveException::badSchema, "CRoCharStyleCtrl");
    m_aStyle.RemoveAll();
    m_nActive[0] = m_nActive[1] = -1;
    int active0 = -1;
    int active1 = -1;
    ar >> count >> active0 >> active1;
    m_nActive[0] = active0;
    m_nActive[1] = active1;
  } catch (CArchiveException* e) {
    e->m_strFileName = "CRoCharStyleCtrl";
    throw;
  }
  try {
    for (DWORD i = 0; i < count; ++i) {
      CRoCharStyle* s = new CRoCharStyle;
      try {
        s->Serialize(ar);
      } catch (...) {
        delete s;
        throw;
      }
      m_aStyle.m_mapKey.SetAt(s->GetStyleNo(), s);
      m_aStyle.Add(s);
    }
  } catch (CException* e) {
    // A damaged entry empties the table; the drawing loads on.
    e->Delete();
    m_aStyle.RemoveAll();
    m_nActive[0] = m_nActive[1] = -1;
  }
}
