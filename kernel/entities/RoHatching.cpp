// Hatching records: the information block, its checks, the node and its
// attribute children, and the process-wide settings.
#include "entities/RoHatching.h"

#include <cmath>
#include <cstring>

#include "base/RoPathString.h"
#include "base/roFileType.h"
#include "database/RoArrangeExAttr.h"
#include "database/RoDtb.h"
#include "database/RoDtbCtrl.h"
#include "database/RoDtbRecordObj.h"
#include "entities/RoArrangeCtrl.h"
#include "entities/RoArrangeProc.h"
#include "figure/RoFig.h"
#include "gdi/wingdi.h"
#include "geometry/DtPolyLine.h"
#include "view/RoViewCtrl.h"

IMPLEMENT_DYNCREATE(CRoHatching, CObject)

int CRoHatching::m_iACColor = -1;
int CRoHatching::m_iACFillColor = -1;
int CRoHatching::m_nMaxResolveLineCnt = 0;

namespace RoHatching_detail {

constexpr const char* kProcName = "CRoHatchingProc";
constexpr const char* kNodePrefix = "BaseModule::Hatching::";
constexpr const char* kAttrNode = "BaseModule::Group::Attr";
constexpr const char* kKindNames[6] = {"Fill", "Line", "Pattern", "Line2", "Pattern2", "Area_control"};
constexpr DWORD kNodeCond = 0x80000040;
constexpr uint16_t kCurveBits = 0x7000;

bool ProcNameIs(const DtbRecord* r, const char* name) {
  char buf[DTB_EXATTR_NAME_SIZE + 1] = {};
  std::memcpy(buf, r->exAttrName, DTB_EXATTR_NAME_SIZE);
  return std::strcmp(buf, name) == 0;
}

// Checks the cells of one loop: every polyline chain lies inside it.
bool CheckLoopCells(const DtElement* cells, int64_t count) {
  for (int64_t i = 0; i < count;) {
    const DtElement& c = cells[i];
    if (c.kind == ROELEM_POLYLINE_HEAD) {
      const int64_t slots = c.body.first.slotCount;
      const int64_t points = c.body.first.count;
      if (slots < 1 || slots > count - i) return false;
      if (points > 3 + 4 * (slots - 1)) return false;
      i += slots;
    } else {
      ++i;
    }
  }
  return true;
}

const _HatchAttr* KindAttr(const _HatchParam& p) {
  switch (p.Kind) {
    case 0:
    case 5: return &p.Fill.Attr;
    case 1: return &p.Line.Attr;
    case 2:
    case 4: return &p.Pattern.Attr;
    default: return nullptr;
  }
}

bool HasCurve(const DtElement* cells, int count) {
  for (int i = 0; i < count; ++i)
    if (cells[i].kind == ROELEM_POLYLINE_HEAD && (cells[i].body.first.flags & kCurveBits)) return true;
  return false;
}


// Packing renumbered the definitions (old address to new in the map): a
// pattern hatching's block takes its pattern's new address.
int RelinkPatternOnPack(CRoDtbRecord* pRec, const CMap<DWORD, DWORD, DWORD, DWORD>& map) {
  _HatchInfo info;
  if (CRoHatching::GetInfo(pRec, 0, &info) == 0) return 0;
  _HatchParam& p = info.Param();
  const DWORD id = p.Pattern.PatternId;
  DWORD moved = 0;
  if (p.Kind != 2 || id == 0 || !map.Lookup(id, moved) || moved == id) return 0;
  p.Pattern.PatternId = moved;
  return 1;
}

struct PackLinkInstaller {
  PackLinkInstaller() { CRoDtbCtrl::SetPackLinkFunc(&RelinkPatternOnPack); }
};
const PackLinkInstaller g_packLinkInstaller;

}  // namespace RoHatching_detail

using namespace RoHatching_detail;

const DtElement* _HatchInfo::StoredLoopCells(int i, int* pCount) const {
  int cell = 0;
  for (int k = 0; k < i; ++k) cell += Loops[k].Count;
  *pCount = Loops[i].Count;
  return Cells + cell;
}

