// Helpers for the arrange_*_test.cpp tests and near_pick_test.cpp.
// A drawing with part definitions and placed parts, drawn through its view
// control into a memory bitmap.
#pragma once

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "ViewSheet.h"
#include "database/ElemMask.h"
#include "database/RoArrangeExAttr.h"
#include "database/RoDtb.h"
#include "database/RoDtbCtrl.h"
#include "database/RoDtbRecordObj.h"
#include "elements/RoAreaElemArray.h"
#include "entities/RoArrangeCtrl.h"
#include "entities/RoArrangeProc.h"
#include "figure/RoFig.h"
#include "figure/RoFigInt.h"
#include "gdi/wingdi.h"
#include "view/RoView.h"
#include "view/RoViewCtrl.h"

namespace arrange_fixture {

constexpr int kW = 400, kH = 240;

inline _ArrangeExAttr Placement(DWORD link, DPoint pos = {0, 0}, double angle = 0, DPoint zoom = {1, 1},
                                uint32_t cond = 0) {
  _ArrangeExAttr e;
  std::memset(&e, 0, sizeof e);
  e.Pos = pos;
  e.Angle = angle;
  e.Zoom = zoom;
  e.Cond = cond;
  e.Link = link;
  return e;
}

// A closed rectangle as a frame.
inline CRoAreaElemArray RectFrame(double x0, double y0, double x1, double y1, int visible) {
  CRoAreaElemArray f;
  const DPoint c[5] = {{x0, y0}, {x1, y0}, {x1, y1}, {x0, y1}, {x0, y0}};
  for (int i = 0; i < 4; ++i) {
    const DtLine l{c[i], c[i + 1]};
    f.AddDt(&l);
  }
  f.SetClose(1);
  f.SetVisible(visible);
  const LinAttr a{1, 0, 0, 0, 0, 0};
  f.SetLinAttr(a);
  return f;
}

struct Drawing : brask_test::ViewSheet {
  CRoArrangeCtrl arr{&fig};
  int arrNo = arr.GetArrangeDtbNo();
  LinAttr ink{1, 0, 0, 0, 0, 0};

  Drawing() : ViewSheet(kW, kH) {}

