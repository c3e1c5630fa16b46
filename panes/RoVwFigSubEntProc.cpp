// The viewer's load and save hooks of a drawing.
#include "RoVwFigSubEntProc.h"

#include <algorithm>
#include <cstring>
#include <initializer_list>
#include <string_view>

#include "RoPartialDrawings.h"
#include "RoPellis.h"
#include "afx/afxarchive.h"
#include "afx/afxexcept.h"
#include "afx/afxfile.h"
#include "database/RoArrangeExAttr.h"
#include "database/RoDtb.h"
#include "database/RoDtbCtrl.h"
#include "database/RoDtbRecordObj.h"
#include "database/RoEntityRegistry.h"
#include "entities/RoArrangeCtrl.h"
#include "figure/RoConverter.h"
#include "figure/RoExtraData.h"
#include "figure/RoFig.h"
#include "figure/RoFigInt.h"
#include "figure/RoLayer.h"
#include "figure/RoLayerCtrl.h"
#include "figure/RoLineStyle.h"
#include "figure/RoProcCtrl.h"
#include "figure/RoTip.h"
#include "figure/roFigColor.h"
#include "figure/roFigCtrl.h"
#include "settings/RoSystemEnv.h"
#include "settings/RoUserProperty.h"

IMPLEMENT_DYNCREATE(CRoVwFigSubEntProc, CRoSubEntityProc)

namespace pellis_vwfig {

// Registered while the plug-in loads; the application moves it to the head
// of the procedure list when it starts.
CRoEntityProcRuntime g_runtime(RUNTIME_CLASS(CRoVwFigSubEntProc));

constexpr WORD kNoColor = 0xFFFF;

// Converters whose drawings colour lines by the pen table.
constexpr std::string_view kPenTableConverters[] = {
    "CRoGrsConv", "CRoGrs32Conv", "CRoGrsSymbolConv", "CRoConvJWW", "CRoConvJWS",     "CRoJwcConv",
    "CRoJwkConv", "CRoQdConv",    "CRoMvSymbolConv",  "CRoWkConv",  "CRoWkSymbolConv"};

std::string_view ClassOf(CRoConverter* conv) {
  const char* name = conv != nullptr ? conv->GetClassStringA() : nullptr;
  return name != nullptr ? std::string_view(name) : std::string_view();
}

bool UsesPenTable(std::string_view name) {
  return std::find(std::begin(kPenTableConverters), std::end(kPenTableConverters), name) !=
         std::end(kPenTableConverters);
}

bool IsOneOf(std::string_view name, std::initializer_list<std::string_view> names) {
  return std::find(names.begin(), names.end(), name) != names.end();
}

// The pen takes the colour of the drawing's palette nearest to the user's
// pen colour, and with bWidth the user's width.
void MatchPen(const ColorInfo& user, const ColorPen& wanted, const COLORREF* palette, ColorPen* pen, bool bWidth) {
  if (wanted.color == kNoColor || wanted.color >= 256) {
    pen->color = kNoColor;
  } else {
    int index = 0;
    roFindPaletteIndex(palette, user.palette[wanted.color], &index, 0);
    pen->color = static_cast<WORD>(index);
  }
  if (bWidth) pen->width = wanted.width;
}

// System pens from nFirst on take the user's widths and nearest colours.
void MatchSystemPens(const ColorInfo& user, ColorInfo* colors, int nFirst) {
  for (int i = nFirst; i < 16; ++i) MatchPen(user, user.systemPen[i], colors->palette, &colors->systemPen[i], true);
}

COLORREF SystemPenColor(const ColorInfo& colors, int n) {
  const WORD index = colors.systemPen[n].color;
  return index < 256 ? colors.palette[index] : static_cast<COLORREF>(-1);
}

}  // namespace pellis_vwfig

void CRoVwFigSubEntProc::OnLoadBegin(CRoFig* pFig, CRoConverter* pConv, const char*) {
  CRoFigInt* info = pFig != nullptr ? pFig->GetFigInt() : nullptr;
  if (pConv == nullptr || info == nullptr) return;
  const std::string_view name = pellis_vwfig::ClassOf(pConv);
  info->SetUsedPenAndColor(pellis_vwfig::UsesPenTable(name) ? 0 : 1);
  const CRoUserProperty* user = roGetUserProperty();
  if (user == nullptr) return;
  ColorInfo colors{};
  user->GetColorInfo(&colors);
  const CRoSystemEnv* env = roGetSystemEnv();
  // DXF and DWG read for their geometry draw every pen without width.
  if (pellis_vwfig::IsOneOf(name, {"CRoDxfConv", "CRoDwgConv"}) && env != nullptr && env->m_dxfParamSet == 0)
    for (ColorPen& pen : colors.pen) pen.width = 0;
  info->SetColorInfo(&colors);
  CRoLineStyleCtrl* styles = pFig->GetLineStyleCtrl();
  if (styles != nullptr && user->GetLineStyleCtrl().GetCount() > 0) {
    styles->Copy(user->GetLineStyleCtrl());
    styles->SetFig(pFig);
  }
}

