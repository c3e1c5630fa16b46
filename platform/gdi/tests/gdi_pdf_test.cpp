// Tests platform/gdi/gdipdf.cpp, gdipainter.cpp and gdipdflayer.cpp: PDF pages
// painted through DCs as vector graphics with their searchable text layer,
// looked at with the poppler tools.
#include <QtGui/QGuiApplication>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <regex>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "ScratchDir.h"
#include "gdi/gdiinternal.h"
#include "gdi/gdipdflayer.h"
#include "gdi/winfont.h"
#include "gdi/winpdf.h"
#include "gdi_test_util.h"
#include "NeedsTool.h"

namespace gdi_pdf_test {

std::string Tool(const std::string& command) {
  std::string out;
  if (FILE* p = ::popen(("timeout 30 " + command + " 2>&1").c_str(), "r")) {
    char buf[4096];
    size_t n;
    while ((n = std::fread(buf, 1, sizeof buf, p)) > 0) out.append(buf, n);
    ::pclose(p);
  }
  return out;
}

bool HasTool(const char* name) {
  return Tool(std::string("sh -c 'command -v ") + name + "'").find(name) != std::string::npos;
}

// Fonts come from Qt's font database, which needs a GUI application.
void GuiApp() {
  if (QCoreApplication::instance()) return;
  static int argc = 1;
  static char name[] = "gdi_pdf_test";
  static char* argv[] = {name, nullptr};
  ::setenv("QT_QPA_PLATFORM", "offscreen", 0);
  new QGuiApplication(argc, argv);
}

class GdiPdf : public brask_test::ScratchDirTest {
 protected:
  void SetUp() override {
    ScratchDirTest::SetUp();
    GuiApp();
    BRASK_NEEDS(HasTool("pdftotext") && HasTool("pdfimages") && HasTool("pdfinfo"), "poppler-utils are not installed");
  }
};

// A hairline, a thick red line, a TrueType text in Japanese and a small bitmap.
void DrawPage(HDC dc) {
  HPEN hair = CreatePen(PS_SOLID, 0, RGB(0, 0, 0));
  HGDIOBJ old = SelectObject(dc, hair);
  MoveToEx(dc, 20, 20, nullptr);
  LineTo(dc, 500, 20);
  SelectObject(dc, old);
  DeleteObject(hair);
  LOGBRUSH lb{BS_SOLID, RGB(255, 0, 0), 0};
  HPEN thick = ExtCreatePen(PS_GEOMETRIC | PS_SOLID | PS_ENDCAP_FLAT, 12, &lb, 0, nullptr);
  old = SelectObject(dc, thick);
  MoveToEx(dc, 20, 100, nullptr);
  LineTo(dc, 500, 100);
  SelectObject(dc, old);
  DeleteObject(thick);
  LOGFONTA lf{};
  lf.lfHeight = -40;
  lf.lfCharSet = SHIFTJIS_CHARSET;
  std::strcpy(lf.lfFaceName, "\x82\x6c\x82\x72 \x83\x53\x83\x56\x83\x62\x83\x4e");  // ＭＳ ゴシック
  HFONT font = CreateFontIndirectA(&lf);
  ASSERT_NE(font, nullptr);
  old = SelectObject(dc, font);
  SetBkMode(dc, TRANSPARENT);
  const char text[] = "\x95\xBD\x96\xCA\x90\x7D Plan";  // 平面図 Plan
  TextOutA(dc, 20, 200, text, int(sizeof text - 1));
  SelectObject(dc, old);
  DeleteObject(font);
}

TEST_F(GdiPdf, PagesAreVectorWithTextAsTextAndTheirOwnSizes) {
  const std::string pdf = Path("doc.pdf");
  brask::PdfDocumentInfo info;
  info.title = "plan.vfd";
  info.creator = "test";
  HANDLE doc = brask::PdfOpen(pdf.c_str(), info);
  ASSERT_NE(doc, nullptr);
  HDC page = brask::PdfStartPage(doc, 595, 842, 300);
  ASSERT_NE(page, nullptr);
  EXPECT_EQ(GetDeviceCaps(page, LOGPIXELSX), 300);
  EXPECT_EQ(GetDeviceCaps(page, HORZRES), 2479);
  EXPECT_EQ(brask::PdfStartPage(doc, 100, 100, 300), nullptr) << "one page at a time";
  DrawPage(page);
  EXPECT_TRUE(brask::PdfEndPage(doc, page));
  page = brask::PdfStartPage(doc, 842, 595, 150);  // a landscape second page
  ASSERT_NE(page, nullptr);
  EXPECT_TRUE(brask::PdfEndPage(doc, page));
  ASSERT_TRUE(brask::PdfClose(doc));
  EXPECT_FALSE(brask::PdfClose(doc)) << "closed once";

  const std::string meta = Tool("pdfinfo '" + pdf + "'");
  EXPECT_TRUE(std::regex_search(meta, std::regex("Pages: +2\n"))) << meta;
  EXPECT_TRUE(std::regex_search(meta, std::regex("Title: +plan\\.vfd\n"))) << meta;
  EXPECT_NE(Tool("pdfinfo -f 2 -l 2 '" + pdf + "'").find("842 x 595"), std::string::npos);
  const std::string images = Tool("pdfimages -list '" + pdf + "'");
  EXPECT_EQ(std::count(images.begin(), images.end(), '\n'), 2) << "no images: " << images;
  // pdftotext answers in UTF-8.
  const std::string text = Tool("pdftotext -f 1 -l 1 '" + pdf + "' -");
  EXPECT_NE(text.find("\xE5\xB9\xB3\xE9\x9D\xA2\xE5\x9B\xB3 Plan"), std::string::npos) << text;
  // The text sits where it was drawn: its box starts 20 px (4.8 pt) from the left.
  const std::string box = Tool("pdftotext -bbox -f 1 -l 1 '" + pdf + "' -");
  const size_t word = box.find("<word xMin=\"");
  ASSERT_NE(word, std::string::npos) << box;
  EXPECT_NEAR(std::atof(box.c_str() + word + 12), 20 * 72.0 / 300, 1.0) << box;
}

// The x positions (points) of the words pdftotext finds on page 1, in order.
std::vector<std::pair<std::string, double>> Words(const std::string& pdf) {
  const std::string box = Tool("pdftotext -bbox -f 1 -l 1 '" + pdf + "' -");
  std::vector<std::pair<std::string, double>> out;
  const std::regex word("<word xMin=\"([0-9.]+)\"[^>]*>([^<]*)</word>");
  for (auto it = std::sregex_iterator(box.begin(), box.end(), word); it != std::sregex_iterator(); ++it)
    out.emplace_back((*it)[2].str(), std::atof((*it)[1].str().c_str()));
  return out;
}

// A label over a line of outlines: without starts its text is stretched over
// the cell; with them each character sits where its start says, whatever the
// face's own advances would give.
TEST_F(GdiPdf, LabelsFitTheirCellOrPutEachCharacterAtItsStart) {
  const char16_t text[] = u"\u5E73\u9762 1:1";  // 平面 1:1
  const int count = int(std::char_traits<char16_t>::length(text));
  const POINT corners[4] = {{100, 400}, {1300, 400}, {1300, 340}, {100, 340}};
  const double starts[] = {0.0, 0.1, 0.2, 0.5, 0.6, 0.7};
  ASSERT_EQ(count, int(std::size(starts)));
  struct Case {
    const char* name;
    const double* starts;
    double secondWordAt;  // device pixels
  } cases[] = {
      {"fitted", nullptr, 100 + 1200 * 2.5 / 4.0},  // 平面 and a space: 2.5 of 4 ems
      {"placed", starts, 100 + 1200 * 0.5},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string pdf = Path(std::string(c.name) + ".pdf");
    HANDLE doc = brask::PdfOpen(pdf.c_str(), brask::PdfDocumentInfo{});
    ASSERT_NE(doc, nullptr);
    HDC page = brask::PdfStartPage(doc, 595, 842, 300);
    ASSERT_NE(page, nullptr);
    EXPECT_TRUE(brask::TextLabel(page, corners, text, count, c.starts));
    EXPECT_TRUE(brask::PdfEndPage(doc, page));
    ASSERT_TRUE(brask::PdfClose(doc));
    const auto words = Words(pdf);
    ASSERT_EQ(words.size(), 2u) << Tool("pdftotext -bbox '" + pdf + "' -");
    EXPECT_EQ(words[0].first, "\xE5\xB9\xB3\xE9\x9D\xA2");
    EXPECT_EQ(words[1].first, "1:1");
    EXPECT_NEAR(words[0].second, 100 * 72.0 / 300, 1.0);
    EXPECT_NEAR(words[1].second, c.secondWordAt * 72.0 / 300, 1.0);
  }
}

// Labels are blank glyphs painted without transparency: a PostScript
// converter (a print queue's filter) keeps the pages vector and their text on
// the page it was laid on; the PDF made again from its PostScript has no
// page image and finds every label.
TEST_F(GdiPdf, LabelledPagesStayVectorAndSearchableThroughPostScript) {
  BRASK_NEEDS(HasTool("pdftops") && HasTool("pdffonts"), "poppler-utils are not installed");
  BRASK_NEEDS(HasTool("gs") && HasTool("ps2pdf"), "ghostscript is not installed");
  const std::string pdf = Path("labels.pdf"), ps = Path("labels.ps"), again = Path("again.pdf");
  HANDLE doc = brask::PdfOpen(pdf.c_str(), brask::PdfDocumentInfo{});
  ASSERT_NE(doc, nullptr);
  const POINT corners[4] = {{100, 400}, {340, 400}, {340, 340}, {100, 340}};
  const char16_t* texts[] = {u"\u5E73\u9762 1:1", u"\u65AD\u9762 B"};  // 平面 1:1, 断面 B
  for (const char16_t* text : texts) {
    HDC page = brask::PdfStartPage(doc, 595, 842, 300);
    ASSERT_NE(page, nullptr);
    MoveToEx(page, 20, 500, nullptr);
    LineTo(page, 500, 900);
    EXPECT_TRUE(brask::TextLabel(page, corners, text, int(std::char_traits<char16_t>::length(text))));
    EXPECT_TRUE(brask::PdfEndPage(doc, page));
  }
  ASSERT_TRUE(brask::PdfClose(doc));
  const struct {
    const char* name;
    std::string command;
  } converters[] = {
      {"poppler", "pdftops '" + pdf + "' '" + ps + "'"},
      {"ghostscript", "gs -q -dNOPAUSE -dBATCH -dSAFER -sDEVICE=ps2write -sOutputFile='" + ps + "' '" + pdf + "'"},
  };
  for (const auto& c : converters) {
    SCOPED_TRACE(c.name);
    std::remove(ps.c_str());
    std::remove(again.c_str());
    Tool(c.command);
    Tool("ps2pdf '" + ps + "' '" + again + "'");
    const std::string images = Tool("pdfimages -list '" + again + "'");
    ASSERT_NE(images.find("page"), std::string::npos) << "no PDF came back: " << images;
    EXPECT_EQ(std::count(images.begin(), images.end(), '\n'), 2) << "no page image: " << images;
    const std::string first = Tool("pdftotext -f 1 -l 1 '" + again + "' -");
    const std::string second = Tool("pdftotext -f 2 -l 2 '" + again + "' -");
    for (const char* word : {"平面", "1:1"}) EXPECT_NE(first.find(word), std::string::npos) << first;
    for (const char* word : {"断面", "B"}) EXPECT_NE(second.find(word), std::string::npos) << second;
    EXPECT_EQ(second.find("平面"), std::string::npos) << "each label on its own page";
  }
}

// The text layer goes into a finished file only when the file reads as a PDF;
// anything else is left byte for byte as it was.
TEST_F(GdiPdf, TheTextLayerLeavesAFileItCannotReadAsItWas) {
  const std::string good = Path("good.pdf");
  HANDLE doc = brask::PdfOpen(good.c_str(), brask::PdfDocumentInfo{});
  ASSERT_NE(doc, nullptr);
  HDC page = brask::PdfStartPage(doc, 595, 842, 300);
  ASSERT_NE(page, nullptr);
  DrawPage(page);
  EXPECT_TRUE(brask::PdfEndPage(doc, page));
  ASSERT_TRUE(brask::PdfClose(doc));
  std::ifstream in(good, std::ios::binary);
  const std::string whole((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  const size_t trailer = whole.rfind("trailer");
  ASSERT_NE(trailer, std::string::npos);
  brask::gdi::TextLayer layer(1);
  layer[0].dpi = 300;
  layer[0].runs.push_back({false, {}, {{U'A', 100, 400, 50, 0, 0, -60}}});
  const struct {
    const char* name;
    std::string bytes;
  } cases[] = {
      {"empty", ""},
      {"not a PDF", std::string(200, 'x')},
      {"cut before its trailer", whole.substr(0, trailer)},
      {"a table pointing past the end", whole.substr(0, whole.rfind("startxref")) + "startxref\n99999999\n%%EOF\n"},
      {"a table of garbage", whole.substr(0, whole.rfind("\nxref\n") + 1) + "xref\n0 zz\n" + whole.substr(whole.rfind("startxref"))},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string path = Path("bad.pdf");
    std::ofstream(path, std::ios::binary | std::ios::trunc) << c.bytes;
    EXPECT_FALSE(brask::gdi::AppendTextLayer(path, layer));
    std::ifstream back(path, std::ios::binary);
    EXPECT_EQ(std::string((std::istreambuf_iterator<char>(back)), std::istreambuf_iterator<char>()), c.bytes);
  }
  EXPECT_TRUE(brask::gdi::AppendTextLayer(good, brask::gdi::TextLayer(3))) << "nothing to add";
  EXPECT_FALSE(brask::gdi::AppendTextLayer(Path("missing.pdf"), layer));
}

// A vector page holds no pixels of its own (an A0 page at 300 dpi would take
// 280 MB); a raster operation finds a white page and its own marks on it.
TEST_F(GdiPdf, APageMakesItsPixelsAtTheFirstRasterUse) {
  brask::PdfDocumentInfo info;
  HANDLE doc = brask::PdfOpen(Path("lazy.pdf").c_str(), info);
  ASSERT_NE(doc, nullptr);
  HDC page = brask::PdfStartPage(doc, 2384, 3370, 300);
  ASSERT_NE(page, nullptr);
  auto dc = brask::gdi::LookupDC(page);
  ASSERT_TRUE(dc);
  DrawPage(page);
  EXPECT_FALSE(dc->HoldsPixels()) << "lines and texts went to the writer";
  EXPECT_EQ(GetPixel(page, 30, 20), RGB(255, 255, 255)) << "the page is white where the vector line went";
  EXPECT_TRUE(dc->HoldsPixels());
  EXPECT_EQ(dc->Pixels().size(), size_t(GetDeviceCaps(page, HORZRES)) * size_t(GetDeviceCaps(page, VERTRES)));
  EXPECT_TRUE(brask::PdfEndPage(doc, page));
  EXPECT_TRUE(brask::PdfClose(doc));
}

TEST_F(GdiPdf, AnUnwritablePathOrBadPageGivesNoDocument) {
  brask::PdfDocumentInfo info;
  EXPECT_EQ(brask::PdfOpen("/proc/no/such.pdf", info), nullptr);
  EXPECT_EQ(brask::PdfOpen("", info), nullptr);
  EXPECT_EQ(brask::PdfStartPage(nullptr, 100, 100, 72), nullptr);
  HANDLE doc = brask::PdfOpen(Path("bad.pdf").c_str(), info);
  ASSERT_NE(doc, nullptr);
  EXPECT_EQ(brask::PdfStartPage(doc, 0, 100, 72), nullptr);
  EXPECT_EQ(brask::PdfStartPage(doc, 100, 100, 0), nullptr);
  EXPECT_TRUE(brask::PdfClose(doc));
}

}  // namespace gdi_pdf_test
