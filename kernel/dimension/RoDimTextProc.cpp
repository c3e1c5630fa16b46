// Dimension text procedure: text-aware transforms and the upkeep of the
// text's block beside its string.
#include <cmath>
#include <cstring>
#include <new>
#include <string>
#include <vector>

#include "base/roCalBase.h"
#include "database/RoArrangeParam.h"
#include "database/RoDtb.h"
#include "database/RoDtbCtrl.h"
#include "dimension/RoDimExAttrDetail.h"
#include "dimension/RoDimText.h"
#include "figure/RoFig.h"
#include "figure/RoLayerCtrl.h"
#include "figure/RoProcCtrl.h"
#include "win/codepage.h"

IMPLEMENT_DYNCREATE(CRoDimTextProc, CRoDimEntityProc)

namespace {

const char* StoreName(const CRoDtbRecord* pRec) { return pRec->GetDtb() != nullptr ? pRec->GetDtb()->GetName() : ""; }

std::string RecString(const CRoDtbRecord* pRec) {
  DWORD len = 0;
  const char* s = pRec->GetDtCharString(&len);
  if (s == nullptr) return std::string();
  return std::string(s, strnlen(s, len));
}

// The count of occurrences of needle in hay, stopping at two; the first
// position in *pAt.
int CountOnce(const std::string& hay, const std::string& needle, size_t* pAt, size_t step) {
  if (needle.empty()) return 0;
  const size_t a = hay.find(needle);
  if (a == std::string::npos) return 0;
  *pAt = a;
  return hay.find(needle, a + step) == std::string::npos ? 1 : 2;
}

// Letters compare without case; the trail byte of a double-byte character
// is never folded.
bool SameIgnoringCase(const std::string& a, const std::string& b) {
  if (a.size() != b.size()) return false;
  return _mbsicmp(reinterpret_cast<const unsigned char*>(a.c_str()), reinterpret_cast<const unsigned char*>(b.c_str())) ==
         0;
}

DPoint ZoomOf(const CRoDtbRecord* pRec) {
  ArrangeParam ap;
  if (pRec->GetDtb() != nullptr && pRec->GetDtb()->GetArrangeParam(&ap)) return ap.Zoom;
  return DPoint{1.0, 1.0};
}

}  // namespace

CRoDimEntity* CRoDimTextProc::CreateDimObject(CRoDtbRecord* pRec) {
  return dimexattr::NewPartObject<CRoDimText>(*this, pRec);
}

int CRoDimTextProc::SetCharStyleRecord(CRoDtbRecord* pRec, int nStyle, const ChrInfo* pInfo) {
  if (pRec == nullptr) return 1;
  DPoint p{};
  ChrInfo info{};
  pRec->GetDtChar(&p, &info, nullptr);
  if (pInfo != nullptr) info = *pInfo;
  pRec->SetDtChar(&p, &info, nStyle);
  return 1;
}

// Blocks -------------------------------------------------------------------------

int CRoDimTextProc::GetExAttr(CRoDtbRecord* pRec, DimTextAttr* pOut) {
  if (pOut == nullptr) return 0;
  std::memset(pOut, 0, sizeof *pOut);
  if (CRoDimEntityProc::GetExAttr(pRec) == nullptr) return 0;
  DWORD size = 0;
  const auto* p = static_cast<const uint8_t*>(pRec->GetExAttr(GetProcName(), &size));
  if (p == nullptr || size < 4) return 0;
  std::memcpy(&pOut->DimAttr, p, 4);
  if (pOut->DimAttr & DIMATTR_INVALID) {
    OptExtAttr(pRec, pOut);
    return 1;
  }
  uint32_t version = 0;
  if (size >= 12) std::memcpy(&version, p + 8, 4);
  if ((version == 20 || version == 1 || version == 2) && size >= sizeof(DimTextAttr)) {
    std::memcpy(pOut, p, sizeof *pOut);
    if (version == 1) pOut->DigitsZero = pOut->Fpunder;
    if (version != 20) pOut->Version = 10;
    OptExtAttr(pRec, pOut);
    return 1;
  }
  // Other versions, and blocks too short for their layout, are not read.
  pOut->Version = (version >= 3 && version <= 19) ? 0 : version;
  if (version == 20 || version == 1 || version == 2) pOut->Version = 0;
  return 0;
}

