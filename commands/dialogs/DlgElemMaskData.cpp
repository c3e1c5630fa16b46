// The rows and rules of the mask settings dialog, without its window.
#include <algorithm>

#include "command/RoCommand.h"
#include "command/RoCommandManager.h"
#include "database/RoDtbRecordObj.h"
#include "database/roDtbRecord.h"
#include "dialogs/DlgElemMask.h"
#include "figure/RoCharStyle.h"
#include "figure/RoFig.h"
#include "figure/RoLineStyle.h"
#include "database/RoElemMask.h"
#include "settings/RoUserProperty.h"

const RoMaskNodeKind* roMaskNodeKinds() {
  static const RoMaskNodeKind kinds[kRoMaskNodeKinds] = {
      {DTBREC_NODE_GROUP, 0x1, &CRoElemMask::TestNodeGrp, &CRoElemMask::SetNodeGrpON, &CRoElemMask::SetNodeGrpOFF},
      {DTBREC_NODE_DIMENSION, 0x4, &CRoElemMask::TestNodeDim, &CRoElemMask::SetNodeDimON, &CRoElemMask::SetNodeDimOFF},
      {DTBREC_NODE_SYMBOL, 0x2, &CRoElemMask::TestNodeSym, &CRoElemMask::SetNodeSymON, &CRoElemMask::SetNodeSymOFF},
      {DTBREC_NODE_HATCHING, 0x8, &CRoElemMask::TestNodeHat, &CRoElemMask::SetNodeHatON, &CRoElemMask::SetNodeHatOFF},
      {DTBREC_NODE_PICTURE, 0x20, &CRoElemMask::TestNodePic, &CRoElemMask::SetNodePicON, &CRoElemMask::SetNodePicOFF},
      {DTBREC_NODE_FIGURE, 0x10, &CRoElemMask::TestNodeFig, &CRoElemMask::SetNodeFigON, &CRoElemMask::SetNodeFigOFF},
      {DTBREC_NODE_UNION, 0x40, &CRoElemMask::TestNodeUni, &CRoElemMask::SetNodeUniON, &CRoElemMask::SetNodeUniOFF},
  };
  return kinds;
}

int CListElemMask::GetSelCount() const {
  return static_cast<int>(std::count_if(m_rows.begin(), m_rows.end(), [](const Row& r) { return r.selected != 0; }));
}

int CListElemMask::FindValue(int value) const {
  for (int i = 0; i < GetCount(); ++i)
    if (m_rows[static_cast<size_t>(i)].value == value) return i;
  return -1;
}

void CListElemMask::SetSel(int index, int bOn) {
  if (index >= 0 && index < GetCount()) m_rows[static_cast<size_t>(index)].selected = bOn ? 1 : 0;
}

CDlgElemMask::CDlgElemMask(CRoElemMask* pMask, CRoFig* pFig, CRoCommand* pCommand, UINT nHelpID)
    : m_pMask(pMask), m_pFig(pFig), m_pCommand(pCommand), m_nHelpID(nHelpID) {
  const CRoUserProperty* user = roGetUserProperty();
  const DWORD style = user != nullptr && user->IsMaskListOnOff() ? styleListOnOff : styleListPlain;
  m_pTypeList = new CListElemMask(0, style);
  m_pKindList = new CListElemMask(0, style);
  m_pPenList = new CListPenMask(1, style);
  m_pColorList = new CListColorMask(1, style);
  m_pLineStyleList = new CListLineStyleMask(1, style);
  m_pCharStyleList = new CListElemMask(0, style);
}

CDlgElemMask::~CDlgElemMask() {
  delete m_pTypeList;
  delete m_pKindList;
  delete m_pPenList;
  delete m_pColorList;
  delete m_pLineStyleList;
  delete m_pCharStyleList;
}

CString CDlgElemMask::Text(UINT nID) const {
  CString s;
  if (m_pCommand == nullptr || !CRoCommandResource::LoadStringA(m_pCommand, nID, s)) s.LoadString(nID);
  return s;
}

