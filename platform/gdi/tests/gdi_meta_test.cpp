// Tests platform/gdi/gdimeta.cpp.
// Metafile DCs recording SVG and PDF files.
#include <cctype>
#include <cstdlib>
#include <fstream>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "ScratchDir.h"
#include "gdi_test_util.h"

namespace gdi_meta_test {

std::string ReadAll(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

// Value of attribute `name` in an attribute list ("" when missing).
std::string AttrIn(const std::string& attrs, const std::string& name) {
  const std::string key = name + "=\"";
  for (size_t at = attrs.find(key); at != std::string::npos; at = attrs.find(key, at + 1)) {
    if (at > 0 && !std::isspace(static_cast<unsigned char>(attrs[at - 1]))) continue;
    size_t from = at + key.size(), to = attrs.find('"', from);
    return to == std::string::npos ? "" : attrs.substr(from, to - from);
  }
  return "";
}

// A drawn element of the SVG text: its own attributes and those of the group around it.
struct Shape {
  std::string tag, group, attrs;
  std::string Attr(const std::string& name) const {
    std::string v = AttrIn(attrs, name);
    return v.empty() ? AttrIn(group, name) : v;
  }
  // The numbers of the path data or of the point list.
  std::vector<double> Coords() const {
    const std::string d = tag == "path" ? Attr("d") : Attr("points");
    std::vector<double> v;
    for (size_t i = 0; i < d.size();) {
      if (std::isdigit(static_cast<unsigned char>(d[i])) || d[i] == '-' || d[i] == '.') {
        char* end = nullptr;
        v.push_back(std::strtod(d.c_str() + i, &end));
        i = size_t(end - d.c_str());
      } else {
        ++i;
      }
    }
    return v;
  }
};

std::vector<Shape> Shapes(const std::string& svg) {
  static const std::set<std::string> kDrawn = {"path", "polyline", "polygon", "rect", "ellipse", "line", "image"};
  std::vector<Shape> out;
  std::string group;
  for (size_t at = svg.find('<'); at != std::string::npos; at = svg.find('<', at + 1)) {
    size_t nameEnd = at + 1;
    while (nameEnd < svg.size() && std::isalpha(static_cast<unsigned char>(svg[nameEnd]))) ++nameEnd;
    const std::string tag = svg.substr(at + 1, nameEnd - at - 1);
    const size_t close = svg.find('>', nameEnd);
    if (close == std::string::npos) break;
    const std::string attrs = svg.substr(nameEnd, close - nameEnd);
    if (tag == "g")
      group = attrs;
    else if (kDrawn.count(tag))
      out.push_back(Shape{tag, group, attrs});
  }
  return out;
}

class GdiMeta : public brask_test::ScratchDirTest {
 protected:
  // A metafile DC of 100 x 100 pixels of a 96-dpi reference.
  HDC Open(const std::string& name) {
    RECT frame{0, 0, 2646, 2646};  // 100 pixels at 96 dpi, in 0.01 mm
    return CreateEnhMetaFileA(nullptr, Path(name).c_str(), &frame, "Brask\0Test picture\0");
  }
  std::string Close(HDC dc, const std::string& name) {
    HENHMETAFILE mf = CloseEnhMetaFile(dc);
    EXPECT_NE(mf, nullptr);
    EXPECT_EQ(GetObjectType(mf), OBJ_ENHMETAFILE);
    EXPECT_TRUE(DeleteEnhMetaFile(mf));
    return ReadAll(Path(name));
  }
};

TEST_F(GdiMeta, DeviceAnswersAsMetafile) {
  brask::GdiDeviceInfo info;
  info.dpiX = info.dpiY = 600;
  info.width = 4960;
  info.height = 7016;
  HDC ref = brask::CreateDeviceDC(info);
  RECT frame{0, 0, 21000, 29700};  // A4
  HDC dc = CreateEnhMetaFileA(ref, Path("a4.pdf").c_str(), &frame, nullptr);
  ASSERT_NE(dc, nullptr);
  EXPECT_EQ(GetObjectType(dc), OBJ_ENHMETADC);
  EXPECT_EQ(GetDeviceCaps(dc, TECHNOLOGY), DT_METAFILE);
  EXPECT_EQ(GetDeviceCaps(dc, HORZSIZE), 210);
  EXPECT_EQ(GetDeviceCaps(dc, VERTSIZE), 297);
  EXPECT_EQ(GetDeviceCaps(dc, RASTERCAPS) & RC_BITBLT, 0);
  // The reference resolution is kept while the picture fits the bounded pixel buffer.
  EXPECT_LE(int64_t(GetDeviceCaps(dc, HORZRES)) * GetDeviceCaps(dc, VERTRES), int64_t(1) << 22);
  EXPECT_NEAR(GetDeviceCaps(dc, HORZRES) * 25.4 / GetDeviceCaps(dc, LOGPIXELSX), 210, 1);
  HENHMETAFILE mf = CloseEnhMetaFile(dc);
  ASSERT_NE(mf, nullptr);
  EXPECT_EQ(GetObjectType(dc), 0);  // the DC is gone
  EXPECT_TRUE(DeleteEnhMetaFile(mf));
  EXPECT_FALSE(DeleteEnhMetaFile(mf));
  DeleteDC(ref);
}

TEST_F(GdiMeta, SvgHoldsPrimitivesWithCoordinatesAndColours) {
  HDC dc = Open("p.svg");
  ASSERT_NE(dc, nullptr);
  HPEN red = CreatePen(PS_SOLID, 1, RGB(255, 0, 0));
  HBRUSH blue = CreateSolidBrush(RGB(0, 0, 255));
  SelectObject(dc, red);
  SelectObject(dc, blue);
  MoveToEx(dc, 10, 20, nullptr);
  LineTo(dc, 50, 60);
  POINT tri[3] = {{0, 0}, {40, 0}, {20, 30}};
  Polygon(dc, tri, 3);
  // Logical units at half size: a geometric dashed pen with flat ends and miter joins.
  SetMapMode(dc, MM_ANISOTROPIC);
  SetWindowExtEx(dc, 2, 2, nullptr);
  SetViewportExtEx(dc, 1, 1, nullptr);
  LOGBRUSH lb{BS_SOLID, RGB(0, 128, 0), 0};
  HPEN dashed = ExtCreatePen(PS_GEOMETRIC | PS_DASH | PS_ENDCAP_FLAT | PS_JOIN_MITER, 8, &lb, 0, nullptr);
  SelectObject(dc, dashed);
  POINT zig[3] = {{20, 180}, {100, 100}, {180, 180}};
  Polyline(dc, zig, 3);
  SelectObject(dc, GetStockObject(BLACK_PEN));
  DeleteObject(red);
  DeleteObject(blue);
  DeleteObject(dashed);
  const std::string svg = Close(dc, "p.svg");
  ASSERT_NE(svg.find("<svg"), std::string::npos) << svg;
  EXPECT_NE(svg.find("<title>Test picture</title>"), std::string::npos);

  const std::vector<Shape> shapes = Shapes(svg);
  auto find = [&](const std::vector<double>& coords, const std::string& attr, const std::string& value) {
    for (const auto& s : shapes)
      if (s.Coords() == coords && s.Attr(attr) == value) return &s;
    return static_cast<const Shape*>(nullptr);
  };
  EXPECT_NE(find({10, 20, 50, 60}, "stroke", "#ff0000"), nullptr) << svg;
  // The triangle: filled blue and outlined red, closed back at its start.
  EXPECT_NE(find({0, 0, 40, 0, 20, 30, 0, 0}, "fill", "#0000ff"), nullptr) << svg;
  EXPECT_NE(find({0, 0, 40, 0, 20, 30, 0, 0}, "stroke", "#ff0000"), nullptr) << svg;
  const Shape* zag = find({10, 90, 50, 50, 90, 90}, "stroke", "#008000");
  ASSERT_NE(zag, nullptr) << svg;
  EXPECT_EQ(zag->Attr("stroke-width"), "4");
  EXPECT_EQ(zag->Attr("stroke-linecap"), "butt");
  EXPECT_EQ(zag->Attr("stroke-linejoin"), "miter");
  EXPECT_EQ(zag->Attr("stroke-dasharray"), "12,4");
}

TEST_F(GdiMeta, ClipRegionCutsFiguresAndXorWritesNothing) {
  HDC dc = Open("c.svg");
  ASSERT_NE(dc, nullptr);
  // XOR kinds of drawing are feedback; a metafile never records them.
  SetROP2(dc, R2_XORPEN);
  MoveToEx(dc, 0, 0, nullptr);
  LineTo(dc, 90, 90);
  Rectangle(dc, 10, 10, 50, 50);
  SetROP2(dc, R2_NOT);
  Ellipse(dc, 10, 10, 50, 50);
  SetROP2(dc, R2_COPYPEN);
  EXPECT_TRUE(PatBlt(dc, 0, 0, 50, 50, PATINVERT));
  EXPECT_TRUE(PatBlt(dc, 0, 0, 50, 50, DSTINVERT));
  gdi_test::MemDC src(8, 8);
  EXPECT_TRUE(BitBlt(dc, 0, 0, 8, 8, src, 0, 0, SRCINVERT));
  RECT r{0, 0, 20, 20};
  EXPECT_TRUE(InvertRect(dc, &r));
  // A copied line crossing the clip rectangle is cut at its edge.
  IntersectClipRect(dc, 0, 0, 30, 100);
  MoveToEx(dc, 10, 50, nullptr);
  LineTo(dc, 80, 50);
  // A bitmap half inside the clip still comes out whole in size (its outside part transparent).
  EXPECT_TRUE(BitBlt(dc, 20, 0, 8, 8, src, 0, 0, SRCCOPY));
  const std::string svg = Close(dc, "c.svg");
  const std::vector<Shape> shapes = Shapes(svg);
  ASSERT_EQ(shapes.size(), 2u) << svg;  // only the copied line and bitmap
  EXPECT_EQ(shapes[1].tag, "image");
  EXPECT_EQ(shapes[1].Attr("width"), "8");
  std::vector<double> c = shapes[0].Coords();
  ASSERT_FALSE(c.empty());
  for (size_t i = 0; i < c.size(); i += 2) {
    EXPECT_LE(c[i], 30.0) << svg;
    EXPECT_GE(c[i], 9.0) << svg;
  }
}

TEST_F(GdiMeta, BitmapsAreImagesAndPdfIsWritten) {
  HDC dc = Open("b.pdf");
  ASSERT_NE(dc, nullptr);
  gdi_test::MemDC src(16, 16);
  RECT r{0, 0, 8, 8};
  FillRect(src, &r, static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH)));
  EXPECT_TRUE(BitBlt(dc, 10, 10, 16, 16, src, 0, 0, SRCCOPY));
  HBRUSH hatch = CreateHatchBrush(HS_DIAGCROSS, RGB(0, 0, 255));
  SelectObject(dc, hatch);
  Pie(dc, 20, 20, 90, 90, 90, 50, 50, 20);
  Chord(dc, 0, 50, 40, 90, 40, 70, 0, 70);
  SelectObject(dc, GetStockObject(WHITE_BRUSH));
  DeleteObject(hatch);
  const std::string pdf = Close(dc, "b.pdf");
  EXPECT_EQ(pdf.rfind("%PDF", 0), 0u);
  EXPECT_GT(pdf.size(), 1000u);
  EXPECT_NE(pdf.find("%%EOF"), std::string::npos);
  EXPECT_NE(pdf.find("/Image"), std::string::npos);

