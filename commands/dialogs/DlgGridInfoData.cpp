// The fields and rules of the grid settings dialog, without its window.
#include <cstdlib>

#include "base/RoNumString.h"
#include "base/roCalBase.h"
#include "dialogs/DlgGridInfo.h"
#include "figure/RoFig.h"
#include "figure/RoLineStyle.h"
#include "settings/RoUserProperty.h"
#include "settings/roSettingsUtil.h"
#include "view/RoGrid.h"

namespace DlgGridInfoData_detail {

CString Num(double value) {
  CString s;
  roDlgDtoStr(value, &s);
  return s;
}

double Evaluate(const CString& text) {
  CRoNumString n(3, -1, 0);
  n = text;
  return n.GetDouble();
}

// The integer a separator edit holds; 0 for a text that is no integer.
int IntOf(const CString& text) {
  const char* s = text.GetString();
  char* end = nullptr;
  const long v = std::strtol(s, &end, 10);
  if (end == s) return 0;
  while (*end == ' ') ++end;
  return *end == 0 ? static_cast<int>(v) : 0;
}

}  // namespace DlgGridInfoData_detail

using namespace DlgGridInfoData_detail;

void CDlgGridInfo::OnInitDialog() {
  if (m_pGrid == nullptr) return;
  const tagDtGrid& g = *m_pGrid;
  m_strSpacingX = m_strAngleSpacing = Num(g.pitch.x);
  m_strSpacingY = m_strCircSpacing = Num(g.pitch.y);
  m_strAngle = m_strBaseAngle = Num(g.angle);
  m_nSeparator1 = g.separators[0];
  m_nSeparator2 = g.separators[1];
  if (g.kind == kindCircular) {
    m_nKind = kindCircular;
    m_strSpacingX.Empty();
    m_strSpacingY.Empty();
    m_strAngle.Empty();
  } else {
    m_nKind = g.kind == kindIsometric ? kindIsometric : kindLattice;
    m_strCircSpacing.Empty();
    m_strBaseAngle.Empty();
    m_strAngleSpacing.Empty();
  }
  m_bBaseCoord = (g.flags & flagPickBase) == 0;
  m_strBaseX = Num(g.origin.x);
  m_strBaseY = Num(g.origin.y);
  m_bSeparator = (g.flags & flagSeparators) != 0;
  m_bLines = (g.flags & flagLines) != 0;
  if (m_bLines) {
    m_nLineStyle = g.lineStyle;
    m_nPointStyle = 0;
  } else {
    m_nPointStyle = g.lineStyle;
    m_nLineStyle = 0;
  }
  if (CRoUserProperty* user = roGetUserProperty()) {
    m_nPointStyle = user->GetGridPointStyle();
    m_nLineStyle = user->GetGridLineStyle();
  }
}

int CDlgGridInfo::OnOK(int* pRefused) {
  if (m_pGrid == nullptr) return 0;
  tagDtGrid& g = *m_pGrid;
  g.kind = m_nKind;
  const bool circular = m_nKind == kindCircular;
  g.pitch.x = Evaluate(circular ? m_strAngleSpacing : m_strSpacingX);
  g.pitch.y = Evaluate(circular ? m_strCircSpacing : m_strSpacingY);
  g.angle = Evaluate(circular ? m_strBaseAngle : m_strAngle);
  if (ZERO(g.pitch.x) || ZERO(g.pitch.y)) {
    if (pRefused != nullptr) {
      if (ZERO(g.pitch.x))
        *pRefused = circular ? idAngleSpacing : idSpacingX;
      else
        *pRefused = circular ? idCircSpacing : idSpacingY;
    }
    return 0;
  }
  g.flags = static_cast<uint16_t>(m_bBaseCoord ? (g.flags & ~flagPickBase) : (g.flags | flagPickBase));
  g.flags = static_cast<uint16_t>(m_bSeparator ? (g.flags | flagSeparators) : (g.flags & ~flagSeparators));
  g.origin.x = Evaluate(m_strBaseX);
  g.origin.y = Evaluate(m_strBaseY);
  if (!m_bLines) {
    g.lineStyle = m_nPointStyle;
    g.flags = static_cast<uint16_t>(g.flags & ~flagLines);
  } else {
    g.lineStyle = m_nLineStyle;
    g.flags = static_cast<uint16_t>(g.flags | flagLines);
  }
  m_nSeparator1 = CRoGrid::LimitSeparatorNum(m_nSeparator1);
  m_nSeparator2 = CRoGrid::LimitSeparatorNum(m_nSeparator2);
  g.separators[0] = static_cast<uint8_t>(m_nSeparator1);
  g.separators[1] = static_cast<uint8_t>(m_nSeparator2);
  return 1;
}

CDlgGridInfo::Enables CDlgGridInfo::GetEnables() const {
  Enables e;
  e.circular = m_nKind == kindCircular;
  e.lattice = !e.circular;
  e.base = m_bBaseCoord != 0;
  e.pointStyle = m_bLines == 0;
  e.lineStyle = m_bLines != 0;
  e.separator1 = m_bSeparator != 0;
  e.separator2 = m_bSeparator != 0 && !e.circular;
  return e;
}

CString CDlgGridInfo::StepSeparator(const CString& text, int delta) {
  const long next = static_cast<long>(IntOf(text)) - delta;
  if (next < 0 || next > 255) return text;
  CString out;
  out.Format("%d", static_cast<int>(next));
  return out;
}

int CDlgGridInfo::GetLineStyleCount() const {
  const CRoLineStyleCtrl* styles = m_pFig != nullptr ? m_pFig->GetLineStyleCtrl() : nullptr;
  const int n = styles != nullptr ? styles->GetCount() : 0;
  return n > 0 ? n : 256;
}

int CDlgGridInfo::GetLineStyleNo(int nItem) const {
  const CRoLineStyleCtrl* styles = m_pFig != nullptr ? m_pFig->GetLineStyleCtrl() : nullptr;
  const CRoLineStyle* style =
      styles != nullptr && nItem >= 0 && nItem < styles->GetCount() ? styles->GetAt(nItem) : nullptr;
  return style != nullptr ? style->GetStyleNo() : nItem;
}
