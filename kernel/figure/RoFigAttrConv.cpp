#include "figure/RoFigAttrConv.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "base/RoLocaleHelper.h"
#include "database/RoDtb.h"
#include "database/RoDtbCtrl.h"
#include "database/roDtbRecord.h"
#include "figure/RoCharStyle.h"
#include "figure/RoFig.h"
#include "figure/RoFigInt.h"
#include "figure/RoFontStyle.h"
#include "figure/RoLayer.h"
#include "figure/RoLayerCtrl.h"
#include "figure/RoLineStyle.h"
#include "figure/RoTip.h"
#include "figure/roFigColor.h"

IMPLEMENT_DYNCREATE(CRoFigAttrConv, CObject)

namespace RoFigAttrConv_detail {

constexpr int kLayerNone = 65535;
constexpr int kBuiltinLineStyles = 7;  // numbers 0 to 6
constexpr int kBuiltinTips = 16;
constexpr int kTipMask = 0x3F;

int* NewMap(int count) {
  auto* map = static_cast<int*>(std::malloc(sizeof(int) * static_cast<size_t>(count)));
  if (map != nullptr) std::fill(map, map + count, -1);
  return map;
}

void FreeMap(int*& map) {
  std::free(map);
  map = nullptr;
}

void CopyMap(int* dst, int dstCount, const int* src, int srcCount) {
  if (dst != nullptr && src != nullptr) std::memcpy(dst, src, sizeof(int) * static_cast<size_t>(std::min(dstCount, srcCount)));
}

}  // namespace RoFigAttrConv_detail

CRoFigAttrConv::CRoFigAttrConv() { Construct(); }

CRoFigAttrConv::CRoFigAttrConv(const CRoFigAttrConv& other) : CObject() {
  Construct();
  *this = other;
}

CRoFigAttrConv::CRoFigAttrConv(CRoFig* pSrc, CRoFig* pDst, unsigned long use) {
  Construct();
  m_pSrcFig = pSrc;
  m_pDstFig = pDst;
  m_dwUse = use;
  Reset();
}

CRoFigAttrConv::~CRoFigAttrConv() { Clear(); }

void CRoFigAttrConv::Construct() {
  m_pSrcFig = nullptr;
  m_pDstFig = nullptr;
  m_dwUse = 0;
  m_pDtb = nullptr;
  m_nDtb = 0;
  m_pLayer = nullptr;
  m_nLayer = 0;
  m_pCharStyle = nullptr;
  m_pFont = nullptr;
  m_pLineStyle = nullptr;
  m_pTip = nullptr;
  m_pColor = nullptr;
  std::memset(&m_srcColor, 0, sizeof(m_srcColor));
  std::memset(&m_dstColor, 0, sizeof(m_dstColor));
  m_nFirstAppendLayer = -1;
}

void CRoFigAttrConv::Clear() {
  using namespace RoFigAttrConv_detail;
  FreeMap(m_pDtb);
  m_nDtb = 0;
  FreeMap(m_pLayer);
  m_nLayer = 0;
  FreeMap(m_pCharStyle);
  FreeMap(m_pFont);
  FreeMap(m_pLineStyle);
  FreeMap(m_pTip);
  FreeMap(m_pColor);
  m_nFirstAppendLayer = -1;
}

CRoFigAttrConv& CRoFigAttrConv::operator=(const CRoFigAttrConv& other) {
  if (this == &other) return *this;
  m_pSrcFig = other.m_pSrcFig;
  m_pDstFig = other.m_pDstFig;
  m_dwUse = other.m_dwUse;
  Reset();
  CopyMaps(other);
  return *this;
}

void CRoFigAttrConv::CopyMaps(const CRoFigAttrConv& other) {
  using namespace RoFigAttrConv_detail;
  CopyMap(m_pDtb, m_nDtb, other.m_pDtb, other.m_nDtb);
  CopyMap(m_pLayer, m_nLayer, other.m_pLayer, other.m_nLayer);
  CopyMap(m_pCharStyle, kStyleCount, other.m_pCharStyle, kStyleCount);
  CopyMap(m_pFont, kStyleCount, other.m_pFont, kStyleCount);
  CopyMap(m_pLineStyle, kStyleCount, other.m_pLineStyle, kStyleCount);
  CopyMap(m_pTip, kTipCount, other.m_pTip, kTipCount);
  CopyMap(m_pColor, kColorCount, other.m_pColor, kColorCount);
  m_srcColor = other.m_srcColor;
  m_dstColor = other.m_dstColor;
}

