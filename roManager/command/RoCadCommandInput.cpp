// How a drawing command turns pointer, key and touch input into input points
// and CAD events.
#include <cmath>
#include <vector>

#include "command/RoCadCommand.h"
#include "command/RoCommandManager.h"
#include "command/RoCrossCursor.h"
#include "command/RoInputCoord.h"
#include "command/RoNavi.h"
#include "database/RoDtb.h"
#include "database/RoDtbCtrl.h"
#include "database/RoDtbRecordObj.h"
#include "figure/RoFig.h"
#include "figure/RoFigManager.h"
#include "figure/RoLayerCtrl.h"
#include "search/RoDrag.h"
#include "property/RoProperties.h"
#include "settings/RoUserProperty.h"
#include "ui/uiwnd.h"
#include "view/RoRubber.h"
#include "view/RoViewCtrl.h"

namespace {

CRoUserProperty* InputUser() { return roGetUserProperty(); }

int NavigationOn() {
  CRoUserProperty* user = InputUser();
  return user != nullptr && user->IsNavigation() ? 1 : 0;
}

DPoint InputLayerScale(CRoFig* pFig, int nLayer) {
  CRoLayerCtrl* layers = pFig->GetLayerCtrl();
  if (layers == nullptr || nLayer < 0) return DPoint{1, 1};
  const DPoint s = layers->GetScale(nLayer);
  return s.x != 0 && s.y != 0 ? s : DPoint{1, 1};
}

}  // namespace

int CCadCommand::ViewOf(CWnd* pWnd, CRoFig** ppFig) const {
  CRoFig* shown = pWnd != nullptr ? roGetFigManager()->GetFig(pWnd) : nullptr;
  if (ppFig != nullptr) *ppFig = shown;
  if (shown == nullptr) return -1;
  return shown->GetViewCtrl()->GetNo(pWnd->GetSafeHwnd());
}

// The candidate rule of a picked element: with a line rubber that asks for
// perpendiculars (0x4000) or tangents (0x2000), the foot or tangent point whose
// line from the rubber's base passes nearest to the cursor.
int CCadCommand::PickedElementPoint(const DPoint& cursor, DPoint* pOut) {
  if (m_pRubber->GetDispType() != CRoRubber::TYPE_LINE) return 0;
  const CRoRubber::LineParam& line = m_pRubber->GetKindParam().line;
  if (!(line.Mode & 0x6000)) return 0;
  SchPoint shown{};
  m_pNavi->GetSchPoint(&shown);
  if (shown.nKind != SCHPOINT_ELEM || shown.elem1.pDtb == nullptr) return 0;
  CRoDtbRecord rec;
  if (shown.elem1.pDtb->GetRecord(shown.elem1.dwElemNo, rec.GetDtbRecordPtr()) < 0) return 0;
  const DPoint base = line.start;
  std::vector<DPoint> cands;
  DPoint foot{};
  double dist = 0;
  if ((line.Mode & 0x4000) && rec.Perln(&base, &foot, &dist) >= 0) cands.push_back(foot);
  if (line.Mode & 0x2000) {
    DPoint at[2]{};
    const int n = rec.GetTangentPoint(&base, at);
    for (int i = 0; i < n && i < 2; ++i) cands.push_back(at[i]);
  }
  double best = 1.7e308;
  int found = 0;
  for (const DPoint& c : cands) {
    const double dx = c.x - base.x, dy = c.y - base.y, len = std::hypot(dx, dy);
    const double d = len > 0 ? std::fabs((cursor.x - base.x) * dy - (cursor.y - base.y) * dx) / len
                             : std::hypot(cursor.x - base.x, cursor.y - base.y);
    if (d <= best) {
      best = d;
      *pOut = c;
      found = 1;
    }
  }
  return found;
}

void CCadCommand::ReleaseOwnCapture(CWnd* pWnd) {
  if (pWnd != nullptr && ::GetCapture() == pWnd->GetSafeHwnd()) ::ReleaseCapture();
}

void CCadCommand::ShowRubber(int nView, DPoint& point, int bCandidate, int bElement) {
  CRoRubber* rubber = m_pRubber;
  rubber->SetSchDist(bCandidate && !bElement ? 0 : FeedbackSchDist(nView, rubber->IsSemiAutoAngle()));
  if (m_pNavi->GetTarget() & NAVI_SHEET) {
    DPoint input = m_pInputCoord->GetPoint(CRoInputCoord::POINT_INPUT, -1, m_nInputDtb);
    rubber->Disp(m_pFig, nView, -1, &input);
    m_rubberDisp.nLayer = -1;
    const DPoint s = InputLayerScale(m_pFig, m_nInputLay);
    point = DPoint{input.x / s.x, input.y / s.y};
  } else {
    rubber->Disp(m_pFig, nView, m_nInputLay, &point);
    m_rubberDisp.nLayer = m_nInputLay;
  }
  SendRubberDisp(1);
}