int CRoDimTextProc::SetExAttr(CRoDtbRecord* pRec, const DimTextAttr* pAttr) {
  if (pAttr == nullptr || !IsOwnRecord(pRec)) return 0;
  DtbBuffer& b = pRec->GetDtbRecordPtr()->exAttr;
  uint32_t version = 0;
  const dimexattr::Stored s = dimexattr::InspectStored(b, 8, &version);
  if (s != dimexattr::Stored::kWritable) return s == dimexattr::Stored::kMarkedInvalid ? 1 : 0;
  // Written in place only where the stored block holds the whole layout.
  if (b.length < sizeof(DimTextAttr)) {
    SetInvalidAttr(pRec, 1);
  } else if (version == 1) {
    std::memcpy(b.data + 24, &pAttr->TextAttr, 4);
    std::memcpy(b.data + 32, &pAttr->ValueX, 16);
  } else if (version == 2 || version == 20) {
    // The stored version stays: a version-2 block reads back as version 10,
    // which written into it would make it unreadable.
    DimTextAttr a = *pAttr;
    a.Version = version;
    std::memcpy(b.data, &a, sizeof a);
  } else {
    SetInvalidAttr(pRec, 1);
  }
  return 1;
}

int CRoDimTextProc::OptExtAttr(CRoDtbRecord* pRec, DimTextAttr* a) {
  if (pRec == nullptr || a == nullptr || !pRec->IsCharType()) return 0;
  const std::string t = RecString(pRec);
  const int64_t n = static_cast<int64_t>(t.size());
  int64_t pl = a->PrefixLen, sl = a->SuffixLen;
  auto done = [&](int64_t p, int64_t s) {
    a->PrefixLen = static_cast<uint32_t>(p);
    a->SuffixLen = static_cast<uint32_t>(s);
    return 1;
  };
  if (t.empty() || (a->DimAttr & DIMATTR_INVALID)) return done(0, 0);
  if (a->ValueKind != 0 && (a->TextAttr & 0x1)) {
    CRoDimText scratch(pRec->GetFig());
    scratch.SetFormat(a->Fpunder, a->DigitsZero, a->TextAttr);
    CString e;
    if (a->ValueKind == 1)
      e = scratch.MakeDimString(a->ValueX, a->ValueY, nullptr, nullptr);
    else if (a->ValueKind == 2)
      e = scratch.MakeDimString(a->ValueX, nullptr, nullptr);
    else if (a->ValueKind == 3 && std::isfinite(a->ValueX) && std::fabs(a->ValueX) < 2147483647.0)
      e = scratch.MakeDimString(static_cast<int>(a->ValueX), nullptr, nullptr);
    const std::string es(e.GetString());
    const int64_t mid = n - pl - sl;
    const bool same = mid > 0 && pl >= 0 && pl + mid <= n && t.compare(size_t(pl), size_t(mid), es) == 0;
    size_t at = 0;
    if (!same && !es.empty() && CountOnce(t, es, &at, es.size()) == 1) {
      pl = static_cast<int64_t>(at);
      sl = n - static_cast<int64_t>(es.size()) - pl;
      while (sl > 0 && t[size_t(n - sl)] >= '0' && t[size_t(n - sl)] <= '9') --sl;
    }
  }
  if (pl + sl >= n) return done(0, 0);
  if (pl > 0 || sl > 0) {
    std::vector<int64_t> open, close;
    for (size_t i = 0; i + 1 < t.size();) {
      if (t[i] == 0x1B && t[i + 1] == '[') {
        open.push_back(int64_t(i));
        i += 2;
      } else if (t[i] == 0x1B && t[i + 1] == ']') {
        close.push_back(int64_t(i));
        i += 2;
      } else {
        ++i;
      }
    }
    if (open.size() != close.size()) return done(0, 0);
    if (pl > 0) {
      size_t k = 0;
      while (k < open.size() && open[k] < pl) ++k;
      if (k > 0 && close[k - 1] >= pl) {
        pl = close[k - 1] + 2;
        if (pl + sl >= n) return done(0, 0);
      }
      if (pl > 0 && pl <= n && t[size_t(pl - 1)] == 0x1B) ++pl;
    }
    if (sl > 0) {
      size_t j = 0;
      for (int64_t c : close)
        if (c >= n - sl) ++j;
      if (j > 0) {
        const int64_t o = open[open.size() - j];
        if (o < n - sl) {
          sl = n - o;
          if (pl + sl >= n) return done(0, 0);
        }
      }
      if (n - sl - 1 >= 0 && t[size_t(n - sl - 1)] == 0x1B) ++sl;
    }
  }
  if (pl + sl >= n) return done(0, 0);
  return done(pl, sl);
}

