// The drawing's locale and the conversions of its texts between its code
// page, wide text and the user interface's code page.
#include <algorithm>
#include <vector>

#include "base/RoLocaleHelper.h"
#include "figure/RoCharStyle.h"
#include "figure/RoFigInt.h"
#include "figure/RoFontStyle.h"
#include "figure/RoLayerCtrl.h"
#include "win/winlocale.h"

namespace RoFigIntLocale_detail {

// Conversion buffers: 4 times the text, and at least 8192 units.
size_t BufferSize(size_t length) { return std::max<size_t>(length * 4, 8192); }

const char* const kTitleKeys[8] = {"Name", "Number", "Designer", "Note[1]", "Note[2]", "Note[3]", "Note[4]", "Note[5]"};

}  // namespace RoFigIntLocale_detail

int CRoFigInt::UICodePage() {
  const int cp = CRoLocaleHelper::GetCP(CRoLocaleHelper::GetCurrentLCID());
  return cp > 0 ? cp : CRoLocaleHelper::GetCurrentCP();
}

int CRoFigInt::GetCP() const { return CRoLocaleHelper::GetCP(LCID(m_ctrl.lcid)); }

int CRoFigInt::ResolveCP(int nCodePage) const {
  if (nCodePage > 0) return nCodePage;
  if (nCodePage == -3) return UICodePage();
  if (nCodePage == -4) return CRoLocaleHelper::GetCP(GetThreadLocale());
  return GetCP();
}

int CRoFigInt::GetTextCodePage(int nFontNo) const {
  if (CRoFontStyleCtrl* pFonts = GetFontStyleCtrl()) {
    if (nFontNo >= 0) {
      if (const CRoFontStyle* style = pFonts->GetStyle(nFontNo)) {
        const int cp = style->GetCodePage();
        if (cp > 0) return cp;
      }
    }
  }
  const int cp = GetCP();
  return cp > 0 ? cp : UICodePage();
}

RoWideString CRoFigInt::ToWideString(const char* lpszText, int nCodePage, DWORD dwFlags) const {
  if (lpszText == nullptr || *lpszText == '\0') return RoWideString();
  const size_t capacity = RoFigIntLocale_detail::BufferSize(strlen(lpszText));
  std::vector<WCHAR> buf(capacity + 1, 0);
  roGetFigStringW(buf.data(), lpszText, int(capacity), -1, ResolveCP(nCodePage), dwFlags);
  return RoWideString(buf.data());
}

CString CRoFigInt::ToMBCSString(const WCHAR* lpszText, int nCodePage, DWORD dwFlags) const {
  (void)dwFlags;
  if (lpszText == nullptr || *lpszText == 0) return CString();
  size_t length = 0;
  while (lpszText[length] != 0) ++length;
  // Every unit may become a seven-byte escape.
  const size_t size = std::max(RoFigIntLocale_detail::BufferSize(length), length * 7 + 1);
  std::vector<char> buf(size + 1, 0);
  roSetFigStringW(buf.data(), lpszText, int(size), -1, ResolveCP(nCodePage));
  return CString(buf.data());
}

CString CRoFigInt::Recode(const char* lpszText, int nFrom, int nTo) {
  if (lpszText == nullptr || *lpszText == '\0') return CString();
  const size_t capacity = RoFigIntLocale_detail::BufferSize(strlen(lpszText));
  std::vector<WCHAR> wide(capacity + 1, 0);
  roGetFigStringW(wide.data(), lpszText, int(capacity), -1, nFrom, 0);
  size_t length = 0;
  while (wide[length] != 0) ++length;
  const size_t size = std::max(RoFigIntLocale_detail::BufferSize(length), length * 7 + 1);
  std::vector<char> out(size + 1, 0);
  roSetFigStringW(out.data(), wide.data(), int(size), -1, nTo);
  return CString(out.data());
}

CString CRoFigInt::ToUIString(const char* lpszText, int nCodePage, DWORD dwFlags) const {
  (void)dwFlags;
  if (lpszText == nullptr) return CString();
  if (CRoLocaleHelper::GetCurrentLCID() == LCID(m_ctrl.lcid)) return CString(lpszText);
  return Recode(lpszText, ResolveCP(nCodePage), UICodePage());
}

CString CRoFigInt::ToRecString(const char* lpszText, int nTargetCP, int nSourceCP, DWORD dwFlags) const {
  (void)dwFlags;
  if (lpszText == nullptr) return CString();
  const int target = ResolveCP(nTargetCP);
  int source = nSourceCP;
  if (source == -2)
    source = GetCP();
  else if (source < 1)
    source = UICodePage();
  if (source == target) return CString(lpszText);
  return Recode(lpszText, source, target);
}

int CRoFigInt::SetLCID(LCID lcid, int bConvert) {
  if (!bConvert) {
    m_ctrl.lcid = lcid;
    return 1;
  }
  int oldCP = CRoLocaleHelper::GetCP(LCID(m_ctrl.lcid));
  int newCP = CRoLocaleHelper::GetCP(lcid);
  if (oldCP <= 0) oldCP = 932;
  if (newCP <= 0) newCP = 932;
  if (oldCP != newCP) {
    for (const char* key : RoFigIntLocale_detail::kTitleKeys) {
      const char* text = GetFigInfoString(key);
      const CString converted = Recode(text, oldCP, newCP);
      SetFigInfoString(key, converted.GetString());
    }
    if (CRoCharStyleCtrl* pChars = GetCharStyleCtrl()) {
      for (int i = 0; i < pChars->GetCount(); ++i) {
        CRoCharStyle* style = pChars->GetAt(i);
        if (style == nullptr) continue;
        const CString converted = Recode(style->GetName().GetString(), oldCP, newCP);
        if (!converted.IsEmpty()) style->SetName(converted.GetString());
      }
    }
    if (CRoLayerCtrl* pLayers = GetLayerCtrl()) {
      for (int i = 0; i < pLayers->GetCount(); ++i) {
        CRoLayer* layer = pLayers->GetAt(i);
        if (layer == nullptr) continue;
        const CString converted = Recode(layer->GetName().GetString(), oldCP, newCP);
        if (!converted.IsEmpty()) layer->SetName(converted.GetString());
      }
      for (int i = 0; i < pLayers->GetFilterCount(); ++i) {
        CRoFilter* filter = pLayers->GetFilter(i);
        if (filter == nullptr) continue;
        const CString converted = Recode(filter->GetName().GetString(), oldCP, newCP);
        if (!converted.IsEmpty()) filter->SetName(converted.GetString());
      }
    }
    if (CRoFontStyleCtrl* pFonts = GetFontStyleCtrl()) {
      for (int i = 0; i < pFonts->GetCount(); ++i) {
        CRoFontStyle* style = pFonts->GetAt(i);
        if (style != nullptr && !style->GetFaceName().IsEmpty() && style->GetCodePage() == 0)
          style->SetCodePage(WORD(oldCP));
      }
    }
  }
  m_ctrl.lcid = lcid;
  return 1;
}