int CRoFigAttrConv::BuildDtbMap() {
  using namespace RoFigAttrConv_detail;
  CRoDtbCtrl* src = m_pSrcFig->GetDtbCtrl();
  CRoDtbCtrl* dst = m_pDstFig->GetDtbCtrl();
  if (src == nullptr || dst == nullptr) return 0;
  int highest = -1;
  for (int no = src->GetNextDtbNo(-1); no >= 0; no = src->GetNextDtbNo(no)) highest = no;
  m_nDtb = highest + 1;
  m_pDtb = NewMap(std::max(m_nDtb, 1));
  if (m_pDtb == nullptr) {
    m_nDtb = 0;
    return 0;
  }
  for (int no = src->GetNextDtbNo(-1); no >= 0; no = src->GetNextDtbNo(no)) {
    const char* name = src->GetPtr(no)->GetName();
    int target = dst->FindName(name);
    if (target < 0) target = dst->Create(name);
    if (target < 0) return 0;
    m_pDtb[no] = target;
  }
  return 1;
}

int CRoFigAttrConv::Reset() {
  using namespace RoFigAttrConv_detail;
  Clear();
  if (m_pSrcFig == nullptr || m_pDstFig == nullptr || m_pSrcFig == m_pDstFig) return 0;
  if ((m_dwUse & ATTRCONV_USE_DTB) && !BuildDtbMap()) return 0;
  if (m_dwUse & ATTRCONV_USE_LAYER) {
    const CRoLayerCtrl* src = m_pSrcFig->GetLayerCtrl();
    const CRoLayerCtrl* dst = m_pDstFig->GetLayerCtrl();
    if (src == nullptr || dst == nullptr) return 0;
    const int count = std::max(src->GetMaxNo(), -1) + 2;
    if ((m_pLayer = NewMap(count)) == nullptr) return 0;
    m_nLayer = count;
    m_nFirstAppendLayer = dst->GetCount();
  }
  if ((m_dwUse & ATTRCONV_USE_CHARSTYLE) && (m_pCharStyle = NewMap(kStyleCount)) == nullptr) return 0;
  if ((m_dwUse & ATTRCONV_USE_FONT) && (m_pFont = NewMap(kStyleCount)) == nullptr) return 0;
  if ((m_dwUse & ATTRCONV_USE_LINESTYLE) && (m_pLineStyle = NewMap(kStyleCount)) == nullptr) return 0;
  if (m_dwUse & ATTRCONV_USE_TIP) {
    if ((m_pTip = NewMap(kTipCount)) == nullptr) return 0;
    for (int i = 0; i < kBuiltinTips; ++i) m_pTip[i] = i;
  }
  if (m_dwUse & ATTRCONV_USE_COLOR) {
    if ((m_pColor = NewMap(kColorCount)) == nullptr) return 0;
    if (m_pSrcFig->GetFigInt() != nullptr) m_pSrcFig->GetFigInt()->GetSaveColorInfo(&m_srcColor);
    if (m_pDstFig->GetFigInt() != nullptr) m_pDstFig->GetFigInt()->GetSaveColorInfo(&m_dstColor);
  }
  return 1;
}

CRoDtb* CRoFigAttrConv::GetDtbDir(int dtbNo) const {
  if (m_pDtb == nullptr || dtbNo < 0 || dtbNo >= m_nDtb || m_pDtb[dtbNo] < 0) return nullptr;
  return m_pDstFig->GetDtbCtrl()->GetPtr(m_pDtb[dtbNo]);
}

int CRoFigAttrConv::GetLayNoDir(int layer) {
  using namespace RoFigAttrConv_detail;
  if (m_pLayer == nullptr) return layer;
  if (layer == kLayerNone) {
    m_pLayer[0] = kLayerNone;
    return kLayerNone;
  }
  if (layer < 0 || layer + 1 >= m_nLayer) return 0;
  int& entry = m_pLayer[layer + 1];
  if (entry >= 0) return entry;
  const CRoLayer* source = m_pSrcFig->GetLayerCtrl()->GetLayer(layer);
  if (source == nullptr) return 0;
  CRoLayerCtrl* dst = m_pDstFig->GetLayerCtrl();
  const CRoLayer* target = dst->GetLayer(source->GetName().GetString());
  if (target == nullptr) {
    const int index = dst->Add(*source, -1);
    if (index < 0) return 0;
    dst->PutUndoRecAdd(index);
    target = dst->GetAt(index);
  }
  entry = target->GetNo();
  return entry;
}

int CRoFigAttrConv::GetFontDir(int font) {
  if (m_pFont == nullptr || font < 0 || font >= kStyleCount) return font;
  int& entry = m_pFont[font];
  if (entry >= 0) return entry;
  const CRoFontStyle* source = m_pSrcFig->GetFontStyleCtrl()->GetStyle(font);
  if (source == nullptr) return 0;
  CRoFontStyleCtrl* dst = m_pDstFig->GetFontStyleCtrl();
  const CString name = source->GetName(3);
  const CRoFontStyle* target = dst->GetStyle(name.GetString());
  if (target == nullptr) {
    CRoFontStyle copy(*source);
    const CRoFigInt* srcInt = m_pSrcFig->GetFigInt();
    const CRoFigInt* dstInt = m_pDstFig->GetFigInt();
    if (srcInt != nullptr && dstInt != nullptr && srcInt->GetLCID() != dstInt->GetLCID() && copy.GetCodePage() == 0)
      copy.SetCodePage(static_cast<WORD>(CRoLocaleHelper::GetCP(srcInt->GetLCID())));
    const int index = dst->Add(copy, -1);
    if (index < 0) return 0;
    dst->PutUndoRecAdd(index);
    target = dst->GetAt(index);
  }
  entry = target->GetStyleNo();
  return entry;
}