int CRoDimTextProc::SetFixdString(CRoDtbRecord* pRec, const char* prefix, const char* suffix) {
  DimTextAttr a;
  if (!GetExAttr(pRec, &a)) {
    SetInvalidAttr(pRec, 1);
    return 1;
  }
  if (a.DimAttr & DIMATTR_INVALID) return 1;
  const std::string t = RecString(pRec);
  const int64_t n = int64_t(t.size()), mid = n - int64_t(a.PrefixLen) - int64_t(a.SuffixLen);
  const std::string value = mid > 0 ? t.substr(a.PrefixLen, size_t(mid)) : std::string();
  const std::string p = prefix != nullptr ? prefix : "", s = suffix != nullptr ? suffix : "";
  const std::string all = p + value + s;
  if (pRec->SetDtCharString(all.c_str())) {
    a.PrefixLen = uint32_t(p.size());
    a.SuffixLen = uint32_t(s.size());
    SetExAttr(pRec, &a);
  }
  return 1;
}

int CRoDimTextProc::SetFakeString(CRoDtbRecord* pRec, const char* value, const char* prefix, const char* suffix) {
  if (pRec == nullptr) return 1;
  const std::string p = prefix != nullptr ? prefix : "", s = suffix != nullptr ? suffix : "";
  const std::string all = p + (value != nullptr ? value : "") + s;
  if (!pRec->IsCharType()) {
    ChrInfo info{};
    const DPoint o{0, 0};
    pRec->SetDtChar(&o, &info, 0);
  }
  pRec->SetDtCharString(all.c_str());
  DimTextAttr a;
  if (GetExAttr(pRec, &a)) {
    if (a.DimAttr & DIMATTR_INVALID) return 1;
    a.PrefixLen = uint32_t(p.size());
    a.SuffixLen = uint32_t(s.size());
    SetExAttr(pRec, &a);
  } else {
    SetInvalidAttr(pRec, 1);
  }
  return 1;
}

int CRoDimTextProc::TranslateRecord(CRoDtbRecord* pRec) {
  if (!IsOwnRecord(pRec)) return 1;
  DWORD size = 0;
  const auto* p = static_cast<const uint8_t*>(pRec->GetExAttr(GetProcName(), &size));
  if (p == nullptr) return 1;
  uint32_t version = 0;
  if (size >= 12) std::memcpy(&version, p + 8, 4);
  // A version above 10 is current; the size decides whether an old block
  // holds the legacy layout at all.
  if (size >= 12 && version > 10) return 1;
  DimTextAttr a;
  std::memset(&a, 0, sizeof a);
  if ((version == 1 || version == 2) && size >= sizeof a) {
    // The 56-byte layout that the reader takes for these versions, told from the legacy one by its size.
    std::memcpy(&a, p, sizeof a);
    if (version == 1) a.DigitsZero = a.Fpunder;
    a.Version = DIMTEXT_VERSION;
  } else if (size >= 52) {
    dimexattr::ReadLegacyText(p, &a);
  } else {
    a.DimAttr = DIMATTR_INVALID;
  }
  if (pRec->SetExAttr(GetProcName(), &a, sizeof a)) pRec->ConditionON(DIM_COND_PROCEDURE);
  return 1;
}

