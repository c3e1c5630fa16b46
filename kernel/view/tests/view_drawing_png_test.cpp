// Tests kernel/view/RoViewCtrlDraw.cpp, RoDtbRecordDraw.cpp.
// Whole drawings through the draw loop: the sample drawing and the loader's
// fuzz corpus rendered at fit, at 10x zoom and with layers hidden, compared
// with a reference rendering that this test makes itself by drawing every
// element record's geometry straight with the view's primitives. The PNG
// files go to BRASK_VIEW_PNG_DIR (default golden/view_png beside the tests).
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "PngWrite.h"
#include "database/RoDtb.h"
#include "database/RoDtbCtrl.h"
#include "database/roDtbRecord.h"
#include "figure/RoFig.h"
#include "figure/RoFigInt.h"
#include "figure/RoLayer.h"
#include "figure/RoLayerCtrl.h"
#include "gdi/wingdi.h"
#include "view/RoView.h"
#include "view/RoViewCtrl.h"
#include "NeedsTool.h"

namespace view_drawing_png_test {

namespace fs = std::filesystem;
constexpr int kW = 400, kH = 300;
constexpr COLORREF kWhite = 0xFFFFFF;

using Image = std::vector<COLORREF>;

std::string PngDir() {
  const char* d = std::getenv("BRASK_VIEW_PNG_DIR");
  if (d == nullptr || *d == '\0') return brask_test::GoldenDir("view_png");
  std::error_code ec;
  fs::create_directories(d, ec);
  return d;
}

void Save(const std::string& name, const Image& img) {
  EXPECT_TRUE(brask_test::WritePng(PngDir() + "/" + name + ".png", img.data(), kW, kH)) << name;
}

bool Ink(COLORREF c) { return (c & 0xFFFFFF) != kWhite; }

// Ink of a within r pixels of (x, y).
bool InkNear(const Image& a, int x, int y, int r) {
  for (int dy = -r; dy <= r; ++dy)
    for (int dx = -r; dx <= r; ++dx) {
      const int u = x + dx, v = y + dy;
      if (u >= 0 && v >= 0 && u < kW && v < kH && Ink(a[size_t(v) * kW + size_t(u)])) return true;
    }
  return false;
}

int InkCount(const Image& a) {
  int n = 0;
  for (COLORREF c : a) n += Ink(c) ? 1 : 0;
  return n;
}

// One drawing with one 400x300 view in a memory image.
struct Shown {
  CRoFig fig;
  CRoViewCtrl* vc = fig.GetViewCtrl();
  HDC dc = brask::CreateMemoryDC(kW, kH);
  Shown() { vc->Add(nullptr, 0); }
  ~Shown() { DeleteDC(dc); }
  Shown(const Shown&) = delete;
  Shown& operator=(const Shown&) = delete;

