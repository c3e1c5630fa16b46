// Picture drawing through the view control, and the pixel of a bitmap under a
// drawing point.
#include <cmath>
#include <cstring>
#include <vector>

#include "base/KernelInit.h"
#include "base/RoLocalResource.h"
#include "database/RoArrangeParam.h"
#include "database/RoDtb.h"
#include "database/RoDtbCtrl.h"
#include "database/RoDtbRecordObj.h"
#include "database/RoWorkDtb.h"
#include "entities/RoPicture.h"
#include "figure/RoFig.h"
#include "figure/RoFigInt.h"
#include "figure/RoConverter.h"
#include "figure/RoFigManager.h"
#include "figure/RoLayerCtrl.h"
#include "figure/RoProcCtrl.h"
#include "figure/roFigCtrl.h"
#include "gdi/wingdi.h"
#include "view/RoViewCtrl.h"

namespace RoPictureDraw_detail {

constexpr double kPictureDrawPi = 3.141592653589793;

bool IsPictureImage(HGDIOBJ h) {
  if (h == nullptr) return false;
  const int t = GetObjectType(h);
  return t == OBJ_BITMAP || t == OBJ_METAFILE || t == OBJ_ENHMETAFILE;
}

DPoint ScaleOfLayer(CRoFig* fig, int layer) {
  CRoLayerCtrl* layers = fig != nullptr ? fig->GetLayerCtrl() : nullptr;
  if (layers == nullptr || layer < 0 || layers->GetLayer(layer) == nullptr) return DPoint{1, 1};
  return layers->GetScale(layer);
}

COLORREF BackgroundOf(CRoFig* fig) {
  CRoFigInt* fi = fig != nullptr ? fig->GetFigInt() : nullptr;
  if (fi == nullptr) return RGB(255, 255, 255);
  ColorInfo colours{};
  fi->GetColorInfo(&colours);
  const unsigned c = colours.systemPen[0].color;
  return c <= 255 ? colours.palette[c] : RGB(255, 255, 255);
}

// The converter plug-in that reads enhanced metafiles, or null.
CRoConverter* EmfConverter() {
  CRoFigManager* mgr = roPeekFigManager();
  if (mgr == nullptr) return nullptr;
  const std::vector<CRoConverter*> list = mgr->GetConverterList();
  for (int lenient = 0; lenient < 2; ++lenient)
    for (CRoConverter* p : list)
      if (p != nullptr && p->IsLoadEnable(".emf", lenient)) return p;
  return nullptr;
}

void SetInt(CRoConverter* conv, const char* name, long v) {
  VARIANT x;
  VariantInit(&x);
  x.vt = VT_I4;
  x.lVal = static_cast<int32_t>(v);
  conv->SetProperty(name, x);
}

void SetDouble(CRoConverter* conv, const char* name, double v) {
  VARIANT x;
  VariantInit(&x);
  x.vt = VT_R8;
  x.dblVal = v;
  conv->SetProperty(name, x);
}

void SetEmptyString(CRoConverter* conv, const char* name) {
  VARIANT x;
  VariantInit(&x);
  x.vt = VT_BSTR;
  x.bstrVal = SysAllocString(u"");
  conv->SetProperty(name, x);
  VariantClear(&x);
}

// Hands the metafile to the converter, which writes it into the working
// store as records scaled to the picture's size, its top-left corner at the
// origin: 1 when it reports success.
int ConvertInto(CRoConverter* conv, HGDIOBJ image, const _PictureInfo& info, int layer, int workNo, CRoFig* fig) {
  SetInt(conv, "hEnhMetafile", static_cast<long>(PictureHandleSlot(image)));
  SetInt(conv, "ExpandLayer", layer);
  SetInt(conv, "ExpandMode", 1);
  SetInt(conv, "WriteDbNo", workNo);
  SetDouble(conv, "Offset.x", 0.0);
  SetDouble(conv, "Offset.y", 0.0);
  SetDouble(conv, "Size.cx", info.Width);
  SetDouble(conv, "Size.cy", info.Height);
  SetEmptyString(conv, "NodeName.P");
  SetInt(conv, "bAddFont", 0);
  SetInt(conv, "bAddPallete", 0);
  return conv->DoLoad(reinterpret_cast<const char*>(1), fig, nullptr, CRoConverter::LOAD_NORMAL) ? 1 : 0;
}

// Copies the working store's records into the open node, placed by the
// picture's scale, angle and position: 1, or 0 when the copy failed.
int PlaceRecords(const CRoWorkDtb& work, const _PictureInfo& info, const DPoint& scale, CRoFig* fig, CRoDtb* dtb) {
  const double a = info.Angle * kPictureDrawPi / 180.0;
  const double ox = -static_cast<double>(info.HAnchor) * info.Width / 2;
  const double oy = (2.0 - static_cast<double>(info.VAnchor)) * info.Height / 2;
  const DPoint origin{0, 0};
  const DPoint to{ox * std::cos(a) - oy * std::sin(a) + info.Pos.x * scale.x,
                  ox * std::sin(a) + oy * std::cos(a) + info.Pos.y * scale.y};
  const DPoint factors{1 / scale.x, 1 / scale.y};
  CRoProcCtrl proc;
  if (!proc.SetData(work, 0)) return 0;
  proc.SetZoom(&origin, &factors, 1);
  proc.SetRote(&origin, info.Angle);
  proc.SetPrll(&origin, &to);
  return proc.Copy(fig, dtb, 1) >= 0 ? 1 : 0;
}

}  // namespace RoPictureDraw_detail

