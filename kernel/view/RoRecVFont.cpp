#include "view/RoRecVFont.h"

#include <algorithm>
#include <cstring>
#include <mutex>
#include <set>
#include <string>

#include "base/RoLocaleHelper.h"
#include "base/roWideText.h"
#include "figure/RoFig.h"
#include "figure/RoFigInt.h"
#include "figure/RoFontStyle.h"
#include "view/RoViewCtrl.h"

IMPLEMENT_DYNCREATE(CRoRecVFont, CRoVFont)

namespace RoRecVFont_detail {

// Face names handed out in parameters outlive the strings they came from.
const char* KeepFaceName(const CString& face) {
  static std::mutex lock;
  static std::set<std::string> names;
  std::lock_guard<std::mutex> guard(lock);
  return names.insert(std::string(face.GetString())).first->c_str();
}

bool HasUPlusEscape(const char* text) { return std::strstr(text, "\\U+") != nullptr; }

bool HasHighByte(const char* text) {
  for (const unsigned char* p = reinterpret_cast<const unsigned char*>(text); *p; ++p)
    if (*p >= 0x80) return true;
  return false;
}

// The code page of the drawing that owns the table; the thread's without one.
int DrawingCodePage(const CRoFontStyleCtrl* fonts) {
  if (fonts != nullptr && fonts->GetFig() != nullptr && fonts->GetFig()->GetFigInt() != nullptr) {
    const int cp = fonts->GetFig()->GetFigInt()->GetCP();
    if (cp > 0) return cp;
  }
  return CRoLocaleHelper::GetCurrentCP();
}

}  // namespace RoRecVFont_detail

CRoRecVFont::CRoRecVFont() = default;

CRoRecVFont::CRoRecVFont(CRoFontStyleCtrl* pFonts) : m_pFonts(pFonts) {}

CRoRecVFont::CRoRecVFont(const CRoRecVFont& other) : CRoVFont(other) { CopyOwn(other); }

CRoRecVFont& CRoRecVFont::operator=(const CRoRecVFont& other) {
  if (this == &other) return *this;
  CRoVFont::operator=(other);
  CopyOwn(other);
  return *this;
}

CRoRecVFont::~CRoRecVFont() = default;

void CRoRecVFont::CopyOwn(const CRoRecVFont& other) {
  m_vp = other.m_vp;
  m_pFonts = other.m_pFonts;
  m_wide = other.m_wide;
  // The copied parameters point into this object's own buffer, not the source's.
  if (!other.m_wide.empty() && other.m_vp.text == reinterpret_cast<const char*>(other.m_wide.data()))
    m_vp.text = reinterpret_cast<const char*>(m_wide.data());
}

int CRoRecVFont::ToVfParam(const CRoFontStyleCtrl* pFonts, const DPoint* pt, const ChrInfo* info, const char* text,
                           VfParam* out) {
  if (pt == nullptr || info == nullptr || text == nullptr || out == nullptr) return 0;
  VfParam& vp = *out;
  vp = VfParam{};
  vp.mask = VF_SINGLEWIDTH | VF_FIXEDPITCH | VF_HALFSUB | VF_SINGLEGAP;
  vp.style = 0;
  vp.pt = *pt;
  vp.width = info->Width;
  vp.height = info->Height;
  vp.slant = info->Slant;
  vp.slope = info->Slope;
  vp.space = info->Space;
  vp.lineSpace = info->LineSpace;
  vp.hbase = info->Attr.Hbase;
  vp.vbase = info->Attr.Vbase;
  vp.hline = info->Attr.Hline;
  vp.faceName = nullptr;
  vp.text = text;
  vp.codePage = 0;
  vp.charSet = 0;
  if (info->Attr.Option & 0x1) vp.mask |= VF_VERTICAL;

  CRoFontStyle* style = pFonts != nullptr ? pFonts->GetStyle(info->Attr.FontNo) : nullptr;
  if (style == nullptr) return 1;

  const DWORD flags = style->GetFlags();
  if (flags & CRoFontStyle::FLAG_TWICE) vp.mask &= ~VF_SINGLEWIDTH;
  else vp.mask |= VF_SINGLEWIDTH;
  if (flags & CRoFontStyle::FLAG_TWICESPACE) vp.mask &= ~VF_SINGLEGAP;
  else vp.mask |= VF_SINGLEGAP;
  if (flags & CRoFontStyle::FLAG_DETAILED) vp.mask |= VF_FIT;
  else vp.mask &= ~VF_FIT;

  int cp = style->GetCodePage();
  if (cp == 0) cp = RoRecVFont_detail::DrawingCodePage(pFonts);
  vp.codePage = uint32_t(cp);

  if (!style->GetFaceName().IsEmpty()) {
    const CString face = style->IsValid() ? style->GetFaceName()
                                          : CRoLocaleHelper::GetFixedWidthFont(cp, style->GetFaceName());
    vp.faceName = RoRecVFont_detail::KeepFaceName(face);
    vp.charSet = CRoLocaleHelper::GetCharSet(cp, vp.faceName);
  }
  if (style->IsVertical()) vp.style |= VFS_VERTICALFACE;
  if (style->IsVariablePitch()) vp.style |= VFS_VARPITCH;
  vp.style |= flags & (CRoFontStyle::FLAG_BOLD | CRoFontStyle::FLAG_ITALIC | CRoFontStyle::FLAG_UNDERLINE |
                       CRoFontStyle::FLAG_STRIKEOUT);
  return 1;
}