int CDlgElemMask::PriorityFor(DWORD dwKinds, DWORD dwOptions, int* pEnabled) {
  int enabled = 0;
  int priority = 1;
  if (dwKinds & 0xF0000) {
    priority = 0;
  } else if (dwKinds & 0x300000) {
    priority = (dwOptions & optGroupsFirst) ? 0 : 1;
    enabled = 1;
  } else if (dwKinds & 0x2C00000) {
    priority = 1;
  } else if (dwKinds & 0x1000000) {
    priority = 0;
  } else if (dwKinds & 0x80000000) {
    priority = (dwOptions & optGroupsFirst) ? 0 : 1;
    enabled = 1;
  }
  if (pEnabled != nullptr) *pEnabled = enabled;
  return priority;
}

void CDlgElemMask::OnInitDialog() {
  if (m_pMask == nullptr) return;
  CRoElemMask& mask = *m_pMask;
  const DWORD baseTypes = mask.GetEtype(1);
  const DWORD types[] = {DTB_ETYPE_POINT, DTB_ETYPE_LINE, DTB_ETYPE_ARC, DTB_ETYPE_CHAR, DTB_ETYPE_ELLIPSE,
                         DTB_ETYPE_POLYLINE};
  for (DWORD bit : types)
    if (baseTypes & bit)
      m_pTypeList->AddRow(CRoDtbRecord::GetName(static_cast<int>(bit), 0), static_cast<int>(bit),
                          mask.TestEtype(bit, 0) != 0);
  const DWORD lineTypeBits = DTB_ETYPE_LINE | DTB_ETYPE_ARC | DTB_ETYPE_ELLIPSE | DTB_ETYPE_POLYLINE;
  const bool lineTypes = (baseTypes & lineTypeBits) != 0;
  const bool text = (baseTypes & DTB_ETYPE_CHAR) != 0;

  if (mask.TestCommon(1)) m_pKindList->AddRow(Text(idsCommon), 0, mask.TestCommon(0));
  for (int kind = DTBREC_NODE_GROUP; kind <= DTBREC_NODE_UNION; ++kind) {
    const RoMaskNodeKind& k = roMaskNodeKinds()[kind - 1];
    if (!(mask.*k.test)(1)) continue;
    const CString name = kind == DTBREC_NODE_GROUP ? Text(idsGroups) : CString(CRoDtbRecord::GetName(DTB_ETYPE_NODE, kind));
    m_pKindList->AddRow(name, kind, (mask.*k.test)(0));
  }

  m_nPriority = PriorityFor(m_dwTargetKinds, m_dwTargetOptions, &m_bPriorityEnabled);

  for (int pen = 0; pen < 16; ++pen) {
    if (!mask.TestPen(pen, 1)) continue;
    CString name;
    name.Format(Text(idsPen), pen + 1);
    m_pPenList->AddRow(name, pen, mask.TestPen(pen, 0));
  }

  m_pColorList->AddRow(Text(idsUnused), 0, mask.TestColorNo(0, 0));
  for (int color = 1; color < 256; ++color) {
    if (!mask.TestColorNo(color, 1)) continue;
    CString name;
    name.Format(Text(idsColor), color);
    m_pColorList->AddRow(name, color, mask.TestColorNo(color, 0));
  }

  if (lineTypes && m_pFig != nullptr && m_pFig->GetLineStyleCtrl() != nullptr) {
    const CRoLineStyleCtrl* styles = m_pFig->GetLineStyleCtrl();
    for (int i = 0; i < styles->GetCount(); ++i) {
      const CRoLineStyle* style = styles->GetAt(i);
      if (style == nullptr || !mask.TestLineStyle(style->GetStyleNo(), 1)) continue;
      m_pLineStyleList->AddRow(style->GetName(), style->GetStyleNo(), mask.TestLineStyle(style->GetStyleNo(), 0));
    }
  }
  m_pLineStyleList->m_bEnabled = lineTypes ? 1 : 0;

  if (text) {
    if (mask.TestCharStyle(0, 1)) m_pCharStyleList->AddRow(Text(idsUnused), 0, mask.TestCharStyle(0, 0));
    const CRoCharStyleCtrl* styles = m_pFig != nullptr ? m_pFig->GetCharStyleCtrl() : nullptr;
    for (int i = 0; styles != nullptr && i < styles->GetCount(); ++i) {
      const CRoCharStyle* style = styles->GetAt(i);
      if (style == nullptr || !mask.TestCharStyle(style->GetStyleNo(), 1)) continue;
      if (m_pCharStyleList->FindValue(style->GetStyleNo()) >= 0) continue;
      m_pCharStyleList->AddRow(style->GetName(), style->GetStyleNo(), mask.TestCharStyle(style->GetStyleNo(), 0));
    }
  }
  m_pCharStyleList->m_bEnabled = text ? 1 : 0;

  m_bFill = (mask.GetEtcStyle(0) & etcFill) != 0;
  m_bFillEnabled = (mask.GetEtcStyle(1) & etcFill) != 0;
  m_bMarkup = (mask.GetEtcStyle(0) & etcMarkup) != 0;
  CRoCommandManager* manager = roGetCommandManager();
  m_bMarkupShown = m_bDrawMask && manager != nullptr && manager->GetApp("マークアップ") != nullptr;
}