using namespace RoPictureDraw_detail;

int CRoPicture::Draw(CRoViewCtrl* pView, int nMode) {
  _PictureInfo* info = GetInfo();
  if (info == nullptr || pView == nullptr) return 0;
  HGDIOBJ image = GetImage();
  if (!IsPictureImage(image)) {
    if (image != nullptr) m_header.Flags &= ~PICTHEAD_HANDLE;
    m_header.Handle = 0;
    image = nullptr;
  }
  if (image == nullptr && nMode != 0x10000 && !(m_header.Flags & PICTHEAD_HANDLE)) {
    Load(nullptr, 0, 1);
    image = GetImage();
    if (!IsPictureImage(image)) image = nullptr;
  }
  unsigned long flags = (info->HAnchor & 3u) | ((info->VAnchor & 3u) << 2);
  if (m_header.Flags & PICTHEAD_CHANGED) flags |= 0x10;
  if (info->Version >= PICTINFO_VERSION) flags |= static_cast<unsigned long>(info->Stretch & 0xF) << 16;
  if (info->Flags & PICTINFO_TRANSPARENT) flags |= 0x400;
  CRoFig* fig = m_pRec != nullptr ? m_pRec->GetFig() : pView->GetFig();
  BITMAP bm{};
  if (image != nullptr && GetObjectType(image) == OBJ_BITMAP && GetObjectA(image, sizeof bm, &bm) &&
      bm.bmBitsPixel == 1 && info->Version >= PICTINFO_VERSION && (info->Flags & PICTINFO_COLORS)) {
    const COLORREF reference =
        (pView->DrawGetMode() & CRoViewCtrl::MODE_PRINT) ? CRoViewCtrl::GetPaperColor() : BackgroundOf(fig);
    if (CRoViewCtrl::IsDispBkReverse() && (info->Color0 & 0xFFFFFF) == (reference & 0xFFFFFF)) flags |= 0x800;
    HDC dc = CreateCompatibleDC(nullptr);
    if (dc != nullptr) {
      HGDIOBJ old = SelectObject(dc, image);
      const COLORREF c0 = info->Color0, c1 = info->Color1;
      const RGBQUAD table[2] = {{GetBValue(c0), GetGValue(c0), GetRValue(c0), 0},
                                {GetBValue(c1), GetGValue(c1), GetRValue(c1), 0}};
      SetDIBColorTable(dc, 0, 2, table);
      SelectObject(dc, old);
      DeleteDC(dc);
    }
    flags |= 0x200;
  }
  CString caption;
  if (m_header.Flags & PICTHEAD_EMBEDDED) {
    caption = CRoLocalResource::ToString(HalcorDLL, 6005);
  } else {
    CString format = CRoLocalResource::ToString(HalcorDLL, 6006);
    char name[sizeof m_header.Name + 1] = {};
    std::memcpy(name, m_header.Name, sizeof m_header.Name);
    caption.Format(format.GetString(), name);
  }
  ArrangeParam place{};
  pView->GetArrangeParam(&place);
  DPoint scale{1, 1};
  if (!(place.Cond & SMBCOND_PAPERSIZE)) {
    int layer = static_cast<int>(info->LayNo);
    if (place.LayNo < 0xFFFF || (place.Cond & SMBCOND_ACTIVELAYER)) layer = place.LayNo;
    scale = ScaleOfLayer(fig, layer);
  }
  const DPoint pos = info->Pos;
  if (nMode < 0) pView->DrawSetModal(0xFFFFFFFF, -1, -1, 0, -1, -1);
  const long dtbNo = m_pRec != nullptr ? m_pRec->GetDtbNo() : 0;
  const long elemNo = m_pRec != nullptr ? static_cast<long>(m_pRec->GetElemNo()) : 0;
  const int result = pView->DrawPicture(dtbNo, elemNo, pos.x * scale.x, pos.y * scale.y, info->Width, info->Height,
                                        nMode, flags, image, info->Angle, info->Color1, caption.GetString());
  if (m_header.Flags & PICTHEAD_CHANGED) {
    if (m_pData != nullptr && m_nDataSize >= static_cast<long>(PICTHEAD_SIZE))
      static_cast<_PictureExtraHeader*>(m_pData)->Flags &= ~PICTHEAD_CHANGED;
  }
  return result;
}

