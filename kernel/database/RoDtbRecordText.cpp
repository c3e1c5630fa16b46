// CRoDtbRecord: tolerance marks in drawing text. The record's code pages and
// conversions need its drawing's tables and are defined in
// kernel/figure/RoDtbRecordCodePage.cpp.
#include <cstring>

#include "database/RoDtbRecordObj.h"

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
