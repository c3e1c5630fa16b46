// Dimension record fuzz target: the bytes are taken as the ex-attribute block
// of a dimension part record (the first byte chooses the procedure, bits 0-1,
// 4 and 5, and the record kind, bits 2-3; the second the part's tips; 0x3A is
// a cumulative dimension leader on a polyline). The
// blocks of linear and serial linear nodes are put on the node of a built
// dimension of that kind, which is then read back, rebuilt and stored. The record is upgraded
// (TranslateRecord), written into a dimension, read back as a whole
// dimension, drawn, exploded and put through the pass that runs before a
// save. Damaged blocks must end in invalid parts or unknown dimensions,
// never in a crash or a read out of bounds. With bit 6 of the first byte set
// the bytes are the node block of a built angular (bit 0 clear) or serial
// angular dimension instead, which is then read, transformed record by
// record, written and has a member deleted. With bit 7 set the bytes are the
// node block of a built radius (bits 0-1: 0), diameter (1), leader (2) or
// balloon (3) dimension, or with bit 2 the block of a balloon's lead line,
// which are then upgraded, read, edited, transformed, drawn and exploded.
// With bits 6 and 7 both set they are the node block of a built arc-length
// dimension, which is then read, stretched, moved, transformed record by
// record and written (bit 0 set: a serial arc-length dimension, which is also
// extended and stretched). With the first byte 0x88-0x8F the bytes are the block of a built cumulative
// dimension's node (bits 0-2: 0), its origin part (1), a value part (2) or a value's leader (3 and above),
// which is then upgraded, read, grown, laid out again, transformed, drawn and has a value deleted.
// With the first byte 0x90-0x97 they are the node block of a built geometric
// tolerance frame (bits 0-1: straight leader, datum with a triangle, datum target, bent leader), which is
// then upgraded, named, read, rebuilt with new settings, transformed, drawn and resolved.
// With a first byte of 0x98 to 0x9F the bytes are the node block of a built surface
// finish mark (bits 0-2 choose the mark), which is then upgraded, read, rebuilt, copied, transformed, drawn and
// exploded.
// With the first byte 0xA0-0xA7 the bytes are the node block of a built welding symbol (bit 0: with a lead
// line; bit 1: the block of its first part instead; the second byte gives the type), which is then upgraded,
// read, rebuilt, transformed, drawn and exploded.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <functional>
#include <map>
#include <memory>
#include <vector>

#include "database/RoArrangeParam.h"
#include "database/RoDtb.h"
#include "database/RoDtbCtrl.h"
#include "database/RoDtbRecordObj.h"
#include "dimension/RoDimASerial.h"
#include "dimension/RoDimArc.h"
#include "dimension/RoDimALSerial.h"
#include "dimension/RoDimArcLen.h"
#include "dimension/RoDimEntityProc.h"
#include "dimension/RoDimLSerial.h"
#include "dimension/RoDimGTol.h"
#include "dimension/RoDimFinish.h"
#include "dimension/RoDimWelding.h"
#include "dimension/RoDimLeader.h"
#include "dimension/RoDimLine.h"
#include "dimension/RoDimRadial.h"
#include "dimension/RoDimSR.h"
#include "dimension/RoDimTipArrow.h"
#include "dimension/RoDimension.h"
#include "dimension/RoDimensionProc.h"
#include "figure/RoFig.h"
#include "figure/RoFigInt.h"
#include "gdi/wingdi.h"
#include "geometry/DtPolyLine.h"
#include "view/RoView.h"
#include "view/RoViewCtrl.h"