void CCadCommand::ShowDrag(int nView, const DPoint& point, int bCandidate, int bElement) {
  m_pDrag->SetSchDist(!bCandidate || bElement ? FeedbackSchDist(nView, m_pDrag->IsSemiAutoAngle()) : 0);
  DPoint at = point;
  m_pDrag->Disp(m_pFig, nView, m_nInputLay, &at, 0);
}

int CCadCommand::RubberTip(int nView, const DPoint& point) {
  CRoUserProperty* user = InputUser();
  CRoCommandProj* proj = GetCommandProj();
  if (user == nullptr || !user->IsNavigationTooltip() || proj == nullptr ||
      !proj->IsKindOf(RUNTIME_CLASS(CCadCommandProj)))
    return 0;
  CCadCommandProj* cad = static_cast<CCadCommandProj*>(proj);
  CString text;
  if (m_pRubber->GetViewNo() >= 0) cad->OnNaviGetTipText(m_pRubber, &text);
  if (text.IsEmpty() && m_pDrag->GetViewNo() >= 0) {
    double fixAngle = 0, length = 0, angle = 0;
    const unsigned long fix = m_pDrag->GetFixInfo(&fixAngle);
    const unsigned long cur = m_pDrag->GetCurInfo(&length, &angle);
    if (m_pDrag->GetDispType() == CRoDrag::DRAG_PRLL && (fix & 0x1) && (cur & 0x20)) {
      angle = std::fmod(angle, 360.0);
      if (angle < 0) angle += 360;
      cad->OnNaviGetTipText(angle, length, &text);
    } else if (m_pDrag->GetDispType() == CRoDrag::DRAG_ROTE && (cur & 0x10)) {
      cad->OnNaviGetTipText(angle, CRoRubber::kNone, &text);
    }
  }
  if (text.IsEmpty()) return 0;
  m_pNavi->ToolTipDisp(text);
  if (!m_pNavi->IsLock()) {
    m_pNavi->SetTipShown(1);
    SchPoint none{};
    none.nLayNo = m_nInputLay;
    none.pt = point;
    m_pNavi->SetOldInfo(&none, m_pFig, nView);
  }
  return 1;
}

// ---- Pointer

