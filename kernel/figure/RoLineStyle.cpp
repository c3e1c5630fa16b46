#include "figure/RoLineStyle.h"
#include "figure/RoLayer.h"
#include "figure/RoLayerCtrl.h"
#include "figure/roFigStyleUse.h"
#include "figure/RoFigUndoRec.h"
#include "figure/roFigTable.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "afx/afxarchive.h"
#include "afx/afxexcept.h"
#include "base/KernelInit.h"
#include "base/RoLocalResource.h"
#include "figure/RoCharStyle.h"
#include "figure/RoFig.h"
#include "figure/RoFigInt.h"
#include "figure/RoGdiTables.h"

IMPLEMENT_SERIAL(CRoLineStyle, CObject, 1)
IMPLEMENT_SERIAL(CRoLineStyleCtrl, CRoFigEntity, 1)

namespace RoLineStyle_detail {

const char kStyleTag[] = "@LineStyle@";
const char kTableTag[] = "@LineStyleCtrl@";
constexpr DWORD kStyleVersion = 1;
constexpr DWORD kTableVersion = 1;
constexpr int kAutoLow = 0;
constexpr int kAutoHigh = 255;
constexpr UINT kBaseNameId = 5040;
constexpr int kMaxBits = 2048;
// Pixel lengths beyond this are cut; keeps damaged lengths out of integer range.
constexpr double kMaxPixels = 1e9;

[[noreturn]] void Fail(int cause, const char* name) { AfxThrowArchiveException(cause, name); }

struct BaseType {
  const char* name;
  int count;
  float pairs[4][2];
};

const BaseType kBaseTypes[CRoLineStyle::BASE_COUNT] = {
    {"実線", 0, {}},
    {"破線", 1, {{3.0f, 1.0f}}},
    {"点線", 1, {{1.0f, 3.0f}}},
    {"一点鎖線", 2, {{6.0f, 0.5f}, {0.5f, 0.5f}}},
    {"二点鎖線", 3, {{6.0f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}}},
    {"三点鎖線", 4, {{6.0f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}}},
    {"補助線", 1, {{0.25f, 2.0f}}},
};

CRoGdiTables::_DGSTYLE SolidStyle() {
  CRoGdiTables::_DGSTYLE s;
  memset(&s, 0, sizeof(s));
  s.nBitCount = 32;
  s.dwPattern[0] = 0xFFFFFFFFu;
  s.nPixelPerBit = 1;
  return s;
}

// Truncated pixel length of a length in millimetres; damaged lengths
// (negative, not finite, huge) are held to 0 .. kMaxPixels.
int64_t Pixels(float length, double scale) {
  const double v = static_cast<double>(length) * scale + 0.5;
  if (!(v > 0.0)) return 0;
  return static_cast<int64_t>(std::min(v, kMaxPixels));
}

CRoGdiTables::_DGSTYLE MakeStyle(const LinePitch& pitch, double scale) {
  CRoGdiTables::_DGSTYLE s;
  memset(&s, 0, sizeof(s));
  const int count = std::min<int>(pitch.count, 8);
  int64_t dash[8];
  int64_t gap[8];
  int64_t total = 0;
  for (int i = 0; i < count; ++i) {
    const LinePitchPair p = pitch.pair[i];
    dash[i] = std::max<int64_t>(1, Pixels(p.dash, scale));
    gap[i] = Pixels(p.gap, scale);
    total += dash[i] + gap[i];
  }
  const int64_t unit = std::max<int64_t>(1, total / kMaxBits);
  s.nPixelPerBit = static_cast<int>(unit);
  int64_t pos = 0;
  for (int i = 0; i < count && pos < kMaxBits; ++i) {
    const int64_t on = std::max<int64_t>(1, dash[i] / unit);
    for (int64_t b = 0; b < on && pos < kMaxBits; ++b, ++pos) CRoGdiTables::BitOn(s.dwPattern, static_cast<int>(pos));
    pos = std::min<int64_t>(kMaxBits, pos + gap[i] / unit);
  }
  s.nBitCount = static_cast<int>(pos);
  if (s.nBitCount == 0) return SolidStyle();
  return s;
}

}  // namespace RoLineStyle_detail

// ---------------------------------------------------------------------------
// CRoLineStyle

CRoLineStyle::CRoLineStyle() { memset(&m_pitch, 0, sizeof(m_pitch)); }

