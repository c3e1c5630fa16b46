// Helpers for the dimension tests: a drawing with one view and a dimension
// built from plain parts, written into its standard store.
#pragma once

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "ScratchDir.h"
#include "ViewSheet.h"
#include "database/RoDtb.h"
#include "database/RoDtbCtrl.h"
#include "database/RoDtbRecordObj.h"
#include "dimension/RoDimEntity.h"
#include "dimension/RoDimEntityProc.h"
#include "dimension/RoDimension.h"
#include "dimension/RoDimensionProc.h"
#include "dimension/RoDimUnknown.h"
#include "figure/RoFig.h"
#include "figure/RoFigInt.h"
#include "figure/roFigCtrl.h"
#include "view/RoVFont.h"
#include "view/tests/vfont_test_util.h"

namespace dim_fixture {

// The settings block of a serial dimension's node (the layout the serial
// kinds share) as reading leaves it: its character settings become those
// of the first span's text.
inline void TakeTextCharInfo(std::vector<uint8_t>* block, size_t at, const CRoDtbRecord& text) {
  ChrInfo chr{};
  if (block->size() >= at + 12 + sizeof chr && text.GetDtChar(nullptr, &chr, nullptr))
    std::memcpy(block->data() + at + 12, &chr, sizeof chr);
}

struct Sheet : brask_test::ViewSheet {
  DimInfo info{};
  explicit Sheet(int w = 320, int h = 200) : ViewSheet(w, h) {
    fig.GetFigInt()->GetDimInfo(&info);
    info.CharInfo.Height = 5.0;
    info.CharInfo.Width = 4.0;
    info.CharInfo.Space = 0.5;
    info.LineAttr = LinAttr{1, 0, 0, 0, 0, 0};
    info.Fpunder = 2;
    info.DigitsZero = 0;
    info.Attr = 0x3;  // values follow the settings, trailing zeros trimmed
  }

  // A dimension line with two extension lines and a text, not yet written.
  CRoDimension* Build(double x0 = 20, double x1 = 120, double y = 40) {
    auto* dim = new CRoDimension(&fig);
    dim->SetDimInfo(&info);
    auto* line = new CRoDimEntity(&fig);
    line->SetLine(DPoint{x0, y}, DPoint{x1, y}, DIMATTR_DIMLINE);
    line->SetTip(1, 1);
    dim->AddEntTail(line, 1);
    auto* e1 = new CRoDimEntity(&fig);
    e1->SetLine(DPoint{x0, y - 20}, DPoint{x0, y + 3}, DIMATTR_EXTLINE | DIMATTR_SIDE1);
    dim->AddEntTail(e1, 1);
    auto* e2 = new CRoDimEntity(&fig);
    e2->SetLine(DPoint{x1, y - 20}, DPoint{x1, y + 3}, DIMATTR_EXTLINE | DIMATTR_SIDE2);
    dim->AddEntTail(e2, 1);
    auto* t = new CRoDimEntity(&fig);
    t->SetText(DPoint{(x0 + x1) / 2, y + 2}, 1, 0, 0.0, "100", DIMATTR_TEXT);
    dim->AddEntTail(t, 1);
    return dim;
  }

  // Element numbers of the live records of the standard store.
  std::vector<DWORD> Live() const {
    std::vector<DWORD> out;
    CRoDtb* dtb = set->GetPtr(std);
    for (DWORD a = 1; a <= static_cast<DWORD>(dtb->GetRecordCount()); ++a) {
      CRoDtbRecord r;
      if (set->Read(std, a, &r) >= 0 && !r.IsDelete()) out.push_back(a);
    }
    return out;
  }

  CRoDtbRecord ReadRec(DWORD a) const {
    CRoDtbRecord r;
    EXPECT_GE(set->Read(std, a, &r), 0);
    return r;
  }
};

// A sheet whose settings draw extension lines with gap 1 and overshoot 2,
// dimension line extensions of 5 and arrows at both ends, with a stroke font
// of the digits installed while it lives.
struct ChainSheet : Sheet {
  brask_test::ScratchDir fontDir;
  explicit ChainSheet(const char* dirName) : fontDir(dirName) {
    EXPECT_EQ(vfont_test::WriteFont(fontDir.Path("d.vfd"), vfont_test::CodesOf("0123456789.")), 1);
    CRoVFont::SetFontFilePath(fontDir.Path("d.vfd").c_str());
    info.ELOffset = 1.0;
    info.ELExtension = 2.0;
    info.DLExtension = 5.0;
    info.CharInfo.Attr.pen = 1;
    info.LineAttr.startTip = 1;
    info.LineAttr.endTip = 1;
    fig.GetFigInt()->SetDimInfo(&info);
  }
  ~ChainSheet() { CRoVFont::SetFontFilePath(nullptr); }
};

// A store that takes no further records once full.
struct FullStore : CRoDtb {
  using CRoDtb::CRoDtb;
  bool full = false;
  int SetRecord(DWORD dwAddress, const DtbRecord* pRec) override {
    if (full && dwAddress > static_cast<DWORD>(GetRecordCount())) return 0;
    return CRoDtb::SetRecord(dwAddress, pRec);
  }
};

}  // namespace dim_fixture
