// The sample drawing's records, layers and header fields.
#include "SampleFigure.h"

#include <cstring>

#include "database/RoDtb.h"
#include "database/RoDtbCtrl.h"
#include "database/roDtbRecord.h"
#include "figure/RoCharStyle.h"
#include "figure/RoFig.h"
#include "figure/RoFigInt.h"
#include "figure/RoLayer.h"
#include "figure/RoLayerCtrl.h"
#include "figure/RoLineStyle.h"
#include "figure/roFigCtrl.h"

namespace SampleFigure_detail {

constexpr LCID kJapaneseLcid = 0x0411;

// Line style numbers of the base types used here.
constexpr uint8_t kSolid = 0;
constexpr uint8_t kDashed = 1;
constexpr uint8_t kDotted = 2;
constexpr uint8_t kChain = 3;

// One layer of the sheet: its records' pen and colour number.
struct LayerDef {
  const char* name;
  uint8_t pen;
  uint16_t color;
};

// "標準" exists in every new figure; the others are added.
const LayerDef kLayers[] = {
    {"標準", 1, 1},    // sheet frame and title block
    {"外形線", 3, 2},  // part outlines
    {"中心線", 1, 3},  // centre lines
    {"寸法", 1, 4},    // dimension and leader
    {"文字", 2, 5},    // notes and titles
};
enum LayerIndex { kFrame, kOutline, kCentre, kDim, kText, kLayerCount };

// A record with owned buffers, freed at the end of the scope.
class Record {
 public:
  Record() { roDtbRecordInit(0, &m_rec); }
  ~Record() { roDtbRecordTerm(&m_rec); }
  Record(const Record&) = delete;
  Record& operator=(const Record&) = delete;
  DtbRecord* operator->() { return &m_rec; }
  DtbRecord* ptr() { return &m_rec; }
  const DtbRecord* get() const { return &m_rec; }

 private:
  DtbRecord m_rec;
};

// Appends records to one store on the sheet's layers.
class Writer {
 public:
  Writer(CRoDtb& dtb, const uint16_t (&layerNo)[kLayerCount], uint16_t charStyle)
      : m_dtb(dtb), m_layerNo(layerNo), m_charStyle(charStyle) {}

  bool ok() const { return m_ok; }

  void Line(int layer, uint8_t style, double x1, double y1, double x2, double y2, uint8_t startTip = 0,
            uint8_t endTip = 0) {
    Record r;
    Head(r, layer, DTB_ETYPE_LINE);
    r->kind.line.attr = Attr(layer, style, startTip, endTip);
    r->kind.line.line = DtLine{{x1, y1}, {x2, y2}};
    Put(r);
  }

  // Angles in degrees, counter-clockwise; a full circle ignores them.
  void Arc(int layer, uint8_t style, double cx, double cy, double radius, double start, double end, bool full) {
    Record r;
    Head(r, layer, DTB_ETYPE_ARC);
    r->kind.arc.attr = Attr(layer, style, 0, 0);
    r->kind.arc.arc = DtArc{{cx, cy}, radius, full ? 0.0 : start, full ? 360.0 : end,
                            static_cast<uint16_t>(full ? DTARC_FULL : 0)};
    Put(r);
  }

  void Ellipse(int layer, uint8_t style, double cx, double cy, double r1, double r2, double rotation, double start,
               double end, bool full) {
    Record r;
    Head(r, layer, DTB_ETYPE_ELLIPSE);
    r->kind.ellipse.attr = Attr(layer, style, 0, 0);
    r->kind.ellipse.ellipse = DtEllipse{{cx, cy}, r1, r2, rotation, full ? 0.0 : start, full ? 360.0 : end,
                                        static_cast<uint16_t>(full ? DTARC_FULL : 0)};
    Put(r);
  }

  void Poly(int layer, uint8_t style, const DPoint* points, uint32_t count, bool closed, uint8_t startTip = 0) {
    Record r;
    Head(r, layer, DTB_ETYPE_POLYLINE);
    r->kind.poly.attr = Attr(layer, style, startTip, 0);
    if (!roDtbRecordSetPoints(r.ptr(), points, count)) {
      m_ok = false;
      return;
    }
    r->kind.poly.poly.flags = closed ? DTPOLY_CLOSED : 0;
    Put(r);
  }

