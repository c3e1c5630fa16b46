// Tests kernel/figure/RoFigFile.cpp, RoFigManager.cpp, RoLayer.cpp, RoFilter.cpp, RoLayerCtrl.cpp.
// Every drawing setting that a settings dialog changes is written by a save
// and comes back when the drawing is loaded again as the program loads it.
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <iterator>
#include <string>
#include <vector>

#include "SampleDrawing.h"
#include "ScratchDir.h"
#include "figure/RoFig.h"
#include "figure/RoFigInt.h"
#include "figure/RoFigManager.h"
#include "figure/RoFilter.h"
#include "figure/RoLayer.h"
#include "figure/RoLayerCtrl.h"
#include "figure/roFigCtrl.h"

namespace fig_settings_roundtrip_test {

using brask_test::ScratchDir;

std::string Bytes(const void* p, size_t n) { return std::string(static_cast<const char*>(p), n); }

// The sample's first layer that is not the reserved one, the one the steps edit.
CRoLayer* EditedLayer(CRoFig& fig) {
  CRoLayerCtrl* layers = fig.GetLayerCtrl();
  CRoLayer* named = layers->GetLayer("外形線");
  return named != nullptr ? named : layers->GetAt(layers->GetCount() - 1);
}

std::string LayerText(CRoFig& fig, const std::function<std::string(const CRoLayer&)>& field) {
  const CRoLayer* layer = EditedLayer(fig);
  return layer != nullptr ? field(*layer) : std::string("(no layer)");
}

std::string ColourBytes(CRoFig& fig) {
  ColorInfo in{};
  fig.GetFigInt()->GetColorInfo(&in);
  return Bytes(&in, sizeof in);
}

std::string SavedColourBytes(CRoFig& fig) {
  ColorInfo saved{};
  fig.GetFigInt()->GetSaveColorInfo(&saved);
  return Bytes(&saved, sizeof saved);
}

void ChangeColours(CRoFig& fig, const std::function<void(ColorInfo&)>& edit) {
  ColorInfo c{};
  fig.GetFigInt()->GetColorInfo(&c);
  edit(c);
  // As the drawing's colour commands store them: the drawing's own colours and those shown.
  fig.GetFigInt()->SetSaveColorInfo(&c);
  fig.GetFigInt()->SetColorInfo(&c);
}

std::string FilterText(CRoFig& fig) {
  const CRoLayerCtrl* layers = fig.GetLayerCtrl();
  std::string out = std::to_string(layers->GetActiveFilter());
  for (int i = 0; i < layers->GetFilterCount(); ++i) {
    const CRoFilter* f = layers->GetFilter(i);
    int nx = 0, dx = 0, ny = 0, dy = 0, pen = 0, colour = 0, style = 0;
    f->GetScaleValue(&nx, &dx, &ny, &dy);
    out += "|" + std::string(f->GetName()) + "," + std::string(f->GetFilterString()) + "," +
           std::string(f->GetComment()) + "," + std::to_string(f->GetPrint()) + std::to_string(f->GetUsed()) +
           std::to_string(f->GetScale()) + "," + std::to_string(nx) + "/" + std::to_string(dx) + "," +
           std::to_string(f->GetPen(&pen)) + ":" + std::to_string(pen) + "," +
           std::to_string(f->GetColorNo(&colour)) + ":" + std::to_string(colour) + "," +
           std::to_string(f->GetLineStyleNo(&style)) + ":" + std::to_string(style) + "," +
           std::to_string(f->GetLine()) + std::to_string(f->GetChar()) + "," + std::to_string(f->IsReverse() != 0) +
           std::to_string(f->IsOutsideVisible() != 0) + ",";
    for (int n = 0; n < 64; ++n)
      if (f->IsOptionalLayer(n)) out += std::to_string(n) + " ";
  }
  return out;
}

struct Setting {
  const char* name;
  std::function<void(CRoFig&)> change;
  std::function<std::string(CRoFig&)> read;
};

const Setting kSettings[] = {
    {"background colour (system pen 0)", [](CRoFig& f) { ChangeColours(f, [](ColorInfo& c) { c.systemPen[0].color = 24; }); },
     ColourBytes},
    {"every system pen's colour",
     [](CRoFig& f) {
       ChangeColours(f, [](ColorInfo& c) {
         for (int i = 1; i < 11; ++i) c.systemPen[i].color = static_cast<uint16_t>(20 + i);
       });
     },
     ColourBytes},
    {"palette entry and pen colour and width",
     [](CRoFig& f) {
       ChangeColours(f, [](ColorInfo& c) {
         c.palette[200] = RGB(1, 2, 3);
         c.pen[3].color = 200;
         c.pen[3].width = 0.7f;
       });
     },
     ColourBytes},
    {"saved colours", [](CRoFig& f) { ChangeColours(f, [](ColorInfo& c) { c.systemPen[0].color = 26; }); },
     SavedColourBytes},
    {"layer name", [](CRoFig& f) { EditedLayer(f)->SetName("板外形"); },
     [](CRoFig& f) {
       std::string names;
       for (int i = 0; i < f.GetLayerCtrl()->GetCount(); ++i) names += std::string(f.GetLayerCtrl()->GetAt(i)->GetName()) + "|";
       return names;
     }},
    {"layer comment", [](CRoFig& f) { EditedLayer(f)->SetComment("板の外形"); },
     [](CRoFig& f) { return LayerText(f, [](const CRoLayer& l) { return std::string(l.GetComment()); }); }},
    {"layer state", [](CRoFig& f) { EditedLayer(f)->SetCondition(1); },
     [](CRoFig& f) { return LayerText(f, [](const CRoLayer& l) { return std::to_string(l.GetCondition()); }); }},
    {"layer scale, separate Y",
     [](CRoFig& f) {
       EditedLayer(f)->SetScaleXY(TRUE);
       EditedLayer(f)->SetScale(1, 2, 1, 5);
     },
     [](CRoFig& f) {
       return LayerText(f, [](const CRoLayer& l) {
         int a = 0, b = 0, c = 0, d = 0;
         l.GetScale(&a, &b, &c, &d);
         return std::to_string(a) + "/" + std::to_string(b) + " " + std::to_string(c) + "/" + std::to_string(d);
       });
     }},
    {"layer printing", [](CRoFig& f) { EditedLayer(f)->SetPrint(FALSE); },
     [](CRoFig& f) { return LayerText(f, [](const CRoLayer& l) { return std::to_string(l.IsPrint()); }); }},
    {"layer rules",
     [](CRoFig& f) {
       CRoLayer* l = EditedLayer(f);
       l->SetRuleAttr(LAYER_RULE_PEN | LAYER_RULE_COLOR | LAYER_RULE_LINESTYLE);
       l->SetRulePen(4);
       l->SetRuleColorNo(9);
       l->SetRuleLineStyleNo(2);
       l->SetRuleElemType(0x3);
     },
     [](CRoFig& f) {
       return LayerText(f, [](const CRoLayer& l) {
         return std::to_string(l.GetRuleAttr()) + " " + std::to_string(l.GetRulePen()) + " " +
                std::to_string(l.GetRuleColorNo()) + " " + std::to_string(l.GetRuleLineStyleNo()) + " " +
                std::to_string(l.GetRuleElemType());
       });
     }},
    {"active layer",
     [](CRoFig& f) { f.GetLayerCtrl()->SetActive(EditedLayer(f)->GetNo()); },
     [](CRoFig& f) { return std::to_string(f.GetLayerCtrl()->GetActive()); }},
    {"new filter with its criteria and optional layer",
     [](CRoFig& f) {
       CRoFilter filter;
       filter.SetName("外形のみ");
       filter.SetFilterString("外*");
       filter.SetComment("外形用");
       filter.SetPrint(1);
       filter.SetScale(2);
       filter.SetScaleValue(1, 2, 1, 2);
       filter.SetPen(3, 4);
       filter.SetColorNo(2, 0);
       filter.SetLineStyleNo(3, 1);
       filter.SetLine(2);
       filter.SetChar(1);
       filter.SetReverse(TRUE);
       filter.SetOutsideVisible(TRUE);
       filter.AddOptionalLayer(EditedLayer(f));
       const int at = f.GetLayerCtrl()->AddFilter(filter);
       f.GetLayerCtrl()->SetActiveFilter(at);
     },
     FilterText},
    {"grid",
     [](CRoFig& f) {
       tagDtGrid g{};
       f.GetFigInt()->GetGridInfo(&g);
       g.pitch = DPoint{2.5, 4.0};
       g.origin = DPoint{1.0, -1.0};
       g.angle = 30.0;
       f.GetFigInt()->SetGridInfo(&g);
     },
     [](CRoFig& f) {
       tagDtGrid g{};
       f.GetFigInt()->GetGridInfo(&g);
       return Bytes(&g, sizeof g);
     }},
    {"display settings (grid shown, frame off, inactive layers coloured)",
     [](CRoFig& f) {
       DrawInfo d{};
       f.GetFigInt()->GetDrawInfo(&d);
       d.flags = (d.flags | DRAWINFO_GRID | DRAWINFO_INACTIVE1) & ~DRAWINFO_FRAME;
       f.GetFigInt()->SetDrawInfo(&d);
     },
     [](CRoFig& f) {
       DrawInfo d{};
       f.GetFigInt()->GetDrawInfo(&d);
       return Bytes(&d, sizeof d);
     }},
    {"drawing title", [](CRoFig& f) { f.GetFigInt()->SetFigInfoString("Name", "部品図２"); },
     [](CRoFig& f) {
       const char* s = f.GetFigInt()->GetFigInfoString("Name");
       return std::string(s != nullptr ? s : "");
     }},
    {"dimension settings",
     [](CRoFig& f) {
       DimInfo d{};
       f.GetFigInt()->GetDimInfo(&d);
       d.TextGapL = 3.5;
       d.DigitsZero = 3;
       f.GetFigInt()->SetDimInfo(&d);
     },
     [](CRoFig& f) {
       DimInfo d{};
       f.GetFigInt()->GetDimInfo(&d);
       return Bytes(&d, sizeof d);
     }},
};

class FigSettingsRoundTripTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(dir.ok());
    sample = brask_test::SampleDrawingPath();
    ASSERT_FALSE(sample.empty()) << "no sample drawing";
  }
  // Loaded as the program loads a drawing: through the figure manager.
  static bool Load(const std::string& path, CRoFig& fig) {
    return roGetFigManager()->DoLoad(path.c_str(), &fig, nullptr, nullptr) == 1;
  }
  ScratchDir dir{"settings-roundtrip"};
  std::string sample;
};

