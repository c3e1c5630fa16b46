// Breaking text records into plain text records and glyph outlines for
// targets without the drawing's fonts (members of CRoConverter, which sits
// below the vector font).
#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "base/RoLocaleHelper.h"
#include "base/roCalBase.h"
#include "base/roLinAttr.h"
#include "base/roWideText.h"
#include "database/RoDtbRecordObj.h"
#include "database/roCalRecord.h"
#include "figure/RoConverter.h"
#include "figure/RoFig.h"
#include "figure/RoFigInt.h"
#include "figure/RoFontStyle.h"
#include "figure/RoLayerCtrl.h"
#include "geometry/DtPolyLine.h"
#include "view/RoRecVFont.h"
#include "view/RoViewCtrl.h"
#include "win/codepage.h"

namespace RoConverterText_detail {

using Records = CArray<CRoDtbRecord*, CRoDtbRecord*>;

DPoint LayerScaleOf(CRoFig* fig, int layer) {
  CRoLayerCtrl* layers = fig != nullptr ? fig->GetLayerCtrl() : nullptr;
  if (layers == nullptr) return DPoint{1, 1};
  const DPoint s = layers->GetScale(layer);
  return DPoint{s.x > 0 ? s.x : 1, s.y > 0 ? s.y : 1};
}

// A run position of the layout (before the text's slope) on the drawing.
DPoint Turned(const DPoint& p, const DPoint& about, double slope) {
  if (slope == 0) return p;
  const double c = cosd(slope), s = sind(slope), dx = p.x - about.x, dy = p.y - about.y;
  return DPoint{about.x + c * dx - s * dy, about.y + s * dx + c * dy};
}

std::u16string RunWide(const VlData& run) {
  std::u16string w(static_cast<size_t>(run.chars > 0 ? run.chars : 0), u'\0');
  if (run.text != nullptr && !w.empty()) std::memcpy(w.data(), run.text, 2 * w.size());
  return w;
}

int CharCount(const CString& text, int codePage) {
  int n = 0;
  const auto* s = reinterpret_cast<const BYTE*>(text.GetString());
  for (int i = 0; s[i] != 0; ++i, ++n)
    if (IsDBCSLeadByteEx(static_cast<UINT>(codePage), s[i]) && s[i + 1] != 0) ++i;
  return n;
}

// Cells of N characters spanning what B half cells spanned.
void Fit(ChrInfo* info, const CString& text, int codePage, bool vertical) {
  const double B = text.GetLength(), N = CharCount(text, codePage);
  double& W = vertical ? info->Height : info->Width;
  double& S = vertical ? info->LineSpace : info->Space;
  const double den = N * W + (N - 1) * S;
  if (N < 1 || den == 0) return;
  const double r = (B * W + (N - 1) * S) / den;
  W *= r;
  S *= r;
}

struct Group {
  bool started = false;
  DPoint pos{};
  ChrInfo info{};
  int line = 0, column = 0, level = 0;
  CString text;
};

CRoDtbRecord* TextRecord(const CRoDtbRecord& src, const DPoint& pos, const ChrInfo& info, int style,
                         const CString& text) {
  auto* r = new CRoDtbRecord(src);
  r->SetDtChar(&pos, &info, style);
  r->SetDtCharString(text);
  return r;
}

// Polyline points of a glyph element list from index at (moved past it).
bool PolyPoints(const DtElement* list, int count, int* at, std::vector<DPoint>* pts, uint16_t* flags) {
  CDtPolyLine pl;
  if (!CRoVFont::GetVfDataPolyLine(list, count, at, &pl)) return false;
  pts->resize(static_cast<size_t>(pl.GetCount()));
  for (int i = 0; i < pl.GetCount(); ++i) pl.GetPoint(i, &(*pts)[static_cast<size_t>(i)]);
  *flags = static_cast<uint16_t>(pl.GetCondition());
  return true;
}

}  // namespace RoConverterText_detail

using namespace RoConverterText_detail;