int CCadCommand::OnMouseMove(CWnd* pWnd, UINT nFlags, CPoint pt) {
  if (m_pFig == nullptr || pWnd == nullptr) return 0;
  if (m_pInputCoord->IsEditing()) return 1;
  const bool dragging = IsOperationDragContinuous() && m_dwPressTime != 0;
  CRoFig* shown = nullptr;
  const int view = ViewOf(pWnd, &shown);
  if (shown == m_pFig && view >= 0) {
    const POINT old = m_pNavi->GetViewPoint();
    if ((old.x == pt.x && old.y == pt.y) || m_pNavi->GetLockStatus() > 2) return 1;
    m_pNavi->SetViewPoint(POINT{pt.x, pt.y});
    m_pInputCoord->Draw();
    CRoViewCtrl* vc = m_pFig->GetViewCtrl();
    m_nInputDtb = m_pFig->GetDtbCtrl()->GetActiveDtbNo();
    m_nInputLay = m_pFig->GetLayerCtrl() ? m_pFig->GetLayerCtrl()->GetActive() : -1;
    DPoint sheet{0, 0};
    const POINT ppt{pt.x, pt.y};
    vc->Translate(view, &ppt, &sheet);
    m_pInputCoord->SetViewNo(view);
    m_pInputCoord->SetPoint(CRoInputCoord::POINT_CURSOR, &sheet, -1, -1);
    m_pInputCoord->SetPoint(CRoInputCoord::POINT_INPUT, &sheet, -1, -1);
    CheckCtrlKey();
    DPoint point = m_pInputCoord->GetPoint(CRoInputCoord::POINT_CURSOR, m_nInputLay, m_nInputDtb);
    bool found = false, element = false, newShown = false;
    HWND hWnd = pWnd->GetSafeHwnd();
    if (NavigationOn() && !dragging) {
      const int n = m_pNavi->Search(m_pFig, view, SearchLimit(), sheet, m_wModifiers, 1);
      EraseFeedback();
      if (n == 0) {
        m_pNavi->LockCountDown();
        if (!m_pNavi->IsLock()) {
          ::KillTimer(hWnd, NAVI_TIMER_LOCK);
          m_pNavi->Erase();
          m_pNavi->ToolTipErase();
          m_pNavi->InitOldInfo();
        }
      } else {
        if (!m_pNavi->IsEqualOld(nullptr, view)) {
          if (!m_pNavi->IsLock()) {
            ::KillTimer(hWnd, NAVI_TIMER_LOCK);
            m_pNavi->Erase();
            SchPoint first{};
            m_pNavi->GetSchPtr()->GetSchPoint(0, &first);
            m_pNavi->SetOldInfo(&first, m_pFig, view);
            newShown = true;
          } else {
            m_pNavi->LockCountDown();
          }
        }
        SchPoint cand{};
        const int dtb = m_pNavi->GetSchPoint(&cand);
        if (cand.nKind != 0) {
          found = true;
          element = cand.nKind == SCHPOINT_ELEM;
          m_nInputDtb = dtb;
          m_nInputLay = cand.nLayNo == 0xFFFF ? -1 : cand.nLayNo;
          if (!element) {
            point = cand.pt;
            m_pInputCoord->SetPoint(CRoInputCoord::POINT_INPUT, &point, m_nInputLay, m_nInputDtb);
          } else {
            point = m_pInputCoord->GetPoint(CRoInputCoord::POINT_CURSOR, m_nInputLay, m_nInputDtb);
            if (PickedElementPoint(point, &point))
              m_pInputCoord->SetPoint(CRoInputCoord::POINT_INPUT, &point, m_nInputLay, m_nInputDtb);
          }
        }
      }
    } else {
      m_pNavi->ToolTipErase();
      EraseFeedback();
      m_pNavi->Erase();
      m_pNavi->InitOldInfo();
    }
    CRoUserProperty* user = InputUser();
    const int tooltip = user != nullptr && user->IsNavigationTooltip() ? 1 : 0;
    if ((m_pNavi->GetTarget() & NAVI_POINT) && m_pNavi->IsRefMode(m_wModifiers, nullptr) && !m_bRefServer) {
      if (newShown) m_pNavi->Disp(view, 0, tooltip, 0);
    } else {
      SendTrapped(eventMouseMove, 0, "eventMouseMove");
      if (newShown) m_pNavi->Disp(view, 0, tooltip, m_bRefServer);
      const bool crossGivesWay = found && m_pRubber->GetDispType() == CRoRubber::TYPE_STLINE &&
                                 (m_pRubber->GetKindParam().stLine.flags & 0x80000u);
      if (crossGivesWay) {
        // A cross-hair rubber gives way to the candidate; its event goes out as it stands.
        SendTrapped(eventRubberDisp, 0, "eventRubberDisp");
      } else {
        ShowRubber(view, point, found, element);
      }
      ShowDrag(view, point, found, element);
      if (!found) RubberTip(view, point);
    }
    m_pInputCoord->Draw();
  } else {
    EraseFeedback();
    m_pNavi->Erase();
    m_pNavi->InitOldInfo();
  }
  if (dragging) {
    ReleaseOwnCapture(pWnd);
    const double moved = std::hypot(double(pt.x - m_ptPress.x), double(pt.y - m_ptPress.y));
    if (moved > 2.0 * SearchLimit()) OnLButtonDown(pWnd, nFlags | MK_LBUTTON, pt);
  }
  return 1;
}