namespace {

constexpr const char* kProcs[] = {
    "CRoDimTipArrowProc", "CRoDimEntityProc",  "CRoDimensionProc",  "CRoDimTextProc",
    "CRoDimMarkEntProc",  "CRoDimMarkTextProc", "CRoDimArcTextProc", "CRoDimArcMarkEntProc",
    "CRoDimExtLineProc",  "CRoDimLineProc",     "CRoDimLSerialProc", "CRoDimExtLineProc",
    "CRoDimLineProc",     "CRoDimLSerialProc",  "CRoDimSRLeaderProc", "CRoDimLineProc"};

// Dimensions built alike for every input of a kind are built once: the
// store's cells right after the build are kept, with the element numbers the
// pass needs, and copied into the emptied store for every later input of
// that kind.
std::vector<DWORD> Built(CRoDtbCtrl* set, int std, int key, const std::function<std::vector<DWORD>()>& build) {
  struct Kept {
    std::unique_ptr<CRoDtb> cells;
    std::vector<DWORD> numbers;
  };
  static std::map<int, Kept> kept;
  CRoDtb* store = set->GetPtr(std);
  if (auto it = kept.find(key); it != kept.end() && store != nullptr && store->CopyCellsFrom(*it->second.cells))
    return it->second.numbers;
  std::vector<DWORD> numbers = build();
  if (store == nullptr || numbers.empty()) return numbers;
  Kept k{std::make_unique<CRoDtb>("fixture"), numbers};
  if (k.cells->CopyCellsFrom(*store)) kept[key] = std::move(k);
  return numbers;
}

// The node's element number of a dimension that Built keeps under key.
int BuiltNode(CRoDtbCtrl* set, int std, int key, const std::function<int()>& write) {
  const std::vector<DWORD> n = Built(set, std, key, [&]() -> std::vector<DWORD> {
    const int no = write();
    if (no <= 0) return {};
    return {static_cast<DWORD>(no)};
  });
  return n.empty() ? 0 : static_cast<int>(n[0]);
}

// A built linear (bSerial 0) or serial linear dimension whose node block is replaced by the bytes, read back
// through its procedure, transformed and stored again.
void NodeKind(CRoFig& fig, CRoDtbCtrl* set, int std, bool bSerial, const char* procName, const uint8_t* data,
              size_t size) {
  DimInfo di{};
  fig.GetFigInt()->GetDimInfo(&di);
  di.ELOffset = 1.0;
  di.ELExtension = 2.0;
  int no = 0;
  if (bSerial) {
    CRoDimLSerial d(&fig);
    d.SetDimInfo(&di);
    uint32_t word = 0;
    if (size >= sizeof word) std::memcpy(&word, data, sizeof word);
    if (word & DIMATTR_ONESIDE) {
      // A one-sided block goes on a one-sided node: one span, its position end hidden.
      if (d.MakeDimSArrow(DtLine{{10, 0}, {10, 10}}, roDimPointElem(DPoint{40, 4}), DPoint{0, 30}, 0.0, nullptr,
                          nullptr))
        no = d.Write(set, std, 0);
    } else {
      for (double x : {4.0, 20.0, 40.0}) d.AddElem(DPoint{x, 4});
      if (d.MakeDimension(DPoint{0, 30}, 0.0, 0.0, 2, nullptr)) no = d.Write(set, std, 0);
    }
  } else {
    CRoDimLine d(&fig);
    d.SetDimInfo(&di);
    if (d.MakeDimension(DPoint{4, 4}, DPoint{50, 10}, DPoint{0, 30}, 0.0, nullptr)) no = d.Write(set, std, 0);
  }
  CRoDtbRecord node;
  if (no < 1 || set->Read(std, static_cast<DWORD>(no), &node) < 0) return;
  node.SetExAttr(procName, size != 0 ? data : nullptr, static_cast<DWORD>(size));
  node.ConditionON(0x80000000u);
  CRoDimEntityProc* proc = CRoDimEntityProc::GetRecordProc(&node);
  if (proc == nullptr) return;
  proc->TranslateRecord(&node);
  set->UpdateRecord(node, 0, 0);
  const DPoint o{0, 0}, z{2, 1}, v{3, 1};
  CRoDtbRecord moved = node;
  proc->ZoomRecord(&moved, &o, &z, 1);
  proc->PrllRecord(&moved, &v);
  proc->RoteRecord(&moved, &o, 30.0);
  const DtLine axis{{0, 0}, {1, 1}};
  proc->MirrRecord(&moved, &axis, 0);
  set->UpdateRecord(moved, 0, 0);
  CRoDimEntity* obj = proc->CreateDimObject(&moved);
  auto* dim = dynamic_cast<CRoDimension*>(obj);
  if (dim != nullptr && dim->Read(set, std, static_cast<DWORD>(no)) >= 0) {
    dim->SetDimInfo(&di);
    dim->Move(1.0, 2.0);
    dim->Zoom(DPoint{0, 0}, 1.5, 0.5);
    if (auto* s = dynamic_cast<CRoDimLSerial*>(dim)) {
      if (s->GetMesPointIndex(nullptr) >= 0) {
        s->StretchDimSArrow(DPoint{-5, 9}, 1);
        s->StretchDimSArrow(DPoint{60, 9}, 4);
      } else {
        s->AddDimension(DPoint{30, 4}, nullptr);
      }
    }
    if (auto* l = dynamic_cast<CRoDimLine*>(dim)) l->AddLeader(DPoint{60, 60}, 1);
    dim->SetModifiedFlag(1, 1);
    dim->Update(set);
  }
  delete obj;
}

// One drawing with one view over a small memory bitmap, kept between runs.
struct FuzzSheet {
  CRoFig fig;
  HDC dc = brask::CreateMemoryDC(64, 64);
  FuzzSheet() {
    const DRect area{0, 0, 64, 64};
    fig.GetFigInt()->SetArea(&area, 1);
    fig.GetViewCtrl()->Add(nullptr, 0);
    const RECT rc{0, 0, 64, 64};
    fig.GetViewCtrl()->GetView(0)->SetArea(&rc, &area, &area, 0);
  }
  ~FuzzSheet() { DeleteDC(dc); }
};

void MakeRecord(CRoDtbRecord* rec, int kind, int tips) {
  switch (kind) {
    case 0: {
      const DtLine l{{4, 10}, {60, 10}};
      rec->SetDtLine(&l);
      break;
    }
    case 1: {
      const DtArc a{{32, 32}, 12, 10, 300, 0};
      rec->SetDtArc(&a);
      break;
    }
    case 2: {
      DPoint pts[3] = {{4, 50}, {30, 60}, {60, 50}};
      DtPolyLine pl{3, pts, 0};
      rec->SetDtPolyLine(&pl);
      break;
    }
    default: {
      ChrInfo info{};
      info.Height = 4;
      info.Width = 3;
      const DPoint p{8, 30};
      rec->SetDtChar(&p, &info, 0);
      rec->SetDtCharString("12.5");
      break;
    }
  }
  rec->SetTip(tips & 0x0F, (tips >> 4) & 0x0F);
  const LinAttr ink{1, 0, 0, 0, 0, 0};
  int s = 0, e = 0;
  if (rec->GetTip(&s, &e)) {
    rec->SetLineAttr(&ink);
    rec->SetTip(s, e);
  }
}

// An angular or serial angular dimension written into the store; its node's element number.
int WriteAngular(CRoFig& fig, CRoDtbCtrl* set, int std, bool serial) {
  DimInfo info{};
  fig.GetFigInt()->GetDimInfo(&info);
  if (!serial) {
    CRoDimArc d(&fig);
    d.SetDimInfo(&info);
    if (!d.MakeDimension(DPoint{60, 10}, DPoint{10, 60}, DPoint{10, 10}, DPoint{40, 30}, nullptr)) return 0;
    return d.Write(set, std, 0);
  }
  CRoDimASerial d(&fig);
  d.SetDimInfo(&info);
  d.SetPointCenter(DPoint{32, 32});
  for (DPoint p : {DPoint{60, 32}, DPoint{32, 60}, DPoint{4, 32}, DPoint{32, 4}}) d.AddElem(p);
  if (!d.MakeDimension(DPoint{50, 32}, nullptr)) return 0;
  return d.Write(set, std, 0);
}

// The bytes as the node block of an angular dimension, then every record operation on it.
void FuzzAngularNode(CRoFig& fig, CRoDtbCtrl* set, int std, bool serial, const uint8_t* data, size_t size) {
  const int no = BuiltNode(set, std, serial ? 0x11 : 0x10, [&] { return WriteAngular(fig, set, std, serial); });
  if (no <= 0) return;
  CRoDtbRecord node;
  if (set->Read(std, static_cast<DWORD>(no), &node) < 0) return;
  node.SetExAttr(serial ? "CRoDimASerialProc" : "CRoDimArcProc", size != 0 ? data : nullptr, static_cast<DWORD>(size));
  node.ConditionON(0x80000000u);
  CRoDimEntityProc* proc = CRoDimEntityProc::GetRecordProc(&node);
  if (proc == nullptr) return;
  proc->TranslateRecord(&node);
  set->UpdateRecord(node, 0, 0);
  CRoDimEntity* dim = proc->CreateDimObject(&node);
  if (dim != nullptr) {
    if (dim->Read(set, std, static_cast<unsigned long>(no)) >= 0) {
      dim->Zoom(DPoint{0, 0}, 1.5, 0.5);
      dim->SetModifiedFlag(1, 0);
      dim->Update(set);
    }
    delete dim;
  }
  const DPoint off{1, 2}, two{2, 2}, uneven{2, 3}, origin{0, 0};
  const DtLine axis{{0, 0}, {1, 1}};
  CRoDtbRecord r;
  for (int op = 0; op < 5; ++op) {
    if (set->Read(std, static_cast<DWORD>(no), &r) < 0 || r.IsDelete()) return;
    switch (op) {
      case 0: r.MovePrll(&off); break;
      case 1: r.MoveRote(&origin, 30); break;
      case 2: r.MoveZoom(&origin, &two, 1); break;
      case 3: r.MoveZoom(&origin, &uneven, 1); break;
      default: r.MoveMirr(&axis, 0); break;
    }
    set->UpdateRecord(r, 0, 0);
  }
  if (serial && set->Read(std, static_cast<DWORD>(no), &r) >= 0) {
    const DWORD child = r.GetLinkChild();
    CRoDtbRecord c;
    if (child != 0 && set->Read(std, child, &c) >= 0 && (c.GetLinkNext() != 0)) {
      CRoDtbRecord m;
      if (set->Read(std, c.GetLinkNext(), &m) >= 0) set->Delete(m);
    }
  }
}

// A radius, diameter, leader or balloon dimension written into the store; its node's element number and
// the element number of its lead line.
int WriteKind(CRoFig& fig, CRoDtbCtrl* set, int std, int which, DWORD* pLead) {
  DimInfo info{};
  fig.GetFigInt()->GetDimInfo(&info);
  info.Ballrad = 4.0;
  info.DLExtension = 3.0;
  info.Attr |= 0x400;
  const DtArc arc{{32, 32}, 10, 0, 270, 0};
  std::unique_ptr<CRoDimension> dim;
  int ok = 0;
  CDtPolyLine lead;
  for (DPoint p : {DPoint{4, 4}, DPoint{20, 40}, DPoint{50, 40}}) lead.AddPoint(&p);
  if (which == 0 || which == 1) {
    auto* r = which == 0 ? new CRoDimRadius(&fig) : new CRoDimDiameter(&fig);
    dim.reset(r);
    r->SetDimInfo(&info);
    r->SetTarget(&arc);
    r->SetRadiusLine(1);
    ok = which == 0 ? r->MakeDimension(DPoint{50, 50}, DPoint{60, 50}, nullptr, nullptr)
                    : static_cast<CRoDimDiameter*>(r)->MakeDimension(DPoint{60, 20}, nullptr, nullptr);
  } else if (which == 2) {
    auto* l = new CRoDimLeader(&fig);
    dim.reset(l);
    l->SetDimInfo(&info);
    ok = l->MakeDimension(lead, DPoint{60, 42}, "A1", nullptr) && l->AddExtLine(DPoint{0, 0});
  } else {
    auto* b = new CRoDimBalloon(&fig);
    dim.reset(b);
    b->SetDimInfo(&info);
    ok = b->MakeDimension(lead, "3", nullptr);
  }
  if (!ok) return 0;
  const int no = dim->Write(set, std, 0);
  CRoDimEntity* l = dim->FindLeader();
  if (pLead != nullptr) *pLead = l != nullptr ? l->GetElemNo() : 0;
  return no;
}

// The bytes as the node block (or the lead line's block) of a kind, then every operation on it.
void FuzzKindNode(CRoFig& fig, CRoDtbCtrl* set, int std, int which, bool leadLine, const uint8_t* data,
                  size_t size) {
  static const char* const kKindProcs[] = {"CRoDimRadiusProc", "CRoDimDiameterProc", "CRoDimLeaderProc",
                                           "CRoDimBalloonProc"};
  const std::vector<DWORD> built = Built(set, std, 0x20 + which, [&]() -> std::vector<DWORD> {
    DWORD l = 0;
    const int n = WriteKind(fig, set, std, which, &l);
    if (n <= 0) return {};
    return {static_cast<DWORD>(n), l};
  });
  if (built.size() != 2) return;
  const int no = static_cast<int>(built[0]);
  const DWORD lead = built[1];
  const DWORD at = leadLine ? lead : static_cast<DWORD>(no);
  CRoDtbRecord rec;
  if (at == 0 || set->Read(std, at, &rec) < 0) return;
  rec.SetExAttr(leadLine ? "CRoDimBallLeaderProc" : kKindProcs[which], size != 0 ? data : nullptr,
                static_cast<DWORD>(size));
  rec.ConditionON(0x80000000u);
  CRoDimEntityProc* proc = CRoDimEntityProc::GetRecordProc(&rec);
  if (proc == nullptr) return;
  proc->TranslateRecord(&rec);
  set->UpdateRecord(rec, 0, 0);
  proc->GetName(&rec);
  DRect ext{1, 1, -1, -1};
  proc->GetMaxRect(&rec, nullptr, 0, nullptr, &ext);
  CRoDtbRecord node;
  if (set->Read(std, static_cast<DWORD>(no), &node) < 0) return;
  CRoDimEntityProc* nodeProc = CRoDimEntityProc::GetRecordProc(&node);
  CRoDimEntity* obj = nodeProc != nullptr ? nodeProc->CreateDimObject(&node) : nullptr;
  if (auto* dim = dynamic_cast<CRoDimension*>(obj); dim != nullptr && dim->Read(set, std, static_cast<DWORD>(no)) >= 0) {
    if (auto* r = dynamic_cast<CRoDimDiameter*>(dim)) {
      r->ModifyDimension(DPoint{70, 32});
    } else if (auto* rr = dynamic_cast<CRoDimRadius*>(dim)) {
      rr->ModifyDimension(DPoint{40, 36});
      DimInfo info{};
      fig.GetFigInt()->GetDimInfo(&info);
      rr->ModifyDimension(info, 1);
    }
    dim->Zoom(DPoint{0, 0}, 1.5, 1.5);
    dim->SetModifiedFlag(1, 1);
    dim->Update(set);
  }
  delete obj;
  const DPoint off{1, 2}, two{2, 2}, uneven{2, 3}, origin{0, 0};
  const DtLine axis{{0, 0}, {1, 1}};
  for (int op = 0; op < 5; ++op) {
    CRoDtbRecord r;
    if (set->Read(std, at, &r) < 0 || r.IsDelete()) break;
    switch (op) {
      case 0: r.MovePrll(&off); break;
      case 1: r.MoveRote(&origin, 30); break;
      case 2: r.MoveZoom(&origin, &two, 1); break;
      case 3: r.MoveZoom(&origin, &uneven, 1); break;
      default: r.MoveMirr(&axis, 0); break;
    }
    set->UpdateRecord(r, 0, 0);
  }
  CRoDtbRecord last;
  if (set->Read(std, at, &last) >= 0 && !last.IsDelete()) {
    CRoArrangeParam ap;
    ap.Init(&fig, nullptr, nullptr);
    ap.Zoom = DPoint{2.0, 3.0};
    if (CRoDimEntityProc* p = CRoDimEntityProc::GetRecordProc(&last)) p->Resolve(&last, &ap, nullptr, -1);
  }
}

// The bytes as the node block of an arc-length (bSerial 0) or serial arc-length dimension, then its edits and
// every record operation on it.
void FuzzArcLenNode(CRoFig& fig, CRoDtbCtrl* set, int std, bool bSerial, const uint8_t* data, size_t size) {
  DimInfo info{};
  fig.GetFigInt()->GetDimInfo(&info);
  info.DLExtension = 3.0;
  int no = 0;
  if (bSerial) {
    CRoDimALSerial d(&fig);
    d.SetDimInfo(&info);
    d.SetOrgArc(DtArc{{32, 32}, 10, 0, 180, 0});
    d.AddElem(DPoint{32, 42});
    if (!d.MakeDimension(2, DPoint{32, 50}, nullptr)) return;
    no = d.Write(set, std, 0);
  } else {
    CRoDimArcLen d(&fig);
    d.SetDimInfo(&info);
    if (!d.MakeDimension(2, DtArc{{32, 32}, 10, 0, 90, 0}, DPoint{45, 45}, nullptr)) return;
    d.SetExtDimLine(DIMATTR_SIDE1 | DIMATTR_SIDE2, DIMATTR_SIDE2, nullptr, nullptr);
    no = d.Write(set, std, 0);
  }
  CRoDtbRecord node;
  if (no <= 0 || set->Read(std, static_cast<DWORD>(no), &node) < 0) return;
  node.SetExAttr(bSerial ? "CRoDimALSerialProc" : "CRoDimArcLenProc", size != 0 ? data : nullptr,
                 static_cast<DWORD>(size));
  node.ConditionON(0x80000000u);
  CRoDimEntityProc* proc = CRoDimEntityProc::GetRecordProc(&node);
  if (proc == nullptr) return;
  proc->TranslateRecord(&node);
  set->UpdateRecord(node, 0, 0);
  CRoDimEntity* obj = proc->CreateDimObject(&node);
  if (auto* serial = dynamic_cast<CRoDimALSerial*>(obj)) {
    if (serial->Read(set, std, static_cast<unsigned long>(no)) >= 0) {
      serial->SetDimInfo(&info);
      serial->AddDimension(DPoint{42, 32 + 1e-3});
      if (serial->GetEntHeadPosition() != nullptr)
        serial->StretchDimension(serial->GetEntHeadPosition(), DPoint{20, 32}, 1, 0, 0);
      serial->ModifyDimension(DPoint{32, 55});
      serial->SetModifiedFlag(1, 1);
      serial->Update(set);
    }
  } else if (auto* dim = dynamic_cast<CRoDimArcLen*>(obj)) {
    if (dim->Read(set, std, static_cast<unsigned long>(no)) >= 0) {
      dim->SetDimInfo(&info);
      dim->StretchDimension(DPoint{32, 60}, 0);
      dim->ModifyDimension(DPoint{50, 50}, nullptr);
      dim->Zoom(DPoint{0, 0}, 1.5, 0.5);
      dim->SetModifiedFlag(1, 1);
      dim->Update(set);
    }
  }
  delete obj;
  const DPoint off{1, 2}, two{2, 2}, uneven{2, 3}, origin{0, 0};
  const DtLine axis{{0, 0}, {1, 1}};
  for (int op = 0; op < 5; ++op) {
    CRoDtbRecord r;
    if (set->Read(std, static_cast<DWORD>(no), &r) < 0 || r.IsDelete()) return;
    switch (op) {
      case 0: r.MovePrll(&off); break;
      case 1: r.MoveRote(&origin, 30); break;
      case 2: r.MoveZoom(&origin, &two, 1); break;
      case 3: r.MoveZoom(&origin, &uneven, 1); break;
      default: r.MoveMirr(&axis, 0); break;
    }
    set->UpdateRecord(r, 0, 0);
  }
}

// The bytes as the block of a record of a built cumulative dimension, then every operation on it.
void FuzzSRNode(CRoFig& fig, CRoDtbCtrl* set, int std, int which, const uint8_t* data, size_t size) {
  DimInfo info{};
  fig.GetFigInt()->GetDimInfo(&info);
  info.CharInfo.Width = 3.0;
  info.CharInfo.Height = 3.5;
  info.ELOffset = 1.0;
  info.ELExtension = 1.5;
  // What the write gave, the node, its origin part, its last value part and that value's leader.
  const std::vector<DWORD> built = Built(set, std, 0x50, [&]() -> std::vector<DWORD> {
    CRoDimSR sr(&fig);
    sr.SetDimInfo(&info);
    if (!sr.MakeDimension(DPoint{20, 10}, DPoint{20, 40}, nullptr)) return {};
    sr.AddDimension(DPoint{50, 12});
    sr.AddDimension(DPoint{53, 8});
    sr.AddDimension(DPoint{0, 10});
    const int written = sr.Write(set, std, 0);
    if (written <= 0) return {};
    auto* origin = dynamic_cast<CRoDimSRPart*>(sr.FindDimEntity(DIMSR_PART | DIMSR_ORIGIN));
    CRoDimSRPart* value = sr.GetEntCount() > 2 ? dynamic_cast<CRoDimSRPart*>(sr.GetEntTail()) : nullptr;
    CRoDimEntity* leader = value != nullptr ? value->GetEntLeader() : nullptr;
    const auto number = [](const CRoDimEntity* e) { return e != nullptr ? static_cast<DWORD>(e->GetElemNo()) : 0u; };
    return {static_cast<DWORD>(written), number(&sr), number(origin), number(value), number(leader)};
  });
  if (built.size() != 5) return;
  const DWORD no = built[0], valueNo = built[3];
  const DWORD targetNo = built[1 + (which < 3 ? which : 3)];
  if (targetNo == 0) return;
  static const char* const kNames[] = {"CRoDimSRProc", "CRoDimSRPartProc", "CRoDimSRPartProc", "CRoDimSRLeaderProc"};
  CRoDtbRecord rec;
  if (set->Read(std, targetNo, &rec) < 0) return;
  rec.SetExAttr(kNames[which < 3 ? which : 3], size != 0 ? data : nullptr, static_cast<DWORD>(size));
  rec.ConditionON(0x80000000u);
  CRoDimEntityProc* proc = CRoDimEntityProc::GetRecordProc(&rec);
  if (proc == nullptr) return;
  proc->TranslateRecord(&rec);
  set->UpdateRecord(rec, 0, 0);
  proc->GetName(&rec);
  CRoDimSR back(&fig);
  if (back.Read(set, std, no) >= 0) {
    back.AddDimension(DPoint{70, 10});
    back.MoveDrawPoint(DPoint{30, 50});
    back.MoveSpecPoint(DPoint{0, 5}, 1);
    DimInfo now{};
    if (back.GetDimInfo(&now)) back.ModifyDimension(now, 1);
    back.Rotate(DPoint{0, 0}, 30);
    back.Zoom(DPoint{0, 0}, 1.5, 0.5);
    back.SetModifiedFlag(1, 1);
    back.Update(set);
  }
  const DPoint off{1, 2}, uneven{2, 3}, origin0{0, 0};
  for (int op = 0; op < 3; ++op) {
    CRoDtbRecord r;
    if (set->Read(std, targetNo, &r) < 0 || r.IsDelete()) break;
    if (op == 0) r.MovePrll(&off);
    if (op == 1) r.MoveZoom(&origin0, &uneven, 0);
    if (op == 2) r.MoveRote(&origin0, 45);
    set->UpdateRecord(r, 0, 0);
  }
  CRoDtbRecord del;
  if (valueNo != 0 && set->Read(std, valueNo, &del) >= 0 && !del.IsDelete()) set->Delete(del);
}

// A geometric tolerance frame of the given form written into the store: its node's element number.
int WriteGTol(CRoFig& fig, CRoDtbCtrl* set, int std, int which) {
  DimInfo info{};
  fig.GetFigInt()->GetDimInfo(&info);
  CRoDimGTolerance f(&fig);
  f.SetDimInfo(&info);
  f.SetTolerance("0.05M");
  f.SetDatum("A", "A1", nullptr);
  int ok = 0;
  switch (which) {
    case 0: ok = f.MakeDimension(9, DPoint{4, 4}, DPoint{40, 30}, nullptr); break;
    case 1:
      f.m_bTriangle = 1;
      f.m_dTriangleAngle = 10.0;
      ok = f.MakeDimension(GTOL_TYPE_DATUM, DPoint{4, 4}, DPoint{8, 40}, DPoint{30, 40}, nullptr);
      break;
    case 2: ok = f.MakeDimension(GTOL_TYPE_TARGET, DPoint{4, 4}, DPoint{40, 30}, nullptr); break;
    default: ok = f.MakeDimension(6, DPoint{4, 4}, DPoint{20, 40}, DPoint{10, 0}, nullptr); break;
  }
  return ok ? f.Write(set, std, 0) : 0;
}

// The bytes as the node block of a tolerance frame, then every operation on it.
void FuzzGTolNode(CRoFig& fig, CRoDtbCtrl* set, int std, int which, const uint8_t* data, size_t size) {
  const int no = BuiltNode(set, std, 0x30 + which, [&] { return WriteGTol(fig, set, std, which); });
  CRoDtbRecord rec;
  if (no <= 0 || set->Read(std, static_cast<DWORD>(no), &rec) < 0) return;
  rec.SetExAttr("CRoDimGToleranceProc", size != 0 ? data : nullptr, static_cast<DWORD>(size));
  rec.ConditionON(0x80000000u);
  CRoDimEntityProc* proc = CRoDimEntityProc::GetRecordProc(&rec);
  if (proc == nullptr) return;
  proc->TranslateRecord(&rec);
  set->UpdateRecord(rec, 0, 0);
  proc->GetName(&rec);
  CRoDimEntity* obj = proc->CreateDimObject(&rec);
  if (auto* f = dynamic_cast<CRoDimGTolerance*>(obj); f != nullptr && f->Read(set, std, static_cast<DWORD>(no)) >= 0) {
    DimInfo info{};
    fig.GetFigInt()->GetDimInfo(&info);
    info.CharInfo.Height *= 1.5;
    f->ModifyDimension(info);
    f->Zoom(DPoint{0, 0}, 1.5, 0.5);
    f->SetModifiedFlag(1, 1);
    f->Update(set);
  }
  delete obj;
  const DPoint off{1, 2}, uneven{2, 3}, origin{0, 0};
  const DtLine axis{{0, 0}, {1, 1}};
  for (int op = 0; op < 4; ++op) {
    CRoDtbRecord r;
    if (set->Read(std, static_cast<DWORD>(no), &r) < 0 || r.IsDelete()) return;
    switch (op) {
      case 0: r.MovePrll(&off); break;
      case 1: r.MoveRote(&origin, 30); break;
      case 2: r.MoveZoom(&origin, &uneven, 1); break;
      default: r.MoveMirr(&axis, 0); break;
    }
    set->UpdateRecord(r, 0, 0);
  }
  CRoDtbRecord last;
  if (set->Read(std, static_cast<DWORD>(no), &last) >= 0 && !last.IsDelete()) {
    CRoArrangeParam ap;
    ap.Init(&fig, nullptr, nullptr);
    ap.Zoom = DPoint{2.0, 3.0};
    if (CRoDimEntityProc* p = CRoDimEntityProc::GetRecordProc(&last)) p->Resolve(&last, &ap, nullptr, -1);
  }
}

// A surface finish mark written into the store: 0 open V on a line, 1 row of closed triangles with the
// extension line and its texts, 2 inscribed circle inside an arc, 3 wave mark, 4 row of triangles on an arc,
// 5 leader form, 6 corner circle at uneven scale, 7 two roughness texts.
int WriteFinish(CRoFig& fig, CRoDtbCtrl* set, int std, int which) {
  DimInfo info{};
  fig.GetFigInt()->GetDimInfo(&info);
  info.FinishSize = 6.0;
  CRoDimFinish d(&fig);
  d.SetDimInfo(&info);
  d.SetRoughUpper("6.3");
  const DtLine line{{0, 0}, {60, 0}};
  const DtArc arc{{30, 30}, 20, 0, 360, 0};
  d.SetElem(line);
  DPoint at{20, 0}, scale{1, 1};
  switch (which) {
    case 0: d.SetType(0, 0, 1); break;
    case 1:
      d.SetType(1, 1, 3);
      d.SetCutOff("0.8");
      d.SetComment("A");
      d.SetExtraText(5, "5");
      break;
    case 2:
      d.SetElem(arc);
      d.SetType(2, 1, 1);
      d.SetPointDrawOrg(DPoint{30, 30});
      at = DPoint{30, 55};
      break;
    case 3: d.SetOldType(0, 1); break;
    case 4:
      d.SetElem(arc);
      d.SetOldType(1, 4);
      at = DPoint{55, 30};
      break;
    case 5: break;
    case 6:
      d.SetType(0, 1, 1);
      d.SetFlags(DIMFINISH_CORNER_CIRCLE);
      scale = DPoint{2, 1};
      break;
    default:
      d.SetRoughLower("1.6");
      d.SetType(2, 0, 1);
      break;
  }
  const int ok = which == 5 ? d.MakeDimension(DPoint{0, 0}, DPoint{20, 20}, DPoint{40, 30}, nullptr)
                            : d.MakeDimension(at, &scale);
  return ok ? d.Write(set, std, 0) : 0;
}

// The bytes as the node block of a finish mark, then every operation on it.
void FuzzFinishNode(CRoFig& fig, CRoDtbCtrl* set, int std, int which, const uint8_t* data, size_t size) {
  const int no = BuiltNode(set, std, 0x40 + which, [&] { return WriteFinish(fig, set, std, which); });
  if (no <= 0) return;
  CRoDtbRecord rec;
  if (set->Read(std, static_cast<DWORD>(no), &rec) < 0) return;
  rec.SetExAttr("CRoDimFinishProc", size != 0 ? data : nullptr, static_cast<DWORD>(size));
  rec.ConditionON(0x80000000u);
  CRoDimEntityProc* proc = CRoDimEntityProc::GetRecordProc(&rec);
  if (proc == nullptr) return;
  proc->TranslateRecord(&rec);
  set->UpdateRecord(rec, 0, 0);
  proc->GetName(&rec);
  CRoDtbRecord node;
  if (set->Read(std, static_cast<DWORD>(no), &node) < 0) return;
  std::unique_ptr<CRoDimEntity> obj(proc->CreateDimObject(&node));
  auto* f = dynamic_cast<CRoDimFinish*>(obj.get());
  if (f != nullptr && f->Read(set, std, static_cast<DWORD>(no)) >= 0) {
    DimInfo info{};
    fig.GetFigInt()->GetDimInfo(&info);
    std::unique_ptr<CRoDimEntity> copy(f->Clone());
    if (auto* c = dynamic_cast<CRoDimFinish*>(copy.get())) c->ModifyDimension(info);
    f->ModifyDimension(info);
    f->Zoom(DPoint{0, 0}, 1.5, 0.5);
    f->Move(1.0, 2.0);
    f->SetModifiedFlag(1, 1);
    f->Update(set);
  }
  const DPoint off{1, 2}, two{2, 2}, uneven{2, 3}, origin{0, 0};
  const DtLine axis{{0, 0}, {1, 1}};
  for (int op = 0; op < 5; ++op) {
    CRoDtbRecord r;
    if (set->Read(std, static_cast<DWORD>(no), &r) < 0 || r.IsDelete()) break;
    switch (op) {
      case 0: r.MovePrll(&off); break;
      case 1: r.MoveRote(&origin, 30); break;
      case 2: r.MoveZoom(&origin, &two, 1); break;
      case 3: r.MoveZoom(&origin, &uneven, 1); break;
      default: r.MoveMirr(&axis, 0); break;
    }
    set->UpdateRecord(r, 0, 0);
  }
  CRoDtbRecord last;
  if (set->Read(std, static_cast<DWORD>(no), &last) >= 0 && !last.IsDelete()) {
    CRoArrangeParam ap;
    ap.Init(&fig, nullptr, nullptr);
    ap.Zoom = DPoint{2.0, 3.0};
    if (CRoDimEntityProc* p = CRoDimEntityProc::GetRecordProc(&last)) p->Resolve(&last, &ap, nullptr, -1);
  }
}

// The bytes as the node block (or the first part's block) of a built welding symbol, then every operation
// on it.
void FuzzWeldNode(CRoFig& fig, CRoDtbCtrl* set, int std, int sel, int type, const uint8_t* data, size_t size) {
  DimInfo info{};
  fig.GetFigInt()->GetDimInfo(&info);
  info.WeldSize = 4.0;
  info.WeldExtension = 2.0;
  CRoDimWelding w(&fig);
  w.SetDimInfo(&info);
  CDtPolyLine lead;
  for (DPoint p : {DPoint{4, 4}, DPoint{20, 30}}) lead.AddPoint(&p);
  const int ok = (sel & 1) ? w.MakeDimension(type % DIMWELD_TYPES, lead, DPoint{40, 0}, nullptr)
                           : w.MakeDimension(type % DIMWELD_TYPES, DPoint{30, 30}, nullptr);
  if (!ok) return;
  const int no = w.Write(set, std, 0);
  CRoDimEntity* first = w.GetEntHead();
  const DWORD at = (sel & 2) ? (first != nullptr ? first->GetElemNo() : 0) : static_cast<DWORD>(no);
  CRoDtbRecord rec;
  if (no <= 0 || at == 0 || set->Read(std, at, &rec) < 0) return;
  rec.SetExAttr((sel & 2) ? "CRoDimMarkEntProc" : "CRoDimWeldingProc", size != 0 ? data : nullptr,
                static_cast<DWORD>(size));
  rec.ConditionON(0x80000000u);
  if (CRoDimEntityProc* proc = CRoDimEntityProc::GetRecordProc(&rec)) {
    proc->TranslateRecord(&rec);
    proc->GetName(&rec);
  }
  set->UpdateRecord(rec, 0, 0);
  CRoDtbRecord node;
  if (set->Read(std, static_cast<DWORD>(no), &node) < 0) return;
  CRoDimEntityProc* nodeProc = CRoDimEntityProc::GetRecordProc(&node);
  std::unique_ptr<CRoDimEntity> obj(nodeProc != nullptr ? nodeProc->CreateDimObject(&node) : nullptr);
  if (auto* back = dynamic_cast<CRoDimWelding*>(obj.get());
      back != nullptr && back->Read(set, std, static_cast<DWORD>(no)) >= 0) {
    info.WeldSize = 6.0;
    back->ModifyDimension(info);
    back->Zoom(DPoint{0, 0}, 1.5, 0.5);
    back->SetModifiedFlag(1, 1);
    back->Update(set);
  }
  const DPoint off{1, 2}, uneven{2, 3}, origin{0, 0};
  const DtLine axis{{0, 0}, {1, 1}};
  for (int op = 0; op < 4; ++op) {
    CRoDtbRecord r;
    if (set->Read(std, static_cast<DWORD>(no), &r) < 0 || r.IsDelete()) return;
    switch (op) {
      case 0: r.MovePrll(&off); break;
      case 1: r.MoveRote(&origin, 30); break;
      case 2: r.MoveZoom(&origin, &uneven, 1); break;
      default: r.MoveMirr(&axis, 0); break;
    }
    set->UpdateRecord(r, 0, 0);
  }
  CRoDtbRecord last;
  if (set->Read(std, static_cast<DWORD>(no), &last) >= 0 && !last.IsDelete()) {
    CRoArrangeParam ap;
    ap.Init(&fig, nullptr, nullptr);
    ap.Zoom = DPoint{2.0, 3.0};
    if (CRoDimEntityProc* p = CRoDimEntityProc::GetRecordProc(&last)) p->Resolve(&last, &ap, nullptr, -1);
  }
}

}  // namespace