int CRoDimTextProc::DtbUpdate(CRoDtbRecord* pRec) {
  if (pRec == nullptr) return 1;
  if (pRec->GetExAttrSize() < 1) ReadExAttr(pRec);
  DimTextAttr nb;
  if (!GetExAttr(pRec, &nb) || (nb.DimAttr & DIMATTR_INVALID) || (nb.PrefixLen < 1 && nb.SuffixLen < 1))
    return CRoDimEntityProc::DtbUpdate(pRec);
  CRoFig* pFig = pRec->GetFig();
  CRoDtbCtrl* pCtrl = pFig != nullptr ? pFig->GetDtbCtrl() : nullptr;
  if (pCtrl != nullptr && pRec->GetElemNo() != 0) {
    CRoDimText old(pFig);
    if (old.Read(pCtrl, pRec->GetDtbNo(), pRec->GetElemNo()) >= 0) {
      DimTextAttr ob;
      old.GetTextAttr(&ob);
      DimTextAttr stored;
      CRoDtbRecord oldRec(*old.RefDtbRecord());
      if (GetExAttr(&oldRec, &stored)) ob = stored;
      const std::string o = RecString(old.RefDtbRecord()), nn = RecString(pRec);
      int64_t pl = nb.PrefixLen, sl = nb.SuffixLen;
      const int64_t no = int64_t(o.size()), nN = int64_t(nn.size());
      if (!SameIgnoringCase(o, nn) && ob.Fpunder == nb.Fpunder && ob.DigitsZero == nb.DigitsZero &&
          ob.PrefixLen == nb.PrefixLen && ob.SuffixLen == nb.SuffixLen &&
          ((ob.TextAttr ^ nb.TextAttr) & (0x2 | 0x10 | 0x40)) == 0) {
        size_t q = 0;
        bool shifted = false;
        if (nN > no && CountOnce(nn, o, &q, 1) == 1) {
          if (q == 0) {
            if (sl > 0) sl += nN - no;
          } else {
            if (pl > 0) pl += int64_t(q);
            if (sl > 0) sl += nN - int64_t(q) - no;
          }
          shifted = true;
        } else if (nN < no && CountOnce(o, nn, &q, 1) == 1) {
          if (q == 0) {
            if (sl > 0) sl = std::max<int64_t>(0, sl + nN - no);
          } else {
            if (pl > 0) pl = std::max<int64_t>(0, pl - int64_t(q));
            if (sl > 0) sl = std::max<int64_t>(0, sl + int64_t(q) - no + nN);
          }
          shifted = true;
        }
        if (!shifted) {
          if (pl > 0 && pl - 1 < nN && IsDBCSLeadByteEx(932, BYTE(nn[size_t(pl - 1)]))) pl = 0;
          if (sl > 0 && sl < nN && IsDBCSLeadByteEx(932, BYTE(nn[size_t(nN - sl - 1)]))) sl = 0;
        }
        nb.PrefixLen = uint32_t(pl);
        nb.SuffixLen = uint32_t(sl);
      }
    }
  }
  SetExAttr(pRec, &nb);
  return CRoDimEntityProc::DtbUpdate(pRec);
}