int CRoPicture::Resolve(CRoDtbCtrl* pSet, int nDtbNo, const ArrangeParam*, int bDraw) {
  if ((pSet == nullptr || nDtbNo < 0) && m_pRec != nullptr && m_pRec->GetFig() != nullptr) {
    pSet = m_pRec->GetFig()->GetDtbCtrl();
    nDtbNo = m_pRec->GetDtbNo();
  }
  CRoDtb* dtb = pSet != nullptr && nDtbNo >= 0 ? pSet->GetPtr(nDtbNo) : nullptr;
  CRoFig* fig = pSet != nullptr ? pSet->GetFig() : nullptr;
  if (dtb == nullptr || fig == nullptr) return -1;
  CRoConverter* conv = EmfConverter();
  if (conv == nullptr) return -2;
  const _PictureInfo info = *GetInfo();
  if (info.Format != PICTURE_FORMAT_WMF && info.Format != PICTURE_FORMAT_EMF) return -3;
  HGDIOBJ image = GetImage();
  if (image == nullptr) {
    Load(nullptr, 0, 1);
    image = GetImage();
  }
  if (image == nullptr) return -4;
  int layer = static_cast<int>(info.LayNo);
  if (layer == 0xFFFF) layer = fig->GetLayerCtrl() != nullptr ? fig->GetLayerCtrl()->GetActive() : -1;
  CString name("BaseModule::Group::Picture::");
  name += GetFormatName(info.Format);
  const bool shown = pSet->IsDisplay(nDtbNo) != 0;
  pSet->StopDisplay(nDtbNo);
  const DPoint scale = ScaleOfLayer(fig, layer);
  CRoWorkDtb work;
  const int workNo = work.Open(fig, 3, -2, 515);
  if (workNo < 0) {
    if (shown) pSet->StartDisplay(nDtbNo);
    return 0;
  }
  int result = -1;
  if (ConvertInto(conv, image, info, layer, workNo, fig) && work.GetCount() > 0) {
    DWORD address = 0;
    const int depth = pSet->WriteNodeBegin(nDtbNo, layer, name, 0, &address);
    if (depth >= 1 && address >= 1) {
      const int placed = PlaceRecords(work, info, scale, fig, dtb);
      pSet->NodeEnd(nDtbNo, depth);
      if (placed) {
        result = static_cast<int>(address);
      } else {
        pSet->Delete(nDtbNo, address);  // a partly copied node does not stay behind
      }
    }
  }
  if (shown) pSet->StartDisplay(nDtbNo);
  if (result > 0 && bDraw && shown) pSet->DrawElem(nDtbNo, static_cast<DWORD>(result), 1);
  work.Close();
  return result;
}

POINT CRoPicture::ToPixelCoord(const DPoint* pPoint, const ArrangeParam*, int* pInside) const {
  POINT out{0, 0};
  HGDIOBJ image = GetImage();
  BITMAP bm{};
  if (pPoint == nullptr || image == nullptr || GetObjectType(image) != OBJ_BITMAP || !GetObjectA(image, sizeof bm, &bm))
    return out;
  const double W = bm.bmWidth, H = std::abs(bm.bmHeight);
  const _PictureInfo* info = GetInfo();
  DPoint s{1, 1};
  if (m_pLayerCtrl != nullptr && m_pLayerCtrl->GetLayer(static_cast<int>(info->LayNo)) != nullptr)
    s = m_pLayerCtrl->GetScale(static_cast<int>(info->LayNo));
  const double w = info->Width / s.x, h = info->Height / s.x;
  if (!(w > 0) || !(h > 0)) return out;
  const DPoint pos = info->Pos;
  const double dx = pPoint->x - pos.x, dy = (pPoint->y - pos.y) * s.y / s.x;
  const double a = info->Angle * kPictureDrawPi / 180, c = std::cos(a), sn = std::sin(a);
  const double u = dx * c + dy * sn, v = dy * c - dx * sn;
  const double col = (u + info->HAnchor * w / 2) * W / w, r = (v + info->VAnchor * h / 2) * H / h;
  // Far outside the bitmap the pixel is clamped to the int range.
  auto cut = [](double d) { return static_cast<LONG>(std::fmax(-2e9, std::fmin(2e9, std::trunc(d)))); };
  const LONG column = cut(col), row = cut(r);
  out.x = column;
  out.y = static_cast<LONG>(H) - row - 1;
  if (pInside != nullptr) *pInside = column >= 0 && column < W && row >= 0 && row < H ? 1 : 0;
  return out;
}
