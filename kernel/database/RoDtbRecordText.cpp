// CRoDtbRecord: code pages and conversions of drawing text.
#include <algorithm>
#include <cstring>
#include <vector>

#include "base/RoLocaleHelper.h"
#include "base/roWideText.h"
#include "database/RoDtbRecordObj.h"

namespace RoDtbRecordText_detail {
constexpr int kMinBuffer = 8192;
}  // namespace RoDtbRecordText_detail

int CRoDtbRecord::GetTextCodePage(int nMode) const {
  if (nMode >= 0) return -1;
  // Seam: the code page of the character's font style (mode -1) and of the
  // drawing's locale come with the figure's tables; without a drawing the
  // default locale decides.
  return CRoLocaleHelper::GetDefaultCP();
}

std::u16string CRoDtbRecord::ToWideString(const char* pszText, int nCodePage, DWORD dwFlags) const {
  if (pszText == nullptr) return std::u16string();
  if (nCodePage < 0) nCodePage = GetTextCodePage(nCodePage);
  // Seam: a drawing converts through its own locale settings; until the
  // figure lands the kernel's drawing-string conversion answers.
  const int n = static_cast<int>(std::strlen(pszText));
  const int cap = std::max(RoDtbRecordText_detail::kMinBuffer, 4 * n);
  std::vector<WCHAR> buf(static_cast<size_t>(cap) + 1, 0);
  const int got = roGetFigStringW(buf.data(), pszText, cap, -1, nCodePage, dwFlags);
  if (got <= 0) return std::u16string();
  size_t len = 0;
  while (len < static_cast<size_t>(cap) && buf[len] != 0) ++len;
  return std::u16string(buf.data(), len);
}

CString CRoDtbRecord::ToMBCSString(const char16_t* pszText, int nCodePage, DWORD) const {
  if (pszText == nullptr) return CString();
  if (nCodePage < 0) nCodePage = GetTextCodePage(nCodePage);
  size_t n = 0;
  while (pszText[n] != 0) ++n;
  const int cap = std::max(RoDtbRecordText_detail::kMinBuffer, static_cast<int>(4 * n) + 16);
  std::vector<char> buf(static_cast<size_t>(cap) + 1, 0);
  if (roSetFigStringW(buf.data(), pszText, cap, -1, nCodePage) <= 0) return CString();
  return CString(buf.data());
}

int CRoDtbRecord::IsToleranceText(const char* pszText, DWORD dwFlags) const {
  CString own;
  if (pszText == nullptr) {
    const DtbBuffer& b = m_pRec->string;
    if (b.data == nullptr || b.length == 0) return 0;
    const auto* p = reinterpret_cast<const char*>(b.data);
    const void* z = std::memchr(p, 0, b.length);
    own = CString(p, z != nullptr ? static_cast<int>(static_cast<const char*>(z) - p) : static_cast<int>(b.length));
    pszText = own.GetString();
  }
  if (dwFlags & (0x1 | 0x200)) {
    const std::u16string wide = ToWideString(pszText, -1, 0);
    for (char16_t c : wide) {
      if ((dwFlags & 0x1) && c >= 0xE041 && c <= 0xE06F) return 1;
      if ((dwFlags & 0x200) && (c == 0xE0FE || c == 0xE0FF)) return 1;
      if ((dwFlags & 0x800) && c >= 0xE000 && c <= 0xF8FF) return 1;
    }
    return 0;
  }
  if ((dwFlags & 0x100) && std::strstr(pszText, "\\U+") != nullptr) return 1;
  return 0;
}