const DtElement* _HatchInfo::LoopCells(int i, int* pCount) const {
  int cell = 0, work = 0;
  for (int k = 0; k < i; ++k) {
    cell += Loops[k].Count;
    work += Loops[k].WorkCount;
  }
  if (Loops[i].WorkCount > 0 && Work != nullptr) {
    *pCount = Loops[i].WorkCount;
    return Work + work;
  }
  *pCount = Loops[i].Count;
  return Cells + cell;
}

// ---------------------------------------------------------------------------
// Names and settings

const char* CRoHatching::GetEntityClassName() { return kProcName; }
const char* CRoHatching::GetNodeName() { return kNodePrefix; }

int CRoHatching::GetNodeType(const char* pszName) {
  if (pszName == nullptr) return -1;
  const size_t n = std::strlen(kNodePrefix);
  if (std::strncmp(pszName, kNodePrefix, n) != 0) return -1;
  for (int k = 0; k < 6; ++k)
    if (std::strcmp(pszName + n, kKindNames[k]) == 0) return k;
  return -1;
}

int CRoHatching::SetACFrameForceColor(int n) { return std::exchange(m_iACColor, n); }
int CRoHatching::GetACFrameForceColor() { return m_iACColor; }
int SetForceAreaCtrlColor(int n) { return CRoHatching::SetACFrameForceColor(n); }
int GetForceAreaCtrlColor() { return CRoHatching::GetACFrameForceColor(); }
int CRoHatching::SetACFillForceColor(int n) { return std::exchange(m_iACFillColor, n); }
int CRoHatching::GetACFillForceColor() { return m_iACFillColor; }
int CRoHatching::SetMaxResolveLineCnt(int n) { return std::exchange(m_nMaxResolveLineCnt, n); }
int CRoHatching::GetMaxResolveLineCnt() { return m_nMaxResolveLineCnt; }

// ---------------------------------------------------------------------------
// Object

CRoHatching::CRoHatching() { Construct(); }

CRoHatching::CRoHatching(CRoDtbRecord* pRec) {
  Construct();
  Attach(pRec, 1);
}

CRoHatching::~CRoHatching() = default;

void CRoHatching::Construct() {
  m_pRec = nullptr;
  m_info = _HatchInfo{};
  std::memset(&m_head, 0, sizeof m_head);
  m_head.Rect = DRect{1, 1, -1, -1};
  for (_HatchLoopNum& l : m_loops) l.Count = 0;
  m_nCurLoop = 0;
  m_nCells = 0;
  m_pPatternFig = nullptr;
  m_nPatternDtbNo = -1;
  m_patternBase = DPoint{0, 0};
  m_bReplace = 0;
}

int CRoHatching::Attach(CRoDtbRecord* pRec, int bReadAttr) {
  for (_HatchLoopNum& l : m_loops) l.Count = 0;
  m_nCurLoop = 0;
  m_nCells = 0;
  m_pRec = nullptr;
  _HatchInfo info;
  if (!GetInfo(pRec, bReadAttr, &info)) return 0;
  m_pRec = pRec;
  m_info = info;
  return 1;
}

void CRoHatching::Detach() {
  m_pRec = nullptr;
  m_info = _HatchInfo{};
}

const _HatchInfo* CRoHatching::GetInfo() const {
  if (m_pRec != nullptr) return &m_info;
  m_head.LoopCount = m_nCurLoop;
  m_info.Head = &m_head;
  m_info.Loops = m_nCurLoop > 0 ? const_cast<_HatchLoopNum*>(m_loops.data()) : nullptr;
  m_info.Cells = const_cast<DtElement*>(m_cells.data());
  m_info.Work = nullptr;
  m_info.CellCount = 0;
  for (int i = 0; i < m_nCurLoop; ++i) m_info.CellCount += m_loops[i].Count;
  m_info.WorkCount = 0;
  m_info.Size = kHatchHeadSize + kHatchLoopSize * m_nCurLoop + kHatchCellSize * m_info.CellCount;
  for (int i = 0; i < m_nCurLoop; ++i) const_cast<_HatchLoopNum&>(m_loops[i]).WorkCount = 0;
  return &m_info;
}