int CRoRecVFont::ToVfParam(const DPoint* pt, const ChrInfo* info, const char* text, VfParam* out) {
  using namespace RoRecVFont_detail;
  if (pt == nullptr || info == nullptr || text == nullptr) return 0;
  if (out == nullptr) out = &m_vp;
  // A text that opens with the UTF-16 mark is laid out in two-byte units; a
  // record's byte string ends in one zero byte, so it is read from a copy
  // that ends in a whole zero unit.
  const char* taken = text;
  if (static_cast<unsigned char>(text[0]) == 0xFF && static_cast<unsigned char>(text[1]) == 0xFE) {
    const size_t len = std::strlen(text);
    m_wide.assign(len / 2 + 2, u'\0');
    std::memcpy(m_wide.data(), text, len);
    taken = reinterpret_cast<const char*>(m_wide.data());
  }
  if (m_pFonts == nullptr) return ToVfParam(nullptr, pt, info, taken, out);

  const bool escapes = HasUPlusEscape(text);
  const int figCP = DrawingCodePage(m_pFonts);
  CRoFontStyle* style = m_pFonts->GetStyle(info->Attr.FontNo);
  bool convert = escapes;
  if (!convert && figCP != 932 && style != nullptr && !style->IsMBCSFont() && HasHighByte(text)) convert = true;
  if (!convert) return ToVfParam(m_pFonts, pt, info, taken, out);

  int cp = style != nullptr ? style->GetCodePage() : 0;
  if (cp == 0) cp = figCP;
  const size_t len = std::strlen(text);
  const size_t capacity = std::max<size_t>(2 * len, 4096);
  m_wide.assign(capacity + 2, u'\0');
  m_wide[0] = u'\xFEFF';
  const int n = roGetFigStringW(reinterpret_cast<WCHAR*>(&m_wide[1]), text, int(capacity), -1, cp, 0);
  m_wide.resize(size_t(1 + std::max(0, n)) + 1);
  m_wide.back() = u'\0';
  return ToVfParam(m_pFonts, pt, info, reinterpret_cast<const char*>(m_wide.data()), out);
}

int CRoRecVFont::ToVfParam(const DtbRecChar* rec, const char* text, VfParam* out) {
  if (rec == nullptr || text == nullptr || out == nullptr) return 0;
  // The record may lie packed at any address: its parts are copied out.
  const DPoint at = rec->point;
  const ChrInfo info = rec->info;
  return ToVfParam(&at, &info, text, out);
}

int CRoRecVFont::MakeData(const DPoint* pt, const ChrInfo* info, const char* text, double scale, int layoutOnly,
                          int flags) {
  if (!ToVfParam(pt, info, text, &m_vp)) return 0;
  int outline = flags;
  if ((unsigned(flags) >> 16) == 0xA5A5u && m_vp.faceName != nullptr && m_vp.faceName[0] != '\0') {
    if (flags & 0x80) m_vp.mask |= VF_OUTLINE;
    if (flags & 0x10) m_vp.mask |= VF_FIT;
    outline = flags & 0x1;
  }
  if (layoutOnly) m_vp.mask |= VF_LAYOUTONLY;
  if (scale == 0) scale = ActiveViewFactor();
  return MakeData(&m_vp, scale, outline);
}

int CRoRecVFont::MakeData(const DtbRecChar* rec, const char* text, double scale, int layoutOnly, int flags) {
  if (rec == nullptr) return 0;
  return MakeData(&rec->point, &rec->info, text, scale, layoutOnly, flags);
}

int CRoRecVFont::MakeShownLayout(CRoFig* pFig, const DPoint* pt, const ChrInfo* info, const char* text,
                                 double scale, CString* replaced) {
  if (pt == nullptr || info == nullptr || text == nullptr || replaced == nullptr) return 0;
  CRoViewCtrl::ReplaceKeyword(text, replaced, pFig, 1, 0.0);
  m_pFonts = pFig != nullptr ? pFig->GetFontStyleCtrl() : nullptr;
  return MakeData(pt, info, replaced->GetString(), scale, 0, 0);
}

double CRoRecVFont::ActiveViewFactor() const {
  CRoFig* fig = m_pFonts != nullptr ? m_pFonts->GetFig() : nullptr;
  CRoViewCtrl* ctrl = fig != nullptr ? fig->GetViewCtrl() : nullptr;
  return ctrl != nullptr ? ctrl->GetFactor(ctrl->GetActive()) : 0;
}
