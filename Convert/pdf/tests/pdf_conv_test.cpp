// Convert/pdf/RoPDFConv.cpp: drawings written as PDF, one page per area, each
// page the view control's drawing of that area; the pages are read back with
// poppler's tools.
#include <QtCore/QByteArray>

#include "QtTestApp.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <regex>
#include <string>
#include <vector>

#include "RoPDFConv.h"
#include "ScratchDir.h"
#include "ViewSheet.h"
#include "base/RoSyncUI.h"
#include "base/roVariant.h"
#include "database/RoDtbCtrl.h"
#include "figure/RoFigInt.h"
#include "view/RoVFont.h"
#include "NeedsTool.h"

// Qt's font database keeps fontconfig's caches for the life of the process
// once a page has laid out its text; they are not this program's leaks.
extern "C" const char* __lsan_default_suppressions() { return "leak:libfontconfig.so\n"; }

namespace pdf_conv_test {

using brask_test::ScratchDir;
using brask_test::ViewSheet;

// What a program printed on its standard output.
std::string Output(const std::string& command) {
  std::string out;
  FILE* p = ::popen(command.c_str(), "r");
  if (p == nullptr) return out;
  char buf[4096];
  size_t n;
  while ((n = std::fread(buf, 1, sizeof buf, p)) > 0) out.append(buf, n);
  ::pclose(p);
  return out;
}

std::string ReadAll(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// The same figure contents in every sheet: lines, an arc and a slanted line,
// spread over (0, 0)-(200, 100).
void Draw(ViewSheet& s) {
  const LinAttr black{1, 0, 0, 0, 0, 0}, red{1, 0, 0, 0, 0, 0x0000FF};
  const DtLine lines[] = {{{5, 5}, {195, 5}}, {{195, 5}, {195, 95}}, {{10, 90}, {120, 20}}, {{150, 60}, {190, 80}}};
  for (const DtLine& l : lines) s.set->Write(s.std, 0, &l, &black);
  DtArc arc{};
  arc.center = DPoint{60, 50};
  arc.radius = 25;
  arc.start = 0;
  arc.end = 6.283185307179586;
  s.set->Write(s.std, 0, &arc, &red);
}

VARIANT Area(double x0, double y0, double x1, double y1) {
  CRoVtDoubleArray a;
  for (double d : {x0, y0, x1, y1}) a.Add(d);
  VARIANT v;
  VariantInit(&v);
  EXPECT_EQ(vtSetArrayValue(&v, VTARRAY_DOUBLE, &a), 1);
  return v;
}

// Whether the text holds the pattern (pdfinfo pads its columns with spaces).
bool Has(const std::string& text, const std::string& pattern) { return std::regex_search(text, std::regex(pattern)); }

struct Cancel : CRoSyncUI {
  int IsAbort() override { return 1; }
};

class PdfConv : public brask_test::ScratchDirTest {
 protected:
  void SetUp() override {
    brask_test::QtTestApp();
    ScratchDirTest::SetUp();
  }
  // Sets the areas ("SetArea": empty, then one array each).
  void SetAreas(const std::vector<DRect>& areas) {
    VARIANT empty;
    VariantInit(&empty);
    ASSERT_EQ(conv_.SetProperty("SetArea", empty), 0);
    for (const DRect& r : areas) {
      VARIANT v = Area(r.minX, r.minY, r.maxX, r.maxY);
      EXPECT_EQ(conv_.SetProperty("SetArea", v), 0);
      VariantClear(&v);
    }
  }
  int Int(const char* name) {
    VARIANT v;
    VariantInit(&v);
    EXPECT_EQ(conv_.GetProperty(name, v), 1) << name;
    return v.lVal;
  }
  CRoPDFConv conv_;
};

const std::vector<DRect> kAreas = {{0, 0, 200, 100}, {100, 0, 200, 100}, {40, 25, 80, 75}};

TEST_F(PdfConv, AreasBecomePagesInListOrder) {
  ViewSheet sheet(100, 50);
  Draw(sheet);
  SetAreas(kAreas);
  const std::string pdf = Path("out.pdf");
  ASSERT_EQ(conv_.DoSave(pdf.c_str(), &sheet.fig, nullptr, nullptr), 1);
  EXPECT_EQ(Int("EntityCount"), 5);
  const std::string info = Output("pdfinfo -f 1 -l 9 '" + pdf + "'");
  EXPECT_TRUE(Has(info, "Pages:\\s+3\n")) << info;
  EXPECT_TRUE(Has(info, "PDF version:\\s+1\\.4")) << info;
  for (size_t i = 0; i < kAreas.size(); ++i) {
    int ptX, ptY, pxX, pxY;
    CRoPDFConv::PageSize(kAreas[i], &ptX, &ptY, &pxX, &pxY);
    const std::string want = "Page\\s+" + std::to_string(i + 1) + " size:\\s+" + std::to_string(ptX) + " x " +
                             std::to_string(ptY) + " pts";
    EXPECT_TRUE(Has(info, want)) << want << "\n" << info;
  }
  // One area outside every element: one page, nothing counted.
  SetAreas({{500, 500, 520, 510}});
  ASSERT_EQ(conv_.DoSave(pdf.c_str(), &sheet.fig, nullptr, nullptr), 1);
  EXPECT_EQ(Int("EntityCount"), 0);
  // Version setting 1 writes PDF 1.6; without areas the drawing's area is the page.
  VARIANT v;
  VariantInit(&v);
  v.vt = VT_I4;
  v.lVal = 1;
  ASSERT_EQ(conv_.SetProperty("OutPDFVersion", v), 0);
  SetAreas({});
  ASSERT_EQ(conv_.DoSave(pdf.c_str(), &sheet.fig, nullptr, nullptr), 1);
  const std::string info16 = Output("pdfinfo '" + pdf + "'");
  EXPECT_TRUE(Has(info16, "PDF version:\\s+1\\.6")) << info16;
  EXPECT_TRUE(Has(info16, "Pages:\\s+1\n")) << info16;
}

// Each page, rasterised without antialiasing at the pages' own resolution,
// equals the view control's drawing of its area at that pixel size, within
// the tolerance stated below.
TEST_F(PdfConv, PagesEqualTheScreenDrawingOfTheirAreas) {
  std::vector<std::unique_ptr<ViewSheet>> sheets;
  std::vector<std::vector<COLORREF>> screens;
  for (const DRect& area : kAreas) {
    int ptX, ptY, pxX, pxY;
    CRoPDFConv::PageSize(area, &ptX, &ptY, &pxX, &pxY);
    ASSERT_EQ(pxX, ptX * CRoPDFConv::kPixelsPerPoint);
    auto sheet = std::make_unique<ViewSheet>(pxX, pxY);
    Draw(*sheet);
    const RECT rc{0, 0, pxX, pxY};
    DRect a = area;
    sheet->vc->GetView(0)->SetArea(&rc, &a, &a, 0);
    screens.push_back(sheet->Render());
    EXPECT_GT(brask_test::InkCount(screens.back()), 50);
    sheets.push_back(std::move(sheet));
  }
  SetAreas(kAreas);
  const std::string pdf = Path("pages.pdf");
  ASSERT_EQ(conv_.DoSave(pdf.c_str(), &sheets[0]->fig, nullptr, nullptr), 1);
  const std::string pdfImages = Output("pdfimages -list '" + pdf + "'");
  for (size_t i = 0; i < kAreas.size(); ++i) {
    const std::string page = std::to_string(i + 1);
    Output("pdftoppm -aa no -aaVector no -r " + std::to_string(72 * CRoPDFConv::kPixelsPerPoint) + " -f " + page +
           " -l " + page + " -singlefile '" + pdf + "' '" + Path("page" + page) + "'");
    const std::string ppm = ReadAll(Path("page" + page + ".ppm"));
    std::smatch m;
    const std::string head = ppm.substr(0, 40);
    ASSERT_TRUE(std::regex_search(head, m, std::regex("^P6\\s+(\\d+)\\s+(\\d+)\\s+255\\s"))) << page;
    const int w = std::stoi(m[1]), h = std::stoi(m[2]);
    ASSERT_EQ(w, sheets[i]->width) << page;
    ASSERT_EQ(h, sheets[i]->height) << page;
    const unsigned char* px = reinterpret_cast<const unsigned char*>(ppm.data() + m.length(0));
    ASSERT_GE(ppm.size(), size_t(m.length(0)) + size_t(w) * size_t(h) * 3);
    // Ink is any pixel that is not white. Tolerance: every ink pixel of either
    // image has ink in the other at its place or at most one pixel away (the
    // renderer resamples the page image, which spreads and greys its edges).
    auto inkAt = [&](bool onPage, int x, int y) {
      const size_t k = size_t(y) * size_t(w) + size_t(x);
      if (onPage) return px[3 * k] != 255 || px[3 * k + 1] != 255 || px[3 * k + 2] != 255;
      return (screens[i][k] & 0xFFFFFF) != 0xFFFFFF;
    };
    auto inkNear = [&](bool onPage, int x, int y) {
      for (int dy = -1; dy <= 1; ++dy)
        for (int dx = -1; dx <= 1; ++dx)
          if (x + dx >= 0 && y + dy >= 0 && x + dx < w && y + dy < h && inkAt(onPage, x + dx, y + dy)) return true;
      return false;
    };
    int strayOnPage = 0, missingOnPage = 0, ink = 0;
    for (int y = 0; y < h; ++y)
      for (int x = 0; x < w; ++x) {
        ink += inkAt(false, x, y);
        strayOnPage += inkAt(true, x, y) && !inkNear(false, x, y);
        missingOnPage += inkAt(false, x, y) && !inkNear(true, x, y);
      }
    // The page is vector graphics: where the renderer ends a line may differ
    // from the screen's by a pixel more, at a handful of places at most.
    EXPECT_LE(strayOnPage, ink / 2000) << "page " << page << " of " << ink << " ink pixels";
    EXPECT_LE(missingOnPage, ink / 2000) << "page " << page << " of " << ink << " ink pixels";
    EXPECT_EQ(std::count(pdfImages.begin(), pdfImages.end(), '\n'), 2) << "no page image: " << pdfImages;
  }
}

TEST_F(PdfConv, TextsOfTheDrawingAreTextInThePdf) {
  ViewSheet sheet(100, 50);
  Draw(sheet);
  const ChrInfo info{6, 6, 0, 0, 0, 0, {}};
  const DPoint at{20, 30}, outside{20, 300};
  ASSERT_GT(sheet.set->Write(sheet.std, 0, &at, &info, "\x95\xBD\x96\xCA\x90\x7D Plan-7"), 0);  // 平面図 in code page 932
  ASSERT_GT(sheet.set->Write(sheet.std, 0, &outside, &info, "Elsewhere"), 0);
  sheet.fig.SetPathName((Path("") + "\x95\xBD\x96\xCA-7.zpw").c_str());  // 平面-7.zpw in code page 932
  const std::string pdf = Path("text.pdf");
  ASSERT_EQ(conv_.DoSave(pdf.c_str(), &sheet.fig, nullptr, nullptr), 1);
  EXPECT_TRUE(Has(Output("pdfinfo '" + pdf + "'"), "Title: +平面-7\\.zpw\n")) << "the title is the file's name alone";
  EXPECT_EQ(Output("pdfimages -list '" + pdf + "'").find("image"), std::string::npos) << "no page image";
  const std::string text = Output("pdftotext '" + pdf + "' -");
  EXPECT_NE(text.find("Plan-7"), std::string::npos) << text;
  EXPECT_NE(text.find("平面図"), std::string::npos) << text;
  EXPECT_EQ(text.find("Elsewhere"), std::string::npos) << "a text off the page stays out";
}

// Texts in the stroke font are outlines with their text laid over them: each
// character's text starts where its outline's cell does (every character of
// such a text has a cell of the text's width, a Latin letter as a kanji).
TEST_F(PdfConv, StrokeFontTextsAreSearchableWhereTheyAreDrawn) {
  BRASK_NEEDS(std::filesystem::exists(CRoVFont::GetFontFilePath().GetString()), "no stroke font file beside the kernel");
  ViewSheet sheet(100, 50);
  Draw(sheet);
  const ChrInfo info{6, 6, 0, 0, 0, 0, {}};
  const DPoint at{20, 30};
  ASSERT_GT(sheet.set->Write(sheet.std, 0, &at, &info, "\x95\xBD\x96\xCA\x90\x7D Plan-7"), 0);  // 平面図 in code page 932
  SetAreas({{0, 0, 200, 100}});
  const std::string pdf = Path("stroke.pdf");
  ASSERT_EQ(conv_.DoSave(pdf.c_str(), &sheet.fig, nullptr, nullptr), 1);
  const std::string box = Output("pdftotext -bbox '" + pdf + "' -");
  std::smatch m;
  ASSERT_TRUE(std::regex_search(box, m, std::regex("<word xMin=\"([0-9.]+)\"[^>]*>平面図</word>"))) << box;
  const double first = std::stod(m[1]);
  ASSERT_TRUE(std::regex_search(box, m, std::regex("<word xMin=\"([0-9.]+)\"[^>]*>Plan-7</word>"))) << box;
  const double second = std::stod(m[1]);
  constexpr double kPoints = 72.0 / 25.4;  // per drawing unit (mm) on the page
  EXPECT_NEAR(first, 20 * kPoints, 1.0) << box;
  EXPECT_NEAR(second, (20 + 4 * 6) * kPoints, 1.0) << "the fifth cell: " << box;
}

// The page's content streams, inflated.
std::string PageOperators(const std::string& pdf) {
  const std::string bytes = ReadAll(pdf);
  std::string out;
  for (size_t at = bytes.find("stream"); at != std::string::npos; at = bytes.find("stream", at + 1)) {
    if (at >= 3 && bytes.compare(at - 3, 3, "end") == 0) continue;
    size_t begin = at + 6;
    if (bytes.compare(begin, 2, "\r\n") == 0) begin += 2;
    else if (bytes[begin] == '\n') ++begin;
    const size_t end = bytes.find("endstream", begin);
    if (end == std::string::npos) break;
    // qUncompress wants the size first; a generous one.
    QByteArray packed("\x00\x10\x00\x00", 4);
    packed.append(bytes.data() + begin, qsizetype(end - begin));
    const QByteArray plain = qUncompress(packed);
    // A stream that is not compressed is taken as it stands.
    if (plain.isEmpty())
      out.append(bytes, begin, end - begin);
    else
      out.append(plain.constData(), size_t(plain.size()));
  }
  return out;
}

size_t Count(const std::string& text, const std::regex& op) {
  return size_t(std::distance(std::sregex_iterator(text.begin(), text.end(), op), std::sregex_iterator()));
}

// Circles and ellipses reach the page as curves: a zoomed page shows no corners.
TEST_F(PdfConv, CurvesArePaintedAsCurves) {
  ViewSheet sheet(100, 50);
  const LinAttr black{1, 0, 0, 0, 0, 0};
  const DtArc circle{{50, 50}, 40, 0, 360, DTARC_FULL};
  sheet.set->Write(sheet.std, 0, &circle, &black);
  const DtEllipse ellipse{{50, 50}, 30, 10, 30, 0, 360, DTARC_FULL};
  sheet.set->Write(sheet.std, 0, &ellipse, &black);
  const std::string pdf = Path("circle.pdf");
  SetAreas({{0, 0, 100, 100}});
  ASSERT_EQ(conv_.DoSave(pdf.c_str(), &sheet.fig, nullptr, nullptr), 1);
  const std::string ops = PageOperators(pdf);
  ASSERT_FALSE(ops.empty());
  const size_t curves = Count(ops, std::regex("\\sc\\s")), lines = Count(ops, std::regex("\\sl\\s"));
  EXPECT_GE(curves, 8u) << "a quarter a curve: " << ops.substr(0, 2000);
  EXPECT_EQ(lines, 0u) << "no line pieces: " << ops.substr(0, 2000);
}

// A page is vector graphics: a line ends at its end point (no pixel beyond it
// as on the screen), so lines that meet go out as one joined path.
TEST_F(PdfConv, LinesThatMeetAreOneJoinedPath) {
  ViewSheet sheet(100, 50);
  const LinAttr black{1, 0, 0, 0, 0, 0};
  const DtLine lines[] = {{{5, 5}, {195, 5}}, {{195, 5}, {195, 95}}, {{195, 95}, {5, 95}}};
  for (const DtLine& l : lines) sheet.set->Write(sheet.std, 0, &l, &black);
  SetAreas({{0, 0, 200, 100}});
  const std::string pdf = Path("joined.pdf");
  ASSERT_EQ(conv_.DoSave(pdf.c_str(), &sheet.fig, nullptr, nullptr), 1);
  const std::string ops = PageOperators(pdf);
  std::smatch m;
  // x0 y0 m, x1 y0 l, x1 y1 l, x0 y1 l: three lines, one move.
  ASSERT_TRUE(std::regex_search(ops, m,
                                std::regex("(-?[0-9.]+) (-?[0-9.]+) m\\s+(-?[0-9.]+) \\2 l\\s+\\3 (-?[0-9.]+) l\\s+\\1 \\4 l")))
      << ops.substr(0, 2000);
  EXPECT_EQ(Count(ops, std::regex("\\sm\\s")), 1u) << ops.substr(0, 2000);
}

TEST_F(PdfConv, FailedWriteLeavesTheExistingFile) {
  ViewSheet sheet(100, 50);
  Draw(sheet);
  const std::string pdf = Path("kept.pdf");
  std::ofstream(pdf) << "the PDF written before";
  Cancel cancel;
  EXPECT_EQ(conv_.DoSave(pdf.c_str(), &sheet.fig, &cancel, nullptr), 0);
  EXPECT_EQ(ReadAll(pdf), "the PDF written before");
  VARIANT v;
  VariantInit(&v);
  ASSERT_EQ(conv_.GetProperty("bAbort", v), 1);
  EXPECT_EQ(v.vt, VT_BOOL);
  EXPECT_NE(v.boolVal, 0);
  // No temporary file stays behind.
  int files = 0;
  for (const auto& e : std::filesystem::directory_iterator(scratch_.path())) files += e.is_regular_file();
  EXPECT_EQ(files, 1);
  // A folder that does not exist cannot be written.
  EXPECT_EQ(conv_.DoSave(Path("gone/x.pdf").c_str(), &sheet.fig, nullptr, nullptr), 0);
}

TEST_F(PdfConv, BadAreasAndNamesAreRefused) {
  SetAreas({{0, 0, 10, 10}});
  VARIANT number;
  VariantInit(&number);
  number.vt = VT_I4;
  number.lVal = 3;
  VARIANT three = [] {
    CRoVtDoubleArray a;
    for (double d : {1.0, 2.0, 3.0}) a.Add(d);
    VARIANT v;
    VariantInit(&v);
    vtSetArrayValue(&v, VTARRAY_DOUBLE, &a);
    return v;
  }();
  VARIANT nan = Area(0, 0, std::nan(""), 1);
  EXPECT_EQ(conv_.SetProperty("SetArea", number), -2);
  EXPECT_EQ(conv_.SetProperty("SetArea", three), -2);
  EXPECT_EQ(conv_.SetProperty("SetArea", nan), -2);
  VariantClear(&three);
  VariantClear(&nan);
  ASSERT_EQ(conv_.GetAreas().size(), 1u) << "the areas set before stay";
  EXPECT_EQ(conv_.SetProperty("NoSuchOption", number), -1);
  // The mail dialog's choice: a count and the numbers, nothing beyond.
  conv_.SetMailFigs({4, 2});
  EXPECT_EQ(Int("GetFigNo:-1"), 2);
  EXPECT_EQ(Int("GetFigNo:0"), 4);
  EXPECT_EQ(Int("GetFigNo:1"), 2);
  VARIANT v;
  VariantInit(&v);
  EXPECT_EQ(conv_.GetProperty("GetFigNo:2", v), 0);
  EXPECT_EQ(conv_.GetProperty("GetFigNo:x", v), 0);
  // The target folder is read as text.
  VARIANT folder;
  VariantInit(&folder);
  folder.vt = VT_LPSTR;
  const std::string target = Path("出力");
  folder.pszVal = const_cast<char*>(target.c_str());
  ASSERT_EQ(conv_.SetProperty("TargetFolder.P", folder), 0);
  ASSERT_EQ(conv_.GetProperty("TargetFolder.P", v), 1);
  ASSERT_EQ(v.vt, VT_LPSTR);
  EXPECT_EQ(std::string(v.pszVal), target);
}

}  // namespace pdf_conv_test