int CRoHatching::SetParam(const _HatchParam* p) {
  if (p == nullptr) return 0;
  std::memcpy(&m_head.Param, p, sizeof(_HatchParam));
  return 1;
}

int CRoHatching::GetParam(_HatchParam* p) const {
  if (p == nullptr) return 0;
  std::memcpy(p, &m_head.Param, sizeof(_HatchParam));
  return 1;
}

int CRoHatching::SetPattern(CRoFig* pFig, int nDtbNo, const DPoint* pBase, int bReplace) {
  m_pPatternFig = pFig;
  m_nPatternDtbNo = nDtbNo;
  m_patternBase = pBase != nullptr ? *pBase : DPoint{0, 0};
  m_bReplace = bReplace;
  return 1;
}

int CRoHatching::GetPattern(CRoFig** ppFig, int* pDtbNo, DPoint* pBase, int* pReplace) const {
  if (ppFig != nullptr) *ppFig = m_pPatternFig;
  if (pDtbNo != nullptr) *pDtbNo = m_nPatternDtbNo;
  if (pBase != nullptr) *pBase = m_patternBase;
  if (pReplace != nullptr) *pReplace = m_bReplace;
  return 1;
}

// ---------------------------------------------------------------------------
// Reading the block

int CRoHatching::ParseInfo(void* pData, size_t size, _HatchInfo* pInfo) {
  if (pData == nullptr || pInfo == nullptr || size < kHatchHeadSize) return 0;
  auto* base = static_cast<uint8_t*>(pData);
  auto* head = reinterpret_cast<_HatchInfoHead*>(base);
  const int64_t loops = head->LoopCount;
  if (loops < 0) return 0;
  uint64_t need = kHatchHeadSize + kHatchLoopSize * static_cast<uint64_t>(loops);
  if (need > size) return 0;
  auto* table = reinterpret_cast<_HatchLoopNum*>(base + kHatchHeadSize);
  int64_t cells = 0, work = 0;
  for (int64_t i = 0; i < loops; ++i) {
    if (table[i].Count < 0 || table[i].WorkCount < 0) return 0;
    cells += table[i].Count;
    work += table[i].WorkCount;
  }
  need += kHatchCellSize * static_cast<uint64_t>(cells);
  if (need > size) return 0;
  need += kHatchCellSize * static_cast<uint64_t>(work);
  if (need > size || cells > INT32_MAX || work > INT32_MAX) return 0;
  auto* cellPtr = reinterpret_cast<DtElement*>(base + kHatchHeadSize + kHatchLoopSize * loops);
  DtElement* workPtr = work > 0 ? cellPtr + cells : nullptr;
  // Every polyline chain lies inside its loop.
  int64_t c = 0, w = 0;
  for (int64_t i = 0; i < loops; ++i) {
    if (!CheckLoopCells(cellPtr + c, table[i].Count)) return 0;
    if (workPtr != nullptr && !CheckLoopCells(workPtr + w, table[i].WorkCount)) return 0;
    c += table[i].Count;
    w += table[i].WorkCount;
  }
  pInfo->Head = head;
  pInfo->Loops = loops > 0 ? table : nullptr;
  pInfo->Cells = cellPtr;
  pInfo->Work = workPtr;
  pInfo->CellCount = static_cast<int>(cells);
  pInfo->WorkCount = static_cast<int>(work);
  pInfo->Size = size;
  return 1;
}

