// Dimension text part, its value formatting and its parameter holder.
#include "dimension/RoDimText.h"
#include "dimension/RoDimLeader.h"

#include <cmath>
#include <cstring>
#include <new>

#include "base/KernelInit.h"
#include "base/RoLocalResource.h"
#include "base/roCalBase.h"
#include "base/roCalTangent.h"
#include "database/RoDtbCtrl.h"
#include "dimension/RoDimension.h"
#include "figure/RoCharStyle.h"
#include "figure/RoFig.h"
#include "figure/roFigCtrl.h"

IMPLEMENT_DYNCREATE(CRoDimText, CRoDimEntity)
IMPLEMENT_DYNCREATE(CRoDimParamText, CObject)

namespace {

// Half up at d decimals, the tolerance added first where it lies below that place.
double RoundDecimal(double v, int d) {
  roCalRoundDecimal(&v, -d);
  return v;
}

// A unit text of the settings: at most 4 bytes.
CString UnitText(const void* p) {
  char buf[8] = {};
  std::memcpy(buf, p, 4);
  return CString(buf);
}

CString ReplaceAll(const CString& s, char mark, const CString& with) {
  CString out;
  for (int i = 0; i < s.GetLength(); ++i) {
    if (s[i] == mark)
      out += with;
    else
      out += s[i];
  }
  return out;
}

}  // namespace

// Construction -------------------------------------------------------------------

CRoDimText::CRoDimText() { Defaults(); }

CRoDimText::CRoDimText(CRoFig* pFig) : CRoDimEntity(pFig) { Defaults(); }

CRoDimText::CRoDimText(const CRoDimText& other) : CRoDimEntity(other) { CopyOwn(other); }

CRoDimText& CRoDimText::operator=(const CRoDimText& other) {
  if (this != &other) {
    CRoDimEntity::operator=(other);
    CopyOwn(other);
  }
  return *this;
}

void CRoDimText::Defaults() {
  m_nFpunder = 2;
  m_nDigitsZero = 2;
  m_dwTextAttr = 1;
  m_dwKind = 0;
  m_dValue = 0.0;
  m_strPrefix.Empty();
  m_strValue.Empty();
  m_strSuffix.Empty();
  m_dScale = 1.0;
  m_dwDimAttr = DIMATTR_TEXT;
  m_bModified = 1;
}

void CRoDimText::CopyOwn(const CRoDimText& o) {
  m_nFpunder = o.m_nFpunder;
  m_nDigitsZero = o.m_nDigitsZero;
  m_dwTextAttr = o.m_dwTextAttr;
  m_dwKind = o.m_dwKind;
  m_dValue = o.m_dValue;
  m_dValueX = o.m_dValueX;
  m_dValueY = o.m_dValueY;
  m_strPrefix = o.m_strPrefix;
  m_strValue = o.m_strValue;
  m_strSuffix = o.m_strSuffix;
  m_dScale = o.m_dScale;
}

CRoDimEntity* CRoDimText::Clone() {
  SetExAttrDataToRec();
  return new (std::nothrow) CRoDimText(*this);
}

void CRoDimText::Init(CRoFig* pFig) {
  CRoDimEntity::Init(pFig);
  Defaults();
}

void CRoDimText::SetFormat(int16_t fpunder, int16_t digitsZero, uint32_t attr) {
  m_nFpunder = fpunder;
  m_nDigitsZero = digitsZero;
  m_dwTextAttr = attr;
}

// Formatting ---------------------------------------------------------------------

void CRoDimText::DoubleToString60(double value, CString& out) {
  const double v = RoundDecimal(value, 8);
  // Beyond an int (or no number) a value carries no minutes: its whole degrees alone.
  if (!(std::fabs(v) < 2147483647.0)) {
    out.Format("%.0f:0'0\"", v);
    return;
  }
  int deg = static_cast<int>(std::trunc(v));
  const double f = v - std::trunc(v);
  const double fm = std::fabs(f * 60.0);
  int m = static_cast<int>(std::trunc(fm));
  const double f2 = fm - m;
  int s = static_cast<int>(std::trunc(f2 * 60.0));
  const double f3 = f2 * 60.0 - s;
  if (f3 + 0.005 >= 1.0) ++s;
  if (s == 60) {
    s = 0;
    ++m;
    if (m == 60) {
      m = 0;
      deg += v < 0 ? -1 : 1;
    }
  }
  out.Format("%d:%d'%d\"", deg, m, s);
}

