// The tip texts of the navigation: the names of snap points, descriptions of
// elements with their measures, and the measures of the rubber band and drag.
#include <cmath>
#include <cstring>

#include "base/RoNumString.h"
#include "base/RoLocaleHelper.h"
#include "base/roCalBase.h"
#include "base/roStrHelper.h"
#include "base/roWideText.h"
#include "command/RoCadCommand.h"
#include "command/RoManagerModule.h"
#include "command/RoNavi.h"
#include "database/RoDtb.h"
#include "database/RoDtbRecordObj.h"
#include "entities/RoCurveRec.h"
#include "geometry/DtArc.h"
#include "geometry/DtEllipse.h"
#include "figure/RoFig.h"
#include "figure/RoFigInt.h"
#include "figure/RoLayer.h"
#include "figure/RoLayerCtrl.h"
#include "figure/RoLineStyle.h"
#include "settings/RoUserProperty.h"
#include "settings/roSettingsUtil.h"
#include "view/RoRubber.h"

namespace {

constexpr double kUnset = 1e50;
constexpr int kTextCut = 64;

CString TipLabel(UINT id) { return roManagerString(id); }

CString TipNum(double v) {
  CString s;
  roDlgDtoStr(v, &s);
  return s;
}

// Number strings of the measure tips: the user's digit count; lengths with
// the user's fixed decimals when set.
CString AngleString(double v) {
  CRoUserProperty* user = roGetUserProperty();
  CRoNumString s(user != nullptr ? user->GetDialogFigure() : 3, -1);
  return s = v;
}
CString LengthString(double v) {
  CRoUserProperty* user = roGetUserProperty();
  const int fixed = user != nullptr && user->IsDialogDispFigure() ? user->GetDialogDispFigure() : -1;
  CRoNumString s(user != nullptr ? user->GetDialogFigure() : 3, fixed);
  return s = v;
}

// "label:value" parts joined by two blanks.
void AddPart(CString& text, UINT label, const CString& value) {
  if (!text.IsEmpty()) text += "  ";
  text += TipLabel(label) + ":" + value;
}

uint16_t Turned(uint16_t flags, bool clockwise) {
  return clockwise ? uint16_t(flags | DTARC_CW) : uint16_t(flags & ~DTARC_CW);
}

bool IsLead932(unsigned char b) { return (b >= 0x81 && b <= 0x9F) || (b >= 0xE0 && b <= 0xFC); }

// The text cut to 64 bytes (63 when the 64th byte starts a double-byte character) and "...".
CString CutText(const CString& s) {
  const int n = s.GetLength();
  if (n <= kTextCut) return s;
  int cut = kTextCut;
  for (int i = 0; i < n;) {
    const int w = IsLead932(static_cast<unsigned char>(s[i])) && i + 1 < n ? 2 : 1;
    if (i + w > kTextCut) {
      cut = i;
      break;
    }
    i += w;
  }
  return s.Left(cut) + "...";
}

// The text of a text element's tip. A geometric-tolerance string replaces
// the first line; any other text is added to it in double quotes.
void TextTip(CRoFig* pFig, const CRoDtbRecord& rec, const CString& stored, CString* first) {
  const std::u16string wide = rec.ToWideString(stored, -1, 0);
  std::u16string built;
  bool tolerance = false;
  for (size_t i = 0; i < wide.size(); ++i) {
    const char16_t c = wide[i];
    if (c == 0xE0FF) {
      if (!built.empty() && built[0] != u'\n') built.insert(0, u"\n    | ");
      built += u" | ";
    } else if (c >= 0xE041 && c <= 0xE05A) {
      built += u'{';
      built += char16_t(u'a' + (c - 0xE041));
      built += u'}';
      tolerance = true;
    } else if (c == 0x1B && i + 1 < wide.size() && wide[i + 1] == u'_') {
      built += u"\n    | ";
      ++i;
    } else {
      built += c;
    }
  }
  if (tolerance && !built.empty()) {
    *first = "[" + TipLabel(19220) + "]" + pFig->GetFigInt()->ToMBCSString(reinterpret_cast<const WCHAR*>(built.c_str()));
    return;
  }
  CString shown;
  if (pFig->GetFigInt()->GetLCID() != CRoLocaleHelper::GetDefaultLCID()) {
    std::u16string w = rec.ToWideString(stored, rec.GetTextCodePage(-1), 0);
    const bool cut = w.size() > size_t(kTextCut);
    if (cut) w.resize(kTextCut);
    shown = roToMBCSString(reinterpret_cast<const WCHAR*>(w.c_str()), -3, 0) + (cut ? "..." : "");
  } else {
    shown = stored;
    const CRoUserProperty* user = roGetUserProperty();
    const SpecalChar* to = user != nullptr ? user->GetSpecalChar(user->GetSpecalCharIndex()) : nullptr;
    CString converted;
    if (to != nullptr && roStrConvSpecalChar(roStrGetNormTable(), stored, to, &converted) >= 0) shown = converted;
    shown = CutText(shown);
  }
  *first += " \"" + shown + "\"";
}

CString LayerName(CRoFig* pFig, int nLayer) {
  CRoLayer* layer = pFig->GetLayerCtrl()->GetLayer(nLayer);
  if (layer == nullptr) return CString();
  if (pFig->GetFigInt()->GetLCID() == CRoLocaleHelper::GetDefaultLCID()) return layer->GetName();
  const RoWideString wide = pFig->GetFigInt()->ToWideString(layer->GetName());
  return roToMBCSString(reinterpret_cast<const WCHAR*>(wide.c_str()), -3, 0);
}

DPoint CharPoint(const DtbRecord* r) {
  DPoint p{};
  std::memcpy(&p, &r->kind.chr.point, sizeof p);
  return p;
}

// The counts of a polyline's tip: a curve record's points by curve kind (and a
// NURBS curve's degree, weights and knots), any other polyline's points.
CString PolylineCounts(const DtbRecord* r) {
  CRoCurveRec curve(const_cast<DtbRecord*>(r));
  const CRoCurveRec::tDTPOLYLINE_EXCURVEATTR* attr = curve.IsCurveRec() ? curve.GetCurveAttr() : nullptr;
  CString text, more;
  if (attr == nullptr) {
    text.Format(TipLabel(18013), static_cast<int>(r->kind.poly.poly.count));
    return text;
  }
  const int points = static_cast<int>(attr->PointCount);
  const CRoCurveRec::tDTPOLYLINE_NURBSATTR* nurbs = attr->CurveType == 2 ? curve.GetNurbsAttr(attr) : nullptr;
  const bool passing = attr->CurveType == 0 || (nurbs != nullptr && (nurbs->Flags & CRoCurveRec::kNurbsPass));
  text.Format(TipLabel(passing ? 18011 : 18012), points);
  if (nurbs != nullptr) {
    more.Format(TipLabel(18016), static_cast<int>(nurbs->Order) - 1);
    text += more;
    if (nurbs->Flags & CRoCurveRec::kNurbsWeights) text += TipLabel(18017);
    if (nurbs->KnotCount >= 1) {
      more.Format(TipLabel(18018), static_cast<int>(nurbs->KnotCount));
      text += more;
    }
  }
  return text;
}

// The user's name of the colour, else its "R:%03d G:%03d B:%03d" text.
CString ColorText(const CRoUserProperty* user, COLORREF c) {
  if (const char* named = user != nullptr ? user->GetColorName(c) : nullptr) return named;
  CString s;
  s.Format("R:%03d G:%03d B:%03d", GetRValue(c), GetGValue(c), GetBValue(c));
  return s;
}

// The colour, style and fill parts of an element's detailed tip.
CString AttrParts(CRoFig* pFig, const CRoDtbRecord& rec) {
  CRoFigInt* fi = pFig->GetFigInt();
  const CRoUserProperty* user = roGetUserProperty();
  CString out, part;
  int colour = rec.GetColorNo();
  if (colour == 0) colour = fi->GetPenColor(rec.GetPen()) + 1;  // the pen's palette entry
  if (colour >= 1 && colour <= 256) {
    const COLORREF value = fi->GetColorPalette(colour - 1);
    part.Format("%s: %s ", static_cast<LPCSTR>(TipLabel(19338)), static_cast<LPCSTR>(ColorText(user, value)));
    out += part;
  }
  const bool point = rec.GetDtbRecordPtr()->etype == DTB_ETYPE_POINT;
  CString style;
  if (point) {
    if (const char* marker = CRoFigInt::GetMakerName(rec.GetPointStyle())) style = marker;
  } else if (CRoLineStyleCtrl* styles = pFig->GetLineStyleCtrl()) {
    if (const CRoLineStyle* ls = rec.GetLineStyle() >= 0 ? styles->GetStyle(rec.GetLineStyle()) : nullptr)
      style = ls->GetName();
  }
  if (style.IsEmpty()) style = TipLabel(18021);
  part.Format("%s: \"%s\" ", static_cast<LPCSTR>(TipLabel(19339)), static_cast<LPCSTR>(style));
  out += part;
  const int fill = point ? -1 : rec.GetFillColorNo();
  if (fill >= 1 && fill <= 256) {
    const COLORREF value = fi->GetColorPalette(fill - 1);
    part.Format(TipLabel(18022), static_cast<LPCSTR>(ColorText(user, value)));
    out += part;
  }
  return out;
}

}  // namespace