int CRoDimTextProc::DtbDeleteFunc(DWORD, CRoDtbRecord* pRec, LONG_PTR) {
  if (pRec == nullptr) return -1;
  CRoDimEntityProc* p = GetRecordProc(pRec);
  if (p == nullptr || !p->IsOwnRecord(pRec)) return 0;
  DtbBuffer& b = pRec->GetDtbRecordPtr()->exAttr;
  if (b.data == nullptr || b.length < 4) return 0;
  uint32_t w;
  std::memcpy(&w, b.data, 4);
  if (!(w & DIMATTR_TEXTCARRIER)) return 0;
  w &= ~static_cast<uint32_t>(DIMATTR_TEXTCARRIER);
  std::memcpy(b.data, &w, 4);
  CRoFig* pFig = pRec->GetFig();
  if (pFig != nullptr && pFig->GetDtbCtrl() != nullptr) {
    CRoDtbRecord copy(*pRec);
    pFig->GetDtbCtrl()->UpdateRecord(copy, 1, 1);
  }
  return 0;
}

int CRoDimTextProc::DtbDelete(CRoDtbRecord* pRec) {
  CRoDtbRecord father;
  if (!GetParentRecord(pRec, &father) || !father.IsNodeType() || father.GetLinkChild() == 0) return 1;
  father.LoopChildLink(1024, DtbDeleteFunc, 0);
  return 1;
}

// Transforms ---------------------------------------------------------------------

int CRoDimTextProc::SetTextGap(DPoint* p, double angle, double gap, const DPoint* pScale, int bAdd) {
  if (p == nullptr || std::fabs(gap) < roCalErrDistGet()) return 1;
  double sx = 1.0, sy = 1.0;
  if (pScale != nullptr && std::fabs(pScale->x * pScale->y) >= roCalErrDistGet()) {
    sx = pScale->x;
    sy = pScale->y;
  }
  const double nrm = atan2d(sind(angle) * sy, cosd(angle) * sx) + 90.0;
  const DPoint d{cosd(nrm) * gap / sx, sind(nrm) * gap / sy};
  if (bAdd) {
    p->x += d.x;
    p->y += d.y;
  } else {
    p->x -= d.x;
    p->y -= d.y;
  }
  return 1;
}

int CRoDimTextProc::ReadingMode(CRoDtbRecord* pRec, uint32_t A) {
  const bool b1 = (A & 0x1000) != 0, b2 = (A & 0x2000) != 0;
  if (!b1 && !b2) return 0;
  if (b1 && b2) return 1;
  CRoDtbRecord father;
  CRoDimEntityProc* p = GetParentProc(pRec, &father);
  if (p == nullptr) return 0;
  if (std::strcmp(p->GetProcName(), "CRoDimArcProc") == 0) return b1 ? 1 : 0;
  return b2 ? 1 : 0;
}

int CRoDimTextProc::Plain(Kind kind, CRoDtbRecord* pRec, const DPoint* pCenter, double dAngle, const DPoint* pScale,
                          const DtLine* pAxis, unsigned long dwFlags) {
  if (pRec->GetExAttrSize() < 1) ReadExAttr(pRec);
  switch (kind) {
    case ROTATE: return CRoEntityProc::RoteRecord(pRec, pCenter, dAngle);
    case ZOOM: return CRoDimEntityProc::ZoomRecord(pRec, pCenter, pScale, dwFlags);
    default: return CRoEntityProc::MirrRecord(pRec, pAxis, dwFlags);
  }
}