int CRoConverter::ExpandGryphText(const void* pRun, CRoDtbRecord* pText, Records* pOut, CRoFontStyleCtrl* pFonts,
                                  unsigned) {
  const auto* run = static_cast<const VlData*>(pRun);
  if (run == nullptr || pText == nullptr || pOut == nullptr || (run->flags & VL_UTF16) == 0 || run->text == nullptr ||
      run->chars < 1)
    return 0;
  DPoint at{};
  ChrInfo info{};
  int style = 0;
  pText->GetDtChar(&at, &info, &style);
  const LinAttr la{info.Attr.pen, info.Attr.ColorNo, 0, 0, 0, 0};
  const int layer = pText->GetLayNo();
  const std::u16string wide = RunWide(*run);

  auto append = [&](CRoDtbRecord* r) {
    r->SetLineAttr(&la);
    r->SetLayNo(layer);
    pOut->Add(r);
  };
  if (wide[0] == 0xE0FF) {
    DPoint box[4];
    std::memcpy(box, run->box, sizeof box);
    const DtPolyLine pl{4, box, DTPOLY_CLOSED};
    auto* r = new CRoDtbRecord;
    r->SetDtPolyLine(&pl);
    append(r);
    r->SetElemNo(kGlyphBoxMark);
    return 1;
  }

  // Outlines at a character height of 1000 about the origin, top left.
  const CString text = pText->ToMBCSString(wide.c_str(), CRoLocaleHelper::GetCurrentCP(), 0);
  if (text.IsEmpty() || !(info.Height > 0)) return 0;
  const double k = 1000.0 / info.Height;
  ChrInfo big = info;
  big.Height = 1000;
  big.Width *= k;
  big.Space *= k;
  big.LineSpace = 0;
  big.Attr.Hbase = 0;
  big.Attr.Vbase = 2;
  big.Attr.Hline = 0;
  CRoRecVFont font(pFonts);
  const DPoint origin{0, 0};
  if (!font.MakeData(&origin, &big, text, 1.0, 0, 1)) return 0;
  const DtElement* list = font.RefVfData();
  const int count = font.GetVfCount();
  if (list == nullptr || count < 1) return 0;

  const double f = info.Height / 1000.0;
  // The run's upper left corner on the drawing (the layout turns about the
  // text's position).
  const DPoint place = Turned(run->pos, at, info.Slope);
  const DPoint s = LayerScaleOf(pText->GetFig(), layer);
  const DPoint inv{1.0 / s.x, 1.0 / s.y};
  auto map = [&](DPoint p) {
    p = DPoint{place.x + p.x * f, place.y + p.y * f};
    return DPoint{place.x + (p.x - place.x) * inv.x, place.y + (p.y - place.y) * inv.y};
  };
  auto mapLen = [&](double v) { return v * f; };
  const int before = static_cast<int>(pOut->GetSize());
  for (int i = 0; i < count; ++i) {
    const DtElement& e = list[i];
    CRoDtbRecord* r = nullptr;
    switch (e.kind) {
      case ROELEM_LINE: {
        DtLine l = roElementBody<DtLine>(e);
        l.start = map(l.start);
        l.end = map(l.end);
        r = new CRoDtbRecord;
        r->SetDtLine(&l);
        break;
      }
      case ROELEM_ARC: {
        DtArc a = roElementBody<DtArc>(e);
        a.center = map(a.center);
        a.radius = mapLen(a.radius);
        r = new CRoDtbRecord;
        if (inv.x == inv.y) {
          a.radius *= inv.x;
          r->SetDtArc(&a);
        } else {
          const DtEllipse el{a.center, a.radius * inv.x, a.radius * inv.y, 0, a.start, a.end, a.flags};
          r->SetDtEllipse(&el);
        }
        break;
      }
      case ROELEM_ELLIPSE: {
        DtEllipse el = roElementBody<DtEllipse>(e);
        el.center = map(el.center);
        el.radius1 = mapLen(el.radius1) * inv.x;
        el.radius2 = mapLen(el.radius2) * inv.y;
        r = new CRoDtbRecord;
        r->SetDtEllipse(&el);
        break;
      }
      case ROELEM_RECT: {
        const DRect b = roElementBody<DRect>(e);
        DPoint c[4] = {map({b.minX, b.minY}), map({b.maxX, b.minY}), map({b.maxX, b.maxY}), map({b.minX, b.maxY})};
        const DtPolyLine pl{4, c, DTPOLY_CLOSED};
        r = new CRoDtbRecord;
        r->SetDtPolyLine(&pl);
        break;
      }
      case ROELEM_POLYLINE_HEAD:
      case 8: {
        std::vector<DPoint> pts;
        uint16_t flags = 0;
        if (!PolyPoints(list, count, &i, &pts, &flags) || pts.empty()) break;
        for (DPoint& p : pts) p = map(p);
        const DtPolyLine pl{static_cast<int32_t>(pts.size()), pts.data(), static_cast<uint16_t>(flags | DTPOLY_CLOSED)};
        r = new CRoDtbRecord;
        r->SetDtPolyLine(&pl);
        break;
      }
      default: break;
    }
    if (r != nullptr) append(r);
  }
  if (pOut->GetSize() == before) return 0;
  pOut->GetAt(pOut->GetSize() - 1)->SetElemNo(kGlyphEndMark);
  return 0;
}