CRoLineStyle::CRoLineStyle(const CRoLineStyle& other)
    : CObject(),
      m_strName(other.m_strName),
      m_nStyleNo(other.m_nStyleNo),
      m_dwFlags(other.m_dwFlags),
      m_pitch(other.m_pitch),
      m_nBaseNo(other.m_nBaseNo),
      m_nUsed(other.m_nUsed) {}

CRoLineStyle& CRoLineStyle::operator=(const CRoLineStyle& other) {
  m_strName = other.m_strName;
  m_nStyleNo = other.m_nStyleNo;
  m_dwFlags = other.m_dwFlags;
  m_pitch = other.m_pitch;
  m_nBaseNo = other.m_nBaseNo;
  m_nUsed = other.m_nUsed;
  return *this;
}

CRoLineStyle::~CRoLineStyle() = default;

int CRoLineStyle::SetName(const char* name) {
  if (name == nullptr || *name == '\0') return 0;
  m_strName = name;
  return 1;
}

WORD CRoLineStyle::GetBaseNo() const {
  if (m_nStyleNo < BASE_COUNT) return m_nStyleNo;
  return m_nBaseNo < BASE_COUNT ? m_nBaseNo : 0;
}

CString CRoLineStyle::GetBaseName(int number) {
  if (number < 0 || number >= BASE_COUNT) return CString();
  CString name(CRoLocalResource::ToString(HalcorDLL, RoLineStyle_detail::kBaseNameId + number));
  // The literal names stand in when a language resource lacks the strings.
  if (name.IsEmpty()) name = RoLineStyle_detail::kBaseTypes[number].name;
  return name;
}

int CRoLineStyle::GetPitch(LinePitch* target) const {
  if (target == nullptr) return 0;
  *target = m_pitch;
  return 1;
}

int CRoLineStyle::SetPitch(const LinePitch* source) {
  if (source == nullptr) {
    m_pitch.count = 0;
    return 1;
  }
  const LinePitch src = *source;
  const int count = std::min<int>(src.count, 8);
  m_pitch.count = static_cast<uint8_t>(count);
  for (int i = 0; i < count; ++i) m_pitch.pair[i] = src.pair[i];
  return 1;
}

int CRoLineStyle::IsSolid() const {
  const int count = std::min<int>(m_pitch.count, 8);
  for (int i = 0; i < count; ++i) {
    const LinePitchPair p = m_pitch.pair[i];
    if (p.dash > 0.0f && p.gap > 0.0f) return 0;
  }
  return 1;
}

void CRoLineStyle::SetUsed(int used) {
  if (used) {
    m_dwFlags |= FLAG_USED;
    ++m_nUsed;
  } else {
    m_dwFlags &= ~static_cast<DWORD>(FLAG_USED);
    m_nUsed = 0;
  }
}

void CRoLineStyle::Serialize(CArchive& ar) {
  using namespace RoLineStyle_detail;
  if (ar.IsStoring()) {
    const uint8_t zeros[14] = {};
    ar << CString(kStyleTag) << kStyleVersion << m_strName << static_cast<WORD>(m_nStyleNo)
       << static_cast<DWORD>(m_dwFlags);
    ar.Write(&m_pitch, sizeof(m_pitch));
    ar << static_cast<WORD>(m_nBaseNo);
    ar.Write(zeros, sizeof(zeros));
    return;
  }
  try {
    CString tag;
    ar >> tag;
    if (tag != kStyleTag) Fail(CArchiveException::badIndex, "CRoLineStyle");
    DWORD version = 0;
    ar >> version;
    if (version != kStyleVersion) Fail(CArchiveException::badSchema, "CRoLineStyle");
    CString name;
    WORD number = 0;
    DWORD flags = 0;
    ar >> name >> number >> flags;
    LinePitch pitch;
    if (ar.Read(&pitch, sizeof(pitch)) != sizeof(pitch)) Fail(CArchiveException::endOfFile, "CRoLineStyle");
    // A pattern holds at most eight pairs.
    if (pitch.count > 8) pitch.count = 8;
    WORD base = 0;
    ar >> base;
    uint8_t reserved[14];
    if (ar.Read(reserved, sizeof(reserved)) != sizeof(reserved)) Fail(CArchiveException::endOfFile, "CRoLineStyle");
    m_strName = name;
    m_nStyleNo = number;
    m_dwFlags = flags;
    m_pitch = pitch;
    m_nBaseNo = base;
  } catch (CArchiveException* e) {
    e->m_strFileName = "CRoLineStyle";
    throw;
  }
}