int FuzzDimRecords(const uint8_t* data, size_t size) {
  static FuzzSheet sheetObj;
  FuzzSheet* sheet = &sheetObj;
  if (size < 2) return 0;
  CRoFig& fig = sheet->fig;
  CRoDtbCtrl* set = fig.GetDtbCtrl();
  const int std = set->FindName(DTBCTRL_STANDARD_NAME);
  // Each input starts from an empty store: the records earlier inputs deleted
  // would otherwise pile up and be walked by every later loop.
  set->DeleteAll(std);
  set->RemoveAll(std);
  if ((data[0] & 0xC0) == 0xC0) {
    FuzzArcLenNode(fig, set, std, (data[0] & 1) != 0, data + 2, size - 2);
    fig.NotifyFigEvent(0x41, reinterpret_cast<LONG_PTR>("fuzz.zpw"), 0);
    set->DeleteAll(std);
    return 0;
  }
  if (data[0] & 0x40) {
    FuzzAngularNode(fig, set, std, (data[0] & 1) != 0, data + 2, size - 2);
    set->DeleteAll(std);
    return 0;
  }
  if ((data[0] & 0xF8) == 0x88) {
    FuzzSRNode(fig, set, std, data[0] & 7, data + 2, size - 2);
    if (sheet->fig.GetViewCtrl()->DrawBegin(0, sheet->dc, 0) == 1) {
      sheet->fig.GetViewCtrl()->Draw(-1, -1, -1);
      sheet->fig.GetViewCtrl()->DrawEnd();
    }
    set->DeleteAll(std);
    return 0;
  }
  if ((data[0] & 0xF8) == 0x90) {
    FuzzGTolNode(fig, set, std, data[0] & 3, data + 2, size - 2);
    if (sheet->fig.GetViewCtrl()->DrawBegin(0, sheet->dc, 0) == 1) {
      sheet->fig.GetViewCtrl()->Draw(-1, -1, -1);
      sheet->fig.GetViewCtrl()->DrawEnd();
    }
    set->DeleteAll(std);
    return 0;
  }
  if ((data[0] & 0xF8) == 0x98) {
    FuzzFinishNode(fig, set, std, data[0] & 7, data + 2, size - 2);
    if (sheet->fig.GetViewCtrl()->DrawBegin(0, sheet->dc, 0) == 1) {
      sheet->fig.GetViewCtrl()->Draw(-1, -1, -1);
      sheet->fig.GetViewCtrl()->DrawEnd();
    }
    set->DeleteAll(std);
    return 0;
  }
  if ((data[0] & 0xF8) == 0xA0) {
    FuzzWeldNode(fig, set, std, data[0] & 7, data[1], data + 2, size - 2);
    if (sheet->fig.GetViewCtrl()->DrawBegin(0, sheet->dc, 0) == 1) {
      sheet->fig.GetViewCtrl()->Draw(-1, -1, -1);
      sheet->fig.GetViewCtrl()->DrawEnd();
    }
    set->DeleteAll(std);
    return 0;
  }
  if (data[0] & 0x80) {
    FuzzKindNode(fig, set, std, data[0] & 3, (data[0] & 4) != 0, data + 2, size - 2);
    if (sheet->fig.GetViewCtrl()->DrawBegin(0, sheet->dc, 0) == 1) {
      sheet->fig.GetViewCtrl()->Draw(-1, -1, -1);
      sheet->fig.GetViewCtrl()->DrawEnd();
    }
    set->DeleteAll(std);
    return 0;
  }
  const char* procName = kProcs[(data[0] & 0x3) | ((data[0] >> 2) & 0xC)];
  const int kind = (data[0] >> 2) & 0x3;
  const int tips = data[1];
  data += 2;
  size -= 2;

  if (std::strcmp(procName, "CRoDimLineProc") == 0 || std::strcmp(procName, "CRoDimLSerialProc") == 0) {
    NodeKind(fig, set, std, std::strcmp(procName, "CRoDimLSerialProc") == 0, procName, data, size);
    fig.NotifyFigEvent(0x41, reinterpret_cast<LONG_PTR>("fuzz.zpw"), 0);
    set->DeleteAll(std);
    return 0;
  }
  CRoDtbRecord rec;
  MakeRecord(&rec, kind, tips);
  rec.SetExAttr(procName, size != 0 ? data : nullptr, static_cast<DWORD>(size));
  rec.ConditionON(0x80000000u);
  rec.SetFig(&fig);
  CRoDimEntityProc* proc = CRoDimEntityProc::GetRecordProc(&rec);
  if (proc != nullptr) proc->TranslateRecord(&rec);

  // The record as the one part of a dimension, then the whole dimension.
  DWORD node = 0;
  const uint32_t nodeBlock[2] = {0x10000, 0};
  if (set->WriteNodeBegin(std, "BaseModule::Dimension::", 0x80000000u, &node, "CRoDimensionProc", nodeBlock,
                          sizeof nodeBlock) <= 0)
    return 0;
  CRoDtbRecord part(rec);
  part.SetElemNo(0);
  const int partNo = set->Write(std, part);
  set->NodeEnd(std, -1);

  CRoDimension dim(&fig);
  if (dim.Read(set, std, node) >= 0) {
    dim.Move(1.0, 2.0);
    dim.Zoom(DPoint{0, 0}, 1.5, 0.5);
    dim.Update(set);
  }
  if (sheet->fig.GetViewCtrl()->DrawBegin(0, sheet->dc, 0) == 1) {
    sheet->fig.GetViewCtrl()->Draw(-1, -1, -1);
    sheet->fig.GetViewCtrl()->DrawEnd();
  }
  CRoDtbRecord stored;
  if (partNo > 0 && set->Read(std, static_cast<DWORD>(partNo), &stored) >= 0 && !stored.IsDelete()) {
    CRoDimEntityProc* p = CRoDimEntityProc::GetRecordProc(&stored);
    CRoArrangeParam ap;
    ap.Init(&fig, nullptr, nullptr);
    ap.Zoom = DPoint{2.0, 2.0};
    if (p != nullptr) p->Resolve(&stored, &ap, nullptr, -1);
  }
  fig.NotifyFigEvent(0x41, reinterpret_cast<LONG_PTR>("fuzz.zpw"), 0);
  set->DeleteAll(std);
  return 0;
}

// The fuzzer's entry, in the fuzz program only: the dimension tests replay
// the corpus through the function's own name.
#ifdef BRASK_FUZZ_ENTRY
#include "FuzzFlags.h"

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
  brask_fuzz::DefaultFlags(argc, argv, {"-entropic=0"});
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) { return FuzzDimRecords(data, size); }
#endif