int CRoHatching::GetInfo(const CRoDtbRecord* pRec, int bReadAttr, _HatchInfo* pInfo) {
  if (pRec == nullptr || pInfo == nullptr) return 0;
  DtbRecord* r = pRec->GetDtbRecordPtr();
  if (r == nullptr || pRec->IsDelete() || !pRec->IsNodeTypeHat() || !ProcNameIs(r, kProcName)) return 0;
  if (r->exAttr.data == nullptr || r->exAttr.length == 0) return 0;
  uint32_t mark = 0;
  if (r->exAttr.length >= 4) std::memcpy(&mark, r->exAttr.data, 4);
  if (mark != kHatchVersion) {
    if (!TranslateRecord(const_cast<CRoDtbRecord*>(pRec))) return 0;
    if (!ProcNameIs(r, kProcName) || r->exAttr.data == nullptr || r->exAttr.length < 4) return 0;
    std::memcpy(&mark, r->exAttr.data, 4);
    if (mark != kHatchVersion) return 0;
  }
  _HatchInfo info;
  if (!ParseInfo(r->exAttr.data, r->exAttr.length, &info)) return 0;
  info.Head->Param.LayNo = r->layer;
  // The children: the attribute node and the pattern's placed part.
  const _HatchParam& p = info.Head->Param;
  bool found = false;
  if (pRec->IsNodeType() && pRec->GetDtb() != nullptr) {
    CRoDtbRecord child;
    child.SetFig(pRec->GetFig());
    DWORD next = pRec->GetLinkChild();
    CRoFig* fig = pRec->GetFig();
    CRoDtbCtrl* set = fig != nullptr ? fig->GetDtbCtrl() : nullptr;
    const int no = pRec->GetDtbNo();
    // Children are offered to ReadAttr until one is taken.
    bool attrRead = false;
    for (int guard = 0; next != 0 && set != nullptr && guard < 1 << 20; ++guard) {
      if (set->Read(no, next, &child) < 0) break;
      bool taken = false;
      if (bReadAttr && !attrRead && ReadAttr(&child, &info)) taken = attrRead = true;
      if (!taken && ((p.Kind == 2 && !found) || p.Kind == 4)) {
        if (const _ArrangeExAttr* e = CRoArrangeProc::GetArrangeExAttr(&child)) {
          if (e->Link == 0) return 0;
          info.Head->Param.Pattern.PatternId = e->Link;
          found = true;
        }
      }
      next = child.GetLinkNext();
    }
  }
  *pInfo = info;
  return 1;
}

// ---------------------------------------------------------------------------
// Making the block

std::vector<DtElement> CRoHatching::PolyCells(int n, const DPoint* pts, uint16_t flags, float spline) {
  std::vector<DtElement> out;
  if (n < 1 || pts == nullptr) return out;
  const int slots = n <= 3 ? 1 : 1 + (n - 3 + 3) / 4;
  out.resize(slots);
  std::memset(out.data(), 0, sizeof(DtElement) * slots);
  out[0].kind = ROELEM_POLYLINE_HEAD;
  out[0].body.first.count = static_cast<uint32_t>(n);
  out[0].body.first.slotCount = static_cast<uint32_t>(slots);
  out[0].body.first.flags = flags;
  out[0].body.first.spline = spline;
  for (int i = 0; i < n && i < 3; ++i) out[0].body.first.points[i] = pts[i];
  for (int i = 3; i < n; ++i) {
    DtElement& c = out[1 + (i - 3) / 4];
    c.kind = ROELEM_POLYLINE_NEXT;
    c.body.next.points[(i - 3) % 4] = pts[i];
  }
  return out;
}

int CRoHatching::ChainPoints(const DtElement* cells, int nAvail, std::vector<DPoint>* pPts) {
  pPts->clear();
  if (nAvail < 1 || cells[0].kind != ROELEM_POLYLINE_HEAD) return 0;
  const int slots = static_cast<int>(cells[0].body.first.slotCount);
  const int n = static_cast<int>(cells[0].body.first.count);
  if (slots < 1 || slots > nAvail || n > 3 + 4 * (slots - 1)) return 0;
  for (int i = 0; i < n; ++i) {
    const uint8_t* at = i < 3 ? cells[0].body.bytes + 16 + 16 * i : cells[1 + (i - 3) / 4].body.bytes + 16 * ((i - 3) % 4);
    DPoint p;
    std::memcpy(&p, at, sizeof p);
    pPts->push_back(p);
  }
  return slots;
}