int CDlgElemMask::OnOK(UINT* pMessage) {
  if (m_pMask == nullptr) return 0;
  // Without a kind or a pen nothing passes the mask, also when the base set
  // offers none. Points pass without line and character styles: the style
  // lists refuse only when they have rows to choose from.
  UINT refused = 0;
  if (m_pKindList->GetSelCount() == 0) {
    refused = idsKindsOff;
  } else if (m_pPenList->GetSelCount() == 0) {
    refused = idsPensOff;
  } else if (m_pColorList->GetCount() > 0 && m_pColorList->GetSelCount() == 0) {
    refused = idsColorsOff;
  } else if (m_pLineStyleList->GetCount() + m_pCharStyleList->GetCount() > 0 &&
             m_pLineStyleList->GetSelCount() + m_pCharStyleList->GetSelCount() == 0) {
    refused = idsStylesOff;
  }
  if (pMessage != nullptr) *pMessage = refused;
  if (refused != 0) return 0;

  CRoElemMask& mask = *m_pMask;
  DWORD types = mask.GetEtype(1);
  for (const CListElemMask::Row& r : m_pTypeList->m_rows)
    if (!r.selected) types &= ~static_cast<DWORD>(r.value);
  mask.SetEtype(types, 0);

  for (const CListElemMask::Row& r : m_pKindList->m_rows) {
    if (r.value == 0) {
      r.selected ? mask.SetCommonON(0) : mask.SetCommonOFF(0);
    } else if (r.value >= DTBREC_NODE_GROUP && r.value <= DTBREC_NODE_UNION) {
      const RoMaskNodeKind& k = roMaskNodeKinds()[r.value - 1];
      (mask.*(r.selected ? k.on : k.off))(0);
    }
  }

  if (m_nPriority == 0) {
    m_dwTargetOptions = (m_dwTargetOptions | optGroupsFirst) & ~static_cast<DWORD>(optSinglesFirst);
  } else if (m_nPriority == 1) {
    m_dwTargetOptions = (m_dwTargetOptions | optSinglesFirst) & ~static_cast<DWORD>(optGroupsFirst);
  }

  for (const CListElemMask::Row& r : m_pPenList->m_rows)
    r.selected ? mask.SetPenON(r.value, 0) : mask.SetPenOFF(r.value, 0);
  for (const CListElemMask::Row& r : m_pColorList->m_rows)
    r.selected ? mask.SetColorNoON(r.value, 0) : mask.SetColorNoOFF(r.value, 0);
  for (const CListElemMask::Row& r : m_pLineStyleList->m_rows)
    r.selected ? mask.SetLineStyleON(r.value, 0) : mask.SetLineStyleOFF(r.value, 0);
  for (const CListElemMask::Row& r : m_pCharStyleList->m_rows)
    r.selected ? mask.SetCharStyleON(r.value, 0) : mask.SetCharStyleOFF(r.value, 0);

  DWORD etc = mask.GetEtcStyle(0) & ~static_cast<DWORD>(etcFill | etcMarkup);
  if (m_bMarkup) etc |= etcMarkup;
  if (m_bFill) etc |= etcFill;
  mask.SetEtcStyle(etc, 0);
  return 1;
}
