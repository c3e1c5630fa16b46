// The point-style cell list of the user settings pages and the navigation
// page. Qt's headers need UTF-8 literals: the texts here are UTF-8.
#include <QHeaderView>
#include <QLabel>
#include <QVBoxLayout>

#include "dialogs/PropUserPages.h"
#include "dialogs/roOwnerDrawItems.h"
#include "settings/RoUserProperty.h"
#include "ui/uilistview.h"
#include "view/RoGdi.h"

namespace PropUserNavi_detail {
constexpr UINT idsName = 14153, idsStyle = 14060;
constexpr int kStyles = 16;
constexpr UINT kNaviNames[11] = {15318, 15327, 15328, 15329, 15330, 15331, 14360, 15332, 15048, 15333, 15317};
}  // namespace PropUserNavi_detail

using namespace PropUserNavi_detail;
using sysenv::Str;

CPropUserStyleCells::CPropUserStyleCells() : m_pGdi(std::make_unique<CRoGdi>()) {
  m_pGdi->SetColor(0, GetSysColor(COLOR_WINDOWTEXT));
  m_pGdi->SetColor(1, GetSysColor(COLOR_WINDOW));
}

CPropUserStyleCells::~CPropUserStyleCells() = default;

void CPropUserStyleCells::SetDisabledColor(COLORREF color) { m_pGdi->SetColor(2, color); }

CRoListCtrlEx* CPropUserStyleCells::Create(int id) {
  m_pList = new CRoListCtrlEx;
  m_pList->SetDlgCtrlID(static_cast<UINT>(id));
  m_pList->onNotify = [this](NMHDR* hdr) { return OnNotify(hdr); };
  m_pList->onDrawCell = [this](DRAWITEMSTRUCT* dis, int col) {
    const int row = static_cast<int>(dis->itemID);
    if (col != 1 || row < 0 || row >= static_cast<int>(styles.size()) || styles[row] < 0) return false;
    roDrawMarkItem(m_pGdi.get(), dis, styles[row]);
    return true;
  };
  // While the drop-down is open, each entry shows its marker, not its number.
  m_pList->onDrawEntry = [this](DRAWITEMSTRUCT* dis, int col) {
    const int style = static_cast<int>(dis->itemID);
    if (col != 1 || style < 0 || style >= kStyles) return false;
    roDrawMarkItem(m_pGdi.get(), dis, style);
    return true;
  };
  return m_pList;
}

void CPropUserStyleCells::Init(const std::vector<CString>& names) {
  m_pList->SetExtendedStyle(LVS_EX_GRIDLINES | LVS_EX_FULLROWSELECT);
  m_pList->SetItemHeight(-4);
  m_pList->SetFocusEdit(TRUE);
  const int width = std::max(m_pList->GetClientWidth() - 2, 120);
  m_pList->InsertColumn(0, Str(idsName), LVCFMT_LEFT, width * 50 / 100);
  m_pList->InsertColumn(1, Str(idsStyle), LVCFMT_LEFT, width * 50 / 100);
  // The page is laid out only when shown: the columns keep their halves as the list takes its size.
  m_pList->header()->setSectionResizeMode(QHeaderView::Stretch);
  for (size_t i = 0; i < names.size(); ++i) m_pList->InsertItem(static_cast<int>(i), names[i]);
}

LRESULT CPropUserStyleCells::OnNotify(NMHDR* hdr) {
  if (hdr->code == NM_CLICK || hdr->code == NM_DBLCLK) {
    const auto* nm = reinterpret_cast<NMLISTVIEW*>(hdr);
    LVHITTESTINFO hit{};
    hit.pt = nm->ptAction;
    m_pList->SubItemHitTest(&hit);
    if (hit.iItem >= 0 && hit.iItem < static_cast<int>(styles.size()) && hit.iSubItem == 1) {
      std::vector<CString> choices;
      for (int s = 0; s < kStyles; ++s) {
        CString text;
        text.Format("%d", s);
        choices.push_back(text);
      }
      m_pList->EditLabelEx(hit.iItem, 1, &choices, styles[hit.iItem]);
    }
    return 0;
  }
  if (hdr->code != LVN_ENDLABELEDITA) return 0;
  // Only the style column is edited: Up and Down lead to column 0, so editing ends.
  const auto* info = reinterpret_cast<NMLVDISPINFOA*>(hdr);
  const int row = info->item.iItem;
  const int chosen = HIWORD(info->item.lParam);
  if (row < 0 || row >= static_cast<int>(styles.size()) || info->item.iSubItem != 1) return 0;
  if (chosen >= 0 && chosen < kStyles) {
    styles[row] = chosen;
    m_pList->RedrawItems(row, row);
    if (onChanged) onChanged();
  }
  return 0;
}

// ------------------------------------------------------------ navigation page

QWidget* CPropSystemUserNaviStyle::Create() {
  m_pWidget = new QWidget;
  m_pWidget->setObjectName(QString::number(IDD));
  auto* layout = new QVBoxLayout(m_pWidget);
  layout->addWidget(new QLabel("マーカースタイル:"));
  layout->addWidget(m_styles.Create(idStyleList), 1);
  m_styles.SetDisabledColor(GetSysColor(COLOR_GRAYTEXT));
  m_styles.onChanged = [this] { SetModified(); };
  return m_pWidget;
}

BOOL CPropSystemUserNaviStyle::OnInitDialog() {
  const CRoUserProperty* user = roGetUserProperty();
  std::vector<CString> names;
  m_styles.styles.clear();
  for (int i = 0; i < 11; ++i) {
    names.push_back(Str(kNaviNames[i]));
    m_styles.styles.push_back(user->GetNavigationMarker(kMarker[i]));
  }
  m_styles.Init(names);
  return TRUE;
}

void CPropSystemUserNaviStyle::OnOK() {
  CRoUserProperty* user = roGetUserProperty();
  for (int i = 0; i < 11; ++i)
    if (m_styles.styles[i] >= 0) user->SetNavigationMarker(kMarker[i], m_styles.styles[i]);
}