CString CRoDimText::FormatValue(double value, int kind, const DimInfo& info, double scale) {
  int d = info.Fpunder < 0 ? 0 : info.Fpunder;
  if (d > 15) d = 15;  // beyond what a double carries
  CString degree = UnitText(&info.setting);
  if (degree.IsEmpty()) CRoLocalResource::LoadString(HalcorDLL, 5010, degree);
  if (kind == 2 && (info.Attr & 0x10)) {
    CString s;
    DoubleToString60(RoundDecimal(value, d), s);
    s = ReplaceAll(s, ':', degree);
    s = ReplaceAll(s, '\'', UnitText(&info.AngleUnit[0]));
    return ReplaceAll(s, '"', UnitText(&info.AngleUnit[1]));
  }
  const double v = RoundDecimal(kind == 1 ? value * scale : value, d);
  CString fmt, s;
  fmt.Format("%%.%dlf", d);
  s.Format(fmt.GetString(), v);
  if (s.Find('.') >= 0) {
    const int k = (info.Attr & 0x2) ? 0 : info.DigitsZero;
    const int point = s.Find('.');
    if (d > k && k >= 0) {
      int len = s.GetLength();
      while (len > 0 && s[len - 1] == '0' && len - point - 1 > k) --len;
      s = s.Left(len);
    }
    if (s.GetLength() > 0 && s[s.GetLength() - 1] == '.' && (info.Attr & 0x2)) s = s.Left(s.GetLength() - 1);
  }
  if (kind == 2) s += degree;
  return s;
}

CString CRoDimText::DimValueToString(double value, int kind, const DimInfo& info) {
  if (kind != 1 && kind != 2) return CString();
  return FormatValue(value, kind, info, 1.0);
}

CString CRoDimText::DimValueToString() {
  if (m_dwKind == 0) return m_strValue;
  DimInfo info;
  std::memset(&info, 0, sizeof info);
  info.Fpunder = m_nFpunder;
  info.DigitsZero = m_nDigitsZero;
  info.Attr = m_dwTextAttr;
  if (m_pParent != nullptr) GetDimInfo(&info);
  if (m_dwKind == 3) {
    const double n = std::trunc(m_dValue);
    if (std::fabs(n) <= 2147483647.0)
      m_strValue.Format("%d", static_cast<int>(n));
    else
      m_strValue.Format("%.0f", n);
  } else {
    m_strValue = FormatValue(m_dValue, static_cast<int>(m_dwKind), info, m_dScale);
  }
  return m_strValue;
}

// Strings ------------------------------------------------------------------------

CString CRoDimText::MakeDimString(double dx, double dy, const char* prefix, const char* suffix) {
  m_dwKind = 1;
  m_dValueX = dx;
  m_dValueY = dy;
  m_dValue = std::hypot(dx, dy);
  m_strPrefix = prefix != nullptr ? prefix : "";
  m_strSuffix = suffix != nullptr ? suffix : "";
  DimValueToString();
  return GetBindString();
}

CString CRoDimText::MakeDimString(double value, const char* prefix, const char* suffix) {
  m_dwKind = 2;
  m_dValue = value;
  m_strPrefix = prefix != nullptr ? prefix : "";
  m_strSuffix = suffix != nullptr ? suffix : "";
  DimValueToString();
  return GetBindString();
}

CString CRoDimText::MakeDimString(int value, const char* prefix, const char* suffix) {
  m_dwKind = 3;
  m_dValue = value;
  m_strPrefix = prefix != nullptr ? prefix : "";
  m_strSuffix = suffix != nullptr ? suffix : "";
  DimValueToString();
  return GetBindString();
}

CString CRoDimText::MakeDimString(const char* text, const char* prefix, const char* suffix) {
  m_dwKind = 0;
  m_strValue = text != nullptr ? text : "";
  m_strPrefix = prefix != nullptr ? prefix : "";
  m_strSuffix = suffix != nullptr ? suffix : "";
  return GetBindString();
}

int CRoDimText::StoreString(const CString& s) {
  SetModifiedFlag(1, 0);
  if (!m_pRec->IsCharType()) {
    ChrInfo info{};
    const DPoint origin{0, 0};
    m_pRec->SetDtChar(&origin, &info, 0);
  }
  return m_pRec->SetDtCharString(s.GetString());
}

int CRoDimText::ModifyDimString(double dx, double dy, const char* prefix, const char* suffix) {
  return StoreString(MakeDimString(dx, dy, prefix, suffix));
}

int CRoDimText::ModifyDimString(double value, const char* prefix, const char* suffix) {
  return StoreString(MakeDimString(value, prefix, suffix));
}