// ---------------------------------------------------------------------------
// CRoLineStyleCtrl

CRoLineStyleCtrl::CRoLineStyleCtrl() { m_aStyle.m_bAutoDelete = 1; }

CRoLineStyleCtrl::CRoLineStyleCtrl(CRoFig* pFig) : CRoFigEntity(pFig) { m_aStyle.m_bAutoDelete = 1; }

CRoLineStyleCtrl::CRoLineStyleCtrl(const CRoLineStyleCtrl& other) : CRoFigEntity() {
  m_aStyle.m_bAutoDelete = 1;
  Copy(other);
}

CRoLineStyleCtrl& CRoLineStyleCtrl::operator=(const CRoLineStyleCtrl& other) {
  Copy(other);
  return *this;
}

CRoLineStyleCtrl::~CRoLineStyleCtrl() { m_aStyle.RemoveAll(); }

int CRoLineStyleCtrl::Copy(const CRoLineStyleCtrl& other) {
  if (&other == this) return 1;
  roFigTableCopy(m_aStyle, other.m_aStyle);
  m_pFig = other.m_pFig;
  return 1;
}

int CRoLineStyleCtrl::Update(const CRoLineStyleCtrl& other) {
  roFigTablePutUndoTable(this, other);
  return Copy(other);
}

int CRoLineStyleCtrl::Add(const CRoLineStyle& style, int number) {
  using namespace RoLineStyle_detail;
  if (GetIndex(style.GetName().GetString()) >= 0) return -1;
  return roFigTableAdd(m_aStyle, style, number, 0, kAutoLow, kAutoHigh,
                       [](CRoLineStyle& e, int k) { e.SetStyleNo(static_cast<WORD>(k)); });
}

int CRoLineStyleCtrl::Remove(int index) {
  return roFigTableRemove(m_aStyle, index);
}

int CRoLineStyleCtrl::Swap(int index1, int index2) {
  return roFigTableSwap(m_aStyle, index1, index2);
}

int CRoLineStyleCtrl::SetStyle(int number, const CRoLineStyle& style) {
  return roFigTableSetStyle(m_aStyle, number, style);
}

CRoLineStyle* CRoLineStyleCtrl::GetStyle(int number) const {
  return roFigTableByNumber(m_aStyle, number);
}

CRoLineStyle* CRoLineStyleCtrl::GetStyle(const char* name) const { return GetAt(GetIndex(name)); }

int CRoLineStyleCtrl::GetIndex(int number) const {
  return roFigTableIndexOf(m_aStyle, number);
}

int CRoLineStyleCtrl::GetIndex(const char* name) const {
  return roFigTableIndexOf(m_aStyle, name);
}

CRoLineStyle* CRoLineStyleCtrl::GetAt(int index) const {
  return roFigTableAt(m_aStyle, index);
}

CRoLineStyle* CRoLineStyleCtrl::operator[](int index) const {
  if (index < 0 || index >= GetCount()) AfxThrowInvalidArgException();
  return m_aStyle.GetAt(index);
}

int CRoLineStyleCtrl::PutUndoRec(int kind, const CRoLineStyle* style, int number) {
  return roFigTablePutUndo(this, kind, style, number);
}

int CRoLineStyleCtrl::PutUndoRecAdd(int index) {
  const CRoLineStyle* s = GetAt(index);
  if (s == nullptr) return 0;
  return PutUndoRec(RO_FIG_UNDO_ADD, s, s->GetStyleNo());
}

int CRoLineStyleCtrl::PutUndoRecRemove(int index) {
  if (index < 0) {
    for (int i = 0; i < GetCount(); ++i)
      if (!PutUndoRecRemove(i)) return 0;
    return 1;
  }
  const CRoLineStyle* s = GetAt(index);
  if (s == nullptr) return 0;
  return PutUndoRec(RO_FIG_UNDO_REMOVE, s, s->GetStyleNo());
}