int CCadCommand::OnLButtonDown(CWnd* pWnd, UINT nFlags, CPoint pt) {
  if (m_pFig == nullptr) return 0;
  m_dwPressTime = 0;
  EraseFeedback();
  m_pNavi->ToolTipErase();
  m_pNavi->Erase();
  const int view = ViewOf(pWnd);
  if (view < 0) return 0;
  m_nInputDtb = m_pFig->GetDtbCtrl()->GetActiveDtbNo();
  m_nInputLay = m_pFig->GetLayerCtrl() ? m_pFig->GetLayerCtrl()->GetActive() : -1;
  DPoint sheet{0, 0};
  const POINT ppt{pt.x, pt.y};
  m_pFig->GetViewCtrl()->Translate(view, &ppt, &sheet);
  m_pInputCoord->SetViewNo(view);
  m_pInputCoord->SetPoint(CRoInputCoord::POINT_CURSOR, &sheet, -1, -1);
  m_pInputCoord->SetPoint(CRoInputCoord::POINT_INPUT, &sheet, -1, -1);
  CheckCtrlKey();
  const unsigned long schMode = m_pNavi->GetSchMode(m_wModifiers, nullptr);
  const bool captured = ::GetCapture() != nullptr;
  const bool armDrag = IsOperationDragNext() && (nFlags & MK_LBUTTON) && !captured;
  const bool armCont = IsOperationDragContinuous() && (nFlags & MK_LBUTTON) && !captured;
  m_pNavi->EndLock();
  DPoint point = m_pInputCoord->GetPoint(CRoInputCoord::POINT_CURSOR, m_nInputLay, m_nInputDtb);
  SchPoint cand{};
  if (NavigationOn()) {
    const int dtb = m_pNavi->GetSchPoint(&cand);
    if (m_pNavi->GetShownFig() != m_pFig) cand = SchPoint{};
    if (cand.nKind == 0 || cand.nKind == SCHPOINT_ELEM) {
      if (cand.nKind == SCHPOINT_ELEM && cand.elem1.dwElemNo != 0) {
        m_nInputDtb = dtb;
        m_nInputLay = cand.nLayNo == 0xFFFF ? -1 : cand.nLayNo;
        return SendCadEvent(pWnd, nFlags, point);
      }
      if (!(schMode & SCHPOINT_FREE)) return 0;
    } else {
      m_nInputDtb = dtb;
      m_nInputLay = cand.nLayNo == 0xFFFF ? -1 : cand.nLayNo;
      point = cand.pt;
      m_pInputCoord->SetPoint(CRoInputCoord::POINT_INPUT, &point, m_nInputLay, m_nInputDtb);
    }
  } else {
    m_pNavi->SetViewPoint(POINT{pt.x, pt.y});
    const int n = m_pNavi->Search(m_pFig, view, SearchLimit(), sheet, m_wModifiers, 0);
    m_pNavi->Disp(view, 0, 0, 0);
    if (n > 1 && LaunchServer(0, "CNaviYesNo", 0)) return 0;
    const int dtb = m_pNavi->GetSchPoint(&cand);
    if (n > 0 && cand.nKind != 0) {
      m_nInputDtb = dtb;
      m_nInputLay = cand.nLayNo == 0xFFFF ? -1 : cand.nLayNo;
      if (cand.nKind != SCHPOINT_ELEM) {
        point = cand.pt;
        m_pInputCoord->SetPoint(CRoInputCoord::POINT_INPUT, &point, m_nInputLay, m_nInputDtb);
      } else if (PickedElementPoint(point, &point)) {
        m_pInputCoord->SetPoint(CRoInputCoord::POINT_INPUT, &point, m_nInputLay, m_nInputDtb);
      }
    } else if (!(schMode & SCHPOINT_FREE)) {
      return 0;
    }
  }
  if (armDrag || armCont) {
    m_ptPress = pt;
    m_dwPressTime = brask::ui::Current().GetTickCount();
    if (m_dwPressTime == 0) m_dwPressTime = 1;
    if (pWnd != nullptr) ::SetCapture(pWnd->GetSafeHwnd());
  }
  return SendCadEvent(pWnd, nFlags, point);
}

int CCadCommand::OnLButtonUp(CWnd* pWnd, UINT nFlags, CPoint pt) {
  if (m_dwPressTime == 0) return 1;
  ReleaseOwnCapture(pWnd);
  const DWORD elapsed = brask::ui::Current().GetTickCount() - m_dwPressTime;
  m_dwPressTime = 0;
  const double moved = std::hypot(double(pt.x - m_ptPress.x), double(pt.y - m_ptPress.y));
  if (moved > SearchLimit() && elapsed > ::GetDoubleClickTime() / 2) OnLButtonDown(pWnd, nFlags, pt);
  return 1;
}

