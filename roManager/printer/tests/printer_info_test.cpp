// Tests roManager/printer/RoPrinterInfo.cpp without a printer: the record's
// defaults, copies and stored form, the paper that fits a size, margins and
// print scales, orientation and job names.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <string>
#include <vector>

#include "figure/RoFig.h"
#include "gdi/winspool.h"
#include "printer/RoPrinterInfo.h"
#include "settings/RoUserProperty.h"

namespace printer_test {

const uint8_t* Bytes(const PrinterInfo& p) { return reinterpret_cast<const uint8_t*>(&p); }

template <class T>
T At(const PrinterInfo& p, size_t offset) {
  T v;
  std::memcpy(&v, Bytes(p) + offset, sizeof v);
  return v;
}

TEST(PrinterRecord, NewRecordHasTheDefaultsAtTheirOffsetsAndZeroElsewhere) {
  const CRoPrinterInfo r;
  EXPECT_EQ(At<int32_t>(r, 260), -1);
  EXPECT_EQ(At<int32_t>(r, 264), -1);
  EXPECT_EQ(At<int32_t>(r, 268), 1);
  EXPECT_EQ(At<double>(r, 272), 1.0);
  EXPECT_EQ(At<double>(r, 280), 1.0);
  EXPECT_EQ(At<uint32_t>(r, 288), 0x2000u);
  for (size_t i = 0; i < sizeof(PrinterInfo); ++i) {
    if (i >= 260 && i < 292) continue;
    EXPECT_EQ(Bytes(r)[i], 0) << "byte " << i;
  }
  EXPECT_EQ(r.IsValid(), 0);
}

TEST(PrinterRecord, CopiesShareTheHandlesAndFreeNothing) {
  CRoPrinterInfo a;
  HGLOBAL names = GlobalAlloc(GHND, 16), mode = GlobalAlloc(GHND, 156);
  a.hDevNames = CRoPrinterInfo::FromHandle(names);
  a.hDevMode = CRoPrinterInfo::FromHandle(mode);
  ASSERT_EQ(CRoPrinterInfo::ToHandle(a.hDevNames), names) << "handles fit the 4-byte slots";
  {
    CRoPrinterInfo b(a);
    CRoPrinterInfo c;
    c = static_cast<const PrinterInfo&>(a);
    EXPECT_EQ(std::memcmp(Bytes(b), Bytes(a), sizeof(PrinterInfo)), 0);
    EXPECT_EQ(std::memcmp(Bytes(c), Bytes(a), sizeof(PrinterInfo)), 0);
    const PrinterInfo* raw = a;
    EXPECT_EQ(static_cast<const void*>(raw), static_cast<const void*>(static_cast<PrinterInfo*>(&a)));
  }
  EXPECT_NE(GlobalLock(names), nullptr) << "destroying copies freed a shared block";
  GlobalUnlock(names);
  EXPECT_EQ(a.IsValid(), 1);
  // Rebuild releases the shared blocks (unlocking them first), even when the printer is unknown.
  GlobalLock(mode);
  std::strcpy(a.szDeviceName, "no such printer");
  EXPECT_EQ(a.Rebuild(), 0);
  EXPECT_EQ(a.IsValid(), 0);
  EXPECT_EQ(GlobalFlags(names), UINT(GMEM_INVALID_HANDLE));
  EXPECT_EQ(GlobalFlags(mode), UINT(GMEM_INVALID_HANDLE));
}

CRoPrinterInfo SoundRecord() {
  CRoPrinterInfo r;
  std::strcpy(r.szDeviceName, "事務所のプリンタ");
  r.iOrientation = 6;
  r.iPaperSize = 8;
  r.iScaleMode = 2;
  r.dScale[0] = 0.5;
  r.dScale[1] = 3.0;
  r.uDrawOption = 0x7F3F07;
  r.dMargin[0] = 2;
  r.dMargin[1] = 20;
  r.dMargin[2] = 2.5f;
  r.dMargin[3] = 5;
  r.nPrintWidthScale = 3;
  r.dOffset[0] = 10;
  r.dOffset[1] = -4.25;
  return r;
}

TEST(PrinterRecord, StoredRecordRoundTripsByteForByte) {
  const CRoPrinterInfo r = SoundRecord();
  const CRoPrinterInfo back = CRoPrinterInfo::FromBytes(Bytes(r), sizeof(PrinterInfo));
  EXPECT_EQ(std::memcmp(Bytes(back), Bytes(r), sizeof(PrinterInfo)), 0);

  // Through a user settings file, as the 356-byte value "PrinterInfo".
  const std::string path = ::testing::TempDir() + "printer_record.UPF";
  CRoUserProperty saved;
  saved.SetPrinterRecord(Bytes(r));
  ASSERT_EQ(saved.Save(path.c_str()), 1);
  CRoUserProperty loaded;
  ASSERT_EQ(loaded.Load(path.c_str()), 1);
  PrinterInfo raw;
  ASSERT_EQ(loaded.GetPrinterRecord(&raw), 1);
  EXPECT_EQ(std::memcmp(&raw, Bytes(r), sizeof raw), 0);
  std::remove(path.c_str());
}

TEST(PrinterRecord, HostileBlocksLoadAsDefaults) {
  struct Case {
    const char* what;
    void (*spoil)(PrinterInfo&);
  };
  const Case cases[] = {
      {"unterminated name", [](PrinterInfo& p) { std::memset(p.szDeviceName, 'A', sizeof p.szDeviceName); }},
      {"orientation 3", [](PrinterInfo& p) { p.iOrientation = 3; }},
      {"orientation 7", [](PrinterInfo& p) { p.iOrientation = 7; }},
      {"orientation -2", [](PrinterInfo& p) { p.iOrientation = -2; }},
      {"orientation 0", [](PrinterInfo& p) { p.iOrientation = 0; }},
      {"paper -5", [](PrinterInfo& p) { p.iPaperSize = -5; }},
      {"paper beyond 16 bits", [](PrinterInfo& p) { p.iPaperSize = 0x10000; }},
      {"scale mode 4", [](PrinterInfo& p) { p.iScaleMode = 4; }},
      {"scale mode -1", [](PrinterInfo& p) { p.iScaleMode = -1; }},
      {"scale NaN", [](PrinterInfo& p) { p.dScale[0] = std::numeric_limits<double>::quiet_NaN(); }},
      {"offset infinite", [](PrinterInfo& p) { p.dOffset[1] = std::numeric_limits<double>::infinity(); }},
      {"margin negative", [](PrinterInfo& p) { p.dMargin[2] = -1; }},
      {"margin NaN", [](PrinterInfo& p) { p.dMargin[0] = std::numeric_limits<float>::quiet_NaN(); }},
      {"width factor negative", [](PrinterInfo& p) { p.nPrintWidthScale = -3; }},
  };
  const CRoPrinterInfo defaults;
  for (const Case& c : cases) {
    CRoPrinterInfo r = SoundRecord();
    c.spoil(r);
    const CRoPrinterInfo back = CRoPrinterInfo::FromBytes(Bytes(r), sizeof(PrinterInfo));
    EXPECT_EQ(std::memcmp(Bytes(back), Bytes(defaults), sizeof(PrinterInfo)), 0) << c.what;
  }
  const CRoPrinterInfo r = SoundRecord();
  for (size_t size : {size_t(0), size_t(355), size_t(357)}) {
    const CRoPrinterInfo back = CRoPrinterInfo::FromBytes(Bytes(r), size);
    EXPECT_EQ(std::memcmp(Bytes(back), Bytes(defaults), sizeof(PrinterInfo)), 0) << size;
  }
  EXPECT_EQ(CRoPrinterInfo::FromBytes(nullptr, 356).iScaleMode, 1);
}

TEST(PrinterRecord, StoredHandlesNeverNameLiveBlocks) {
  CRoPrinterInfo r = SoundRecord();
  HGLOBAL live = GlobalAlloc(GHND, 156);
  r.hDevNames = r.hDevMode = CRoPrinterInfo::FromHandle(live);
  const CRoPrinterInfo back = CRoPrinterInfo::FromBytes(Bytes(r), sizeof(PrinterInfo));
  EXPECT_EQ(back.hDevNames, 0u);
  EXPECT_EQ(back.hDevMode, 0u);
  EXPECT_EQ(back.iPaperSize, 8);
  GlobalFree(live);
}

// ---- papers

CRoPrinterInfo::PaperList List(bool a4First) {
  CRoPrinterInfo::PaperList l;
  auto add = [&](int code, double w, double h, const char* name) {
    l.codes.push_back(code);
    l.sizes.push_back({w, h});
    l.names.push_back(name);
  };
  if (a4First) add(9, 210, 297, "A4");
  add(8, 297, 420, "A3");
  if (!a4First) add(9, 210, 297, "A4");
  return l;
}

TEST(PrinterPaper, BestFittingPaperInEitherListOrder) {
  struct Case {
    DSize size;
    int found, code, orientation;
    DSize paper;
  };
  const Case cases[] = {
      {{290, 205}, 1, 9, 2, {297, 210}},  // A4 landscape
      {{300, 215}, 1, 9, 2, {297, 210}},  // 5 and 3 mm short: within 5.375 and 7.5
      {{320, 220}, 1, 8, 2, {420, 297}},  // 10 mm short across: A3
      {{212, 250}, 1, 8, 1, {297, 420}},  // 2 mm short, but 47 mm over in height
      {{210, 297}, 1, 9, 1, {210, 297}},  // exact
      {{297, 420}, 1, 8, 1, {297, 420}},  // exact, though A4 comes first
      {{500, 700}, 0, 0, 0, {0, 0}},      // nothing fits
  };
  for (bool a4First : {true, false}) {
    const auto list = List(a4First);
    for (const Case& c : cases) {
      int code = 0, orientation = 0;
      CString name;
      DSize paper{0, 0};
      EXPECT_EQ(CRoPrinterInfo::FindPaper(list, &c.size, 0.025, &code, &orientation, &name, &paper), c.found)
          << c.size.cx << "x" << c.size.cy << (a4First ? " A4 first" : " A3 first");
      if (!c.found) continue;
      EXPECT_EQ(code, c.code) << c.size.cx << "x" << c.size.cy;
      EXPECT_EQ(orientation, c.orientation) << c.size.cx << "x" << c.size.cy;
      EXPECT_EQ(name, CString(c.code == 9 ? "A4" : "A3"));
      EXPECT_DOUBLE_EQ(paper.cx, c.paper.cx);
      EXPECT_DOUBLE_EQ(paper.cy, c.paper.cy);
    }
  }
}

TEST(PrinterPaper, ShortListsAndNullOutputsAreSafe) {
  auto list = List(true);
  list.codes.resize(1);  // A3's code is missing
  list.names.clear();
  const DSize a3{297, 420};
  int code = -7;
  CString name("kept");
  EXPECT_EQ(CRoPrinterInfo::FindPaper(list, &a3, 0.025, &code, nullptr, &name, nullptr), 0);
  EXPECT_EQ(code, -7);
  const DSize a4{210, 297};
  EXPECT_EQ(CRoPrinterInfo::FindPaper(list, &a4, 0.025, &code, nullptr, &name, nullptr), 1);
  EXPECT_EQ(code, 9);
  EXPECT_EQ(name, CString("kept")) << "no names listed: the name is left alone";
  EXPECT_EQ(CRoPrinterInfo::FindPaper(list, nullptr, 0.025, &code, nullptr, nullptr, nullptr), 0);
}

TEST(PrinterPaper, HandlesThatAreMissingOrDamagedGiveNothing) {
  CString name("x");
  CStringArray names;
  names.Add("old");
  EXPECT_EQ(CRoPrinterInfo::GetPaper(name, nullptr, nullptr), 0);
  EXPECT_EQ(CRoPrinterInfo::GetPaper(names, nullptr, nullptr), 0);
  EXPECT_EQ(names.GetSize(), 0);
  EXPECT_EQ(CRoPrinterInfo::GetIC(nullptr, nullptr), nullptr);
  EXPECT_EQ(CRoPrinterInfo::GetDC(nullptr, nullptr), nullptr);
  // A DEVNAMES block whose offsets point outside it.
  HGLOBAL bad = GlobalAlloc(GHND, 12);
  auto* dn = static_cast<DEVNAMES*>(GlobalLock(bad));
  dn->wDriverOffset = 8;
  dn->wDeviceOffset = 400;
  dn->wOutputOffset = 9;
  GlobalUnlock(bad);
  CString device("kept");
  EXPECT_EQ(CRoPrinterInfo::GetDeviceName(bad, nullptr, device), 0);
  EXPECT_EQ(device, CString("kept"));
  EXPECT_EQ(CRoPrinterInfo::GetIC(bad, nullptr), nullptr);
  EXPECT_EQ(CRoPrinterInfo::SetPaperInfo(bad, nullptr, 9, 1), 0);
  GlobalFree(bad);
}

// ---- margins, scales, orientation, job names

TEST(PrinterMargins, MaxKeepsTheLargerSideBySide) {
  CRoPrinterInfo r;
  r.dMargin[0] = 2;
  r.dMargin[1] = 20;
  r.dMargin[2] = 2;
  r.dMargin[3] = 5;
  const DRect printer{5, 10, 5, 3};  // left, bottom, right, top
  const DRect max = r.CombineMargins(printer, CRoPrinterInfo::MarginMax);
  EXPECT_EQ(max.minX, 5);
  EXPECT_EQ(max.maxY, 20);
  EXPECT_EQ(max.maxX, 5);
  EXPECT_EQ(max.minY, 10);
  const DRect device = r.CombineMargins(printer, CRoPrinterInfo::MarginDevice);
  EXPECT_EQ(std::memcmp(&device, &printer, sizeof device), 0);
  DRect m;
  EXPECT_EQ(r.GetMargin(&m, CRoPrinterInfo::MarginNone), 0);
  EXPECT_EQ(r.GetMargin(nullptr, CRoPrinterInfo::MarginMax), 0);
  EXPECT_EQ(r.MarginCorrect(), 0) << "no printer: the margins stay";
  EXPECT_EQ(r.dMargin[1], 20);
  EXPECT_EQ(CRoPrinterInfo::GetMargin(nullptr, &m), 0);
}

TEST(PrinterScale, GivenScaleIsKeptOnlyInsideItsRange) {
  CRoPrinterInfo r;
  HGLOBAL a = GlobalAlloc(GHND, 16), b = GlobalAlloc(GHND, 156);
  r.hDevNames = CRoPrinterInfo::FromHandle(a);
  r.hDevMode = CRoPrinterInfo::FromHandle(b);
  CRoFig fig;
  struct Case {
    double given;
    double expected;
  };
  for (const Case& c : {Case{0, 1}, Case{200000, 1}, Case{0.00001, 1}, Case{100000, 1}, Case{0.5, 0.5},
                        Case{250, 250}, Case{-2, 1}}) {
    r.dScale[0] = c.given;
    EXPECT_EQ(r.GetCalcScale(&fig, nullptr, CRoPrinterInfo::ScaleGiven), c.expected) << c.given;
  }
  r.iScaleMode = CRoPrinterInfo::ScaleGiven;
  r.dScale[0] = 4;
  EXPECT_EQ(r.GetCalcScale(&fig, nullptr, -1), 4) << "a negative mode takes the record's";
  EXPECT_EQ(r.GetCalcScale(&fig, nullptr, CRoPrinterInfo::ScaleFigPaper), 1);
  EXPECT_EQ(r.GetCalcScale(&fig, nullptr, 7), 1);
  EXPECT_EQ(r.GetCalcScale(nullptr, nullptr, 2), 0);
  EXPECT_EQ(r.GetCalcScale(&fig, nullptr, CRoPrinterInfo::ScaleVisibleArea), 0) << "no active view";
  CRoPrinterInfo none;
  EXPECT_EQ(none.GetCalcScale(&fig, nullptr, 2), 0) << "no handles";
  GlobalFree(a);
  GlobalFree(b);
}

TEST(PrinterScale, FitTakesTheSmallerRatioOfWholeMillimetres) {
  const CRoPrinterInfo r;
  struct Case {
    DSize area, paper;
    double expected;
  };
  const Case cases[] = {
      {{100, 50}, {210, 297}, 2.1},
      {{420, 297}, {209.2, 296.3}, 0.5},  // the paper is rounded up to 210 x 297
      {{0, 50}, {210, 297}, 297.0 / 50},  // no width: the height decides
      {{100, 0}, {210, 297}, 2.1},
      {{0, 0}, {210, 297}, 1.0},
  };
  for (const Case& c : cases)
    EXPECT_DOUBLE_EQ(r.CalcFitScale(c.area, c.paper), c.expected) << c.area.cx << "x" << c.area.cy;
}

TEST(PrinterOrientation, WiderThanHighIsLandscape) {
  const DRect square{0, 0, 10, 10}, wide{0, 0, 10.5, 10}, tall{-5, -5, 0, 30};
  EXPECT_EQ(CRoPrinterInfo::GetOrientation(&square), 1);
  EXPECT_EQ(CRoPrinterInfo::GetOrientation(&wide), 2);
  EXPECT_EQ(CRoPrinterInfo::GetOrientation(&tall), 1);
  CRoPrinterInfo r;
  struct Case {
    int value, proper, automatic;
  };
  for (const Case& c : {Case{-1, 0, 0}, Case{1, 1, 0}, Case{2, 2, 0}, Case{4, 0, 1}, Case{5, 1, 1}, Case{6, 2, 1}}) {
    r.iOrientation = c.value;
    EXPECT_EQ(r.GetOrientationProper(), c.proper) << c.value;
    EXPECT_EQ(r.IsAutoOrientation(), c.automatic) << c.value;
  }
}

TEST(PrinterBands, NoBandExceeds2048Pixels) {
  struct Case {
    int w, h;
    CRoPrinterInfo::Bands b;
  };
  const Case cases[] = {
      {5000, 3000, {3, 2, 1667, 1500, 1666, 1500}},  // the window (0, 0)-(4999, 2999)
      {2048, 2048, {1, 1, 2048, 2048, 2048, 2048}},
      {2049, 1, {2, 1, 1025, 1, 1024, 1}},
      {19866, 28087, {10, 14, 1987, 2007, 1986, 2006}},  // A0 at 600 dpi
  };
  for (const Case& c : cases) {
    const auto b = CRoPrinterInfo::BandLayout(c.w, c.h);
    EXPECT_EQ(std::memcmp(&b, &c.b, sizeof b), 0)
        << c.w << "x" << c.h << ": " << b.nx << " " << b.ny << " " << b.bw << " " << b.bh << " " << b.sx << " " << b.sy;
    EXPECT_LE(b.bw, 2048);
    EXPECT_LE(b.bh, 2048);
    EXPECT_GE(b.bw * b.nx, c.w);
    EXPECT_GE(b.bh * b.ny, c.h);
  }
}

TEST(PrinterJobName, CutToThirtyOneBytesWithoutHalfCharacters) {
  const std::string forty(40, 'a');
  EXPECT_EQ(std::string(CRoPrinterInfo::JobName(forty.c_str())), std::string(31, 'a'));
  // "図" is two bytes in code page 932: bytes 30 and 31 form one character.
  const std::string split = std::string(30, 'b') + "図面";
  EXPECT_EQ(std::string(CRoPrinterInfo::JobName(split.c_str())), std::string(30, 'b'));
  const std::string whole = std::string(29, 'c') + "図面";
  EXPECT_EQ(std::string(CRoPrinterInfo::JobName(whole.c_str())), std::string(29, 'c') + "図");
  EXPECT_EQ(std::string(CRoPrinterInfo::JobName("short")), "short");
  EXPECT_EQ(std::string(CRoPrinterInfo::JobName(nullptr)), "");
}

TEST(PrinterJobName, DocumentNameFallsBackToFileNameThenUntitled) {
  CRoFig fig;
  EXPECT_EQ(std::string(CRoPrinterInfo::DocumentName(&fig)), "無題");
  fig.SetPathName("/home/user/図面/plan.vfd");
  EXPECT_EQ(std::string(CRoPrinterInfo::DocumentName(&fig)), "plan.vfd");
}

}  // namespace printer_test