  HDC s = Open("b.svg");
  ASSERT_NE(s, nullptr);
  EXPECT_TRUE(StretchBlt(s, 0, 0, 32, 32, src, 0, 0, 16, 16, SRCCOPY));
  // Hatched and pattern fills come out as images cut to the figure.
  HBRUSH cross = CreateHatchBrush(HS_CROSS, RGB(0, 0, 255));
  HBITMAP bm = CreateBitmap(8, 8, 1, 1, nullptr);
  HBRUSH pattern = CreatePatternBrush(bm);
  RECT a{40, 40, 60, 60};
  EXPECT_NE(FillRect(s, &a, cross), 0);
  SelectObject(s, pattern);
  Ellipse(s, 60, 60, 90, 90);
  SelectObject(s, GetStockObject(WHITE_BRUSH));
  DeleteObject(cross);
  DeleteObject(pattern);
  DeleteObject(bm);
  const std::string svg = Close(s, "b.svg");
  std::vector<Shape> images;
  for (const auto& sh : Shapes(svg))
    if (sh.tag == "image") images.push_back(sh);
  ASSERT_EQ(images.size(), 3u) << svg;
  EXPECT_EQ(images[0].Attr("width"), "32");
  EXPECT_EQ(images[1].Attr("x"), "40");
  EXPECT_EQ(images[1].Attr("width"), "20");
}

