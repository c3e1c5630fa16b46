// Tests kernel/figure/RoFigInt.cpp, RoFigIntLocale.cpp.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <string>

#include "afx/afxarchive.h"
#include "afx/afxexcept.h"
#include "afx/afxfile.h"
#include "base/roCalBase.h"
#include "figure/RoFig.h"
#include "figure/RoFigInt.h"
#include "figure/RoFigIntExDataRec.h"
#include "figure/RoLineStyle.h"
#include "view/RoGdi.h"
#include "win/winlocale.h"

namespace fig_int_test {

// Constructing a figure's header side without a figure sets the global
// tolerance; every test puts it and the thread locale back.
class FigIntTest : public ::testing::Test {
 protected:
  void SetUp() override {
    m_savedDist = roCalErrDistGet();
    m_savedLcid = GetThreadLocale();
  }
  void TearDown() override {
    roCalErrDistSet(m_savedDist);
    SetThreadLocale(m_savedLcid);
  }
  double m_savedDist = 0;
  LCID m_savedLcid = 0;
};

std::string Store(CRoFigInt& fig) {
  CMemFile file;
  {
    CArchive ar(&file, CArchive::store);
    fig.Serialize(ar);
    ar.Close();
  }
  std::string bytes(static_cast<size_t>(file.GetLength()), '\0');
  file.SeekToBegin();
  file.Read(bytes.data(), static_cast<UINT>(bytes.size()));
  return bytes;
}

// The archive exception's cause, or -1 when the block was read.
int Load(CRoFigInt& fig, const std::string& bytes) {
  CMemFile file(reinterpret_cast<BYTE*>(const_cast<char*>(bytes.data())), static_cast<UINT>(bytes.size()));
  CArchive ar(&file, CArchive::load);
  try {
    fig.Serialize(ar);
  } catch (CArchiveException* e) {
    const int cause = e->m_cause;
    e->Delete();
    return cause;
  }
  return -1;
}

TEST_F(FigIntTest, NewFigureHasTheDefaultsOfANewDrawing) {
  CRoFigInt fig;
  FigCtrl b;
  fig.GetFigCtrl(&b);
  EXPECT_EQ(std::string(b.magic, 6), std::string("Brask\0", 6));
  EXPECT_EQ(fig.GetVersion(0), FIGCTRL_VERSION);
  EXPECT_EQ(fig.GetVersion(1), FIGCTRL_VERSION);
  EXPECT_EQ(+b.info.area.maxX, 420.0);
  EXPECT_EQ(+b.info.area.maxY, 297.0);
  EXPECT_EQ(fig.GetFigScale(), 1.0);
  EXPECT_EQ(fig.GetStatus(), 0u);
  EXPECT_EQ(fig.GetMakerUsedFlag(), 0x3Fu);
  EXPECT_EQ(fig.GetErrorDistCol(), 5);
  EXPECT_DOUBLE_EQ(fig.GetErrorDist(), 1e-5);
  EXPECT_DOUBLE_EQ(roCalErrDistGet(), 1e-5);  // no figure: the global tolerance follows
  EXPECT_EQ(fig.GetLCID(), GetThreadLocale());
  EXPECT_EQ(+b.chrInfo.Slant, 10.0);
  EXPECT_EQ(+b.chrInfo.Attr.pen, 2);
  EXPECT_EQ(+b.pntAttr.style, 5);
  EXPECT_EQ(+b.dimInfo.CharInfo.Height, 8.0);
  EXPECT_EQ(+b.dimInfo.DLExtension, 36.0);
  EXPECT_EQ(+b.dimInfo.AngleUnit[0], 39u);
  EXPECT_EQ(+b.dimInfo.AngleUnit[1], 34u);
  EXPECT_EQ(+b.drawInfo.flags & 0x3Fu, 0x0Bu);
  uint32_t gridWord;
  memcpy(&gridWord, &b.grid.flags, 4);
  EXPECT_EQ(gridWord, 0x05050002u);
  EXPECT_EQ(fig.GetPenColor(2), 40);
  EXPECT_NE(+b.info.access[0].time.wMonth, 0);
  EXPECT_EQ(+b.info.access[1].time.wMonth, 0);
  for (int i = 0; i < 4; ++i) EXPECT_EQ(+b.workLayer[i], 0) << "the zeroed block: layer 0";
  ColorInfo saved, live;
  fig.GetSaveColorInfo(&saved);
  fig.GetColorInfo(&live);
  EXPECT_EQ(memcmp(&saved, &live, sizeof(saved)), 0);
  // Screen pixels per millimetre, from the screen's DC (96 dots per inch).
  EXPECT_NEAR(fig.GetDisplayFactor(), 96 / 25.4, 0.01);
}

struct AreaCase {
  DRect in;
  int result;
  DRect stored;
};

TEST_F(FigIntTest, SetAreaNormalisesAndRefusesNonFinite) {
  const double nan = std::numeric_limits<double>::quiet_NaN();
  const double inf = std::numeric_limits<double>::infinity();
  const DRect def{0, 0, 420, 297};
  const AreaCase cases[] = {
      {{10, 20, 0, 0}, 1, {0, 0, 10, 20}},
      {{-5, 7, 3, -1}, 1, {-5, -1, 3, 7}},
      {{0, 0, nan, 5}, 0, def},
      {{0, -inf, 1, 5}, 0, def},
  };
  for (const AreaCase& c : cases) {
    CRoFigInt fig;
    EXPECT_EQ(fig.SetArea(&c.in, 0), c.result);
    DRect r;
    fig.GetArea(&r);
    EXPECT_EQ(+r.minX, c.stored.minX);
    EXPECT_EQ(+r.minY, c.stored.minY);
    EXPECT_EQ(+r.maxX, c.stored.maxX);
    EXPECT_EQ(+r.maxY, c.stored.maxY);
  }
}

TEST_F(FigIntTest, SetFigInfoRefusesDegenerateAreaAndScaleAndKeepsUnit) {
  CRoFigInt fig;
  FigInfo info;
  fig.GetFigInfo(&info);
  info.unit = 25.4;
  info.scale = 2.0;
  FigInfo bad = info;
  bad.area = DRect{0, 0, 1e-7, 10};
  EXPECT_EQ(fig.SetFigInfo(&bad), 0);
  // Maximum below minimum: the area is narrower (or lower) than nothing.
  bad.area = DRect{420, 0, 0, 297};
  EXPECT_EQ(fig.SetFigInfo(&bad), 0);
  bad.area = DRect{0, 297, 420, 0};
  EXPECT_EQ(fig.SetFigInfo(&bad), 0);
  bad = info;
  bad.scaleDenominator = 0;
  EXPECT_EQ(fig.SetFigInfo(&bad), 0);
  bad = info;
  bad.scale = 0.0;
  EXPECT_EQ(fig.SetFigInfo(&bad), 0);
  EXPECT_EQ(fig.SetFigInfo(nullptr), 0);
  EXPECT_EQ(fig.GetFigScale(), 1.0);
  EXPECT_EQ(fig.SetFigInfo(&info), 1);
  EXPECT_EQ(fig.GetFigScale(), 2.0);
  EXPECT_EQ(fig.GetUnit(), 1.0);
}

TEST_F(FigIntTest, AttributeColoursFollowStatusBitZero) {
  CRoFigInt fig;
  PntAttr p{3, 5, 2};
  EXPECT_EQ(fig.SetAttr(&p), 1);
  PntAttr out;
  fig.GetAttr(&out);
  EXPECT_EQ(+out.pen, 3);
  EXPECT_EQ(+out.style, 2);
  EXPECT_EQ(+out.color, 0);  // relation off: the stored colour is kept and reported as 0
  fig.SetUsedPenAndColor(1);
  fig.GetAttr(&out);
  EXPECT_EQ(+out.color, 1);  // stored 0 reported as 1
  EXPECT_EQ(fig.SetAttr(&p), 1);
  fig.GetAttr(&out);
  EXPECT_EQ(+out.color, 5);

  const PntAttr refused[] = {{16, 0, 0}, {0, 257, 0}, {0, 0, 6}};
  for (const PntAttr& r : refused) EXPECT_EQ(fig.SetAttr(&r), 0);
  LinAttr l{};
  l.style = 7;  // no base line type; no line style table reachable
  EXPECT_EQ(fig.SetAttr(&l, 0), 0);
  l.style = 1;
  l.startTip = 0x40 | 3;
  EXPECT_EQ(fig.SetAttr(&l, 0), 1);
  EXPECT_EQ(fig.SetAttr(&l, 2), 0);
  l.endTip = 20;
  EXPECT_EQ(fig.SetAttr(&l, 0), 0);
}

// A figure's line styles are the ids of its table, base types included only
// while the table holds them.
TEST_F(FigIntTest, LineStylesAreTheIdsOfTheFiguresTable) {
  CRoFig fig;
  CRoFigInt* fi = fig.GetFigInt();
  CRoLineStyleCtrl* table = fig.GetLineStyleCtrl();
  CRoLineStyle own;
  own.SetName("own");
  ASSERT_GE(table->Add(own, 20), 0);
  ASSERT_EQ(table->Remove(table->GetIndex(3)), 1);
  const struct {
    int style, known;
  } cases[] = {{0, 1}, {3, 0}, {6, 1}, {7, 0}, {20, 1}, {21, 0}, {-1, 0}};
  for (const auto& c : cases) {
    EXPECT_EQ(fi->IsLStyle(c.style), c.known) << c.style;
    LinAttr l{};
    l.style = static_cast<uint8_t>(c.style);
    if (c.style >= 0) EXPECT_EQ(fi->SetAttr(&l, 0), c.known) << c.style;
  }
}

TEST_F(FigIntTest, CharacterAttributesKeepFontAndClearOption) {
  CRoFigInt fig;
  ChrAttr a{4, 0, 1, 2, 1, 3, 0x77};
  EXPECT_EQ(fig.SetAttr(&a, 0), 1);
  ChrInfo info;
  fig.GetChrInfo(&info, 0);
  EXPECT_EQ(+info.Attr.pen, 4);
  EXPECT_EQ(+info.Attr.Hbase, 2);
  EXPECT_EQ(+info.Attr.FontNo, 0);
  EXPECT_EQ(+info.Attr.Option, 0);
  a.Vbase = 3;
  EXPECT_EQ(fig.SetAttr(&a, 0), 0);
  a.Vbase = 0;
  a.FontNo = 16;
  EXPECT_EQ(fig.SetAttr(&a, 1), 0);
}

struct ChrCase {
  const char* what;
  double height, space, slope, slant, lineSpace;
  int pen;
  int result;
};

TEST_F(FigIntTest, SetChrInfoLimits) {
  const ChrCase cases[] = {
      {"slant 45", 5, 1, 0, 45, 1, 1, 1},
      {"slant 45.5", 5, 1, 0, 45.5, 1, 1, 0},
      {"slant -45", 5, 1, 0, -45, 1, 1, 1},
      {"slope -360", 5, 1, -360, 0, 1, 1, 1},
      {"slope 360.5", 5, 1, 360.5, 0, 1, 1, 0},
      {"height below error distance", 1e-6, 1, 0, 0, 1, 1, 0},
      {"height NaN", std::nan(""), 1, 0, 0, 1, 1, 0},
      {"spacing 0", 5, 0, 0, 0, 0, 1, 1},
      {"spacing negative", 5, -0.5, 0, 0, 1, 1, 0},
      {"line spacing negative", 5, 1, 0, 0, -1, 1, 0},
      {"pen 16", 5, 1, 0, 0, 1, 16, 0},
  };
  for (const ChrCase& c : cases) {
    SCOPED_TRACE(c.what);
    CRoFigInt fig;
    ChrInfo before;
    fig.GetChrInfo(&before, 0);
    ChrInfo in = before;
    in.Height = c.height;
    in.Space = c.space;
    in.Slope = c.slope;
    in.Slant = c.slant;
    in.LineSpace = c.lineSpace;
    in.Attr.pen = uint8_t(c.pen);
    EXPECT_EQ(fig.SetChrInfo(&in, 0), c.result);
    ChrInfo after;
    fig.GetChrInfo(&after, 0);
    if (c.result) {
      EXPECT_EQ(+after.Slant, c.slant);
      EXPECT_EQ(+after.Slope, c.slope);
    } else {
      EXPECT_EQ(memcmp(&after, &before, sizeof(ChrInfo)), 0);  // nothing changed
    }
  }
}

TEST_F(FigIntTest, SetDimInfoChecksLengthsAndRestoresOnRefusedLine) {
  CRoFigInt fig;
  DimInfo before;
  fig.GetDimInfo(&before);
  DimInfo in = before;
  in.CharInfo.Height = 3.5;
  in.LineAttr.pen = 20;  // refused after the character settings were taken
  EXPECT_EQ(fig.SetDimInfo(&in), 0);
  DimInfo after;
  fig.GetDimInfo(&after);
  EXPECT_EQ(memcmp(&after, &before, sizeof(DimInfo)), 0);

  in = before;
  in.Ballrad = 0.0;
  EXPECT_EQ(fig.SetDimInfo(&in), 0);
  in = before;
  in.ELOffset = -1.0;
  EXPECT_EQ(fig.SetDimInfo(&in), 0);

  in = before;
  in.CharInfo.Height = 3.5;
  in.WeldSize = 0.0;
  in.FinishSize = 7.0;
  in.reserved56 = 0x1234;
  EXPECT_EQ(fig.SetDimInfo(&in), 1);
  fig.GetDimInfo(&after);
  EXPECT_EQ(+after.CharInfo.Height, 3.5);
  EXPECT_EQ(+after.WeldSize, 7.0);
  EXPECT_EQ(+after.reserved56, before.reserved56);
}

TEST_F(FigIntTest, FigInfoStringKeepsLongTextInARecord) {
  CRoFigInt fig;
  const std::string longText(50, 'x');
  EXPECT_EQ(fig.SetFigInfoString("Name", longText.c_str()), 1);
  FigInfo info;
  fig.GetFigInfo(&info);
  EXPECT_EQ(std::string(info.name), longText.substr(0, 41));
  EXPECT_EQ(std::string(fig.GetFigInfoString("Name")), longText);
  // Once a record exists, a short text updates it as well.
  EXPECT_EQ(fig.SetFigInfoString("Name", "short"), 1);
  EXPECT_EQ(std::string(fig.GetFigInfoString("Name")), "short");
  // A short text without a record stays in the field only.
  EXPECT_EQ(fig.SetFigInfoString("Note[3]", "memo"), 1);
  EXPECT_EQ(fig.GetExtraData()->GetIndex("Note[3]"), -1);
  EXPECT_EQ(std::string(fig.GetFigInfoString("Note[3]")), "memo");
  EXPECT_EQ(fig.SetFigInfoString("Note[6]", "x"), 0);
  EXPECT_EQ(fig.GetFigInfoString("Note[6]"), nullptr);
  EXPECT_EQ(fig.SetFigInfoString("Designer", nullptr), 1);
  EXPECT_EQ(std::string(fig.GetFigInfoString("Designer")), "");
}

// Full fixed fields (a template name of 64 bytes, a title of 42, as files may
// hold them) read back as their own bytes, never running into the next field.
TEST_F(FigIntTest, FullTextFieldsEndAtTheirWidth) {
  CRoFigInt fig;
  fig.SetTemplateName(std::string(70, 'T').c_str());
  fig.SetFigInfoString("Number", "next");
  FigCtrl ctrl;
  fig.GetFigCtrl(&ctrl);
  std::memset(ctrl.info.name, 'N', sizeof ctrl.info.name);
  std::memset(ctrl.info.note[4], '5', sizeof ctrl.info.note[4]);
  ASSERT_EQ(fig.SetFigCtrl(&ctrl), 1);
  EXPECT_EQ(std::string(fig.GetTemplateName()), std::string(64, 'T'));
  EXPECT_EQ(std::string(fig.GetFigInfoString("Name")), std::string(42, 'N'));
  EXPECT_EQ(std::string(fig.GetFigInfoString("Note[5]")), std::string(42, '5'));
  EXPECT_EQ(std::string(fig.GetFigInfoString("Number")), "next");
}

TEST_F(FigIntTest, ColourLookups) {
  CRoFigInt fig;
  EXPECT_EQ(fig.GetColorPalette(1), RGB(64, 0, 255));
  EXPECT_EQ(fig.GetColorPalette(0x4001), RGB(64, 0, 255) ^ 0xFFFFFFu);
  EXPECT_EQ(fig.GetColorPalette(0x108), RGB(255, 0, 0));  // only the low 8 bits index
  struct {
    int value, color;
  } const sys[] = {{-7, -7}, {4, 0}, {0x10000, 36}, {0x10004, 38}, {0x1000C, 0xFFFF}};
  for (const auto& c : sys) EXPECT_EQ(fig.GetSystemColor(c.value), c.color) << c.value;
}

TEST_F(FigIntTest, DrawOrderTakesOnlyZeroToTwo) {
  CRoFigInt fig;
  const struct {
    int order, result, got;
  } cases[] = {{1, 1, 1}, {2, 1, 2}, {0, 1, 0}, {3, 0, 0}, {-1, 0, 0}};
  for (const auto& c : cases) {
    fig.SetDrawOrder(1);
    EXPECT_EQ(fig.SetDrawOrder(c.order), c.result);
    EXPECT_EQ(fig.GetDrawOrder(), c.got);
  }
  EXPECT_EQ(fig.GetStatus() & 0x6u, 0u);
}

TEST_F(FigIntTest, ErrorDistanceDigits) {
  CRoFigInt fig;
  EXPECT_EQ(fig.SetErrorDistCol(3), 1);
  EXPECT_DOUBLE_EQ(fig.GetErrorDist(), 0.001);
  EXPECT_DOUBLE_EQ(roCalErrDistGet(), 0.001);
  EXPECT_EQ(fig.SetErrorDistCol(-1), 0);
  EXPECT_EQ(fig.GetErrorDistCol(), 3);
}

TEST_F(FigIntTest, SetFigCtrlRestoresTheWholeBlockWhenAPartIsRefused) {
  CRoFigInt fig;
  FigCtrl before;
  fig.GetFigCtrl(&before);
  FigCtrl in = before;
  in.info.area = DRect{0, 0, 100, 50};
  in.makerUsed = 0xFFFF;
  in.chrInfo.Slant = 50.0;  // refused after the file information was taken
  EXPECT_EQ(fig.SetFigCtrl(&in), 0);
  FigCtrl after;
  fig.GetFigCtrl(&after);
  EXPECT_EQ(memcmp(&after, &before, sizeof(FigCtrl)), 0);
  EXPECT_EQ(fig.SetFigCtrl(nullptr), 0);

  in.chrInfo.Slant = 5.0;
  EXPECT_EQ(fig.SetFigCtrl(&in), 1);
  DRect r;
  fig.GetArea(&r);
  EXPECT_EQ(+r.maxX, 100.0);
  EXPECT_EQ(fig.GetMakerUsedFlag(), 0xFFFFu);
  EXPECT_EQ(fig.MakerUsed(15), 1);
  EXPECT_EQ(fig.MakerUsed(-1), 1);
}

TEST_F(FigIntTest, SerializeRoundTripKeepsTheErrorDistance) {
  CRoFigInt fig;
  fig.SetErrorDistCol(3);
  fig.SetFigInfoString("Name", "図面");
  fig.SetDrawOrder(2);
  const std::string bytes = Store(fig);
  ASSERT_EQ(bytes.size(), FIGCTRL_SIZE);

  CRoFigInt other;
  EXPECT_DOUBLE_EQ(other.GetErrorDist(), 1e-5);
  EXPECT_EQ(Load(other, bytes), -1);
  EXPECT_DOUBLE_EQ(other.GetErrorDist(), 0.001);
  EXPECT_EQ(std::string(other.GetFigInfoString("Name")), "図面");
  EXPECT_EQ(other.GetDrawOrder(), 2);
  DrawInfo d;
  other.GetDrawInfo(&d);
  EXPECT_NE(+d.flags & DRAWINFO_BACK, 0u);

  std::string bad = bytes;
  bad[8] = 'x';
  EXPECT_EQ(Load(other, bad), 5);
  EXPECT_EQ(Load(other, bytes.substr(0, 100)), 5);
}

TEST_F(FigIntTest, PenAndColorRelationUpdate) {
  CRoFigInt fig;
  LinAttr l{};
  l.pen = 2;  // pen 2 is on palette index 40
  ASSERT_EQ(fig.SetAttr(&l, 0), 1);
  fig.SetUsedPenAndColor(1);
  EXPECT_EQ(fig.PenAndColorRelationUpdate(), 1);
  LinAttr out;
  fig.GetAttr(&out, 0);
  EXPECT_EQ(+out.color, 41);
  ChrAttr chr;
  fig.GetAttr(&chr, 1);
  EXPECT_EQ(+chr.ColorNo, 41);  // dimension character pen 2
  fig.SetUsedPenAndColor(0);
  fig.PenAndColorRelationUpdate();
  FigCtrl b;
  fig.GetFigCtrl(&b);
  EXPECT_EQ(+b.linAttr.color, 0);
  EXPECT_EQ(+b.dimInfo.CharInfo.Attr.ColorNo, 0);
}

TEST_F(FigIntTest, UpdateGdiCopiesPaletteAndKeepsBackgroundForNoColour) {
  CRoFigInt fig;
  CRoGdi gdi;
  EXPECT_EQ(fig.UpdateGdi(nullptr, nullptr, 0), 0);
  ColorInfo colors;
  fig.GetColorInfo(&colors);
  colors.palette[3] = RGB(1, 2, 3);
  colors.systemPen[0].color = 3;
  EXPECT_EQ(fig.UpdateGdi(&gdi, &colors, 0), 1);
  EXPECT_EQ(gdi.GetColor(3), RGB(1, 2, 3));
  EXPECT_EQ(gdi.GetBkColor(), RGB(1, 2, 3));
  colors.systemPen[0].color = 0xFFFF;
  colors.palette[3] = RGB(9, 9, 9);
  EXPECT_EQ(fig.UpdateGdi(&gdi, &colors, 0), 1);
  EXPECT_EQ(gdi.GetBkColor(), RGB(9, 9, 9));  // still index 3
}

TEST_F(FigIntTest, SlantNeedsANonZeroAngle) {
  CRoFigInt fig;
  const DPoint base{1, 2};
  EXPECT_EQ(fig.SetSlant(0.0, &base), 1);
  EXPECT_EQ(fig.IsSlant(), 0);
  double a = 9;
  DPoint p{9, 9};
  EXPECT_EQ(fig.GetSlant(&a, &p), 0);
  EXPECT_EQ(a, 0.0);
  fig.SetSlant(15.0, &base);
  EXPECT_EQ(fig.GetSlant(&a, &p), 1);
  EXPECT_EQ(a, 15.0);
  EXPECT_EQ(+p.y, 2.0);
}

TEST_F(FigIntTest, CopyTakesBlockAndRecords) {
  CRoFigInt fig;
  fig.SetErrorDistCol(2);
  fig.SetFigInfoString("Number", std::string(60, 'n').c_str());
  CRoFigInt copy(fig);
  EXPECT_DOUBLE_EQ(copy.GetErrorDist(), 0.01);
  EXPECT_EQ(std::string(copy.GetFigInfoString("Number")), std::string(60, 'n'));
  CRoFigInt plain;
  plain = copy;
  EXPECT_EQ(plain.GetErrorDistCol(), 2);
  EXPECT_EQ(std::string(plain.GetFigInfoString("Number")).size(), 60u);
}

TEST_F(FigIntTest, LocaleConversions) {
  CRoFigInt fig;
  fig.SetLCID(GetThreadLocale(), 0);
  const char* text = "表示";
  EXPECT_EQ(std::string(fig.ToUIString(text).GetString()), text);
  EXPECT_EQ(std::string(fig.ToRecString(text, 932, 932).GetString()), text);
  EXPECT_EQ(fig.ToWideString(nullptr).size(), 0u);
  EXPECT_TRUE(fig.ToMBCSString(nullptr).IsEmpty());

  fig.SetLCID(1041, 0);
  EXPECT_EQ(fig.GetCP(), 932);
  EXPECT_EQ(fig.GetTextCodePage(7), 932);  // no such font style: the drawing's
  EXPECT_EQ(fig.ToWideString("表", 932), RoWideString(u"表"));
  EXPECT_EQ(std::string(fig.ToMBCSString(u"表", 932).GetString()), "表");
  // A character outside the code page becomes an escape and comes back.
  const CString escaped = fig.ToMBCSString(u"\u00e9", 932);
  EXPECT_EQ(fig.ToWideString(escaped.GetString(), 932), RoWideString(u"\u00e9"));
}

TEST_F(FigIntTest, SetLCIDConvertsTitleStrings) {
  CRoFigInt fig;
  fig.SetLCID(1041, 0);
  // Full-width Japanese plus a half-width katakana, which code page 936 lacks.
  const RoWideString wide = u"図面ｱ";
  const CString mb = fig.ToMBCSString(wide.c_str(), 932);
  fig.SetFigInfoString("Name", mb.GetString());
  EXPECT_EQ(fig.SetLCID(2052, 1), 1);
  EXPECT_EQ(fig.GetLCID(), 2052u);
  ASSERT_EQ(fig.GetCP(), 936);
  const char* now = fig.GetFigInfoString("Name");
  EXPECT_NE(std::string(now), std::string(mb.GetString()));
  EXPECT_EQ(fig.ToWideString(now), wide);
  EXPECT_NE(std::string(now).find("\\U+"), std::string::npos);
  // Without convert only the locale changes.
  fig.SetLCID(1041, 0);
  EXPECT_EQ(std::string(fig.GetFigInfoString("Name")), std::string(now));
}

TEST_F(FigIntTest, MakerNames) {
  EXPECT_STREQ(CRoFigInt::GetMakerName(3), "丸");
  EXPECT_STREQ(CRoFigInt::GetMakerName(15), "菱型プラス");
  EXPECT_EQ(CRoFigInt::GetMakerName(16), nullptr);
}

}  // namespace fig_int_test