int CRoDimTextProc::Transform(Kind kind, CRoDtbRecord* pRec, const DPoint* pCenter, double dAngle, const DPoint* pScale,
                              const DtLine* pAxis, unsigned long dwFlags, int bAdjust) {
  if (pRec == nullptr) return 1;
  if (pRec->GetExAttrSize() < 1) ReadExAttr(pRec);
  DimTextAttr b;
  if (!GetExAttr(pRec, &b)) {
    SetInvalidAttr(pRec, 1);
    return Plain(kind, pRec, pCenter, dAngle, pScale, pAxis, dwFlags);
  }
  if (std::strcmp(StoreName(pRec), DTBCTRL_ARRANGE_NAME) == 0 || (CRoSubEntityProc::m_dwFlags & 1) ||
      (b.DimAttr & DIMATTR_INVALID) || !pRec->IsCharType())
    return Plain(kind, pRec, pCenter, dAngle, pScale, pAxis, dwFlags);

  DPoint z{1.0, 1.0};
  if (kind == ZOOM) {
    z = *pScale;
    if (GetZoomScale(pRec, &z) == 0) {
      SetInvalidAttr(pRec, 1);
      return CRoDimEntityProc::ZoomRecord(pRec, pCenter, pScale, dwFlags);
    }
  }
  // The kept value follows the transform.
  if (kind == ROTATE && b.ValueKind == 1) {
    const double x = b.ValueX, y = b.ValueY;
    b.ValueX = x * cosd(dAngle) - y * sind(dAngle);
    b.ValueY = x * sind(dAngle) + y * cosd(dAngle);
  } else if (kind == MIRROR && b.ValueKind == 1 && pAxis != nullptr) {
    const double ax = atan2d(pAxis->end.y - pAxis->start.y, pAxis->end.x - pAxis->start.x);
    const double x = b.ValueX, y = b.ValueY;
    b.ValueX = x * cosd(2 * ax) + y * sind(2 * ax);
    b.ValueY = x * sind(2 * ax) - y * cosd(2 * ax);
  } else if (kind == ZOOM && b.ValueKind == 1 && (b.TextAttr & 0x1)) {
    const double x = b.ValueX, y = b.ValueY;
    const DPoint v2{x * z.x, y * z.y};
    if (!ZERO(std::hypot(v2.x, v2.y) - std::hypot(x, y))) {
      if (dwFlags & 0x2) {
        b.ValueX = v2.x;
        b.ValueY = v2.y;
        CRoDimEntity* obj = CreateDimObject(pRec);
        if (obj != nullptr && obj->IsKindOf(RUNTIME_CLASS(CRoDimText))) {
          auto* t = static_cast<CRoDimText*>(obj);
          const CString prefix = t->GetPrefix(), suffix = t->GetSuffix();
          double scale = 1.0;
          if ((b.DimAttr & DIMATTR_OWNSCALE) && b.Version == DIMTEXT_VERSION &&
              pRec->GetSubExAttrSize(DIMTEXT_SCALE_NAME) == sizeof(double))
            pRec->GetSubExAttr(DIMTEXT_SCALE_NAME, &scale);
          t->SetDimScale(scale);
          t->SetFormat(b.Fpunder, b.DigitsZero, b.TextAttr);
          const CString s = t->MakeDimString(v2.x, v2.y, prefix, suffix);
          pRec->SetDtCharString(s.GetString());
        }
        delete obj;
      } else {
        b.TextAttr &= ~0x1u;
      }
    }
  }
  DPoint p{};
  ChrInfo info{};
  int style = 0;
  pRec->GetDtChar(&p, &info, &style);
  const double a = info.Slope;
  const bool gap = (b.DimAttr & DIMATTR_NARROW) && (b.TextAttr & 0x4) && !ZERO(b.TextGap);
  if (gap) {
    DPoint s1 = SafeLayerScale(pRec->GetFig(), pRec->GetLayNo());
    if (std::strcmp(StoreName(pRec), DTBCTRL_STANDARD_NAME) != 0) {
      const DPoint zs = ZoomOf(pRec);
      s1.x *= zs.x;
      s1.y *= zs.y;
    }
    SetTextGap(&p, a, b.TextGap, &s1, 0);
    pRec->SetDtChar(&p, &info, style);
  }
  double a2 = a;
  if (kind == ROTATE) {
    a2 = a + dAngle;
  } else if (kind == ZOOM) {
    a2 = atan2d(z.y * 100.0 * sind(a), z.x * 100.0 * cosd(a));
  } else if (pAxis != nullptr) {
    const double ax = atan2d(pAxis->end.y - pAxis->start.y, pAxis->end.x - pAxis->start.x);
    a2 = 2 * ax - a;
  }
  int flipped = 0;
  const double a3 = CRoDimEntity::GetTextAngle(ReadingMode(pRec, b.TextAttr), a2, &flipped);
  const uint8_t hb = info.Attr.Hbase, hl = info.Attr.Hline;
  const double h0 = info.Height;
  switch (kind) {
    case ROTATE: CRoEntityProc::RoteRecord(pRec, pCenter, dAngle); break;
    case ZOOM: CRoDimEntityProc::ZoomRecord(pRec, pCenter, pScale, dwFlags); break;
    case MIRROR: CRoEntityProc::MirrRecord(pRec, pAxis, dwFlags & ~0x4ul); break;
  }
  pRec->GetDtChar(&p, &info, &style);
  if (kind == MIRROR) {
    info.Attr.Hbase = hb;
    info.Attr.Hline = hl;
  }
  if (bAdjust) {
    info.Slope = a3;
    if (flipped) {
      auto swap02 = [](uint8_t v) -> uint8_t { return v == 0 ? 2 : v == 2 ? 0 : v; };
      info.Attr.Hbase = swap02(info.Attr.Hbase);
      info.Attr.Hline = swap02(info.Attr.Hline);
    }
  }
  if (kind == ZOOM && (dwFlags & 1) && !ZERO(h0) && !ZERO(info.Height) && !ZERO(b.TextGap))
    b.TextGap *= info.Height / h0;
  if (gap) {
    DPoint s2 = SafeLayerScale(pRec->GetFig(), pRec->GetLayNo());
    s2.x *= CRoProcCtrl::m_DirDtbArrange.Zoom.x;
    s2.y *= CRoProcCtrl::m_DirDtbArrange.Zoom.y;
    // Unadjusted, the text keeps the angle the transform gave it; its gap
    // follows that angle, not the reading one.
    SetTextGap(&p, bAdjust ? a3 : info.Slope, b.TextGap, &s2, 1);
  }
  pRec->SetDtChar(&p, &info, style);
  SetExAttr(pRec, &b);
  return 1;
}