LPCSTR CRoNavi::GetPointName(int nKinds) {
  static const struct {
    int kind;
    UINT id;
  } names[] = {{0x400, 19501}, {0x1000, 19502}, {0x200, 19503}, {0x100, 19504}, {0x80, 19505},
               {0x40, 19506},  {0x20, 19507},   {0x8, 19508},   {0x4, 19509},   {0x2, 19510}};
  static CString cache[10];
  for (int i = 0; i < 10; ++i) {
    if (nKinds & names[i].kind) {
      if (cache[i].IsEmpty()) cache[i] = TipLabel(names[i].id);
      return cache[i];
    }
  }
  return nullptr;
}

int CRoNavi::GetTipText(SchPoint* pPoint, CString* pText) {
  if (pText == nullptr || pPoint == nullptr) return 0;
  pText->Empty();
  CRoUserProperty* user = roGetUserProperty();
  if (user != nullptr && (!user->IsNavigation() || !user->IsNavigationTooltip())) return 1;
  const bool detail = user != nullptr && user->IsNavigationTooltipDetail();
  CRoFig* fig = GetFig();
  // Coordinates relative to the figure's origin, the origin taken in the layer concerned.
  DPoint org{0, 0};
  int layer = pPoint->nLayNo;
  if (fig != nullptr) {
    fig->GetFigInt()->GetOrgPoint(&org, 0xFFFF);
    if (layer == 0xFFFF || layer < 0) layer = fig->GetLayerCtrl() ? fig->GetLayerCtrl()->GetActive() : -1;
    if (layer >= 0 && fig->GetLayerCtrl() != nullptr) {
      const DPoint s = fig->GetLayerCtrl()->GetScale(layer);
      if (s.x != 0 && s.y != 0) org = DPoint{org.x / s.x, org.y / s.y};
    }
  }
  auto xy = [&](const DPoint& p) { return TipNum(p.x - org.x) + ", " + TipNum(p.y - org.y); };
  CString first, second;
  if (pPoint->nKind == SCHPOINT_ELEM && pPoint->elem1.pDtb != nullptr) {
    CRoDtbRecord rec;
    if (pPoint->elem1.pDtb->GetRecord(pPoint->elem1.dwElemNo, rec.GetDtbRecordPtr()) < 0) return 0;
    const char* name = rec.GetName();
    if (!detail) {
      *pText = name != nullptr ? name : "";
      return 1;
    }
    const DtbRecord* r = rec.GetDtbRecordPtr();
    first = CString("[") + (name != nullptr ? name : "") + "]";
    switch (r->etype) {
      case DTB_ETYPE_POINT: {
        DPoint p{};
        std::memcpy(&p, &r->kind.point.point, sizeof p);
        first += " (" + xy(p) + ")";
        break;
      }
      case DTB_ETYPE_LINE: {
        DtLine l{};
        std::memcpy(&l, &r->kind.line.line, sizeof l);
        const double len = std::hypot(l.end.x - l.start.x, l.end.y - l.start.y);
        double ang = std::atan2(l.start.y - l.end.y, l.start.x - l.end.x) * 180.0 / 3.14159265358979323846;
        if (ang < 0) ang += 360;
        if (ang >= 360) ang -= 360;
        first += " " + TipLabel(19301) + ":" + TipNum(len) + " " + TipLabel(19310) + ":" + TipNum(ang);
        second = TipLabel(19311) + "(" + xy(l.start) + ") " + TipLabel(19315) + "(" + xy(l.end) + ")";
        break;
      }
      case DTB_ETYPE_ARC: {
        DtArc a{};
        std::memcpy(&a, &r->kind.arc.arc, sizeof a);
        first += (a.flags & DTARC_CW) ? " CW" : " CCW";
        first += " " + TipLabel(19323) + ":" + TipNum(a.radius);
        if (a.flags & DTARC_FULL)
          first += " (" + TipLabel(19324) + ":" + TipNum(a.radius * 2) + ")";
        else
          first += " " + TipLabel(19321) + ":" + TipNum(a.start) + " " + TipLabel(19322) + ":" + TipNum(a.end);
        second = TipLabel(19508) + "(" + xy(a.center) + ")";
        break;
      }
      case DTB_ETYPE_CHAR: {
        const CString s = r->string.data != nullptr ? CString(reinterpret_cast<const char*>(r->string.data)) : CString();
        if (fig != nullptr)
          TextTip(fig, rec, s, &first);
        else
          first += " \"" + CutText(s) + "\"";
        static const UINT h[] = {19325, 19327, 19326}, v[] = {19330, 19327, 19329};
        const int hb = r->kind.chr.info.Attr.Hbase, vb = r->kind.chr.info.Attr.Vbase;
        second = TipLabel(18019) + (hb >= 0 && hb < 3 ? TipLabel(h[hb]) : CString()) + "-" +
                 (vb >= 0 && vb < 3 ? TipLabel(v[vb]) : CString()) + ") " + TipLabel(19320) + "(" + xy(CharPoint(r)) +
                 ")";
        break;
      }
      case DTB_ETYPE_ELLIPSE: {
        DtEllipse e{};
        std::memcpy(&e, &r->kind.ellipse.ellipse, sizeof e);
        first += (e.flags & DTARC_CW) ? " CW" : " CCW";
        first += " " + TipLabel(19346) + ":" + TipNum(e.radius1) + " " + TipLabel(19347) + ":" + TipNum(e.radius2);
        if (!(e.flags & DTARC_FULL))
          first += " " + TipLabel(19321) + ":" + TipNum(e.start) + " " + TipLabel(19322) + ":" + TipNum(e.end);
        second = TipLabel(19508) + "(" + xy(e.center) + ")\n" + TipLabel(19310) + ":" + TipNum(e.rotation);
        break;
      }
      case DTB_ETYPE_POLYLINE:
        first += PolylineCounts(r);
        break;
      default:
        if (r->etype & DTB_ETYPE_NODE) {
          CString node = r->kind.node.name != nullptr ? CString(r->kind.node.name) : CString();
          const int sep = node.Find("::");
          first += "  \"" + (sep >= 0 ? node.Mid(sep + 2) : node) + "\"";
          break;
        }
        pText->Empty();
        return 0;
    }
    if (!second.IsEmpty()) second += "\n";
    const int pen = rec.GetPen();
    if (pen >= 0 && pen < 16 && fig != nullptr) {
      ColorInfo colours{};
      fig->GetFigInt()->GetColorInfo(&colours);
      CString p;
      p.Format("%s: %d (%.2lf) ", static_cast<LPCSTR>(TipLabel(19336)), pen + 1, double(colours.pen[pen].width));
      second += p;
    }
    if (fig != nullptr) second += AttrParts(fig, rec);
    CString lay = TipLabel(18025);
    if (rec.GetLayNo() != 0xFFFF && fig != nullptr && fig->GetLayerCtrl() != nullptr)
      lay.Format("%s \"%s\"", static_cast<LPCSTR>(TipLabel(18024)),
                 static_cast<LPCSTR>(LayerName(fig, rec.GetLayNo())));
    second += "\n" + lay;
  } else if (pPoint->nKind == SCHPOINT_CORNER) {
    first = TipLabel(18026);
    if (detail) first += " (" + xy(pPoint->pt) + ")";
  } else if (pPoint->nKind == 0) {
    return 0;
  } else {
    LPCSTR name = GetPointName(pPoint->nKind);
    first = name != nullptr ? name : "";
    if (user != nullptr && user->IsNavigationPointNameAll()) {
      int named = pPoint->nKind;
      for (const SchPoint& c : m_coincident) {
        if (!ZERO(c.pt.x - pPoint->pt.x) || !ZERO(c.pt.y - pPoint->pt.y) || (c.nKind & named)) continue;
        if (LPCSTR other = GetPointName(c.nKind)) first += CString("/") + other;
        named |= c.nKind;
      }
    }
    if (detail) first += " (" + xy(pPoint->pt) + ")";
  }
  if (!first.IsEmpty()) {
    *pText = first;
    if (!second.IsEmpty()) *pText += "\n" + second;
  }
  return 1;
}