int CRoLineStyleCtrl::UpdateGdi(CRoGdiTables* gdi, double scale) {
  using namespace RoLineStyle_detail;
  if (gdi == nullptr) return 0;
  if (!(scale > 0.0)) {
    // No scale given: the figure's screen resolution, pixels per millimetre.
    const CRoFig* fig = GetFig();
    const CRoFigInt* figInt = fig != nullptr ? fig->GetFigInt() : nullptr;
    scale = figInt != nullptr ? figInt->GetDisplayFactor() : 0.0;
    if (!(scale > 0.0) || !std::isfinite(scale)) return 0;
  }
  gdi->Flush();
  const CRoGdiTables::_DGSTYLE solid = SolidStyle();
  for (int slot = 0; slot < 256; ++slot) gdi->SetStyle(slot, &solid);
  for (int i = 0; i < GetCount(); ++i) {
    const CRoLineStyle* s = m_aStyle.GetAt(i);
    if (s == nullptr) continue;
    LinePitch pitch;
    s->GetPitch(&pitch);
    const CRoGdiTables::_DGSTYLE record = MakeStyle(pitch, scale);
    gdi->SetStyle(s->GetStyleNo(), &record);
  }
  return 1;
}

// Usage scan: the marks cleared, every record counted; with the flag the
// current line attributes' style and the layers' rule styles count too.
int CRoLineStyleCtrl::SetUseStyle(int bActive) {
  for (int i = 0; i < GetCount(); ++i)
    if (CRoLineStyle* s = m_aStyle.GetAt(i)) s->SetUsed(0);
  CRoFig* fig = GetFig();
  roFigCountStyleUse(fig, this);
  if (!bActive || fig == nullptr) return 1;
  LinAttr current{};
  if (fig->GetFigInt() != nullptr && fig->GetFigInt()->GetAttr(&current)) {
    if (CRoLineStyle* s = GetStyle(current.style)) s->SetUsed(1);
  }
  if (CRoLayerCtrl* layers = fig->GetLayerCtrl()) {
    for (int i = 0; i < layers->GetCount(); ++i) {
      const CRoLayer* l = layers->GetAt(i);
      if (l == nullptr || !l->IsRuleLineStyle()) continue;
      if (CRoLineStyle* s = GetStyle(l->GetRuleLineStyleNo())) s->SetUsed(1);
    }
  }
  return 1;
}

// The drawing devices of the figure's views take the patterns anew.
int CRoLineStyleCtrl::Modify() {
  if (CRoFig* pFig = GetFig()) pFig->UpdateViewGdi(FIGINT_GDI_LINESTYLE);
  return SetUseStyle(1);
}

void CRoLineStyleCtrl::Serialize(CArchive& ar) {
  using namespace RoLineStyle_detail;
  if (ar.IsStoring()) {
    ar << CString(kTableTag) << kTableVersion << static_cast<DWORD>(GetCount());
    for (int i = 0; i < GetCount(); ++i) m_aStyle.GetAt(i)->Serialize(ar);
    return;
  }
  DWORD count = 0;
  try {
    CString tag;
    ar >> tag;
    if (tag != kTableTag) Fail(CArchiveException::badIndex, "CRoLineStyleCtrl");
    DWORD version = 0;
    ar >> version;
    if (version != kTableVersion) Fail(CArchiveException::badSchema, "CRoLineStyleCtrl");
    m_aStyle.RemoveAll();
    ar >> count;
  } catch (CArchiveException* e) {
    e->m_strFileName = "CRoLineStyleCtrl";
    throw;
  }
  try {
    for (DWORD i = 0; i < count; ++i) {
      CRoLineStyle style;
      style.Serialize(ar);
      Add(style, style.GetStyleNo());
    }
  } catch (CException* e) {
    // A damaged entry empties the table; the drawing loads on.
    e->Delete();
    m_aStyle.RemoveAll();
  }
}

int roLineStyleAddBaseTypes(CRoLineStyleCtrl& table) {
  using namespace RoLineStyle_detail;
  int added = 0;
  for (int n = 0; n < CRoLineStyle::BASE_COUNT; ++n) {
    const CString name = CRoLineStyle::GetBaseName(n);
    if (table.GetIndex(name.GetString()) >= 0 || table.GetIndex(n) >= 0) continue;
    CRoLineStyle style;
    style.SetName(name.GetString());
    LinePitch pitch;
    memset(&pitch, 0, sizeof(pitch));
    pitch.count = static_cast<uint8_t>(kBaseTypes[n].count);
    for (int i = 0; i < kBaseTypes[n].count; ++i) pitch.pair[i] = LinePitchPair{kBaseTypes[n].pairs[i][0], kBaseTypes[n].pairs[i][1]};
    style.SetPitch(&pitch);
    if (table.Add(style, n) >= 0) ++added;
  }
  return added;
}
