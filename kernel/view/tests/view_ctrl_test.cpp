// Tests kernel/view/RoViewCtrl.cpp, RoViewCtrlState.cpp.
// The view controller: views by number, forwarding, fitting, the drawing
// pass, the drawing state, colour and width conversion and the figure's
// ownership of its controller.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

#include "base/RoSyncUI.h"
#include "database/RoDtbCtrl.h"
#include "figure/RoFig.h"
#include "figure/RoFigInt.h"
#include "figure/RoLayer.h"
#include "figure/RoLayerCtrl.h"
#include "figure/roFigCtrl.h"
#include "gdi/wingdi.h"
#include "view/RoGdi.h"
#include "view/RoView.h"
#include "view/RoViewCtrl.h"

namespace view_ctrl_test {

// A drawing with its controller and one 100 x 100 view showing (0,0)-(100,100).
struct Drawing {
  CRoFig fig;
  CRoViewCtrl* vc = fig.GetViewCtrl();
  HDC dc = brask::CreateMemoryDC(100, 100);
  Drawing() {
    const int pos = vc->Add(nullptr, 1);
    const RECT rc{0, 0, 100, 100};
    const DRect a{0, 0, 100, 100};
    vc->GetAt(pos)->SetArea(&rc, &a, &a, 0);
  }
  ~Drawing() { DeleteDC(dc); }
  Drawing(const Drawing&) = delete;
  Drawing& operator=(const Drawing&) = delete;
};

TEST(ViewCtrlViews, NumbersPositionsAndLookups) {
  CRoViewCtrl vc;
  EXPECT_EQ(vc.Add(nullptr, -1), 0);
  EXPECT_EQ(vc.GetAt(0)->GetNo(), 0);
  EXPECT_EQ(vc.Add(nullptr, 0), -1);  // taken
  EXPECT_EQ(vc.GetCount(), 1);
  EXPECT_EQ(vc.Add(nullptr, 7), 1);
  EXPECT_EQ(vc.GetIndex(7), 1);
  EXPECT_EQ(vc.GetIndex(3), -1);
  try {
    (void)vc[5];
    ADD_FAILURE() << "no exception";
  } catch (CInvalidArgException* e) {
    e->Delete();
  }

  // No active view yet: a null window finds nothing.
  EXPECT_EQ(vc.GetView(HWND(nullptr)), nullptr);
  EXPECT_EQ(vc.SetActive(3), 0);
  EXPECT_EQ(vc.SetActive(7), 1);
  EXPECT_EQ(vc.GetView(HWND(nullptr)), vc.GetView(7));
  EXPECT_EQ(vc.GetView(HDC(nullptr)), vc.GetView(7));

  // Removing position 0: the other view keeps its number and moves up.
  EXPECT_EQ(vc.Remove(0), 1);
  EXPECT_EQ(vc.GetCount(), 1);
  EXPECT_EQ(vc.GetAt(0)->GetNo(), 7);
  // Its number is free again: no lookup reaches the deleted view.
  EXPECT_EQ(vc.GetView(0), nullptr);
  EXPECT_EQ(vc.GetIndex(0), -1);
  EXPECT_EQ(vc.Add(nullptr, 0), 1);
  EXPECT_EQ(vc.GetIndex(0), 1);
  EXPECT_EQ(vc.Remove(vc.GetView(0)), 1);
  EXPECT_EQ(vc.GetView(0), nullptr);
  EXPECT_EQ(vc.Remove(5), 0);
  CRoView outsider;
  EXPECT_EQ(vc.Remove(&outsider), 0);
  // The active number survives the removal of its view's neighbours only.
  EXPECT_EQ(vc.GetActive(), 7);
  EXPECT_EQ(vc.Remove(-1), 1);
  EXPECT_EQ(vc.GetCount(), 0);
  EXPECT_EQ(vc.GetView(7), nullptr);
  EXPECT_EQ(vc.ResetImage(-1), 0);
}

TEST(ViewCtrlViews, ForwardingToAViewByNumber) {
  Drawing d;
  CRoViewCtrl* vc = d.vc;
  EXPECT_DOUBLE_EQ(vc->GetFactor(1), 1.0);
  EXPECT_EQ(vc->GetFactor(2), 0.0);
  EXPECT_EQ(vc->Scroll(1, 0, 0), 0);
  EXPECT_EQ(vc->PtInArea(1, 100.0, 0.0), 1);
  EXPECT_EQ(vc->PtInArea(1, 100.5, 0.0), 0);
  int px = 0, py = 0;
  ASSERT_EQ(vc->Translate(1, 10.0, 10.0, &px, &py), 1);
  EXPECT_EQ(px, 10);
  EXPECT_EQ(vc->Translate(1, 2.4, 0), 2);
  EXPECT_DOUBLE_EQ(vc->Translate(1, 5, 1), 5.0);
  EXPECT_EQ(vc->ResetImage(1), 1);  // no image: still 1

  // Device pixels scroll by drawing units at the view's factor.
  ASSERT_EQ(vc->Scroll(1, 10, 0), 1);
  DRect a{};
  vc->GetArea(1, nullptr, &a, nullptr, 0);
  EXPECT_NEAR(std::fabs(a.minX), 10.0, 1e-9);
}

TEST(ViewCtrlViews, ResetAreaFitsWithAMargin) {
  Drawing d;
  const DRect r{0, 0, 100, 50};
  ASSERT_EQ(d.vc->ResetArea(1, &r, 1), 1);
  DRect a{};
  d.vc->GetArea(1, nullptr, &a, nullptr, 0);
  EXPECT_LE(a.minX, -1.0 + 1e-9);
  EXPECT_GE(a.maxX, 101.0 - 1e-9);
  EXPECT_EQ(d.vc->ResetArea(9, &r, 1), 0);
  EXPECT_EQ(d.vc->ResetArea(-1, &r, 1), 1);
}

TEST(ViewCtrlViews, UpdateGdiOfAllReachesEveryViewWhateverItsNumber) {
  Drawing d;  // view 1
  ASSERT_GE(d.vc->Add(nullptr, 0), 0);
  ASSERT_GE(d.vc->Add(nullptr, 5), 0);
  ColorInfo c{};
  d.fig.GetFigInt()->GetColorInfo(&c);
  c.palette[9] = 0x123456;
  d.fig.GetFigInt()->SetColorInfo(&c);
  for (int i = 0; i < d.vc->GetCount(); ++i) d.vc->GetAt(i)->GetGdi()->SetColor(9, 0);
  EXPECT_EQ(d.vc->UpdateGdi(0xFFFFFFFF, -1), 0);
  // Views 0, 1 and 5: a number past the count is a view all the same.
  for (int n : {0, 1, 5}) EXPECT_EQ(d.vc->GetView(n)->GetGdi()->GetColor(9) & 0xFFFFFF, 0x123456u) << n;
  for (int i = 0; i < d.vc->GetCount(); ++i) d.vc->GetAt(i)->GetGdi()->SetColor(9, 0);
  EXPECT_EQ(d.vc->UpdateGdi(0xFFFFFFFF, 5), 0);
  EXPECT_EQ(d.vc->GetView(5)->GetGdi()->GetColor(9) & 0xFFFFFF, 0x123456u);
  EXPECT_NE(d.vc->GetView(0)->GetGdi()->GetColor(9) & 0xFFFFFF, 0x123456u) << "one view asked, one updated";
  EXPECT_EQ(d.vc->UpdateGdi(0xFFFFFFFF, 3), 0) << "a number without a view";
}

TEST(ViewCtrlPass, BeginNestsOnlyForTheSameViewAndMode) {
  Drawing d;
  ASSERT_GE(d.vc->Add(nullptr, 2), 0);
  HDC other = brask::CreateMemoryDC(10, 10);
  EXPECT_EQ(d.vc->DrawEnd(), 0);
  ASSERT_EQ(d.vc->DrawBegin(1, d.dc, 0), 1);
  EXPECT_EQ(d.vc->DrawBegin(2, d.dc, 0), 0);
  EXPECT_EQ(d.vc->DrawBegin(1, other, 4), 0);  // mode differs
  EXPECT_EQ(d.vc->DrawBegin(1, other, 0), 1);
  EXPECT_EQ(d.vc->GetCurrentView(), d.vc->GetView(1));
  // The view is locked while the pass is open.
  EXPECT_EQ(d.vc->DrawSetView(2), 0);
  EXPECT_EQ(d.vc->DrawGetView(), 1);
  EXPECT_EQ(d.vc->DrawEnd(), 1);
  EXPECT_EQ(d.vc->GetDrawDepth(), 1);
  EXPECT_EQ(d.vc->DrawEnd(), 1);
  EXPECT_EQ(d.vc->DrawGetLock(), 0u);
  EXPECT_EQ(d.vc->DrawGetView(), -1);
  EXPECT_EQ(d.vc->DrawEnd(), 0);
  // A context with no view of that number opens nothing.
  EXPECT_EQ(d.vc->DrawBegin(9, d.dc, 0), 0);
  DeleteDC(other);
}

TEST(ViewCtrlPass, AbortResultStaysUntilTheFunctionIsSetAgain) {
  CRoViewCtrl vc;
  static int calls = 0;
  calls = 0;
  vc.SetDrawAbortFunc([](CRoViewCtrl*, long arg) { return ++calls >= arg ? 1 : 0; }, 2);
  EXPECT_EQ(vc.IsDrawAbort(), 0);
  EXPECT_EQ(vc.IsDrawAbort(), 1);
  EXPECT_EQ(vc.IsDrawAbort(), 1);
  EXPECT_EQ(calls, 2);
  long arg = 0;
  EXPECT_NE(vc.GetDrawAbortFunc(&arg), nullptr);
  EXPECT_EQ(arg, 2);
  vc.SetDrawAbortFunc(nullptr, 0);
  EXPECT_EQ(vc.IsDrawAbort(), 0);

  int colours[16];
  for (int i = 0; i < 16; ++i) colours[i] = i + 1;
  vc.TypeDrawBegin(1, colours);
  EXPECT_EQ(vc.GetTypeDrawMode(), 1);
  EXPECT_EQ(vc.GetTypeDrawColor(15), 16);
  vc.TypeDrawEnd();
  EXPECT_EQ(vc.GetTypeDrawColor(15), 0);

  EXPECT_EQ(vc.SetIgnoreDrawMask(1), 0);
  {
    CRoIgnoreDrawMask off(&vc, 0);
    EXPECT_EQ(vc.DrawGetMode() & CRoViewCtrl::MODE_IGNORE_MASK, 0u);
  }
  EXPECT_NE(vc.DrawGetMode() & CRoViewCtrl::MODE_IGNORE_MASK, 0u);
  CRoIgnoreDrawMask none(nullptr, 1);
}

TEST(ViewCtrlState, ModalColourHighlightAndWidth) {
  Drawing d;
  CRoViewCtrl* vc = d.vc;
  ASSERT_NE(vc->DrawSetModal(0xFFFFFFFF, -1, -1, 0x40005, -1, 3), 0);
  EXPECT_EQ(vc->DrawGetColor(), 5);
  EXPECT_EQ(vc->DrawGetWidth(), 5);  // 3 + highlight 2

  ColorInfo c{};
  d.fig.GetFigInt()->GetColorInfo(&c);
  c.systemPen[4].color = 77;
  d.fig.GetFigInt()->SetColorInfo(&c);
  vc->DrawSetModal(0xFFFFFFFF, -1, -1, 0x10004, -1, -1);
  EXPECT_EQ(vc->DrawGetColor(), 77);
  vc->DrawSetModal(0xFFFFFFFF, -1, -1, 0x30004, -1, -1);
  EXPECT_EQ(vc->DrawGetColor(), 77 | 0x8000);

  EXPECT_EQ(vc->DrawSetWidth(0, 0), 1);
  EXPECT_EQ(vc->DrawGetWidth(), 1);
  vc->DrawSetLock(1, CRoViewCtrl::LOCK_WIDTH | CRoViewCtrl::LOCK_COLOR);
  EXPECT_EQ(vc->DrawSetWidth(4, 0), 0);
  vc->DrawSetModal(0xFFFFFFFF, -1, -1, 9, -1, -1);
  EXPECT_EQ(vc->DrawGetColor(), 77 | 0x8000);
  EXPECT_EQ(vc->DrawSetLock(0u), CRoViewCtrl::LOCK_WIDTH | CRoViewCtrl::LOCK_COLOR);
  vc->DrawSetStyle(0x1FF);
  EXPECT_EQ(vc->DrawGetStyle(), 0xFF);
}

TEST(ViewCtrlState, LayerScaleFollowsTheCurrentLayer) {
  Drawing d;
  CRoLayerCtrl* layers = d.fig.GetLayerCtrl();
  if (layers->GetLayer(1) == nullptr) ASSERT_GE(layers->Add(CRoLayer(), 1), 0);
  CRoLayer* layer = layers->GetLayer(1);
  ASSERT_NE(layer, nullptr);
  layer->SetScaleXY(TRUE);
  ASSERT_EQ(layer->SetScale(3, 1, 2, 1), 1);
  d.vc->DrawSetLayer(1);
  EXPECT_EQ(d.vc->DrawGetLayer(), 1);
  EXPECT_DOUBLE_EQ(d.vc->GetLayerScale().x, 3.0);
  EXPECT_DOUBLE_EQ(d.vc->GetLayerScale().y, 2.0);
  d.vc->DrawSetLayer(4000);  // no such layer
  EXPECT_DOUBLE_EQ(d.vc->GetLayerScale().y, 1.0);
}

TEST(ViewCtrlState, DisplayAndPrintWidths) {
  Drawing d;
  CRoViewCtrl* vc = d.vc;
  CRoViewCtrl::SetDisplayPenWidth(0);
  EXPECT_EQ(vc->TranslateDisplay(5.0), 1);
  CRoViewCtrl::SetPrintWidthScale(0);
  EXPECT_EQ(CRoViewCtrl::GetPrintWidthScale(), 1);
  CRoViewCtrl::SetPrintWidthScale(3);
  ASSERT_EQ(vc->DrawBegin(1, d.dc, CRoViewCtrl::MODE_PRINT), 1);
  EXPECT_EQ(vc->TranslateDisplay(0.0), 3);
  vc->DrawEnd();
  CRoViewCtrl::SetPrintWidthScale(1);
}

// Two views on windows of 100 x 100 pixels, view 1 showing (0,0)-(100,100)
// (one pixel a unit), view 2 showing (0,0)-(50,50) (two pixels a unit).
struct TwoViews {
  CRoFig fig;
  CRoViewCtrl* vc = fig.GetViewCtrl();
  HWND wnd[2] = {brask::CreateWindowSurface(100, 100), brask::CreateWindowSurface(100, 100)};
  TwoViews() {
    for (int i = 0; i < 2; ++i) {
      const int pos = vc->Add(nullptr, i + 1);
      const RECT rc{0, 0, 100, 100};
      const DRect a{0, 0, 100.0 / (i + 1), 100.0 / (i + 1)};
      vc->GetAt(pos)->SetArea(&rc, &a, &a, 0);
      vc->SetWindow(i + 1, wnd[i]);
      HDC dc = GetDC(wnd[i]);
      HBRUSH white = CreateSolidBrush(0xFFFFFF);
      const RECT all{0, 0, 100, 100};
      FillRect(dc, &all, white);
      DeleteObject(white);
      ReleaseDC(wnd[i], dc);
    }
  }
  ~TwoViews() {
    for (HWND w : wnd) brask::DestroyWindowSurface(w);
  }
  TwoViews(const TwoViews&) = delete;
  TwoViews& operator=(const TwoViews&) = delete;
  int DeviceWidth(int number) const {
    int colour = 0, style = 0, width = 0;
    vc->GetView(number)->GetGdi()->GetModal(&colour, &style, &width);
    return width;
  }
  int Ink(int i) const {
    HDC dc = GetDC(wnd[i]);
    const COLORREF* p = brask::GetDCPixels(dc, nullptr, nullptr);
    int n = 0;
    for (int k = 0; k < 100 * 100; ++k) n += (p[k] & 0xFFFFFF) != 0xFFFFFF;
    ReleaseDC(wnd[i], dc);
    return n;
  }
};

// A detailed width goes to each target's device in that view's pixels; the
// controller keeps no width of its own.
TEST(ViewCtrlState, DetailedWidthGoesToEachTargetInItsOwnPixels) {
  const struct {
    const char* name;
    int view;           // the controller's view number
    double width;
    int withHighlight;  // highlight width 2
    int want1, want2;   // device widths of views 1 and 2 (5 = untouched)
    int result;
  } cases[] = {
      {"every view", -1, 2.0, 0, 2, 4, 1},
      {"thin: one pixel at least", -1, 0.1, 0, 1, 1, 1},
      {"with the highlight", -1, 2.0, 1, 4, 6, 1},
      {"the current view number only", 2, 3.0, 0, 5, 6, 1},
      {"no view of that number", 7, 3.0, 0, 5, 5, 0},
      {"negative", -1, -1.0, 0, 5, 5, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    TwoViews t;
    for (int n : {1, 2}) t.vc->GetView(n)->GetGdi()->SetModal(-1, -1, 5);
    t.vc->DrawSetModal(0xFFFFFFFF, -1, -1, 0x40005, -1, -1);  // highlight width 2
    if (c.view > 0) t.vc->DrawSetModal(0xFFFFFFFF, c.view, -1, -1, -1, -1);
    EXPECT_EQ(t.vc->DrawSetWidth(c.width, 0, 0, c.withHighlight), c.result);
    EXPECT_EQ(t.DeviceWidth(1), c.want1);
    EXPECT_EQ(t.DeviceWidth(2), c.want2);
    if (c.result) EXPECT_EQ(t.vc->DrawGetWidth(), -1);
  }
  TwoViews t;
  // A width from the pen table is a paper width: divided by the drawing's scale.
  ASSERT_EQ(t.fig.GetFigInt()->SetFigScale(1, 2, 0, nullptr), 1);
  const double scale = t.fig.GetFigInt()->GetFigScale();
  ASSERT_NE(scale, 1.0);
  EXPECT_EQ(t.vc->DrawSetWidth(2.0, 1, 0, 0), 1);
  EXPECT_EQ(t.DeviceWidth(1), int(2.0 / scale + 0.5));
  EXPECT_EQ(t.DeviceWidth(2), int(4.0 / scale + 0.5));
  t.vc->DrawSetLock(1, CRoViewCtrl::LOCK_WIDTH);
  EXPECT_EQ(t.vc->DrawSetWidth(2.0, 0, 0, 0), 0);
}

// Without a current view the path operations reach every view: the path is
// built and closed in each, and a fill opens each view for the call.
TEST(ViewCtrlState, PathOperationsOnSeveralViews) {
  TwoViews t;
  EXPECT_EQ(t.vc->IsPathMode(1), 0);
  EXPECT_EQ(t.vc->BeginPath(1), 1);
  EXPECT_EQ(t.vc->IsPathMode(1), 1);
  for (int n : {1, 2}) EXPECT_EQ(t.vc->GetView(n)->IsPathMode(1), 1) << n;
  const DRect square{10, 10, 40, 40};
  t.vc->Draw(&square, 0, -1, -1);
  EXPECT_EQ(t.Ink(0), 0) << "a path draws nothing";
  EXPECT_EQ(t.vc->EndPath(1), 0);  // each view's closed ring is its first, ring 0
  EXPECT_EQ(t.vc->IsPathMode(1), 0);
  EXPECT_EQ(t.vc->IsValidPath(1), 1);
  EXPECT_EQ(t.vc->FillPath(0x000000, -1, ALTERNATE, 0), 1);
  // 30 x 30 units: 900 pixels in view 1, 3600 in view 2.
  EXPECT_NEAR(t.Ink(0), 900, 100);
  EXPECT_NEAR(t.Ink(1), 3600, 250);
  EXPECT_EQ(t.vc->AbortPath(1), 1);
  EXPECT_EQ(t.vc->IsValidPath(1), 0);
  // No view of the current number: nothing is a target.
  t.vc->DrawSetModal(0xFFFFFFFF, 7, -1, -1, -1, -1);
  EXPECT_EQ(t.vc->BeginPath(1), 0);
  EXPECT_EQ(t.vc->AbortPath(1), 0);
}

TEST(ViewCtrlState, PenWidthTable) {
  struct Case {
    double width;
    int dots;
  } cases[] = {{0.1, 1}, {0.3, 2}, {0.5, 3}, {0.9, 5}, {2.0, 5}};
  for (const Case& c : cases) EXPECT_EQ(CRoViewCtrl::GetDspPenWidth(c.width, nullptr), c.dots) << c.width;

  unsigned long err = 99;
  EXPECT_EQ(CRoViewCtrl::IsValidDspPenWidthTbl(CRoViewCtrl::GetDspPenWidthTbl(), &err), 1);
  EXPECT_EQ(err, 0u);
  EXPECT_EQ(CRoViewCtrl::IsValidDspPenWidthTbl(nullptr, &err), 0);
  EXPECT_EQ(err, 1u);
  DspPenWidth t[16] = {};
  t[3] = {4, 1, 0.5};
  EXPECT_EQ(CRoViewCtrl::IsValidDspPenWidthTbl(t, &err), 0);
  EXPECT_EQ(err, 2u);
  t[5] = {6, 1, 0.4};
  t[3].width = 0.2;
  t[5].width = 0.4;
  EXPECT_EQ(CRoViewCtrl::IsValidDspPenWidthTbl(t, &err), 1);
  t[3].width = 0.4;
  t[5].width = 0.2;  // the later entry in use is the narrower one
  EXPECT_EQ(CRoViewCtrl::IsValidDspPenWidthTbl(t, &err), 0);
  EXPECT_EQ(err, 3u);
  EXPECT_EQ(CRoViewCtrl::SetDspPenWidthTbl(nullptr), 0);
}

TEST(ViewCtrlState, RecordColoursAndReverse) {
  Drawing d;
  CRoViewCtrl* vc = d.vc;
  CRoFigInt* fi = d.fig.GetFigInt();
  ColorInfo c{};
  fi->GetColorInfo(&c);
  const int back = c.systemPen[0].color;
  c.pen[3].color = 12;
  c.palette[5] = c.palette[back];  // palette colour 5 equals the background
  c.palette[6] = c.palette[back] ^ 0xFFFFFF;
  fi->SetColorInfo(&c);
  CRoViewCtrl::SetDispBkReverse(1);
  EXPECT_EQ(vc->ToRecColor(3, 0), 12);
  EXPECT_EQ(vc->ToRecColor(3, 6), 5 | 0x4000);
  EXPECT_EQ(vc->ToRecColor(3, 7), 6);
  EXPECT_EQ(vc->ToReverseColor(5), 5 | 0x4000);
  EXPECT_EQ(vc->ToReverseColor(-3), -3);
  // Fill colour numbers beyond the palette are returned as they are (they
  // used to be compared with an unrelated palette entry).
  EXPECT_EQ(vc->ToRecColor(3, 256 + 6), 256 + 5);
  EXPECT_EQ(vc->ToRecColor(3, 4094), 4093);
  EXPECT_EQ(vc->ToReverseColor(256 + 5), 256 + 5);
  EXPECT_EQ(vc->ToReverseColor(5 | 0x8000), 5 | 0x8000);
  CRoViewCtrl::SetDispBkReverse(0);
  EXPECT_EQ(vc->ToRecColor(3, 6), 5);
  CRoViewCtrl::SetDispBkReverse(1);
}

TEST(ViewCtrlFigure, OwnedCopiedAndPreviewed) {
  Drawing d;
  EXPECT_NE(d.vc, nullptr);
  EXPECT_EQ(d.vc->GetFig(), &d.fig);
  CRoFig copy(d.fig);
  ASSERT_NE(copy.GetViewCtrl(), nullptr);
  EXPECT_NE(copy.GetViewCtrl(), d.vc);
  EXPECT_EQ(copy.GetViewCtrl()->GetFig(), &copy);
  ASSERT_EQ(copy.GetViewCtrl()->GetCount(), 1);
  EXPECT_NE(copy.GetViewCtrl()->GetView(1), d.vc->GetView(1));

  // New colours of the drawing reach its views' devices.
  ColorInfo c{};
  d.fig.GetFigInt()->GetColorInfo(&c);
  c.palette[17] = 0x0A0B0C;
  CRoGdi* gdi = d.vc->GetView(1)->GetGdi();
  ASSERT_NE(gdi, nullptr);
  ASSERT_NE(gdi->GetStyle(1), nullptr);
  // The line patterns come with the colours: a dashed slot made solid behind
  // the table's back is dashed again.
  ASSERT_EQ(gdi->SetStyle(1, 0xFFFFFFFFu, 1, 0), 1);
  ASSERT_EQ(gdi->GetStyle(1)->dwPattern[0], 0xFFFFFFFFu);
  d.fig.GetFigInt()->SetColorInfo(&c);
  EXPECT_EQ(gdi->GetColor(17) & 0xFFFFFF, 0x0A0B0Cu);
  EXPECT_NE(gdi->GetStyle(1)->dwPattern[0], 0xFFFFFFFFu) << "line style 1 (dashed) prepared again";

  const RECT rc{0, 0, 64, 48};
  EXPECT_EQ(d.fig.Preview(nullptr, &rc, 1, nullptr), 0);
  EXPECT_EQ(d.fig.Preview(d.dc, nullptr, 1, nullptr), 0);
  EXPECT_EQ(d.fig.Preview(d.dc, &rc, 1, nullptr), 1);
  EXPECT_EQ(d.vc->GetCount(), 1);  // the temporary view is gone
  HBITMAP bmp = d.fig.GetPreviewImage(nullptr, &rc, 1);
  EXPECT_NE(bmp, nullptr);
  if (bmp != nullptr) DeleteObject(bmp);
}

// Stops at once.
class StopAtOnce : public CRoSyncUI {
 public:
  int IsAbort() override {
    ++asked;
    return 1;
  }
  int asked = 0;
};

// The preview's mode: colour or black on white, and with the 0xA5A5 prefix
// the decorations left out; a sync object that asks to stop at once leaves
// the elements undrawn.
TEST(ViewCtrlFigure, PreviewModesAndStop) {
  Drawing d;
  CRoFigInt* fi = d.fig.GetFigInt();
  const DRect area{0, 0, 100, 100};
  fi->SetArea(&area, 0);
  DrawInfo info;
  fi->GetDrawInfo(&info);
  info.flags |= DRAWINFO_BACK | DRAWINFO_FRAME;
  ASSERT_EQ(fi->SetDrawInfo(&info), 1);
  CRoDtbCtrl* set = d.fig.GetDtbCtrl();
  const DtLine across{{0, 50}, {100, 50}};
  LinAttr attr{};
  ASSERT_GT(set->Write(set->FindName(DTBCTRL_STANDARD_NAME), 0, &across, &attr), 0);

  const COLORREF fill = RGB(0x12, 0x34, 0x56);
  HBRUSH brush = CreateSolidBrush(fill);
  const RECT rc{0, 0, 100, 100};
  auto pixel = [&](int x, int y) { return GetPixel(d.dc, x, y) & 0xFFFFFF; };
  // Pixels of the column through the line that differ from the inside of the
  // sheet at (20, 20).
  auto lineDrawn = [&] {
    int n = 0;
    for (int y = 40; y < 60; ++y) n += pixel(50, y) != pixel(20, 20) ? 1 : 0;
    return n > 0;
  };
  const struct {
    int mode;
    bool back;  // (20, 20) no longer the fill
    COLORREF inside;
  } cases[] = {
      {1, true, 0},
      {0, true, RGB(255, 255, 255)},
      {int(0xA5A50011u), false, fill},  // colour, no background
      {int(0xA5A50010u), false, fill},  // black on white, no background
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.mode);
    FillRect(d.dc, &rc, brush);
    ASSERT_EQ(d.fig.Preview(d.dc, &rc, c.mode, nullptr), 1);
    if (c.back)
      EXPECT_NE(pixel(20, 20), fill);
    else
      EXPECT_EQ(pixel(20, 20), fill);
    if (c.mode == 0) EXPECT_EQ(pixel(20, 20), c.inside);
    EXPECT_TRUE(lineDrawn());
  }
  StopAtOnce stop;
  FillRect(d.dc, &rc, brush);
  d.fig.Preview(d.dc, &rc, int(0xA5A5001Du), &stop);
  EXPECT_GE(stop.asked, 1);
  EXPECT_FALSE(lineDrawn());
  for (int y = 40; y < 60; ++y) EXPECT_EQ(pixel(50, y), fill) << y;
  EXPECT_EQ(d.vc->GetCount(), 1);
  DeleteObject(brush);
}

// With the 0xA5A5 prefix and bit 0x2 the preview shows the active view's area
// instead of the drawing area.
TEST(ViewCtrlFigure, PreviewOverTheActiveViewsArea) {
  Drawing d;
  CRoFigInt* fi = d.fig.GetFigInt();
  const DRect area{0, 0, 100, 100};
  fi->SetArea(&area, 0);
  CRoDtbCtrl* set = d.fig.GetDtbCtrl();
  const DtLine mark{{10, 25}, {40, 25}};
  LinAttr attr{};
  ASSERT_GT(set->Write(set->FindName(DTBCTRL_STANDARD_NAME), 0, &mark, &attr), 0);
  ASSERT_EQ(d.vc->SetActive(1), 1);
  const RECT rc{0, 0, 100, 100};
  const DRect half{0, 0, 50, 50};
  d.vc->GetView(1)->SetArea(&rc, &half, &half, 0);
  auto pixel = [&](int x, int y) { return GetPixel(d.dc, x, y) & 0xFFFFFF; };
  // Whether the column at x has a pixel unlike the sheet in rows y0 .. y1.
  auto drawnAt = [&](int x, int y0, int y1) {
    for (int y = y0; y <= y1; ++y)
      if (pixel(x, y) != pixel(95, 5)) return true;
    return false;
  };
  HBRUSH brush = CreateSolidBrush(RGB(0x12, 0x34, 0x56));
  FillRect(d.dc, &rc, brush);
  ASSERT_EQ(d.fig.Preview(d.dc, &rc, int(0xA5A5001Bu), nullptr), 1);
  EXPECT_TRUE(drawnAt(60, 40, 60));   // (30, 25) of the half-size area
  EXPECT_FALSE(drawnAt(25, 65, 85));  // where the whole area would put it
  FillRect(d.dc, &rc, brush);
  ASSERT_EQ(d.fig.Preview(d.dc, &rc, 2, nullptr), 1);
  EXPECT_TRUE(drawnAt(25, 65, 85));
  EXPECT_FALSE(drawnAt(60, 40, 60));
  DeleteObject(brush);
}

}  // namespace view_ctrl_test