int CRoFigAttrConv::GetColorDir(int color) {
  if (m_pColor == nullptr || color <= 0 || color >= kColorCount) return color;
  int& entry = m_pColor[color];
  if (entry >= 0) return entry;
  const COLORREF value = m_srcColor.palette[color - 1];
  if (m_dstColor.palette[color - 1] == value) {
    entry = color;
  } else {
    int index = -1;
    roFindPaletteIndex2(m_dstColor.palette, 256, value, &index);
    if (index < 0) return 0;
    entry = index + 1;
  }
  return entry;
}

int CRoFigAttrConv::GetLineStyleDir(int style) {
  using namespace RoFigAttrConv_detail;
  if (m_pLineStyle == nullptr || style < 0 || style >= kStyleCount) return style;
  int& entry = m_pLineStyle[style];
  if (entry >= 0) return entry;
  const CRoLineStyle* source = m_pSrcFig->GetLineStyleCtrl()->GetStyle(style);
  if (source == nullptr) return 0;
  CRoLineStyleCtrl* dst = m_pDstFig->GetLineStyleCtrl();
  const bool user = style >= kBuiltinLineStyles;
  const CRoLineStyle* target = user ? dst->GetStyle(source->GetName().GetString()) : dst->GetStyle(style);
  if (target == nullptr) {
    const int index = dst->Add(*source, user ? -1 : style);
    if (index < 0) return 0;
    dst->PutUndoRecAdd(index);
    target = dst->GetAt(index);
  }
  entry = target->GetStyleNo();
  return entry;
}

int CRoFigAttrConv::GetLineTipDir(int tip) {
  using namespace RoFigAttrConv_detail;
  const int shape = tip & kTipMask;
  if (m_pTip == nullptr || shape < kBuiltinTips) return tip;
  int& entry = m_pTip[shape];
  if (entry < 0) {
    const CRoTipInfo* source = m_pSrcFig->GetTipInfoCtrl()->GetTipInfo(shape);
    if (source == nullptr) return 0;
    CRoTipInfoCtrl* dst = m_pDstFig->GetTipInfoCtrl();
    const CRoTipInfo* target = dst->GetTipInfo(source->GetName().GetString());
    if (target == nullptr) {
      // The record byte holds 6 bits of shape: the copy takes a free number
      // that fits there.
      int number = kBuiltinTips;
      while (number <= kTipMask && dst->GetTipInfo(number) != nullptr) ++number;
      if (number > kTipMask) return 0;
      const int index = dst->Add(*source, number);
      if (index < 0) return 0;
      dst->PutUndoRecAdd(index);
      target = dst->GetAt(index);
    }
    if (target->GetNo() > kTipMask) return 0;
    entry = target->GetNo();
  }
  return (tip & ~kTipMask & 0xFF) | entry;
}

int CRoFigAttrConv::GetCharStyleDir(int style) {
  if (m_pCharStyle == nullptr || style < 0 || style >= kStyleCount) return style;
  int& entry = m_pCharStyle[style];
  if (entry >= 0) return entry;
  const CRoCharStyle* source = m_pSrcFig->GetCharStyleCtrl()->GetStyle(static_cast<WORD>(style));
  if (source == nullptr) return 0;
  CRoCharStyleCtrl* dst = m_pDstFig->GetCharStyleCtrl();
  const CRoCharStyle* target = dst->GetStyle(source->GetName().GetString());
  if (target == nullptr) {
    CRoCharStyle copy(*source);
    ChrInfo* info = copy;
    const int font = GetFontDir(info->Attr.FontNo);
    if (font >= 0) info->Attr.FontNo = static_cast<uint8_t>(font);
    const int index = dst->Add(copy, -1);
    if (index < 0) return 0;
    dst->PutUndoRecAdd(index);
    target = dst->GetAt(index);
  }
  entry = target->GetStyleNo();
  return entry;
}

int CRoFigAttrConv::AppendLayerSort() {
  if (m_pSrcFig == nullptr || m_pDstFig == nullptr || m_nFirstAppendLayer < 0) return 0;
  const CRoLayerCtrl* src = m_pSrcFig->GetLayerCtrl();
  CRoLayerCtrl* dst = m_pDstFig->GetLayerCtrl();
  const int first = m_nFirstAppendLayer;
  const int count = dst->GetCount() - first;
  if (count < 2) return 0;
  std::vector<int> position(static_cast<size_t>(count));
  for (int i = 0; i < count; ++i) position[i] = src->GetIndex(dst->GetAt(first + i)->GetName().GetString());
  for (int i = 0; i < count; ++i)
    for (int j = i + 1; j < count; ++j)
      if (position[j] < position[i]) {
        dst->Swap(first + i, first + j);
        std::swap(position[i], position[j]);
      }
  return count;
}