int CCadCommand::SendCadEvent(CWnd* pWnd, UINT nFlags, DPoint& point) {
  (void)nFlags;
  if (m_pFig == nullptr) return 0;
  const int view = pWnd != nullptr ? ViewOf(pWnd) : m_pInputCoord->GetViewNo();
  SchPoint shown{};
  m_pNavi->GetSchPoint(&shown);
  if (shown.nKind & SCHPOINT_CORNER) {
    EraseFeedback();
    m_pNavi->Erase();
    return SendTrapped(eventInputCorner, 0, "eventInputCorner");
  }
  PointMode mode{};
  if (InputUser() == nullptr || !m_pNavi->GetPointMode(&mode)) return 0;
  const unsigned long schMode = m_pNavi->GetSchMode(m_wModifiers, &mode);
  if ((m_pNavi->GetTarget() & NAVI_POINT) && m_pNavi->IsRefMode(m_wModifiers, &mode) && !m_bRefServer) {
    m_refPoint = shown;
    if (shown.nKind == 0) {
      m_refPoint = SchPoint{};
      m_refPoint.nKind = SCHPOINT_FREE;
      m_refPoint.pt = point;
      m_refPoint.nLayNo = m_nInputLay < 0 ? 0xFFFF : m_nInputLay;
    }
    // The launch argument names the reference point by its token.
    LaunchServer(0, "CCadsvRefMode", m_lRefToken);
    if (CRoCommand* server = GetCommandServer()) {
      if (IsCadCommand(server)) static_cast<CCadCommand*>(server)->SetRefServer(1);
      return 1;
    }
  } else {
    if (shown.nKind == SCHPOINT_ELEM && shown.elem1.dwElemNo != 0 && m_pNavi->GetShownFig() == m_pFig) {
      EraseFeedback();
      m_pNavi->Erase();
      return SendTrapped(eventInputElement, 0, "eventInputElement");
    }
    if (!m_bRefServer && m_pNavi->IsInputMode(m_wModifiers, &mode)) {
      m_pInputCoord->SetPoint(CRoInputCoord::POINT_FIXED, &point, m_nInputLay, m_nInputDtb);
      m_pInputCoord->SetInputType(1);
      return 1;
    }
  }
  const int snapped = m_pNavi->IsSnapped() && m_pNavi->GetShownFig() == m_pFig;
  ShowRubber(view, point, snapped, 0);
  ShowDrag(view, point, snapped, 0);
  m_pInputCoord->SetPoint(CRoInputCoord::POINT_FIXED, &point, m_nInputLay, m_nInputDtb);
  m_pInputCoord->SetInputType(1);
  if (snapped || (schMode & SCHPOINT_FREE) || m_bRefServer) {
    EraseFeedback();
    m_pNavi->Erase();
    return SendTrapped(eventInputCoord, 0, "eventInputCoord");
  }
  return 1;
}

// ---- Keys

int CCadCommand::OnChar(CWnd* pWnd, UINT nChar, UINT nRepCnt, UINT nFlags) {
  (void)nRepCnt, (void)nFlags;
  CRoUserProperty* user = InputUser();
  char h1 = '@', h2 = '/', h3 = '*';
  if (user != nullptr) user->GetInputHeader(&h1, &h2, &h3);
  const int priority = user != nullptr ? user->GetInputPriority() : 0;
  const int inputMode = user != nullptr ? user->GetInputMode() : 0;
  bool navigate = false;
  if (nChar == 0) return 1;
  if (nChar == static_cast<unsigned char>(h1) || nChar == static_cast<unsigned char>(h2)) return 0;
  if (nChar == static_cast<unsigned char>(h3)) {
    navigate = true;
  } else if (nChar == '\r') {
    m_pProperties->OnNotifyUIControl(0, PN_BEGINEDIT, 0);
    m_pProperties->OnNotifyUIControl(0, PN_BEGINEDIT, 0xFFFF);
    return 0;
  } else if (nChar == '+' || nChar == '-' || nChar == '.' || (nChar >= '0' && nChar <= '9') ||
             (nChar >= 'A' && nChar <= 'Z') || (nChar >= 'a' && nChar <= 'z') || nChar == '\t') {
    if (nChar != '\t' && priority) {
      m_pProperties->OnNotifyUIControl(0, PN_BEGINEDIT, static_cast<long>((nChar << 16) | 0xFFFF));
      return 0;
    }
    if (inputMode != 2) return 0;
    navigate = true;
  } else {
    return 1;
  }
  if (!navigate || m_pFig == nullptr) return 0;
  const int view = pWnd != nullptr ? ViewOf(pWnd) : m_pInputCoord->GetViewNo();
  if (!NavigationOn()) {
    const DPoint at = m_pInputCoord->GetPoint(CRoInputCoord::POINT_INPUT, -1, -2);
    m_pNavi->Search(m_pFig, view, SearchLimit(), at, CheckCtrlKey(), 0);
    m_pNavi->Disp(view, 0, 0, 0);
  }
  SchPoint cand{};
  const int dtb = m_pNavi->GetSchPoint(&cand);
  if (cand.nKind != 0 && cand.nKind != SCHPOINT_ELEM) {
    m_pInputCoord->SetPoint(CRoInputCoord::POINT_FIXED, &cand.pt, cand.nLayNo == 0xFFFF ? -1 : cand.nLayNo, dtb);
    m_pInputCoord->SetInputType(1);
  }
  return 0;
}