int CRoConverter::ExpandString(const CRoDtbRecord& rec, Records* pOut, CRoFontStyleCtrl* pFonts, unsigned flags) {
  if (pOut == nullptr) return -1;
  DPoint pos{};
  ChrInfo info{};
  int style = 0;
  rec.GetDtChar(&pos, &info, &style);
  CRoFig* fig = rec.GetFig();
  if (fig == nullptr && pFonts != nullptr) fig = pFonts->GetFig();

  // The text's code page, current for the whole operation.
  int codePage = 0;
  const CRoFontStyle* fs = pFonts != nullptr ? pFonts->GetStyle(info.Attr.FontNo) : nullptr;
  if (fs != nullptr) codePage = fs->GetCodePage();
  if (codePage <= 0 && fig != nullptr && fig->GetFigInt() != nullptr)
    codePage = CRoLocaleHelper::GetCP(fig->GetFigInt()->GetLCID());
  const int previous = CRoLocaleHelper::GetCurrentCP();
  const bool switched = codePage > 0 && codePage != previous;
  if (switched) CRoLocaleHelper::SetCurrentCP(codePage);
  struct Restore {
    bool on;
    int cp;
    ~Restore() {
      if (on) CRoLocaleHelper::SetCurrentCP(cp);
    }
  } restore{switched, previous};
  if (codePage <= 0) codePage = previous;

  if (rec.GetEtype() != DTB_ETYPE_CHAR) return -1;
  CString text;
  rec.GetDtCharString(&text);

  // Settings brought back from the layer's scale.
  if (fig != nullptr && fig->GetLayerCtrl() != nullptr) {
    const DPoint s = LayerScaleOf(fig, rec.GetLayNo());
    const double slope = info.Slope;
    info.Slope = atan2d(100 * sind(slope) * s.y, 100 * cosd(slope) * s.x);
    const DPoint inv{1.0 / s.x, 1.0 / s.y};
    roZoomCharInfo(&inv, &info);
    info.Slope = slope;
  }

  CString replaced;
  if (CRoViewCtrl::ReplaceKeyword(text, &replaced, fig, 0, 0.0) > 0) text = replaced;
  if (text.IsEmpty()) return -1;

  // Layout without system fonts bound to the runs.
  CRoRecVFont font(pFonts);
  VfParam vp{};
  if (!font.ToVfParam(&pos, &info, text, &vp)) return -1;
  vp.mask |= VF_LAYOUTONLY;
  CRoViewCtrl* views = pFonts != nullptr && pFonts->GetFig() != nullptr ? pFonts->GetFig()->GetViewCtrl() : nullptr;
  const double factor = views != nullptr ? views->GetFactor(views->GetActive()) : 0;
  if (!font.MakeData(&vp, factor, 0)) return -1;

  const bool vertical = (info.Attr.Option & 0x1) != 0;
  const bool split = vertical && (flags & EXPAND_KEEP_VERTICAL) == 0;
  ChrInfo cell = info;
  if (split) cell.Attr.Option &= static_cast<uint8_t>(~0x1);
  const int runs = font.GetVlCount();
  const bool verticalFont = vertical && fs != nullptr && fs->IsVertical() && (split || runs > 1);
  const bool twice = fs != nullptr && fs->IsTwice();
  const bool writesVertical = vertical && !split;

  // A one-column vertical text in a double-width style without a vertical
  // face centres its single-byte cells in a double-width column; in a text of
  // several columns they keep their own width. A column of such a text, laid
  // out alone, is moved back by the offset its first cell would take.
  const bool regrows = writesVertical && font.GetLineCount() > 1 && (vp.mask & VF_SINGLEWIDTH) == 0 &&
                       (vp.style & VFS_VERTICALFACE) == 0;
  auto alone = [&](const DPoint& at, const ChrInfo& ci, const CString& s) {
    CRoRecVFont column(pFonts);
    VfParam cv{};
    VlData first{};
    if (!column.ToVfParam(&at, &ci, s, &cv)) return at;
    cv.mask |= VF_LAYOUTONLY;
    if (!column.MakeData(&cv, factor, 0) || !column.GetVlData(0, &first)) return at;
    const DPoint drawn = Turned(first.pos, cv.pt, info.Slope);
    return DPoint{at.x + (at.x - drawn.x), at.y + (at.y - drawn.y)};
  };

  bool wrote = false;
  Group g;
  auto flush = [&](bool fit) {
    if (!g.started || g.text.IsEmpty()) return;
    ChrInfo ci = g.info;
    if (fit && (flags & EXPAND_FIT) != 0) Fit(&ci, g.text, codePage, writesVertical);
    const DPoint at = regrows ? alone(g.pos, ci, g.text) : g.pos;
    pOut->Add(TextRecord(rec, at, ci, style, g.text));
    wrote = true;
  };
  std::vector<char> buf;
  for (int i = 0; i < runs; ++i) {
    VlData run{};
    if (!font.GetVlData(i, &run)) continue;
    CString piece;
    bool glyph = false;
    if ((run.flags & VL_UTF16) != 0) {
      const std::u16string wide = RunWide(run);
      if (wide.empty()) continue;
      const char16_t first = wide[0];
      buf.assign(std::max<size_t>(8192, 4 * wide.size() + 16), 0);
      roSetFigStringW(buf.data(), wide.c_str(), static_cast<int>(buf.size()) - 1, -1, codePage);
      piece = buf.data();
      if (first == 0xE0FF)
        glyph = (flags & EXPAND_BOX) != 0;
      else if (first >= 0xE041 && first <= 0xE06F)
        glyph = (flags & EXPAND_PRIVATE_GLYPHS) != 0;
      else
        glyph = (flags & EXPAND_ESCAPE_GLYPHS) != 0 && piece.Find("\\U+") >= 0;
    } else if (run.text != nullptr && run.bytes > 0) {
      piece = CString(run.text, run.bytes);
    }
    const bool joins =
        !split && i > 0 && !glyph && g.started && run.line == g.line && run.subLine == g.column && run.level == g.level;
    if (!joins) {
      flush(true);
      g = Group{};
    }
    if (glyph) {
      CRoDtbRecord text(rec);
      text.SetDtChar(&pos, &info, style);
      ExpandGryphText(&run, &text, pOut, pFonts, flags);
      wrote = true;
      continue;
    }
    if (!g.started && !piece.IsEmpty()) {
      g.started = true;
      // Also in a double-width style in vertical writing: a record at the
      // run's corner draws its column where the run stood.
      g.pos = Turned(run.pos, vp.pt, info.Slope);
      g.info = cell;
      // The layout's runs are placed by their upper left corner.
      g.info.Attr.Hbase = 0;
      g.info.Attr.Vbase = verticalFont ? 0 : 2;
      g.info.Width = run.charWidth;
      g.info.Height = run.charHeight;
      // A double-byte run of a double-width style was laid out at twice the
      // cell: the record keeps the style's cell, which doubles it again.
      if (twice && (run.flags & VL_KINDMASK) == VL_DOUBLE) {
        if (verticalFont && !split)
          g.info.Height /= 2;
        else
          g.info.Width /= 2;
      }
      g.info.Space = run.space;
      g.info.LineSpace = 0;
      g.info.Attr.Hline = 0;
      g.line = run.line;
      g.column = run.subLine;
      g.level = run.level;
    }
    g.text += piece;
  }
  if (g.started && !g.text.IsEmpty()) {
    if (!wrote) {
      // One group: the whole text's cell.
      ChrInfo whole = cell;
      DPoint at = pos;
      if (whole.LineSpace > 0) {
        const int b = (writesVertical ? whole.Attr.Hbase : whole.Attr.Vbase) & 3;
        const double a = info.Slope + (writesVertical ? 0 : 90);
        at = DPoint{at.x + (1 - b) * whole.LineSpace * cosd(a), at.y + (1 - b) * whole.LineSpace * sind(a)};
        whole.LineSpace = 0;
      }
      g.pos = at;
      g.info = whole;
    }
    flush(false);
  }
  return static_cast<int>(pOut->GetSize());
}