int CRoDimText::ModifyDimString(int value, const char* prefix, const char* suffix) {
  return StoreString(MakeDimString(value, prefix, suffix));
}

int CRoDimText::ModifyDimString(const char* text, const char* prefix, const char* suffix) {
  return StoreString(MakeDimString(text, prefix, suffix));
}

namespace {

CString Remake(CRoDimText* t, const CString& prefix, const CString& suffix, unsigned long kind, double x, double y,
               double v, const CString& value) {
  switch (kind) {
    case 1: return t->MakeDimString(x, y, prefix, suffix);
    case 2: return t->MakeDimString(v, prefix, suffix);
    case 3: return t->MakeDimString(static_cast<int>(v), prefix, suffix);
    default: return t->MakeDimString(value.GetString(), prefix, suffix);
  }
}

}  // namespace

int CRoDimText::ModifyPrefix(const char* prefix) {
  if (!m_pRec->IsCharType()) return 0;
  const CString value = m_strValue, suffix = m_strSuffix;
  return StoreString(
      Remake(this, prefix != nullptr ? prefix : "", suffix, m_dwKind, m_dValueX, m_dValueY, m_dValue, value));
}

int CRoDimText::ModifySuffix(const char* suffix) {
  if (!m_pRec->IsCharType()) return 0;
  const CString value = m_strValue, prefix = m_strPrefix;
  return StoreString(
      Remake(this, prefix, suffix != nullptr ? suffix : "", m_dwKind, m_dValueX, m_dValueY, m_dValue, value));
}

void CRoDimText::SetDimScale(double scale) {
  if (std::fabs(scale) < roCalErrDistGet() || scale < 0 || !std::isfinite(scale)) return;
  m_dScale = scale;
}

CString CRoDimText::GetDimString(int which) {
  if (which != 0) return m_strValue;
  return GetText(nullptr, nullptr, nullptr, nullptr);
}

CString CRoDimText::GetDimString(int* pPrefixLen, int* pSuffixLen) {
  if (pPrefixLen != nullptr) *pPrefixLen = m_strPrefix.GetLength();
  if (pSuffixLen != nullptr) *pSuffixLen = m_strSuffix.GetLength();
  return GetText(nullptr, nullptr, nullptr, nullptr);
}

int CRoDimText::IsChangeAttr(const DimInfo& info) const {
  if (info.Fpunder != m_nFpunder || info.DigitsZero != m_nDigitsZero) return 1;
  return ((info.Attr ^ m_dwTextAttr) & (0x1 | 0x2 | 0x10 | 0x40)) ? 1 : 0;
}

int CRoDimText::CheckCharStyle(int style, int fallback) const {
  if (style < 1) return 0;
  CRoFig* pFig = m_pFig != nullptr ? m_pFig : (m_pParent != nullptr ? m_pParent->GetFig() : nullptr);
  CRoCharStyleCtrl* pStyles = pFig != nullptr ? pFig->GetCharStyleCtrl() : nullptr;
  CRoCharStyle* p = pStyles != nullptr ? pStyles->GetStyle(static_cast<WORD>(style)) : nullptr;
  if (p == nullptr || (p->GetAttr() & (0x8 | 0x10 | 0x80000))) return fallback;
  return style;
}

void CRoDimText::ApplyDimInfo() {
  if (m_pParent == nullptr || (m_dwDimAttr & DIMATTR_INVALID) || m_bDeleteNext || !m_pRec->IsCharType()) return;
  DimInfo info;
  if (!GetDimInfo(&info)) return;
  DtbRecChar c{};
  int style = 0;
  m_pRec->GetDtChar(&c.point, &c.info, &style);
  const double slope = c.info.Slope;
  const uint8_t hb = c.info.Attr.Hbase, vb = c.info.Attr.Vbase;
  c.info = info.CharInfo;
  c.info.Slope = slope;
  c.info.Attr.Hbase = hb;
  c.info.Attr.Vbase = vb;
  m_pRec->SetDtChar(&c.point, &c.info, info.reserved56);
  SetModifiedFlag(1, 0);
  if (!IsChangeAttr(info)) return;
  if (m_dwKind != 0) {
    if (m_dwTextAttr & 0x1) {
      m_nFpunder = info.Fpunder;
      m_dwTextAttr = info.Attr;
      const CString s = GetText(nullptr, nullptr, nullptr, nullptr);
      if (s.IsEmpty()) return;
      DimValueToString();
      m_pRec->SetDtCharString(GetBindString().GetString());
      SetModifiedFlag(1, 0);
    } else {
      m_dwKind = 0;
    }
  }
  m_nFpunder = info.Fpunder;
  m_nDigitsZero = info.DigitsZero;
  m_dwTextAttr = info.Attr;
}

