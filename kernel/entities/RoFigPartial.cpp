// Writing an edited partial drawing back into its father (CRoFig::DoUpdateFather):
// a placed part is refreshed through the father's placed-part control, a tip
// shape through the father's tip table. Defined here because the placed-part
// control lives above the figure.
#include <cstring>
#include <unordered_set>

#include "base/RoLocalResource.h"
#include "base/RoPathString.h"
#include "database/RoArrangeExAttr.h"
#include "database/RoDtb.h"
#include "database/RoDtbCtrl.h"
#include "database/RoDtbRecordObj.h"
#include "database/RoUndoCtrl.h"
#include "entities/RoArrangeCtrl.h"
#include "entities/RoArrangeProc.h"
#include "figure/RoExtraData.h"
#include "figure/RoFig.h"
#include "figure/RoFigInt.h"
#include "figure/RoTip.h"
#include "base/KernelInit.h"
#include "win/wintime.h"

namespace RoFigPartial_detail {

constexpr UINT kLabelCreatePart = 6008;
constexpr UINT kLabelUpdatePart = 6009;
constexpr UINT kLabelUpdateTip = 6010;
constexpr DWORD kCreateInfoSize = 56;
constexpr int kCreateInfoAttrNo = 0x10000;

const char* Label(UINT id) {
  const char* text = CRoLocalResource::ToString(HalcorDLL, id);
  return text != nullptr ? text : "";
}

// The child's "_ArrangeDtbCreateInfo", when it holds at least the 56 bytes
// that a first placement needs.
const BYTE* CreateInfo(CRoFig* child) {
  CRoExtraDataCtrl* extra = child->GetExtraDataCtrl();
  CRoExtraData* data = extra != nullptr ? extra->GetData(CRoFig::CREATE_INFO_NAME) : nullptr;
  if (data == nullptr || data->GetSize() < kCreateInfoSize) return nullptr;
  return static_cast<const BYTE*>(data->GetBasePtr());
}

CString FileTitle(CRoFig* fig) { return CRoPathString(fig->GetPathName()).GetFname(0); }

// An undo block on a store set that is closed on every way out.
class UndoBlock {
 public:
  UndoBlock(CRoFig* fig, UINT label) : m_pUndo(fig->GetUndoCtrl()), m_pszLabel(Label(label)) {
    if (m_pUndo != nullptr) m_pUndo->StartBlock(m_pszLabel);
  }
  ~UndoBlock() {
    if (m_pUndo != nullptr) m_pUndo->EndBlock(m_pszLabel);
  }
  UndoBlock(const UndoBlock&) = delete;
  UndoBlock& operator=(const UndoBlock&) = delete;