int CRoDimTextProc::RoteRecord(CRoDtbRecord* pRec, const DPoint* pCenter, double dAngle) {
  return RoteRecord(pRec, pCenter, dAngle, 1);
}

int CRoDimTextProc::ZoomRecord(CRoDtbRecord* pRec, const DPoint* pBase, const DPoint* pFactors, unsigned long dwFlags) {
  return ZoomRecord(pRec, pBase, pFactors, dwFlags, 1);
}

int CRoDimTextProc::MirrRecord(CRoDtbRecord* pRec, const DtLine* pAxis, unsigned long dwFlags) {
  return MirrRecord(pRec, pAxis, dwFlags, 1);
}

int CRoDimTextProc::RoteRecord(CRoDtbRecord* pRec, const DPoint* pCenter, double dAngle, int bAdjust) {
  return Transform(ROTATE, pRec, pCenter, dAngle, nullptr, nullptr, 0, bAdjust);
}

int CRoDimTextProc::ZoomRecord(CRoDtbRecord* pRec, const DPoint* pBase, const DPoint* pFactors, unsigned long dwFlags,
                               int bAdjust) {
  if (pFactors == nullptr) return CRoDimEntityProc::ZoomRecord(pRec, pBase, pFactors, dwFlags);
  return Transform(ZOOM, pRec, pBase, 0.0, pFactors, nullptr, dwFlags, bAdjust);
}