std::vector<uint8_t> CRoHatching::CreateInfo() const {
  const _HatchInfo* info = GetInfo();
  const int loops = info->LoopCount();
  std::vector<_HatchLoopNum> table(info->Loops, info->Loops + loops);
  std::vector<DtElement> work;
  int at = 0;
  for (int i = 0; i < loops; ++i) {
    const DtElement* cells = info->Cells + at;
    const int count = table[i].Count;
    at += count;
    table[i].WorkCount = 0;
    if (!HasCurve(cells, count)) continue;
    const size_t before = work.size();
    for (int k = 0; k < count;) {
      if (cells[k].kind != ROELEM_POLYLINE_HEAD) {
        if (cells[k].kind != ROELEM_POLYLINE_NEXT) work.push_back(cells[k]);
        ++k;
        continue;
      }
      std::vector<DPoint> pts;
      const int used = ChainPoints(cells + k, count - k, &pts);
      if (used < 1) break;
      k += used;
      // The curve marks make the polyline generate its curve, as a polyline
      // record generates it.
      CDtPolyLine poly;
      const uint16_t headFlags = cells[k - used].body.first.flags;
      if ((headFlags & kCurveBits) == 0 || poly.SetDt(cells + k - used, 1) <= 0 || poly.GetCount() < 2)
        poly.SetDt(pts.data(), static_cast<int>(pts.size()), headFlags & 1);
      poly.Normalize();
      poly.Bind(0);
      const std::vector<DtElement> chain =
          PolyCells(poly.GetCount(), static_cast<const DPoint*>(poly), poly.IsClose() ? 1 : 0, 0.0f);
      work.insert(work.end(), chain.begin(), chain.end());
    }
    table[i].WorkCount = static_cast<int32_t>(work.size() - before);
  }
  const size_t size = kHatchHeadSize + kHatchLoopSize * loops + kHatchCellSize * (info->CellCount + work.size());
  std::vector<uint8_t> out(size, 0);
  std::memcpy(out.data(), info->Head, kHatchHeadSize);
  auto* head = reinterpret_cast<_HatchInfoHead*>(out.data());
  head->Version = kHatchVersion;
  head->LoopCount = loops;
  head->LoopSlot = head->CellSlot = head->WorkSlot = 0;
  if (loops > 0) std::memcpy(out.data() + kHatchHeadSize, table.data(), kHatchLoopSize * loops);
  uint8_t* cellDst = out.data() + kHatchHeadSize + kHatchLoopSize * loops;
  if (info->CellCount > 0) std::memcpy(cellDst, info->Cells, kHatchCellSize * info->CellCount);
  if (!work.empty()) std::memcpy(cellDst + kHatchCellSize * info->CellCount, work.data(), kHatchCellSize * work.size());
  return out;
}

int CRoHatching::DeleteWorkLoop() {
  if (m_info.Head == nullptr) return 1;
  m_info.Work = nullptr;
  m_info.WorkCount = 0;
  for (int i = 0; m_info.Loops != nullptr && i < m_info.LoopCount(); ++i) m_info.Loops[i].WorkCount = 0;
  return 1;
}

int CRoHatching::RebuildWorkLoop() {
  if (m_pRec == nullptr || m_info.Head == nullptr) return 0;
  if (!HasCurve(m_info.Cells, m_info.CellCount)) return 0;
  std::vector<uint8_t> block = CreateInfo();
  DtbRecord* r = m_pRec->GetDtbRecordPtr();
  if (r->exAttrName[0] == 0) std::strncpy(r->exAttrName, kProcName, DTB_EXATTR_NAME_SIZE);
  if (ProcNameIs(r, kProcName) && roDtbRecordSetExAttr(r, block.data(), static_cast<uint32_t>(block.size())))
    r->condition |= DTB_COND_PROCEDURE;
  _HatchInfo info;
  if (GetInfo(m_pRec, 0, &info))
    m_info = info;
  else
    Detach();
  return 1;
}