// ---- Touch

int CCadCommand::TouchRestore() {
  CRoPopupText* popup = m_pNavi->GetPopup();
  if (popup == nullptr) return 0;
  popup->SetPlacement(m_nTouchPlacement);
  popup->SetOffset(m_ptTouchOffset);
  return 1;
}

int CCadCommand::OnTouchEvent(CWnd* pWnd, TouchParam* pParam) {
  if (pParam == nullptr || pWnd == nullptr) return 1;
  const bool navi = NavigationOn() != 0;
  const CPoint at = pParam->pt1;
  const CPoint offset(kTouchOffsetX, kTouchOffsetY);
  HWND hWnd = pWnd->GetSafeHwnd();
  switch (pParam->nType) {
    case 1:
      if (navi) {
        if (CRoPopupText* popup = m_pNavi->GetPopup()) {
          m_nTouchPlacement = popup->GetPlacement();
          m_ptTouchOffset = popup->GetOffset();
          popup->SetPlacement(2);
          popup->SetOffset(CPoint(m_ptTouchOffset.x - kTouchOffsetX, m_ptTouchOffset.y - kTouchOffsetY));
        }
        m_nTouchMove = 0;
        OnMouseMove(pWnd, 0, at);
      }
      return 0;
    case 2:
      if (navi && m_nTouchMove >= 0 && m_dwPressTime == 0) {
        TouchRestore();
        CPoint p = at;
        if (m_hCursors[2] != nullptr && m_nTouchMove > 0 && ::GetCapture() == hWnd) {
          ::ReleaseCapture();
          ::SetCursor(nullptr);
          m_bTouchCursorShown = 0;
          p.Offset(offset);
        }
        OnMouseMove(pWnd, 0, p);
        if (m_pNavi->IsSnapped() || m_pNavi->GetNaviElemNo() != 0) {
          OnLButtonDown(pWnd, MK_LBUTTON, p);
          OnLButtonUp(pWnd, 0, p);
          OnMouseMove(pWnd, 0, p);
        }
      } else if (m_dwPressTime != 0) {
        OnLButtonUp(pWnd, 0, at);
      }
      m_nTouchMove = -1;
      return 0;
    case 3:
      if (navi && m_nTouchMove >= 0 && m_dwPressTime == 0) {
        if (m_nTouchMove == 0 && (IsOperationDragNext() || IsOperationDragContinuous()) && ::GetCapture() == nullptr &&
            m_pNavi->GetNaviElemNo() == 0) {
          OnLButtonDown(pWnd, MK_LBUTTON, at);
          return 0;
        }
        HCURSOR cursor = GetCadCursor(kCursorTouch);
        ++m_nTouchMove;
        CPoint p = pParam->pt2;
        if (cursor != nullptr) {
          ::SetCapture(hWnd);
          ::SetCursor(cursor);
          m_bTouchCursorShown = 1;
          p.Offset(offset);
        }
        OnMouseMove(pWnd, 0, p);
      } else {
        OnMouseMove(pWnd, 0, pParam->pt2);
      }
      return 0;
    case 5:
    case 6:
      if (navi && (m_pNavi->IsSnapped() || m_pNavi->GetNaviElemNo() != 0)) return 0;
      OnLButtonDown(pWnd, MK_LBUTTON, at);
      OnLButtonUp(pWnd, 0, at);
      return 0;
    case 8:
      if (IsOperationNaviNext() && m_pNavi->GetCandidateCount() > 1 &&
          m_pNavi->GetShownIndex() < m_pNavi->GetCandidateCount()) {
        OnCommunicateEvent(eventNaviNext, 0);
        return 0;
      }
      return 1;
    case 13: return 1;
    default:
      if (m_nTouchMove >= 0) {
        TouchRestore();
        if (m_bTouchCursorShown) {
          ReleaseOwnCapture(pWnd);
          ::SetCursor(nullptr);
          m_bTouchCursorShown = 0;
        }
      }
      m_nTouchMove = -1;
      m_pNavi->ToolTipErase();
      EraseFeedback();
      return 1;
  }
}