int CRoDimTextProc::MirrRecord(CRoDtbRecord* pRec, const DtLine* pAxis, unsigned long dwFlags, int bAdjust) {
  if (pAxis == nullptr) return CRoEntityProc::MirrRecord(pRec, pAxis, dwFlags);
  return Transform(MIRROR, pRec, nullptr, 0.0, nullptr, pAxis, dwFlags, bAdjust);
}

// Explode ------------------------------------------------------------------------

int CRoDimTextProc::Resolve(CRoDtbRecord* pRec, const ArrangeParam* pParam, CRoDtbCtrl* pDst, int nDstNo) {
  if (pRec == nullptr || pParam == nullptr) return 0;
  if (pParam->Cond & 0x80) {
    // The adjust-only pass: only the text gap follows a zooming placement.
    if ((pParam->Cond & 1) && std::strcmp(StoreName(pRec), DTBCTRL_ARRANGE_NAME) == 0) {
      DimTextAttr b;
      if (GetExAttr(pRec, &b) && !(b.DimAttr & DIMATTR_INVALID)) {
        DPoint z = pParam->Zoom;
        const bool gap = (b.DimAttr & DIMATTR_NARROW) && (b.TextAttr & 0x4) && !ZERO(b.TextGap);
        if (GetZoomScale(pRec, &z) && gap) {
          b.TextGap *= z.x;
          CRoDtb* pTarget = pDst != nullptr ? pDst->GetPtr(nDstNo) : nullptr;
          ArrangeParam tp;
          if (pTarget != nullptr && pTarget->GetArrangeParam(&tp) && (!ZERO(1 - tp.Zoom.x) || !ZERO(1 - tp.Zoom.y)))
            b.TextGap = 0.0;
          SetExAttr(pRec, &b);
        }
      }
    }
    return 0;
  }
  bool own = false;
  const int target = dimexattr::ResolveTarget(pRec, &pDst, &nDstNo, &own);
  if (target <= 0) return target < 0 ? 1 : 0;
  const int recLayer = pRec->GetLayNo();
  LayerPlacement lp = PlaceOnLayer(pDst->GetFig(), recLayer, *pParam);
  ArrangeParam& q = lp.param;
  const DPoint ls = lp.scale;
  const bool takeLayer = (pParam->Cond & 0x4000) || recLayer == 0xFFFF;
  const DPoint origin{0, 0};
  auto place = [&]() {
    ZoomRecord(pRec, &origin, &q.Zoom, pParam->Cond & 1, 0);
    RoteRecord(pRec, &origin, q.Angle, 0);
    const DPoint d{q.Pos.x - q.Base.x, q.Pos.y - q.Base.y};
    PrllRecord(pRec, &d);
  };
  if (pParam->Cond & 0x100) {
    if (takeLayer) pRec->SetLayNo(pParam->LayNo);
    q.LayNo = 0xFFFF;
    place();
    const DPoint back{1.0 / ls.x, 1.0 / ls.y};
    ZoomRecord(pRec, &origin, &back, 0);
  } else {
    if (takeLayer) {
      lp.TakeLayerUnits(recLayer);
      pRec->SetLayNo(lp.layer);
    }
    place();
  }
  pRec->ClearExAttr();
  pRec->ConditionOFF(DIM_COND_KINDBITS);
  if (pParam->Cond & 0x200) {
    if (pParam->PenNo >= 0) pRec->SetPen(pParam->PenNo);
    if (pParam->ColorNo >= 0) pRec->SetColorNo(pParam->ColorNo);
  }
  if (own) return pDst->UpdateRecord(*pRec, 1, 1) > 0 ? 1 : 0;
  CRoDtb* pTarget = pDst->GetPtr(nDstNo);
  CRoDtbRecord out(*pRec);
  out.SetElemNo(0);
  const int no = pTarget != nullptr ? pDst->WriteRecord(pTarget, out, 1) : -1;
  if (no < 1) return 0;
  pDst->DrawElem(nDstNo, static_cast<DWORD>(no), 1);
  return 1;
}