int CCadCommand::OnNaviGetTipText(double dAngle, double dDistance, CString* pText) {
  if (pText == nullptr) return 0;
  *pText = TipLabel(19310) + ":" + AngleString(dAngle);
  if (dDistance < kUnset) {
    if (!pText->IsEmpty()) *pText += "  ";
    *pText += TipLabel(19309) + ":" + LengthString(dDistance);
  }
  return 1;
}

int CCadCommand::OnNaviGetTipText(SchPoint* pPoint, CString* pText) { return m_pNavi->GetTipText(pPoint, pText); }

int CCadCommand::OnNaviGetTipText(CRoRubber* pRubber, CString* pText) {
  if (pText == nullptr || pRubber == nullptr) return 0;
  pText->Empty();
  double m[4];
  for (int i = 0; i < 4; ++i) m[i] = pRubber->GetCurValue(i);
  double dummy = 0;
  const unsigned long flags = pRubber->GetCurInfo(&dummy, &dummy);
  auto set = [&](int i) { return m[i] < kUnset; };
  switch (pRubber->GetDispType()) {
    case CRoRubber::TYPE_LINE:
    case CRoRubber::TYPE_BALLOON:
    case CRoRubber::TYPE_STLINE:
      if ((flags & CRoRubber::FIX_CURANGLE) && set(0)) {
        const double k = m[0] >= 0 ? std::floor(m[0] / 360) : -(std::floor(-m[0] / 360) + 1);
        AddPart(*pText, 19310, AngleString(m[0] - k * 360));
      }
      if ((flags & CRoRubber::FIX_CURLENGTH) && set(1)) AddPart(*pText, 19309, LengthString(m[1]));
      break;
    case CRoRubber::TYPE_RECT:
    case CRoRubber::TYPE_RECTARC:
      if (set(0)) AddPart(*pText, 19305, LengthString(m[0]));
      if (set(1)) AddPart(*pText, 19304, LengthString(m[1]));
      break;
    case CRoRubber::TYPE_ARC:
    case CRoRubber::TYPE_ARC2P:
    case CRoRubber::TYPE_ARC3P:
    case CRoRubber::TYPE_ARCTAN:
      if (set(0)) AddPart(*pText, 19323, LengthString(m[0]));
      if (set(1)) AddPart(*pText, 19321, LengthString(m[1]));
      if (set(2)) AddPart(*pText, 19322, LengthString(m[2]));
      if (pRubber->GetDispType() == CRoRubber::TYPE_ARC) {
        const int mode = pRubber->GetKindParam().arc.Mode;
        if ((mode & 0xFFF) == 1 || (mode & 0xFFF) == 2) {
          DtArc a = pRubber->GetKindParam().arc.arc;
          // The moving angle; an unset one leaves the rubber's own.
          if (mode == 1 ? set(1) : set(2)) (mode == 1 ? a.start : a.end) = m[mode == 1 ? 1 : 2];
          if (mode & 0x1000) a.flags = Turned(a.flags, pRubber->GetArcSide() > 0);
          const double length = CDtArc(a).GetLength();
          if (length < kUnset) AddPart(*pText, 19301, LengthString(length));
        }
      }
      break;
    case CRoRubber::TYPE_ELLIPSE:
    case CRoRubber::TYPE_ELLIPSE2P:
      if (set(0)) {
        if (!pText->IsEmpty()) *pText += "  ";
        *pText += TipLabel(19196) + LengthString(m[0]);
      }
      if (set(1)) {
        if (!pText->IsEmpty()) *pText += "  ";
        *pText += TipLabel(19197) + LengthString(m[1]);
      }
      if (set(2)) AddPart(*pText, 19321, LengthString(m[2]));
      if (set(3)) AddPart(*pText, 19322, LengthString(m[3]));
      if (pRubber->GetDispType() == CRoRubber::TYPE_ELLIPSE) {
        const int mode = pRubber->GetKindParam().ellipse.Mode;
        if ((mode & 0xFFF) == 3 || (mode & 0xFFF) == 4) {
          DtEllipse e = pRubber->GetKindParam().ellipse.ellipse;
          if (mode == 3 ? set(2) : set(3)) (mode == 3 ? e.start : e.end) = m[mode == 3 ? 2 : 3];
          if (mode & 0x1000) e.flags = Turned(e.flags, pRubber->GetArcSide() > 0);
          const double length = CDtEllipse(e).GetLength();
          if (length < kUnset) AddPart(*pText, 19301, LengthString(length));
        }
      }
      break;
    default: return 0;
  }
  return pText->IsEmpty() ? 0 : 1;
}