// ---------------------------------------------------------------------------
// The attribute node

int CRoHatching::WriteAttr(CRoDtbCtrl* pSet, int nDtbNo, const _HatchInfo* pInfo) {
  if (pSet == nullptr || pInfo == nullptr || pInfo->Head == nullptr) return 0;
  CRoDtb* dtb = pSet->GetPtr(nDtbNo);
  const _HatchParam& p = pInfo->Head->Param;
  if (dtb == nullptr || p.Kind > 5) return 0;
  if (p.Kind == 3 && p.Sxf.Count < 1) return 0;
  const int address = pSet->WriteNode(nDtbNo, 0xFFFF, kAttrNode, DTB_COND_NODISP);
  if (address < 1) return 0;
  if (pSet->IsDisplay(nDtbNo)) pSet->DrawElem(nDtbNo, static_cast<DWORD>(address), 0);
  const int depth = dtb->BeginNode(static_cast<DWORD>(address));
  if (depth < 1) return 0;
  const int lines = p.Kind == 3 ? std::min(static_cast<int>(p.Sxf.Count), 4) : 1;
  for (int i = 0; i < lines; ++i) {
    const _HatchAttr& a = p.Kind == 3 ? p.Sxf.Set[i].Attr : *KindAttr(p);
    CRoDtbRecord rec;
    const DtLine l{{-1, -1}, {1, 1}};
    rec.SetDtLine(&l);
    rec.SetCondition(DTB_COND_NODISP);
    rec.SetLayNo(static_cast<int>(p.LayNo));
    rec.SetPen(a.Pen);
    rec.SetColorNo(a.ColorNo);
    rec.SetLineStyle(a.LineStyle);
    if (pSet->Write(nDtbNo, rec) < 1) {
      // A failed child takes the begun attribute node with it.
      dtb->EndNode(depth);
      pSet->Delete(nDtbNo, static_cast<DWORD>(address));
      return 0;
    }
  }
  dtb->EndNode(depth);
  return 1;
}

namespace RoHatching_detail {

bool IsAttrNode(const CRoDtbRecord* pNode) {
  if (pNode == nullptr || !pNode->IsNodeType()) return false;
  const char* name = pNode->GetDtNode();
  return name != nullptr && std::strcmp(name, kAttrNode) == 0;
}

// Visits the attribute node's children in order: (index, record, store set).
template <typename F>
void WalkAttrChildren(const CRoDtbRecord* pNode, F&& visit) {
  CRoFig* fig = pNode->GetFig();
  CRoDtbCtrl* set = fig != nullptr ? fig->GetDtbCtrl() : nullptr;
  if (set == nullptr) return;
  const int no = pNode->GetDtbNo();
  DWORD next = pNode->GetLinkChild();
  for (int i = 0; next != 0 && i < 1 << 20; ++i) {
    CRoDtbRecord child;
    if (set->Read(no, next, &child) < 0) return;
    if (!visit(i, child, set)) return;
    next = child.GetLinkNext();
  }
}

}  // namespace RoHatching_detail

int CRoHatching::ReadAttr(const CRoDtbRecord* pNode, _HatchInfo* pInfo) {
  if (!IsAttrNode(pNode) || pInfo == nullptr || pInfo->Head == nullptr) return 0;
  _HatchParam& p = pInfo->Head->Param;
  WalkAttrChildren(pNode, [&](int i, CRoDtbRecord& c, CRoDtbCtrl*) {
    _HatchAttr* a = nullptr;
    if (p.Kind == 3) {
      if (i >= p.Sxf.Count || i >= 4) return false;
      a = &p.Sxf.Set[i].Attr;
    } else {
      a = const_cast<_HatchAttr*>(KindAttr(p));
      if (a == nullptr || i > 0) return false;
    }
    a->Pen = static_cast<uint8_t>(std::max(0, c.GetPen()));
    a->ColorNo = static_cast<uint16_t>(std::max(0, c.GetColorNo()));
    a->LineStyle = static_cast<uint8_t>(std::max(0, c.GetLineStyle()));
    return true;
  });
  return 1;
}