  // CP932 text with its lower left corner at (x, y).
  void Text(int layer, double x, double y, double height, const char* text) {
    Record r;
    Head(r, layer, DTB_ETYPE_CHAR);
    r->kind.chr.point = DPoint{x, y};
    ChrInfo info;
    std::memset(&info, 0, sizeof(info));
    info.Height = height;
    info.Width = height;
    info.Space = 0.0;
    info.LineSpace = 1.0;
    info.Attr.pen = kLayers[layer].pen;
    info.Attr.ColorNo = kLayers[layer].color;
    r->kind.chr.info = info;
    r->charStyle = m_charStyle;
    if (!roDtbRecordSetString(r.ptr(), text, static_cast<uint32_t>(std::strlen(text) + 1))) {
      m_ok = false;
      return;
    }
    Put(r);
  }

 private:
  void Head(Record& r, int layer, uint16_t etype) {
    roDtbRecordClear(r.ptr());
    r->etype = etype;
    r->layer = m_layerNo[layer];
  }

  static LinAttr Attr(int layer, uint8_t style, uint8_t startTip, uint8_t endTip) {
    return LinAttr{kLayers[layer].pen, kLayers[layer].color, style, startTip, endTip, 0};
  }

  void Put(const Record& r) {
    const DWORD address = static_cast<DWORD>(m_dtb.GetRecordCount()) + 1;
    if (m_dtb.SetRecord(address, r.get()) != 1) m_ok = false;
  }