void CRoVwFigSubEntProc::OnLoadEnd(CRoFig* pFig, CRoConverter* pConv, const char*) {
  if (pFig == nullptr) return;
  CRoFigInt* info = pFig->GetFigInt();
  const CRoUserProperty* user = roGetUserProperty();
  if (info != nullptr && user != nullptr) {
    ColorInfo mine{};
    user->GetColorInfo(&mine);
    ColorInfo colors{};
    info->GetColorInfo(&colors);
    const std::string_view name = pellis_vwfig::ClassOf(pConv);
    if (pConv == nullptr) {
      const CRoSystemEnv* env = roGetSystemEnv();
      if (env == nullptr || env->m_zpwPenColor == 0) info->SetColorInfo(&mine);
    } else if (pellis_vwfig::IsOneOf(name, {"CRoDxfConv", "CRoDwgConv", "CRoSfcConv", "CRoP21Conv"})) {
      if (name != "CRoP21Conv") pellis_vwfig::MatchSystemPens(mine, &colors, name == "CRoSfcConv" ? 1 : 0);
      for (int i = 0; i < 16; ++i) pellis_vwfig::MatchPen(mine, mine.pen[i], colors.palette, &colors.pen[i], false);
      info->SetColorInfo(&colors);
    } else if (pellis_vwfig::IsOneOf(name, {"CRoTyConv", "CRoTySymbolConv"})) {
      if (pellis_vwfig::SystemPenColor(colors, 0) != pellis_vwfig::SystemPenColor(mine, 0)) {
        pellis_vwfig::MatchSystemPens(mine, &colors, 0);
        info->SetColorInfo(&colors);
      }
    }
  }
  SaveLayerSnapshot(pFig);
}

void CRoVwFigSubEntProc::OnSaveBegin(CRoFig* pFig, CRoConverter*, const char*) {
  if (pFig == nullptr) return;
  const CRoSystemEnv* env = roGetSystemEnv();
  // Unless the user saves changed layer settings, the file keeps the layer states as loaded.
  if (env == nullptr || (env->m_convAttr & 0x1) == 0) RestoreLayerSnapshot(pFig);
  CRoDtbCtrl* set = pFig->GetDtbCtrl();
  if (set == nullptr) return;
  MakeActivePartialTheDrawing(pFig);
  for (int no = set->GetNextDtbNo(-1); no >= 0;) {
    const int next = set->GetNextDtbNo(no);
    const CRoDtb* dtb = set->GetPtr(no);
    if (dtb != nullptr && pellis_partial::IsPartialName(dtb->GetName())) set->Destroy(no);
    no = next;
  }
  if (CRoDtb* standard = set->GetPtr(DTBCTRL_STANDARD_NAME)) {
    standard->RemoveAttr(pellis_partial::kSaveOrgSize);
    standard->RemoveAttr(pellis_partial::kNodeLocateData);
  }
  const int arrNo = set->GetArrangeDtb();
  if (arrNo >= 0) {
    const int shown = set->IsDisplay(arrNo) > 0;
    set->StopDisplay(arrNo);
    CRoArrangeCtrl(pFig).Pack();
    if (shown) set->StartDisplay(arrNo);
  }
}

void CRoVwFigSubEntProc::OnSaveEnd(CRoFig* pFig, CRoConverter*, const char*) {
  CRoPellis::CreatePartialDrawings(pFig);
}

int CRoVwFigSubEntProc::SaveLayerSnapshot(CRoFig* pFig) {
  CRoLayerCtrl* layers = pFig != nullptr ? pFig->GetLayerCtrl() : nullptr;
  CRoExtraDataCtrl* extra = pFig != nullptr ? pFig->GetExtraDataCtrl() : nullptr;
  if (layers == nullptr || extra == nullptr) return 0;
  CMemFile file(1024);
  {
    CArchive ar(&file, CArchive::store);
    layers->Serialize(ar);
    ar.Close();
  }
  const auto size = static_cast<DWORD>(file.GetLength());
  CRoExtraData* data = extra->GetDataEx(kLayerSnapshot);
  if (data == nullptr || size == 0 || !data->SetSize(size)) return 0;
  void* bytes = data->GetBasePtr();
  if (bytes == nullptr) return 0;
  file.SeekToBegin();
  if (file.Read(bytes, size) != size) return 0;
  data->SetNoSave(1);
  return 1;
}