  void Line(int no, DPoint a, DPoint b) {
    const DtLine l{a, b};
    ASSERT_GT(set->Write(no, 0xFFFF, &l, &ink), 0);
  }
  void Circle(int no, DPoint c, double r) {
    const DtArc a{c, r, 0, 360, 0x2};
    ASSERT_GT(set->Write(no, 0xFFFF, &a, &ink), 0);
  }
  void Poly(int no, std::vector<DPoint> pts) {
    DtPolyLine pl{};
    pl.count = static_cast<int>(pts.size());
    pl.points = pts.data();
    ASSERT_GT(set->Write(no, 0xFFFF, &pl, &ink), 0);
  }
  // Opens a definition; the caller writes its records and calls End().
  DWORD Define(const char* name) {
    _ArrangeExAttr e = Placement(0);
    const DWORD no = arr.WriteBegin(arrNo, -1, name, 0, &e, nullptr);
    EXPECT_GT(no, 0u);
    return no;
  }
  void End(int no) { arr.WriteEnd(no); }
  // Writes a placed part into store no (its own node, closed at once).
  DWORD Place(int no, DWORD def, const char* name, DPoint pos, double angle = 0, DPoint zoom = {1, 1},
              uint32_t cond = 0, const CRoAreaElemArray* frame = nullptr, int layer = 0) {
    _ArrangeExAttr e = Placement(def, pos, angle, zoom, cond | (frame != nullptr ? SMBCOND_ARRANGEAREA : 0));
    const DWORD a = arr.WriteBegin(no, layer, name, 0, &e, frame);
    EXPECT_GT(a, 0u);
    arr.WriteEnd(no);
    return a;
  }
  // Writes a placed part with a style (pen and colour) into store no.
  DWORD PlaceStyled(int no, DWORD def, const char* name, DPoint pos, int pen, int colour) {
    _ArrangeExAttr2 s;
    std::memset(&s, 0, sizeof s);
    s.ExAttr = Placement(def, pos, 0, {1, 1}, SMBCOND_STYLE);
    s.PenNo = pen;
    s.ColorNo = colour;
    const DWORD a = arr.WriteBegin(no, no == arrNo ? -1 : 0, name, 0, &s, nullptr);
    EXPECT_GT(a, 0u);
    arr.WriteEnd(no);
    return a;
  }
  // The drawing's pixels, white paper.
  std::vector<COLORREF> Render() { return Render(-1, -1, 0); }
  // The pixels of store no (-1: every store) drawn with a colour handed to
  // the drawing, and with the width and colour made current and locked
  // before it as the lock word asks.
  std::vector<COLORREF> Render(int no, int colour, unsigned int lock, int lockWidth = 1, int lockColour = -1) {
    Clear();
    EXPECT_EQ(vc->DrawBegin(0, dc, 0), 1);
    if (lock & CRoViewCtrl::LOCK_WIDTH) vc->DrawSetWidth(lockWidth, 0);
    if (lock & CRoViewCtrl::LOCK_COLOR) vc->DrawSetModal(0xFFFFFFFF, -1, -1, lockColour, -1, -1);
    vc->DrawSetLock(1, lock);
    vc->Draw(no, -1, colour);
    vc->DrawEnd();
    return Pixels();
  }
  // Resolves every placed part at the top of store no in place.
  int ExplodeAll(int no) {
    std::vector<DWORD> parts;
    for (DWORD a = 1; a <= static_cast<DWORD>(set->GetRecordCount(no)); ++a) {
      CRoDtbRecord r;
      if (set->Read(no, a, &r) >= 0 && !r.IsDelete() && r.IsTopLevel() && CRoArrangeProc::GetArrangeExAttr(&r))
        parts.push_back(a);
    }
    for (DWORD a : parts) {
      CRoDtbRecord r;
      EXPECT_GE(set->Read(no, a, &r), 0);
      CRoArrangeParam t;
      t.Init(&fig, set->GetPtr(no), nullptr);
      CRoEntityProc* proc = r.GetSiEntityProc(0);
      EXPECT_NE(proc, nullptr);
      if (proc == nullptr || proc->Resolve(&r, &t, set, no) != 1) return 0;
    }
    return static_cast<int>(parts.size());
  }
  CRoDtbRecord Rec(int no, DWORD a) {
    CRoDtbRecord r;
    EXPECT_GE(set->Read(no, a, &r), 0);
    return r;
  }
  _ArrangeExAttr Attr(int no, DWORD a) {
    CRoDtbRecord r = Rec(no, a);
    const _ArrangeExAttr* e = CRoArrangeProc::GetArrangeExAttr(&r);
    EXPECT_NE(e, nullptr);
    return e != nullptr ? *e : _ArrangeExAttr{};
  }
  DRect Bounds(DWORD a) {
    CRoDtbRecord r = Rec(std, a);
    DRect box{1, 1, -1, -1};
    CRoArrangeParam t;
    t.Init(&fig, set->GetPtr(std), nullptr);
    EXPECT_EQ(r.GetSiEntityProc(0)->GetMaxRect(&r, &t, 0, nullptr, &box), 1);
    return box;
  }
  // Live records of a store that name the placed-part procedure.
  int CountPlaced(int no) {
    int n = 0;
    for (DWORD a = 1; a <= static_cast<DWORD>(set->GetRecordCount(no)); ++a) {
      CRoDtbRecord r;
      if (set->Read(no, a, &r) >= 0 && !r.IsDelete() && CRoArrangeProc::GetArrangeExAttr(&r)) ++n;
    }
    return n;
  }
};

// Definitions: "L" two lines; "A" a line, a polyline (and a circle when
// asked) with a placed "L" in it (zoom (2, 1)); "B" a line and a placed "A"
// (turned, zoom 0.5).
struct Parts : Drawing {
  DWORD L = 0, A = 0, B = 0;
  explicit Parts(bool circle = false, double turnA = 90) {
    L = Define("BaseModule::Figure::L");
    Line(arrNo, {0, 0}, {20, 0});
    Line(arrNo, {0, 0}, {0, 10});
    End(arrNo);
    A = Define("BaseModule::Figure::A");
    Line(arrNo, {-30, -20}, {30, -20});
    if (circle) Circle(arrNo, {0, 0}, 15);
    Poly(arrNo, {{-30, 20}, {0, 35}, {30, 20}});
    Place(arrNo, L, "BaseModule::Figure::L", {5, 5}, 0, {2, 1});
    End(arrNo);
    B = Define("BaseModule::Figure::B");
    Line(arrNo, {0, 0}, {60, 0});
    Place(arrNo, A, "BaseModule::Figure::A", {30, 40}, turnA, {0.5, 0.5});
    End(arrNo);
  }
};

// "C": a long line and two cross lines; "O": C placed at its origin, clipped
// by a frame over x -10..45, y -8..8 of O's coordinates, which holds the
// cross line at x = 20 in part and the one at x = 60 not at all.
struct FramedInside : Drawing {
  DWORD C = 0, O = 0;
  explicit FramedInside(int shown) {
    C = Define("BaseModule::Figure::C");
    Line(arrNo, {0, 0}, {100, 0});
    Line(arrNo, {20, -20}, {20, 20});
    Line(arrNo, {60, -20}, {60, 20});
    End(arrNo);
    const CRoAreaElemArray frame = RectFrame(-10, -8, 45, 8, shown);
    O = Define("BaseModule::Figure::O");
    Place(arrNo, C, "BaseModule::Figure::C", {0, 0}, 0, {1, 1}, 0, &frame);
    End(arrNo);
  }
};

inline int Ink(const std::vector<COLORREF>& img) { return brask_test::InkCount(img); }

// Pixels that differ, optionally not counting those that lie within two
// pixels of the view rectangle [x0, x1] x [y0, y1] (drawing units = pixels,
// y upwards).
inline int Differ(const std::vector<COLORREF>& a, const std::vector<COLORREF>& b, const DRect* near = nullptr) {
  int n = 0;
  for (int y = 0; y < kH; ++y)
    for (int x = 0; x < kW; ++x) {
      if (a[size_t(y * kW + x)] == b[size_t(y * kW + x)]) continue;
      if (near != nullptr) {
        const double dx = x, dy = kH - 1 - y;
        const bool inX = dx >= near->minX - 2 && dx <= near->maxX + 2, inY = dy >= near->minY - 2 && dy <= near->maxY + 2;
        const bool onEdge = (inY && (std::abs(dx - near->minX) <= 2 || std::abs(dx - near->maxX) <= 2)) ||
                            (inX && (std::abs(dy - near->minY) <= 2 || std::abs(dy - near->maxY) <= 2));
        if (onEdge) continue;
      }
      ++n;
    }
  return n;
}

// Ink pixels of a that have no ink of b within one pixel, plus the same the
// other way: 0 when the two drawings put the same ink on the paper up to the
// chords of circles started at another angle.
inline int Apart(const std::vector<COLORREF>& a, const std::vector<COLORREF>& b) {
  auto lonely = [](const std::vector<COLORREF>& p, const std::vector<COLORREF>& q) {
    int n = 0;
    for (int y = 0; y < kH; ++y)
      for (int x = 0; x < kW; ++x) {
        if (p[size_t(y * kW + x)] == 0xFFFFFF) continue;
        bool near = false;
        for (int dy = -1; dy <= 1 && !near; ++dy)
          for (int dx = -1; dx <= 1 && !near; ++dx) {
            const int u = x + dx, v = y + dy;
            near = u >= 0 && v >= 0 && u < kW && v < kH && q[size_t(v * kW + u)] == p[size_t(y * kW + x)];
          }
        n += near ? 0 : 1;
      }
    return n;
  };
  return lonely(a, b) + lonely(b, a);
}

// Ink within one pixel of a drawing point (y upwards).
inline bool InkAt(const std::vector<COLORREF>& img, int x, int wy) {
  for (int dy = -1; dy <= 1; ++dy)
    for (int dx = -1; dx <= 1; ++dx) {
      const int u = x + dx, v = kH - 1 - wy + dy;
      if (u >= 0 && v >= 0 && u < kW && v < kH && img[size_t(v * kW + u)] != 0xFFFFFF) return true;
    }
  return false;
}

}  // namespace arrange_fixture