TEST_F(FigSettingsRoundTripTest, EveryDialogSettingComesBackAfterSaveAndLoad) {
  for (const Setting& s : kSettings) {
    SCOPED_TRACE(s.name);
    CRoFig fig;
    ASSERT_TRUE(Load(sample, fig));
    ASSERT_NE(EditedLayer(fig), nullptr);
    const std::string before = s.read(fig);
    s.change(fig);
    const std::string changed = s.read(fig);
    ASSERT_NE(changed, before) << "the change did nothing";
    const std::string path = dir.Path("層テスト.zpw");
    ASSERT_EQ(fig.Save(path.c_str(), 1, nullptr), 1);

    CRoFig back;
    ASSERT_TRUE(Load(path, back));
    EXPECT_EQ(s.read(back), changed);
  }
}

// All changes at once, saved twice: the second save keeps what the first wrote.
TEST_F(FigSettingsRoundTripTest, AllSettingsTogetherSurviveTwoSaves) {
  CRoFig fig;
  ASSERT_TRUE(Load(sample, fig));
  for (const Setting& s : kSettings) s.change(fig);
  std::vector<std::string> expected;
  for (const Setting& s : kSettings) expected.push_back(s.read(fig));
  const std::string first = dir.Path("first.zpw");
  const std::string second = dir.Path("second.zpw");
  ASSERT_EQ(fig.Save(first.c_str(), 1, nullptr), 1);
  CRoFig middle;
  ASSERT_TRUE(Load(first, middle));
  ASSERT_EQ(middle.Save(second.c_str(), 1, nullptr), 1);
  CRoFig back;
  ASSERT_TRUE(Load(second, back));
  for (size_t i = 0; i < std::size(kSettings); ++i) EXPECT_EQ(kSettings[i].read(back), expected[i]) << kSettings[i].name;
}

}  // namespace fig_settings_roundtrip_test