int CRoVwFigSubEntProc::RestoreLayerSnapshot(CRoFig* pFig) {
  CRoLayerCtrl* layers = pFig != nullptr ? pFig->GetLayerCtrl() : nullptr;
  CRoExtraDataCtrl* extra = pFig != nullptr ? pFig->GetExtraDataCtrl() : nullptr;
  CRoExtraData* data = extra != nullptr ? extra->GetData(kLayerSnapshot) : nullptr;
  if (layers == nullptr || data == nullptr || data->GetSize() == 0) return 0;
  auto* bytes = static_cast<BYTE*>(data->GetBasePtr());
  if (bytes == nullptr) return 0;
  // Read into a table of its own first: damaged data leaves the drawing's table whole.
  CRoLayerCtrl loaded(pFig);
  CMemFile file(bytes, data->GetSize());
  CArchive ar(&file, CArchive::load);
  try {
    loaded.Serialize(ar);
  } catch (CException*) {
    ar.Abort();
    throw;
  }
  ar.Close();
  // Only the layers' states go back: names, comments, scales, rules and
  // filters changed since the load are the drawing's data and are written.
  for (int i = 0; i < layers->GetCount(); ++i) {
    CRoLayer* layer = layers->GetAt(i);
    const CRoLayer* before = layer != nullptr ? loaded.GetLayer(layer->GetNo()) : nullptr;
    if (before != nullptr) layer->SetCondition(before->GetCondition());
  }
  return 1;
}

int CRoVwFigSubEntProc::MakeActivePartialTheDrawing(CRoFig* pFig) {
  CRoDtbCtrl* set = pFig != nullptr ? pFig->GetDtbCtrl() : nullptr;
  const int standardNo = set != nullptr ? set->FindName(DTBCTRL_STANDARD_NAME) : -1;
  const int activeNo = set != nullptr ? set->GetActiveDtbNo() : -1;
  CRoDtb* standard = standardNo >= 0 ? set->GetPtr(standardNo) : nullptr;
  CRoDtb* active = activeNo >= 0 ? set->GetPtr(activeNo) : nullptr;
  if (standard == nullptr || active == nullptr || active == standard ||
      !pellis_partial::IsPartialName(active->GetName()))
    return 0;
  double scale = 1;
  DWORD size = 0;
  const void* locate = active->GetAttr(pellis_partial::kNodeLocateData, &size);
  if (locate != nullptr && size >= sizeof(_ArrangeExAttr)) {
    _ArrangeExAttr attr;
    std::memcpy(&attr, locate, sizeof attr);
    const double larger = std::max(attr.Zoom.x, attr.Zoom.y);
    if (larger > 0) scale = larger;
  }
  if (CRoTipInfoCtrl* tips = pFig->GetTipInfoCtrl()) {
    DSize arrow{0, 0};
    tips->GetTipSize(&arrow);
    tips->SetTipSize(tips->GetTipSize() * scale, 0);
    const DSize scaled{arrow.cx * scale, arrow.cy * scale};
    tips->SetTipSize(&scaled, 0);
  }
  if (CRoFigInt* info = pFig->GetFigInt()) info->ScaleElemAttr(1 / scale);

  set->RemoveAll(standardNo);
  set->SetActiveDtbNo(standardNo);
  CRoProcCtrl copy;
  if (copy.SetData(pFig, active)) {
    const DPoint origin{0, 0};
    copy.SetPrll(&origin, &origin);
    copy.Copy(pFig, standard, 1);
  }
  standard->SetCondition(active->GetCondition());
  standard->SetColorNo(active->GetColorNo());
  if (active->GetOrder() >= 0 && active->GetOrder() <= 7) standard->SetOrder(active->GetOrder());

  const CString node = active->GetName() + std::strlen(pellis_partial::kStorePrefix);
  set->Destroy(activeNo);
  int kind = CRoDtbRecord::IsNodeTypeFig(node);
  if (kind <= 0) kind = CRoDtbRecord::IsNodeTypeSym(node);
  if (CRoFigInt* info = pFig->GetFigInt())
    info->SetFigInfoString("Name", node.GetString() + std::max(kind, 0));
  return 1;
}