// Blocks -------------------------------------------------------------------------

int CRoDimText::GetTextAttr(DimTextAttr* pOut) {
  if (pOut == nullptr) return 0;
  std::memset(pOut, 0, sizeof *pOut);
  pOut->Version = DIMTEXT_VERSION;
  uint32_t w = static_cast<uint32_t>(m_dwDimAttr);
  pOut->DimAttr = m_pParent != nullptr ? (w & ~static_cast<uint32_t>(DIMATTR_STANDALONE)) : (w | DIMATTR_STANDALONE);
  pOut->Fpunder = m_nFpunder;
  pOut->DigitsZero = m_nDigitsZero;
  pOut->TextAttr = m_dwTextAttr;
  DimInfo info;
  if (m_pParent != nullptr && m_pRec->GetElemNo() == 0 && GetDimInfo(&info)) {
    pOut->Fpunder = info.Fpunder;
    pOut->DigitsZero = info.DigitsZero;
    pOut->TextAttr = info.Attr;
    pOut->TextGap = info.TextGapL;
  }
  pOut->ValueKind = m_dwKind;
  if (m_dwKind == 1) {
    pOut->ValueX = m_dValueX;
    pOut->ValueY = m_dValueY;
  } else if (m_dwKind == 2 || m_dwKind == 3) {
    pOut->ValueX = m_dValue;
  }
  pOut->PrefixLen = static_cast<uint32_t>(m_strPrefix.GetLength());
  pOut->SuffixLen = static_cast<uint32_t>(m_strSuffix.GetLength());
  return 1;
}

int CRoDimText::SetTextAttr(const DimTextAttr& a) {
  m_dwDimAttr = a.DimAttr;
  m_bModified = 1;
  m_nFpunder = a.Fpunder;
  m_nDigitsZero = a.DigitsZero;
  m_dwTextAttr = a.TextAttr;
  m_dwKind = a.ValueKind;
  if (m_dwKind == 1) {
    m_dValueX = a.ValueX;
    m_dValueY = a.ValueY;
    m_dValue = std::hypot(m_dValueX, m_dValueY);
  } else if (m_dwKind == 2) {
    m_dValue = a.ValueX;
  } else if (m_dwKind == 3) {
    const double v = a.ValueX;
    m_dValue = std::isfinite(v) && std::fabs(v) < 2147483647.0 ? std::trunc(v) : 0.0;
  }
  m_strPrefix.Empty();
  m_strSuffix.Empty();
  m_strValue = GetText(nullptr, nullptr, nullptr, nullptr);
  const uint64_t n = static_cast<uint64_t>(m_strValue.GetLength());
  const uint64_t pl = a.PrefixLen, sl = a.SuffixLen;
  if (pl + sl < n) {
    if (pl > 0) {
      m_strPrefix = m_strValue.Left(static_cast<int>(pl));
      m_strValue = m_strValue.Mid(static_cast<int>(pl));
    }
    const int rest = m_strValue.GetLength() - static_cast<int>(sl);
    if (rest > 0) {
      if (sl > 0) m_strSuffix = m_strValue.Mid(rest);
      m_strValue = m_strValue.Left(rest);
    }
  }
  return 1;
}

int CRoDimText::GetExAttrDataFromRec() {
  auto* proc = static_cast<CRoDimTextProc*>(EnsureProc(RUNTIME_CLASS(CRoDimTextProc)));
  if (proc == nullptr) return 0;
  if (std::strncmp(m_pRec->GetDtbRecordPtr()->exAttrName, ProcName(), 32) != 0) return 0;
  DimTextAttr a;
  if (!proc->GetExAttr(m_pRec, &a)) return 0;
  if ((a.DimAttr & DIMATTR_OWNSCALE) && a.Version == DIMTEXT_VERSION) {
    double scale = 1.0;
    if (m_pRec->GetSubExAttrSize(DIMTEXT_SCALE_NAME) == sizeof(double))
      m_pRec->GetSubExAttr(DIMTEXT_SCALE_NAME, &scale);
    SetDimScale(scale);
  }
  SetTextAttr(a);
  return 1;
}

