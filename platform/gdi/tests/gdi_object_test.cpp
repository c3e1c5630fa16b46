// Tests platform/gdi/gdiobject.cpp.
// GDI objects as handles: types, queries, selection and deletion.
#include <cstddef>
#include <cstring>

#include "gdi/winfont.h"
#include "gdi/gdidrawstate.h"
#include "gdi_test_util.h"
#include "win/winfile.h"
#include "win/winhandle.h"

using gdi_test::MemDC;

namespace gdi_object_test {

TEST(GdiObjects, TypesOfEveryKind) {
  LOGBRUSH lb{BS_SOLID, RGB(1, 2, 3), 0};
  HGDIOBJ pen = CreatePen(PS_DASH, 1, RGB(1, 2, 3));
  HGDIOBJ ext = ExtCreatePen(PS_GEOMETRIC | PS_SOLID, 4, &lb, 0, nullptr);
  HGDIOBJ brush = CreateHatchBrush(HS_CROSS, 0);
  HGDIOBJ rgn = CreateRectRgn(0, 0, 4, 4);
  HDC mem = brask::CreateMemoryDC(2, 2);
  brask::GdiDeviceInfo meta;
  meta.technology = DT_METAFILE;
  HDC metaDc = brask::CreateDeviceDC(meta);
  brask::GdiDeviceInfo printer;
  printer.technology = DT_RASPRINTER;
  HDC printerDc = brask::CreateDeviceDC(printer);
  struct Case {
    HGDIOBJ h;
    int type;
  } cases[] = {{pen, OBJ_PEN},   {ext, OBJ_EXTPEN},    {brush, OBJ_BRUSH},          {rgn, OBJ_REGION},
               {mem, OBJ_MEMDC}, {metaDc, OBJ_ENHMETADC}, {printerDc, OBJ_DC}, {GetStockObject(NULL_PEN), OBJ_PEN},
               {GetStockObject(GRAY_BRUSH), OBJ_BRUSH}};
  for (const auto& c : cases) EXPECT_EQ(GetObjectType(c.h), c.type);
  for (HGDIOBJ h : {pen, ext, brush, rgn}) {
    EXPECT_TRUE(DeleteObject(h));
    EXPECT_EQ(GetObjectType(h), 0) << "deleted";
    EXPECT_FALSE(DeleteObject(h)) << "deleted twice";
  }
  for (HDC dc : {mem, metaDc, printerDc}) {
    EXPECT_FALSE(DeleteObject(dc));  // DCs go with DeleteDC
    EXPECT_TRUE(DeleteDC(dc));
    EXPECT_EQ(GetObjectType(dc), 0);
    EXPECT_FALSE(DeleteDC(dc));
  }
}

TEST(GdiObjects, ForeignAndDeletedHandlesAreRefused) {
  char path[MAX_PATH];
  ASSERT_GT(GetTempPathA(MAX_PATH, path), 0u);
  // A kernel handle never passes for a GDI object, and an invented number neither.
  HANDLE file = CreateFileA(path, 0, FILE_SHARE_READ, nullptr, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
  HBRUSH gone = CreateSolidBrush(0);
  DeleteObject(gone);
  MemDC dc(2, 2);
  for (HGDIOBJ h : {static_cast<HGDIOBJ>(file), reinterpret_cast<HGDIOBJ>(uintptr_t(0x1234)),
                    static_cast<HGDIOBJ>(gone), static_cast<HGDIOBJ>(nullptr)}) {
    EXPECT_EQ(GetObjectType(h), 0);
    EXPECT_EQ(GetObjectA(h, 0, nullptr), 0);
    EXPECT_EQ(SelectObject(dc, h), nullptr);
    EXPECT_EQ(SelectObject(reinterpret_cast<HDC>(h), GetStockObject(BLACK_PEN)), nullptr);
    EXPECT_EQ(GetDeviceCaps(reinterpret_cast<HDC>(h), HORZRES), 0);
    EXPECT_FALSE(Rectangle(reinterpret_cast<HDC>(h), 0, 0, 2, 2));
    EXPECT_EQ(GetPixel(reinterpret_cast<HDC>(h), 0, 0), CLR_INVALID);
  }
  RECT r{0, 0, 2, 2};
  EXPECT_EQ(FillRect(dc, &r, gone), 0);
  EXPECT_EQ(CombineRgn(reinterpret_cast<HRGN>(gone), nullptr, nullptr, RGN_OR), ERROR);
  if (file != INVALID_HANDLE_VALUE) CloseHandle(file);
}

TEST(GdiObjects, LogicalRecords) {
  HPEN pen = CreatePen(PS_DASHDOT, 1, RGB(10, 20, 30));
  EXPECT_EQ(GetObjectA(pen, 0, nullptr), int(sizeof(LOGPEN)));
  LOGPEN lp{};
  EXPECT_EQ(GetObjectA(pen, sizeof lp - 1, &lp), 0);
  ASSERT_EQ(GetObjectA(pen, sizeof lp, &lp), int(sizeof lp));
  EXPECT_EQ(lp.lopnStyle, UINT(PS_DASHDOT));
  EXPECT_EQ(lp.lopnWidth.x, 1);
  EXPECT_EQ(lp.lopnColor, RGB(10, 20, 30));

  LOGBRUSH lb{BS_SOLID, RGB(7, 8, 9), 0};
  const DWORD dashes[3] = {5, 2, 1};
  HPEN ext = ExtCreatePen(PS_GEOMETRIC | PS_USERSTYLE | PS_ENDCAP_FLAT | PS_JOIN_MITER, 6, &lb, 3, dashes);
  ASSERT_NE(ext, nullptr);
  int need = GetObjectA(ext, 0, nullptr);
  EXPECT_EQ(need, int(offsetof(EXTLOGPEN, elpStyleEntry) + 3 * sizeof(DWORD)));
  std::vector<unsigned char> buf(size_t(need) + 8);
  ASSERT_EQ(GetObjectA(ext, need, buf.data()), need);
  EXTLOGPEN e;
  std::memcpy(&e, buf.data(), offsetof(EXTLOGPEN, elpStyleEntry));
  EXPECT_EQ(e.elpPenStyle, DWORD(PS_GEOMETRIC | PS_USERSTYLE | PS_ENDCAP_FLAT | PS_JOIN_MITER));
  EXPECT_EQ(e.elpWidth, 6u);
  EXPECT_EQ(e.elpColor, RGB(7, 8, 9));
  EXPECT_EQ(e.elpNumEntries, 3u);
  DWORD entries[3];
  std::memcpy(entries, buf.data() + offsetof(EXTLOGPEN, elpStyleEntry), sizeof entries);
  EXPECT_EQ(entries[0], 5u);
  EXPECT_EQ(entries[2], 1u);

  HBRUSH hatch = CreateHatchBrush(HS_BDIAGONAL, RGB(1, 1, 1));
  LOGBRUSH got{};
  ASSERT_EQ(GetObjectA(hatch, sizeof got, &got), int(sizeof got));
  EXPECT_EQ(got.lbStyle, UINT(BS_HATCHED));
  EXPECT_EQ(got.lbHatch, ULONG_PTR(HS_BDIAGONAL));
  LOGFONTA lf{};
  lf.lfHeight = -20;
  lf.lfWeight = 700;
  lf.lfItalic = 1;
  lf.lfCharSet = SHIFTJIS_CHARSET;
  lf.lfPitchAndFamily = VARIABLE_PITCH;
  std::strcpy(lf.lfFaceName, "ＭＳ Ｐゴシック");
  HFONT font = CreateFontIndirectA(&lf);
  ASSERT_NE(font, nullptr);
  EXPECT_EQ(GetObjectA(font, 0, nullptr), int(sizeof(LOGFONTA)));
  LOGFONTA back{};
  ASSERT_EQ(GetObjectA(font, sizeof back, &back), int(sizeof back));
  EXPECT_EQ(std::memcmp(&back, &lf, sizeof lf), 0);  // the font as it was asked for
  LONG height = 0;
  EXPECT_EQ(GetObjectA(font, sizeof height, &height), int(sizeof height));
  EXPECT_EQ(height, -20);
  for (HGDIOBJ h : {static_cast<HGDIOBJ>(pen), static_cast<HGDIOBJ>(ext), static_cast<HGDIOBJ>(hatch),
                    static_cast<HGDIOBJ>(font)})
    DeleteObject(h);
}

TEST(GdiObjects, InvalidPenAndBrushRequests) {
  LOGBRUSH solid{BS_SOLID, 0, 0};
  LOGBRUSH badHatch{BS_HATCHED, 0, 9};
  const DWORD zeros[2] = {0, 0};
  const DWORD one[1] = {3};
  struct Case {
    const char* what;
    DWORD style;
    DWORD width;
    const LOGBRUSH* brush;
    DWORD count;
    const DWORD* entries;
  } cases[] = {
      {"cosmetic wider than 1", PS_COSMETIC | PS_SOLID, 2, &solid, 0, nullptr},
      {"no brush", PS_GEOMETRIC | PS_SOLID, 2, nullptr, 0, nullptr},
      {"user style without entries", PS_GEOMETRIC | PS_USERSTYLE, 2, &solid, 0, nullptr},
      {"user style all zero", PS_COSMETIC | PS_USERSTYLE, 1, &solid, 2, zeros},
      {"entries without user style", PS_COSMETIC | PS_DASH, 1, &solid, 1, one},
      {"geometric alternate", PS_GEOMETRIC | PS_ALTERNATE, 2, &solid, 0, nullptr},
      {"unknown style", PS_GEOMETRIC | 9, 2, &solid, 0, nullptr},
      {"unknown cap", PS_GEOMETRIC | 0x300, 2, &solid, 0, nullptr},
      {"bad hatch", PS_GEOMETRIC | PS_SOLID, 2, &badHatch, 0, nullptr},
  };
  for (const auto& c : cases) EXPECT_EQ(ExtCreatePen(c.style, c.width, c.brush, c.count, c.entries), nullptr) << c.what;
  EXPECT_EQ(CreatePen(PS_USERSTYLE, 1, 0), nullptr);
  EXPECT_EQ(CreateHatchBrush(6, 0), nullptr);
  EXPECT_EQ(CreateHatchBrush(-1, 0), nullptr);
  EXPECT_EQ(CreatePenIndirect(nullptr), nullptr);
}

TEST(GdiObjects, StockObjectsAreSharedAndNeverDeleted) {
  EXPECT_EQ(GetStockObject(BLACK_PEN), GetStockObject(BLACK_PEN));
  EXPECT_EQ(GetStockObject(99), nullptr);
  EXPECT_EQ(GetStockObject(-1), nullptr);
  EXPECT_TRUE(DeleteObject(GetStockObject(WHITE_BRUSH)));
  EXPECT_EQ(GetObjectType(GetStockObject(WHITE_BRUSH)), OBJ_BRUSH);
  LOGPEN lp{};
  GetObjectA(GetStockObject(NULL_PEN), sizeof lp, &lp);
  EXPECT_EQ(lp.lopnStyle, UINT(PS_NULL));
}

TEST(GdiObjects, SelectionAndDeletionOfSelectedObjects) {
  MemDC dc(2, 2);
  EXPECT_EQ(GetCurrentObject(dc, OBJ_PEN), GetStockObject(BLACK_PEN));
  EXPECT_EQ(GetCurrentObject(dc, OBJ_BRUSH), GetStockObject(WHITE_BRUSH));
  HPEN pen = CreatePen(PS_SOLID, 1, RGB(255, 0, 0));
  EXPECT_EQ(SelectObject(dc, pen), GetStockObject(BLACK_PEN));
  EXPECT_EQ(GetCurrentObject(dc, OBJ_PEN), pen);
  EXPECT_FALSE(DeleteObject(pen));  // still selected: kept
  EXPECT_EQ(GetObjectType(pen), OBJ_PEN);
  MoveToEx(dc, 0, 0, nullptr);
  LineTo(dc, 2, 0);
  EXPECT_EQ(GetPixel(dc, 1, 0), RGB(255, 0, 0));
  EXPECT_EQ(SelectObject(dc, GetStockObject(BLACK_PEN)), pen);
  EXPECT_TRUE(DeleteObject(pen));
  EXPECT_EQ(GetObjectType(GetCurrentObject(dc, OBJ_FONT)), OBJ_FONT) << "the system font";
}

// The drawing state in one step: what SelectObject, SetBkMode and SetROP2
// would do one by one; the old state comes back the same way, and a deleted
// pen between two lookups is not found again.
TEST(GdiObjects, DrawStateInOneStep) {
  MemDC dc(2, 2);
  HPEN pen = CreatePen(PS_SOLID, 1, RGB(0, 0, 255));
  HBRUSH brush = CreateSolidBrush(RGB(0, 255, 0));
  HGDIOBJ oldPen = nullptr, oldBrush = nullptr;
  int oldBk = 0, oldRop = 0;
  ASSERT_TRUE(brask::SelectDrawState(dc, pen, brush, TRANSPARENT, R2_XORPEN, &oldPen, &oldBrush, &oldBk, &oldRop));
  EXPECT_EQ(oldPen, GetStockObject(BLACK_PEN));
  EXPECT_EQ(oldBrush, GetStockObject(WHITE_BRUSH));
  EXPECT_EQ(oldBk, OPAQUE);
  EXPECT_EQ(oldRop, R2_COPYPEN);
  EXPECT_EQ(GetCurrentObject(dc, OBJ_PEN), pen);
  EXPECT_EQ(GetCurrentObject(dc, OBJ_BRUSH), brush);
  EXPECT_EQ(GetBkMode(dc), TRANSPARENT);
  EXPECT_EQ(GetROP2(dc), R2_XORPEN);
  EXPECT_FALSE(DeleteObject(pen)) << "selected: kept";
  // Only the modes: the objects stay.
  ASSERT_TRUE(brask::SelectDrawState(dc, nullptr, nullptr, OPAQUE, R2_COPYPEN, &oldPen, nullptr, nullptr, nullptr));
  EXPECT_EQ(oldPen, nullptr);
  EXPECT_EQ(GetCurrentObject(dc, OBJ_PEN), pen);
  EXPECT_EQ(GetBkMode(dc), OPAQUE);
  ASSERT_TRUE(brask::SelectDrawState(dc, GetStockObject(BLACK_PEN), GetStockObject(WHITE_BRUSH), 0, 0, nullptr,
                                     nullptr, nullptr, nullptr));
  EXPECT_TRUE(DeleteObject(pen));
  EXPECT_TRUE(DeleteObject(brush));
  EXPECT_EQ(GetObjectType(pen), 0) << "gone, also from the lookups of this thread";
  ASSERT_TRUE(brask::SelectDrawState(dc, pen, nullptr, 0, 0, &oldPen, nullptr, nullptr, nullptr));
  EXPECT_EQ(oldPen, nullptr) << "a deleted pen is not selected";
  EXPECT_EQ(GetCurrentObject(dc, OBJ_PEN), GetStockObject(BLACK_PEN));
  EXPECT_FALSE(brask::SelectDrawState(reinterpret_cast<HDC>(pen), nullptr, nullptr, 0, 0, nullptr, nullptr, nullptr, nullptr));
}

}  // namespace gdi_object_test