 private:
  CRoUndoCtrl* m_pUndo;
  const char* m_pszLabel;
};

void WriteCreateInfo(CRoDtbCtrl* set, CRoArrangeCtrl& arrange, DWORD part, const BYTE* info) {
  const int no = arrange.GetArrangeDtbNo();
  if (info == nullptr || set->NodeBegin(no, part) <= 0) return;
  arrange.WriteAttrData(no, kCreateInfoAttrNo, info, kCreateInfoSize);
  set->NodeEnd(no, -1);
}

int FirstPartWriteBack(CRoFig* child, CRoFig* father, int bClearModified) {
  CRoDtbCtrl* set = father->GetDtbCtrl();
  CRoDtbCtrl* childSet = child->GetDtbCtrl();
  if (set == nullptr || childSet == nullptr) return CRoFig::UPDATE_ADD_FAILED;
  CRoArrangeCtrl arrange(father);
  const int arrNo = arrange.GetArrangeDtbNo();
  if (arrNo < 0) return CRoFig::UPDATE_ADD_FAILED;
  const CString name = CString("BaseModule::") + "Figure::" + FileTitle(child);
  if (arrange.Find(name) >= 1) return CRoFig::UPDATE_NAME_TAKEN;
  const BYTE* info = CreateInfo(child);
  if (info == nullptr) return CRoFig::UPDATE_NO_CREATE_INFO;
  const int standard = childSet->FindName(DTBCTRL_STANDARD_NAME);
  const int fatherStandard = set->FindName(DTBCTRL_STANDARD_NAME);
  if (standard < 0 || fatherStandard < 0) return CRoFig::UPDATE_ADD_FAILED;

  UndoBlock block(father, kLabelCreatePart);
  _ArrangeExAttr attr;
  std::memset(&attr, 0, sizeof attr);
  attr.Zoom = DPoint{1.0, 1.0};
  GetLocalTime(&attr.Time);
  // The part is added before the father's definitions are refreshed from the
  // child, so that a refused part leaves the father as it was.
  const DWORD part = arrange.Add(child, standard, -1, name, 0, &attr, nullptr);
  if (part < 1) return CRoFig::UPDATE_ADD_FAILED;
  arrange.ReplaceData(child, 1);
  WriteCreateInfo(set, arrange, part, info);

  DPoint base;
  double angle = 0, zoomX = 1, zoomY = 1;
  std::memcpy(&base, info, sizeof base);
  std::memcpy(&angle, info + 16, sizeof angle);
  std::memcpy(&zoomX, info + 32, sizeof zoomX);
  std::memcpy(&zoomY, info + 48, sizeof zoomY);
  attr.Link = part;
  attr.Pos = base;
  attr.Angle = angle;
  attr.Zoom = DPoint{zoomX, zoomY};
  if (arrange.WriteBegin(fatherStandard, 0xFFFF, name, 0, &attr, nullptr) != 0) arrange.WriteEnd(fatherStandard);

  child->SetFigFather(father, arrNo, part, 1);
  if (bClearModified) child->SetModifiedCount(0);
  return CRoFig::UPDATE_DONE;
}

int LaterPartWriteBack(CRoFig* child, CRoFig* father, int fatherNo, DWORD record, int bClearModified) {
  CRoDtbCtrl* set = father->GetDtbCtrl();
  CRoDtbCtrl* childSet = child->GetDtbCtrl();
  if (set == nullptr || childSet == nullptr) return CRoFig::UPDATE_DONE;
  CRoDtbRecord link;
  if (set->Read(fatherNo, record, &link) < 0) return CRoFig::UPDATE_DONE;
  const _ArrangeExAttr* found = CRoArrangeProc::GetArrangeExAttr(&link);
  const char* node = link.GetDtNode();
  if (found == nullptr || node == nullptr || *node == 0) return CRoFig::UPDATE_DONE;
  _ArrangeExAttr attr = *found;
  const CString name(node);
  const int standard = childSet->FindName(DTBCTRL_STANDARD_NAME);

  UndoBlock block(father, kLabelUpdatePart);
  CRoArrangeCtrl arrange(father);
  arrange.ReplaceData(child, 1);
  if (attr.Path[0] != 0) {
    std::memset(attr.Path, 0, sizeof attr.Path);
    std::strncpy(attr.Path, child->GetPathName(), sizeof attr.Path - 1);
  }
  GetLocalTime(&attr.Time);
  const DWORD part = arrange.Add(child, standard, link.IsNodeTypeFig() ? -1 : 0xFFFF, name, link.GetCondition(),
                                 &attr, nullptr);
  if (part != 0) {
    WriteCreateInfo(set, arrange, part, CreateInfo(child));
    arrange.Replace(record, part);
  }
  if (bClearModified) child->SetModifiedCount(0);
  return CRoFig::UPDATE_DONE;
}

int TipWriteBack(CRoFig* child, CRoFig* father, int bClearModified) {
  CRoTipInfoCtrl* tips = father->GetTipInfoCtrl();
  const CString title = FileTitle(child);
  CRoTipInfo* tip = tips != nullptr ? tips->GetTipInfo(title) : nullptr;
  if (tip == nullptr) return CRoFig::UPDATE_NO_TIP;
  const int index = tips->GetIndex(title);
  CRoDtbCtrl* childSet = child->GetDtbCtrl();
  CRoDtb* standard = childSet != nullptr ? childSet->GetPtr(DTBCTRL_STANDARD_NAME) : nullptr;

  CRoTipInfo copy(*tip);
  copy.DelTipDt(1);
  copy.DelTipDt(0);
  if (standard != nullptr) copy.SetTipDt(*standard, 0);
  DRect area{0, 0, 0, 0};
  if (child->GetFigInt() != nullptr) child->GetFigInt()->GetArea(&area);
  const double w = area.maxX - area.minX, h = area.maxY - area.minY;
  if (w > 0 && h > 0) {
    DSize arrow{0, 0};
    tips->GetTipSize(&arrow);
    const double c = tips->GetTipSize();
    if ((copy.GetFlags() & CRoTipInfo::FLAG_CIRCLE) == 0)
      copy.ZoomTip(arrow.cx / w, arrow.cy / h);
    else
      copy.ZoomTip(2 * c / w, 2 * c / h);
  }
  copy.BuildEntTip();
  {
    UndoBlock block(child, kLabelUpdateTip);
    tips->PutUndoRecUpdate(index, &copy);
  }
  tips->SetTipInfo(tip->GetNo(), copy);
  if (bClearModified) child->SetModifiedCount(0);
  return CRoFig::UPDATE_DONE;
}

}  // namespace RoFigPartial_detail

int CRoFig::DoUpdateFather(int nRecurse, int bClearModified) {
  using namespace RoFigPartial_detail;
  // Each figure is written back once: a father chain that loops stops there.
  std::unordered_set<const CRoFig*> visited;
  CRoFig* fig = this;
  while (fig != nullptr && visited.insert(fig).second) {
    int fatherNo = 0, kind = 0;
    DWORD record = 0;
    CRoFig* father = fig->GetFigFather(&fatherNo, &record, &kind);
    if (father == nullptr || kind == 0) return UPDATE_DONE;
    int result = UPDATE_DONE;
    if (kind == 1 || kind == 3)
      result = record == 0 ? FirstPartWriteBack(fig, father, bClearModified)
                           : LaterPartWriteBack(fig, father, fatherNo, record, bClearModified);
    else if (kind == 2)
      result = TipWriteBack(fig, father, bClearModified);
    if (result != UPDATE_DONE || !nRecurse) return result;
    fig = father;
  }
  return UPDATE_DONE;
}