int CRoDimText::SetExAttrDataToRec() {
  if (EnsureProc(RUNTIME_CLASS(CRoDimTextProc)) == nullptr) return 0;
  m_pRec->ConditionON(DIM_COND_BUILT);
  // The texts of leader dimensions drop the bit.
  if (m_pParent != nullptr && m_pParent->IsKindOf(RUNTIME_CLASS(CRoDimLeader))) m_pRec->ConditionOFF(DIMATTR_SIDE1);
  DimTextAttr a;
  if (!GetTextAttr(&a)) return 0;
  DimInfo info;
  if (m_pParent != nullptr && m_pRec->GetElemNo() != 0 && GetDimInfo(&info)) a.TextGap = info.TextGapL;
  const int r = m_pRec->SetExAttr(ProcName(), &a, sizeof a);
  if (r != 0) m_pRec->ConditionON(DIM_COND_PROCEDURE);
  if (m_dwDimAttr & DIMATTR_OWNSCALE) m_pRec->SetSubExAttr(DIMTEXT_SCALE_NAME, &m_dScale, sizeof m_dScale);
  return r;
}

int CRoDimText::Write(CRoDtbCtrl* pCtrl, int nDtbNo, int nLayNo) {
  if ((m_dwDimAttr & DIMATTR_OWNSCALE) && m_pRec->GetSubExAttrSize(DIMTEXT_SCALE_NAME) == 0)
    m_pRec->SetSubExAttr(DIMTEXT_SCALE_NAME, &m_dScale, sizeof m_dScale);
  m_pRec->GetDtbRecordPtr()->charStyle = static_cast<uint16_t>(CheckCharStyle(m_pRec->GetDtbRecordPtr()->charStyle, 0));
  return CRoDimEntity::Write(pCtrl, nDtbNo, nLayNo);
}

int CRoDimText::Update(CRoDtbCtrl* pCtrl) {
  if (m_bDeleteNext) return Delete(pCtrl, 1);
  const int before = m_pRec->GetDtbRecordPtr()->charStyle;
  const int after = CheckCharStyle(before, 0);
  m_pRec->GetDtbRecordPtr()->charStyle = static_cast<uint16_t>(after);
  if (after != before && !m_bModified) SetModifiedFlag(1, 0);
  return CRoDimEntity::Update(pCtrl);
}

// Parameter text -----------------------------------------------------------------

void CRoDimParamText::SetText(const char* text, const char* prefix, const char* suffix) {
  if (text != nullptr) m_strText = text;
  if (prefix != nullptr) m_strPrefix = prefix;
  if (suffix != nullptr) m_strSuffix = suffix;
}

void CRoDimParamText::ScaleRule() {
  if (std::fabs(m_dScale) < roCalErrDistGet() || m_dScale < 0) {
    m_dwFlags &= ~0x20u;
    m_dScale = 1.0;
  }
}

void CRoDimParamText::SetParam(CRoDimText* pText) {
  if (pText == nullptr) return;
  m_strPrefix = pText->GetPrefix();
  m_strSuffix = pText->GetSuffix();
  if (pText->GetValueKind() == 1) {
    DimTextAttr a{};
    pText->GetTextAttr(&a);
    SetDimValue(DSize{a.ValueX, a.ValueY}, pText->GetDimScale());
  } else {
    m_strText = pText->GetDimString(1);
  }
}

void CRoDimParamText::SetDimValue(double value, double scale) {
  m_dwFlags |= 0x30;
  m_dX = value;
  m_dY = 0.0;
  m_dScale = scale;
  ScaleRule();
}

void CRoDimParamText::SetDimValue(DSize size, double scale) {
  m_dwFlags |= 0x30;
  m_dX = size.cx;
  m_dY = size.cy;
  m_dScale = scale;
  ScaleRule();
}

void CRoDimParamText::SetDimScale(double scale) {
  m_dwFlags |= 0x20;
  m_dScale = scale;
  ScaleRule();
}

double CRoDimParamText::GetDimValue(DSize* pOut) const {
  if (!(m_dwFlags & 0x10)) return 0.0;
  if (pOut != nullptr) *pOut = DSize{m_dX, m_dY};
  return std::hypot(m_dX, m_dY);
}

int CRoDimParamText::IsValidDimScale() const {
  return (m_dwFlags & 0x20) && std::fabs(m_dScale) >= roCalErrDistGet() && m_dScale >= 0 ? 1 : 0;
}

double CRoDimParamText::GetDimScale() const { return IsValidDimScale() ? m_dScale : 1.0; }

CString CRoDimParamText::GetDimText(int) const { return m_strPrefix + m_strText + m_strSuffix; }