TEST_F(GdiMeta, BadInputGivesNoDC) {
  RECT frame{0, 0, 1000, 1000};
  RECT empty{0, 0, 0, 1000};
  HPEN pen = CreatePen(PS_SOLID, 1, 0);
  struct Case {
    HDC ref;
    std::string file;  // empty: no file name
    const RECT* frame;
  } cases[] = {
      {nullptr, "", &empty},                 // in memory, with an empty frame
      {nullptr, Path("x.emf"), &frame},      // neither SVG nor PDF
      {nullptr, Path("missing/sub/x.svg"), &frame},
      {nullptr, "/proc/version.pdf", &frame},
      {nullptr, Path("e.svg"), &empty},
      {reinterpret_cast<HDC>(pen), Path("f.svg"), &frame},  // a pen is no reference DC
  };
  EXPECT_EQ(CreateEnhMetaFileA(reinterpret_cast<HDC>(pen), nullptr, &frame, nullptr), nullptr);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.file);
    EXPECT_EQ(CreateEnhMetaFileA(c.ref, c.file.c_str(), c.frame, nullptr), nullptr);
  }
  EXPECT_TRUE(scratch_.IsEmpty());
  // Closing what is no metafile DC fails and leaves it alone.
  gdi_test::MemDC mem(4, 4);
  EXPECT_EQ(CloseEnhMetaFile(mem), nullptr);
  EXPECT_EQ(CloseEnhMetaFile(nullptr), nullptr);
  EXPECT_EQ(GetObjectType(mem), OBJ_MEMDC);
  EXPECT_FALSE(DeleteEnhMetaFile(reinterpret_cast<HENHMETAFILE>(pen)));
  EXPECT_EQ(GetObjectType(pen), OBJ_PEN);
  DeleteObject(pen);
}

}  // namespace gdi_meta_test