  CRoView* View() { return vc->GetView(0); }
  void Clear() {
    HBRUSH white = CreateSolidBrush(kWhite);
    const RECT all{0, 0, kW, kH};
    FillRect(dc, &all, white);
    DeleteObject(white);
  }
  Image Pixels() {
    const COLORREF* p = brask::GetDCPixels(dc, nullptr, nullptr);
    return Image(p, p + size_t(kW) * kH);
  }
  void Fit() {
    const RECT rc{0, 0, kW, kH};
    View()->SetArea(&rc, nullptr, nullptr, 0);
    vc->ResetArea(0, nullptr, 1);
  }
  void Zoom10() {
    Fit();
    vc->Zoom(0, 10.0, nullptr);
  }
  // The draw loop over every store.
  Image DrawLoop() {
    Clear();
    EXPECT_EQ(vc->DrawBegin(0, dc, 0), 1);
    vc->Draw(-1, -1, -1);
    vc->DrawEnd();
    return Pixels();
  }
  // The reference: each element record's geometry drawn straight on the
  // view in black (texts are left out); layer < 0 takes every visible layer,
  // else only that layer. Records whose colour number the palette holds as
  // white leave no ink on the white image in the draw loop either.
  Image Reference(int onlyLayer, int exceptLayer) {
    Clear();
    CRoView* v = View();
    v->DrawBegin(dc, 0);
    CRoDtbCtrl* set = fig.GetDtbCtrl();
    CRoLayerCtrl* layers = fig.GetLayerCtrl();
    struct Ctx {
      CRoView* v;
      CRoLayerCtrl* layers;
      CRoFigInt* header;
      int only, except;
    } ctx{v, layers, fig.GetFigInt(), onlyLayer, exceptLayer};
    for (int no = set->GetNextDispOrderDtbNo(-1); no >= 0; no = set->GetNextDispOrderDtbNo(no)) {
      CRoDtb* dtb = set->GetPtr(no);
      if (dtb == nullptr) continue;
      dtb->LoopPtr(DTB_LOOP_FULL, 0xFFFF,
                   [](DWORD, CRoDtb*, DWORD, const DtbRecord* r, LONG_PTR data) -> int {
                     auto* c = reinterpret_cast<Ctx*>(data);
                     if ((r->cellFlags & 0xC001) || (r->condition & DTB_COND_NODISP)) return 0;
                     if (r->condition & DTB_COND_PROCEDURE) return 0;
                     if (r->layer != 0xFFFF && !c->layers->IsVisible(r->layer)) return 0;
                     if (c->only >= 0 && r->layer != c->only) return 0;
                     if (c->except >= 0 && r->layer == c->except) return 0;
                     // Colour number n is palette entry n - 1; 0 takes the pen's colour.
                     const ElemAttr* attr = nullptr;
                     switch (r->etype) {
                       case DTB_ETYPE_POINT: attr = reinterpret_cast<const ElemAttr*>(&r->kind.point.attr); break;
                       case DTB_ETYPE_LINE: attr = reinterpret_cast<const ElemAttr*>(&r->kind.line.attr); break;
                       case DTB_ETYPE_ARC: attr = reinterpret_cast<const ElemAttr*>(&r->kind.arc.attr); break;
                       case DTB_ETYPE_ELLIPSE: attr = reinterpret_cast<const ElemAttr*>(&r->kind.ellipse.attr); break;
                       case DTB_ETYPE_POLYLINE: attr = reinterpret_cast<const ElemAttr*>(&r->kind.poly.attr); break;
                       default: break;
                     }
                     if (attr != nullptr) {
                       const int n = attr->color != 0 ? int(attr->color) - 1 : c->header->GetPenColor(attr->pen);
                       if (n >= 0 && n <= 255 && (c->header->GetColorPalette(n) & 0xFFFFFF) == kWhite) return 0;
                     }
                     switch (r->etype) {
                       case DTB_ETYPE_POINT: c->v->DrawPoint(r->kind.point.point.x, r->kind.point.point.y, 1, 0, 0); break;
                       // The record's own line style: the device dashes both alike.
                       case DTB_ETYPE_LINE: c->v->Draw(&r->kind.line.line, 0, r->kind.line.attr.style, 1); break;
                       case DTB_ETYPE_ARC: c->v->Draw(&r->kind.arc.arc, 0, r->kind.arc.attr.style, 1); break;
                       case DTB_ETYPE_ELLIPSE:
                         c->v->Draw(&r->kind.ellipse.ellipse, 0, r->kind.ellipse.attr.style, 1);
                         break;
                       case DTB_ETYPE_POLYLINE: c->v->Draw(&r->kind.poly.poly, 0, r->kind.poly.attr.style, 1); break;
                       default: break;
                     }
                     return 0;
                   },
                   LONG_PTR(&ctx), 1);
    }
    v->DrawEnd();
    return Pixels();
  }
};

// Pixels of the reference that the draw loop left without ink nearby.
int Missing(const Image& reference, const Image& drawn) {
  int n = 0;
  for (int y = 0; y < kH; ++y)
    for (int x = 0; x < kW; ++x)
      if (Ink(reference[size_t(y) * kW + size_t(x)]) && !InkNear(drawn, x, y, 1)) ++n;
  return n;
}

// The layer holding the most records that are not texts; -1 for none.
int BusiestLayer(CRoFig& fig) {
  std::map<int, int> count;
  CRoDtbCtrl* set = fig.GetDtbCtrl();
  for (int no = set->GetNextDispOrderDtbNo(-1); no >= 0; no = set->GetNextDispOrderDtbNo(no))
    if (CRoDtb* dtb = set->GetPtr(no))
      dtb->LoopPtr(0, 0xFFFF & ~DTB_ETYPE_CHAR & ~DTB_ETYPE_NODE,
                   [](DWORD, CRoDtb*, DWORD, const DtbRecord* r, LONG_PTR data) -> int {
                     if (r->layer != 0xFFFF) ++(*reinterpret_cast<std::map<int, int>*>(data))[r->layer];
                     return 0;
                   },
                   LONG_PTR(&count), 1);
  int best = -1, most = 0;
  for (const auto& [layer, n] : count)
    if (n > most) best = layer, most = n;
  return best;
}

// Cells of all stores (what a pass walks).
long long CellCount(CRoFig& fig) {
  long long n = 0;
  CRoDtbCtrl* set = fig.GetDtbCtrl();
  for (int no = set->GetNextDtbNo(-1); no >= 0; no = set->GetNextDtbNo(no))
    if (CRoDtb* dtb = set->GetPtr(no)) n += dtb->GetRecordCount();
  return n;
}

std::vector<fs::path> Drawings() {
  std::vector<fs::path> out;
  const char* src = std::getenv("BRASK_SOURCE_DIR");
  if (src == nullptr) return out;
  out.push_back(fs::path(src) / "program" / "res" / "sample.zpw");
  std::error_code ec;
  for (const auto& e : fs::directory_iterator(fs::path(src) / "kernel" / "fuzz" / "corpus", ec))
    // The store that claims 16M empty cells takes seconds to load under the
    // sanitizers and holds nothing to draw.
    if (e.path().extension() == ".zpw" && e.path().stem().string().rfind("dtb-claims-", 0) != 0)
      out.push_back(e.path());
  return out;
}

TEST(ViewDrawingPng, DrawingsMatchTheirReferenceAndHiddenLayersLeaveNoInk) {
  const std::vector<fs::path> files = Drawings();
  BRASK_NEEDS(!files.empty(), "BRASK_SOURCE_DIR is not set (ctest sets it)");
  int shown = 0;
  for (const fs::path& file : files) {
    SCOPED_TRACE(file.string());
    Shown s;
    if (!s.fig.Load(file.string().c_str(), 0, 1)) continue;  // damaged corpus files are the loader's concern
    if (CellCount(s.fig) > 200000) continue;  // a store claiming millions of empty cells: too slow here
    ++shown;
    const std::string name = file.stem().string();

    s.Fit();
    const Image fit = s.DrawLoop();
    const Image fitRef = s.Reference(-1, -1);
    Save(name + "-fit", fit);
    Save(name + "-fit-reference", fitRef);
    EXPECT_EQ(Missing(fitRef, fit), 0);

    s.Zoom10();
    const Image zoom = s.DrawLoop();
    const Image zoomRef = s.Reference(-1, -1);
    Save(name + "-zoom10", zoom);
    EXPECT_EQ(Missing(zoomRef, zoom), 0);

    // Hiding the busiest layer removes its records' ink and nothing else.
    s.Fit();
    const int layer = BusiestLayer(s.fig);
    if (layer < 0) continue;
    CRoLayer* l = s.fig.GetLayerCtrl()->GetLayer(layer);
    if (l == nullptr) continue;  // records on a layer the table does not hold
    const Image onlyLayer = s.Reference(layer, -1);
    const Image others = s.Reference(-1, layer);
    const int condition = l->GetCondition();
    if (s.fig.GetLayerCtrl()->IsActive(layer)) continue;  // the active layer is always shown
    l->SetCondition(0);
    const Image hidden = s.DrawLoop();
    Save(name + "-hidden-layer", hidden);
    EXPECT_EQ(Missing(others, hidden), 0);
    int left = 0, owned = 0;
    for (int y = 0; y < kH; ++y)
      for (int x = 0; x < kW; ++x) {
        const size_t i = size_t(y) * kW + size_t(x);
        if (!Ink(onlyLayer[i]) || InkNear(others, x, y, 2)) continue;
        ++owned;
        left += Ink(hidden[i]) ? 1 : 0;
      }
    EXPECT_GT(owned, 0);
    // Texts of other layers may cross the hidden records here and there.
    EXPECT_LE(left * 100, owned) << left << " of " << owned;
    l->SetCondition(condition);
  }
  EXPECT_GT(shown, 0);
}

TEST(ViewDrawingPng, EveryLayerHiddenDrawsNothing) {
  const std::vector<fs::path> files = Drawings();
  BRASK_NEEDS(!files.empty(), "BRASK_SOURCE_DIR is not set (ctest sets it)");
  Shown s;
  ASSERT_TRUE(s.fig.Load(files.front().string().c_str(), 0, 1));
  s.Fit();
  ASSERT_GT(InkCount(s.DrawLoop()), 0);
  CRoLayerCtrl* layers = s.fig.GetLayerCtrl();
  // Lock the visibility on a layer number no record uses: nothing on a layer shows.
  layers->SetVisibleLockLayer(65534);
  const Image none = s.DrawLoop();
  Save("sample-all-layers-hidden", none);
  // Records without a layer (65535) are not subject to layers; the sample has none.
  EXPECT_EQ(InkCount(none), 0);
  layers->SetVisibleLockLayer(-1);
}

}  // namespace view_drawing_png_test