int CRoHatching::UpdateAttr(const CRoDtbRecord* pNode, const _HatchInfo* pInfo) {
  if (!IsAttrNode(pNode) || pInfo == nullptr || pInfo->Head == nullptr) return 0;
  const _HatchParam& p = pInfo->Head->Param;
  WalkAttrChildren(pNode, [&](int i, CRoDtbRecord& c, CRoDtbCtrl* set) {
    const _HatchAttr* a = nullptr;
    if (p.Kind == 3) {
      if (i >= p.Sxf.Count || i >= 4) return false;
      a = &p.Sxf.Set[i].Attr;
    } else {
      a = KindAttr(p);
      if (a == nullptr || i > 0) return false;
    }
    c.SetPen(a->Pen);
    c.SetColorNo(a->ColorNo);
    c.SetLineStyle(a->LineStyle);
    set->UpdateRecord(c, 0, 0);
    return true;
  });
  return 1;
}

// ---------------------------------------------------------------------------
// Fill to line

double CRoHatching::ScreenLinePitch() {
  double pitch = 8.0 * 25.4 / 96.0;  // no screen: 96 dots per inch
  if (HDC hdc = GetDC(nullptr)) {
    const int px = GetDeviceCaps(hdc, HORZRES), mm = GetDeviceCaps(hdc, HORZSIZE);
    if (px > 0 && mm > 0) pitch = 8.0 / (double(px) / mm);
    ReleaseDC(nullptr, hdc);
  }
  return pitch;
}

int CRoHatching::Fill2Line(const _HatchParam* pFill, _HatchParam* pLine) {
  if (pFill == nullptr || pLine == nullptr || (pFill->Kind != 0 && pFill->Kind != 5)) return 0;
  const _HatchFill fill = pFill->Fill;
  std::memmove(pLine, pFill, sizeof(_HatchParam));
  std::memset(pLine->Bytes, 0, sizeof pLine->Bytes);
  pLine->Kind = 1;
  pLine->Flags = 0;
  pLine->Line.Option = 0;
  pLine->Line.Attr = fill.Attr;
  pLine->Line.Attr.LineStyle = 0;
  pLine->Line.Base = DPoint{0, 0};
  pLine->Line.PitchCount = 1;
  pLine->Line.Pitch[0] = ScreenLinePitch();
  switch (fill.FillType) {
    case 2: pLine->Line.AngleCount = 1; pLine->Line.Angle[0] = 90; break;
    case 3: pLine->Line.AngleCount = 1; pLine->Line.Angle[0] = 315; break;
    case 4: pLine->Line.AngleCount = 1; pLine->Line.Angle[0] = 45; break;
    case 5: pLine->Line.AngleCount = 2; pLine->Line.Angle[0] = 0; pLine->Line.Angle[1] = 90; break;
    case 6: pLine->Line.AngleCount = 2; pLine->Line.Angle[0] = 45; pLine->Line.Angle[1] = 315; break;
    default: pLine->Line.AngleCount = 1; pLine->Line.Angle[0] = 0; break;
  }
  return 1;
}

// ---------------------------------------------------------------------------
// Writing a new node

