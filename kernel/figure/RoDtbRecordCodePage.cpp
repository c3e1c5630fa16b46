// CRoDtbRecord: the code page of a record's text from its font style and its
// drawing's locale, and conversions of drawing text through the drawing.
#include <algorithm>
#include <cstring>
#include <vector>

#include "base/RoLocaleHelper.h"
#include "base/roWideText.h"
#include "database/RoDtbRecordObj.h"
#include "figure/RoFig.h"
#include "figure/RoFigInt.h"
#include "figure/RoFontStyle.h"

namespace RoDtbRecordCodePage_detail {
constexpr int kMinBuffer = 8192;
}  // namespace RoDtbRecordCodePage_detail

int CRoDtbRecord::GetTextCodePage(int nMode) const {
  if (nMode >= 0) return -1;
  CRoFig* fig = GetFig();
  int cp = 0;
  if (nMode == -1 && fig != nullptr && m_pRec != nullptr && m_pRec->etype == DTB_ETYPE_CHAR) {
    CRoFontStyleCtrl* fonts = fig->GetFontStyleCtrl();
    const CRoFontStyle* style = fonts != nullptr ? fonts->GetStyle(m_pRec->kind.chr.info.Attr.FontNo) : nullptr;
    if (style != nullptr) cp = style->GetCodePage();
  }
  if (cp <= 0 && (nMode == -1 || nMode == -2) && fig != nullptr && fig->GetFigInt() != nullptr)
    cp = fig->GetFigInt()->GetCP();
  return cp > 0 ? cp : CRoLocaleHelper::GetDefaultCP();
}

std::u16string CRoDtbRecord::ToWideString(const char* pszText, int nCodePage, DWORD dwFlags) const {
  if (pszText == nullptr) return std::u16string();
  if (nCodePage < 0) nCodePage = GetTextCodePage(nCodePage);
  CRoFig* fig = GetFig();
  if (fig != nullptr && fig->GetFigInt() != nullptr) return fig->GetFigInt()->ToWideString(pszText, nCodePage, dwFlags);
  const int n = static_cast<int>(std::strlen(pszText));
  const int cap = std::max(RoDtbRecordCodePage_detail::kMinBuffer, 4 * n);
  std::vector<WCHAR> buf(static_cast<size_t>(cap) + 1, 0);
  const int got = roGetFigStringW(buf.data(), pszText, cap, -1, nCodePage, dwFlags);
  if (got <= 0) return std::u16string();
  size_t len = 0;
  while (len < static_cast<size_t>(cap) && buf[len] != 0) ++len;
  return std::u16string(buf.data(), len);
}

CString CRoDtbRecord::ToMBCSString(const char16_t* pszText, int nCodePage, DWORD dwFlags) const {
  if (pszText == nullptr) return CString();
  if (nCodePage < 0) nCodePage = GetTextCodePage(nCodePage);
  CRoFig* fig = GetFig();
  if (fig != nullptr && fig->GetFigInt() != nullptr)
    return fig->GetFigInt()->ToMBCSString(reinterpret_cast<const WCHAR*>(pszText), nCodePage, dwFlags);
  size_t n = 0;
  while (pszText[n] != 0) ++n;
  const int cap = std::max(RoDtbRecordCodePage_detail::kMinBuffer, static_cast<int>(4 * n) + 16);
  std::vector<char> buf(static_cast<size_t>(cap) + 1, 0);
  if (roSetFigStringW(buf.data(), pszText, cap, -1, nCodePage) <= 0) return CString();
  return CString(buf.data());
}