  CRoDtb& m_dtb;
  const uint16_t (&m_layerNo)[kLayerCount];
  uint16_t m_charStyle;
  bool m_ok = true;
};

// Adds the sheet's layers (keeping one that exists) and gives their numbers.
bool AddLayers(CRoLayerCtrl& layers, uint16_t (&layerNo)[kLayerCount]) {
  for (int i = 0; i < kLayerCount; ++i) {
    if (layers.GetLayer(kLayers[i].name) == nullptr) {
      CRoLayer layer;
      if (!layer.SetName(kLayers[i].name) || layers.Add(layer, -1) < 0) return false;
    }
    const CRoLayer* p = layers.GetLayer(kLayers[i].name);
    if (p == nullptr) return false;
    layerNo[i] = p->GetNo();
  }
  return true;
}

// A long dash, based on the dashed type; its style number.
int AddLongDash(CRoLineStyleCtrl& styles) {
  const char* const name = "長破線";
  if (styles.GetStyle(name) == nullptr) {
    CRoLineStyle style;
    LinePitch pitch;
    std::memset(&pitch, 0, sizeof(pitch));
    pitch.count = 1;
    pitch.pair[0] = LinePitchPair{8.0f, 2.0f};
    if (!style.SetName(name) || !style.SetPitch(&pitch)) return -1;
    style.SetBaseNo(kDashed);
    if (styles.Add(style, -1) < 0) return -1;
  }
  const CRoLineStyle* p = styles.GetStyle(name);
  return p != nullptr ? p->GetStyleNo() : -1;
}

void SetHeader(CRoFigInt& header) {
  header.SetLCID(kJapaneseLcid, 0);
  header.SetFigInfoString("Name", "サンプル図面");
  // Creation and the other logs at a fixed moment, no user name: the file
  // must not depend on when or by whom it was generated.
  FileAccessLog fixed;
  std::memset(&fixed, 0, sizeof(fixed));
  fixed.time.wYear = 2026;
  fixed.time.wMonth = 1;
  fixed.time.wDayOfWeek = 4;
  fixed.time.wDay = 1;
  fixed.time.wHour = 9;
  FileAccessLog empty;
  std::memset(&empty, 0, sizeof(empty));
  header.SetAccessLog(0, &fixed);
  header.SetAccessLog(1, &empty);
  header.SetAccessLog(2, &fixed);
  header.SetAccessLog(3, &empty);
}

bool WriteSheet(Writer& w, uint8_t longDash) {
  // Sheet frame (closed) and title block (open corner plus its rules).
  const DPoint frame[] = {{10, 10}, {410, 10}, {410, 287}, {10, 287}};
  w.Poly(kFrame, kSolid, frame, 4, true);
  const DPoint title[] = {{250, 10}, {250, 50}, {410, 50}};
  w.Poly(kFrame, kSolid, title, 3, false);
  w.Line(kFrame, kSolid, 250, 30, 410, 30);
  w.Line(kFrame, kSolid, 330, 10, 330, 30);

  // Plate 160 x 120 with R10 corners, a centre hole with its counterbore
  // (hidden) and four fixing holes.
  w.Line(kOutline, kSolid, 90, 100, 230, 100);
  w.Line(kOutline, kSolid, 240, 110, 240, 210);
  w.Line(kOutline, kSolid, 230, 220, 90, 220);
  w.Line(kOutline, kSolid, 80, 210, 80, 110);
  w.Arc(kOutline, kSolid, 230, 110, 10, 270, 360, false);
  w.Arc(kOutline, kSolid, 230, 210, 10, 0, 90, false);
  w.Arc(kOutline, kSolid, 90, 210, 10, 90, 180, false);
  w.Arc(kOutline, kSolid, 90, 110, 10, 180, 270, false);
  w.Arc(kOutline, kSolid, 160, 160, 25, 0, 0, true);
  w.Arc(kOutline, kDashed, 160, 160, 32, 0, 0, true);
  const DPoint holes[] = {{100, 120}, {220, 120}, {220, 200}, {100, 200}};
  for (const DPoint& h : holes) w.Arc(kOutline, kSolid, h.x, h.y, 5, 0, 0, true);

  // Elliptic part: its outline, a slotted ring drawn as a half elliptic arc,
  // a tilted elliptic port, and the envelope of its travel.
  w.Ellipse(kOutline, kSolid, 320, 170, 50, 30, 0, 0, 0, true);
  w.Ellipse(kOutline, kDotted, 320, 170, 40, 20, 0, 0, 180, false);
  w.Ellipse(kOutline, kSolid, 320, 160, 10, 5, 30, 0, 0, true);
  const DPoint travel[] = {{260, 130}, {380, 130}, {380, 210}, {260, 210}};
  w.Poly(kOutline, longDash, travel, 4, true);

  // Centre lines of the hole and of the ellipse.
  w.Line(kCentre, kChain, 60, 160, 260, 160);
  w.Line(kCentre, kChain, 160, 80, 160, 240);
  w.Line(kCentre, kChain, 262, 170, 378, 170);
  w.Line(kCentre, kChain, 320, 132, 320, 208);

  // Overall width with its extension lines, and a leader to the hole.
  w.Line(kDim, kSolid, 80, 95, 80, 72);
  w.Line(kDim, kSolid, 240, 95, 240, 72);
  w.Line(kDim, kSolid, 80, 76, 240, 76, 1, 1);
  const DPoint leader[] = {{178, 178}, {200, 250}, {230, 250}};
  w.Poly(kDim, kSolid, leader, 3, false, 1);
  w.Text(kDim, 154, 78, 3.5, "160");
  w.Text(kDim, 202, 252, 3.5, "穴 φ50");

  // Title, scale and notes.
  w.Text(kText, 260, 36, 7, "サンプル図面");
  w.Text(kText, 340, 16, 3.5, "図番 BR-0001");
  w.Text(kText, 260, 16, 3.5, "材質 SS400");
  w.Text(kText, 80, 260, 5, "平面図 1:1");
  w.Text(kText, 30, 40, 3.5, "注記: 指示なき角はR10とする");
  return w.ok();
}

}  // namespace SampleFigure_detail

int roMakeSampleFigure(CRoFig& fig) {
  using namespace SampleFigure_detail;
  CRoFigInt* header = fig.GetFigInt();
  CRoLayerCtrl* layers = fig.GetLayerCtrl();
  CRoLineStyleCtrl* styles = fig.GetLineStyleCtrl();
  CRoCharStyleCtrl* chars = fig.GetCharStyleCtrl();
  CRoDtbCtrl* stores = fig.GetDtbCtrl();
  if (header == nullptr || layers == nullptr || styles == nullptr || chars == nullptr || stores == nullptr) return 0;
  CRoDtb* dtb = stores->GetPtr(DTBCTRL_STANDARD_NAME);
  if (dtb == nullptr) return 0;

  SetHeader(*header);
  uint16_t layerNo[kLayerCount] = {};
  if (!AddLayers(*layers, layerNo)) return 0;
  const int longDash = AddLongDash(*styles);
  if (longDash < 0 || longDash > 255) return 0;
  const int charStyle = chars->GetActiveNo(0);

  Writer writer(*dtb, layerNo, static_cast<uint16_t>(charStyle < 0 ? 0 : charStyle));
  return WriteSheet(writer, static_cast<uint8_t>(longDash)) ? 1 : 0;
}