DWORD CRoHatching::AddPatternDefinition(CRoArrangeCtrl* pArr, CString* pName) const {
  CString name("BaseModule::Symbol::Hatching::");
  _ArrangeExAttr e;
  std::memset(&e, 0, sizeof e);
  e.Pos = m_patternBase;
  e.Zoom = DPoint{1, 1};
  const CString& path = m_pPatternFig->GetPathName();
  SYSTEMTIME* pTime = nullptr;
  if (!path.IsEmpty()) {
    char title[260] = {};
    roSplitPath(path, nullptr, nullptr, title, nullptr);
    name += title;
    CRoPathString(path).GetSystemTime(2, &e.Time, 0);
    std::strncpy(e.Path, path, sizeof(e.Path) - 1);
    pTime = &e.Time;
  }
  *pName = name;
  const DWORD old = pArr->ExistData(name, pTime);
  if (old == 0) {
    if (pArr->ExistData(m_pPatternFig, 0)) return 0;
    return pArr->Add(m_pPatternFig, m_nPatternDtbNo, 0xFFFF, name, 0, &e, nullptr);
  }
  if (!m_bReplace) return old;
  pArr->ReplaceData(m_pPatternFig, 0);
  const DWORD added = pArr->Add(m_pPatternFig, m_nPatternDtbNo, 0xFFFF, name, 0, &e, nullptr);
  if (added == 0) return 0;
  // The new content moves into the old definition's place; the number it
  // was added under goes.
  return pArr->Replace(old, added) ? old : 0;
}

int CRoHatching::Build(CRoDtbCtrl* pSet, int nDtbNo, int bDraw, int bWithAttr) const {
  if (pSet == nullptr || pSet->GetPtr(nDtbNo) == nullptr) return -1;
  std::vector<uint8_t> block = CreateInfo();
  auto* head = reinterpret_cast<_HatchInfoHead*>(block.data());
  _HatchParam& p = head->Param;
  const bool pattern = p.Kind == 2 || p.Kind == 4;
  _ArrangeExAttr ref;
  std::memset(&ref, 0, sizeof ref);
  CString partName;
  if (pattern) {
    CRoFig* fig = pSet->GetFig();
    if (fig == nullptr) return -1;
    CRoArrangeCtrl arr(fig);
    DWORD id = 0;
    if (m_pPatternFig != nullptr && m_nPatternDtbNo >= 0) {
      CRoDtbCtrl* src = m_pPatternFig->GetDtbCtrl();
      if (src == nullptr || src->GetRecordCount(m_nPatternDtbNo) < 1) return -1;
      id = AddPatternDefinition(&arr, &partName);
      if (id == 0) return -1;
      p.Pattern.PatternId = id;
    } else {
      id = p.Pattern.PatternId;
      if (id == 0) return -1;
      CRoDtbRecord def;
      if (pSet->Read(arr.GetArrangeDtbNo(), id, &def) < 0) return -1;
      const _ArrangeExAttr* e = CRoArrangeProc::GetArrangeExAttr(&def);
      if (e == nullptr) return -1;
      partName = def.GetDtNode();
    }
    ref.Zoom = DPoint{1, 1};
    ref.Link = id;
  }
  CString name(kNodePrefix);
  if (p.Kind <= 5) name += kKindNames[p.Kind];
  DWORD address = 0;
  const int depth = pSet->WriteNodeBegin(nDtbNo, static_cast<int>(p.LayNo), name, kNodeCond, &address, kProcName,
                                         block.data(), static_cast<DWORD>(block.size()));
  if (depth < 1 || address < 1) return -1;
  _HatchInfo info;
  ParseInfo(block.data(), block.size(), &info);
  bool ok = true;
  if (bWithAttr && !WriteAttr(pSet, nDtbNo, &info)) ok = false;
  if (ok && pattern) {
    CRoArrangeCtrl arr(pSet->GetFig());
    if (arr.WriteBegin(nDtbNo, static_cast<int>(p.LayNo), partName, 2, &ref, nullptr) < 1)
      ok = false;
    else
      arr.WriteEnd(nDtbNo);
  }
  pSet->NodeEnd(nDtbNo, depth);
  if (!ok) {
    // A failed child: the begun node goes again.
    pSet->Delete(nDtbNo, address);
    return -1;
  }
  if (CRoFig* fig = pSet->GetFig()) {
    if (CRoViewCtrl* vc = fig->GetViewCtrl()) {
      vc->PutUndoRec(0, nDtbNo, address, 0x10000);
      vc->PutUndoRec(1, nDtbNo, address, -1);
    }
  }
  if (bDraw && pSet->IsDisplay(nDtbNo)) pSet->DrawElem(nDtbNo, address, 0);
  return static_cast<int>(address);
}
