// The display-mask box: six collapsible pages that switch on and off what the
// active drawing shows (element kinds, node kinds, line styles, pens, colours,
// fills and markup) and redraw the drawing's views after every change.
#pragma once

#include <QWidget>

#include <functional>
#include <vector>

#include "search/RoElemMask.h"

class QCheckBox;
class QListWidget;
class CDocument;
class CRoFig;
class CRoToolBox;

// A page of the box: a multi-selection list with "全選択" and "反転", or the options.
class CMaskPageBase : public QWidget {
 public:
  explicit CMaskPageBase(QWidget* parent);
  // Fills the page from the mask and drawing, or empties and disables it.
  virtual void SetMask(CRoElemMask* pMask, CRoFig* pFig) = 0;
  // Re-selects from the mask's current set; the list keeps its top item.
  virtual void UpdateFromMask() = 0;
  QListWidget* GetList() const { return m_pList; }

  // Called after the page changed the mask; it redraws the drawing's views.
  std::function<void()> m_onChanged;

 protected:
  QListWidget* m_pList = nullptr;
  CRoElemMask* m_pMask = nullptr;
  CRoFig* m_pFig = nullptr;
};

// A list page: one entry per key of the criterion, selected while the
// current set holds it.
class CMaskListPage : public CMaskPageBase {
 public:
  struct Entry {
    QString text;
    int key;
  };
  struct Criterion {
    // The entries for a drawing (may be none).
    std::function<std::vector<Entry>(CRoFig*)> entries;
    // Whether the set (1 base, 0 current) holds the key.
    std::function<bool(const CRoElemMask&, int key, int bInit)> test;
    // Puts the key in or out of the current set.
    std::function<void(CRoElemMask&, int key, bool on)> set;
    bool needsMaskOnly = false;  // enabled with a mask even without a drawing
  };
  CMaskListPage(QWidget* parent, Criterion criterion);
  void SetMask(CRoElemMask* pMask, CRoFig* pFig) override;
  void UpdateFromMask() override;
  // Writes the list's selection into the current set; redraws when it differs from the last applied.
  void ApplySelection();
  void SelectAll();
  void Invert();

 private:
  std::vector<int> Selected() const;
  Criterion m_criterion;
  std::vector<int> m_applied;  // keys selected as last applied
  bool m_bFilling = false;
};

// The options page: "塗り" (fills) and, with a markup application, "マークアップ".
class CMaskOptionsPage : public CMaskPageBase {
 public:
  explicit CMaskOptionsPage(QWidget* parent);
  void SetMask(CRoElemMask* pMask, CRoFig* pFig) override;
  void UpdateFromMask() override;
  QCheckBox* GetFill() const { return m_pFill; }

 private:
  void Toggle(DWORD bit, QCheckBox* box);
  QCheckBox* m_pFill;
  QCheckBox* m_pMarkup = nullptr;
};

class CRoElemMaskBox : public QWidget {
 public:
  enum { PAGE_ETYPE, PAGE_NODE, PAGE_LSTYLE, PAGE_PEN, PAGE_COLOR, PAGE_OPTIONS, PAGE_COUNT };
  explicit CRoElemMaskBox(QWidget* parent);

  // Shows the document's drawing, or none.
  void SetDocument(CDocument* pDoc);
  void SetFigure(CRoFig* pFig);
  CRoFig* GetFigure() const { return m_pFig; }
  // Every page re-reads its selection from the drawing's mask.
  void Refresh();
  CMaskPageBase* GetPage(int nPage) const { return m_pages[nPage]; }
  CRoToolBox* GetToolBox() const { return m_pToolBox; }
  // How many times the box redrew the drawing's views.
  int GetRedrawCount() const { return m_nRedraws; }

 private:
  bool HasFigure() const;
  void OnPageChanged();
  CRoToolBox* m_pToolBox;
  CMaskPageBase* m_pages[PAGE_COUNT] = {};
  CRoFig* m_pFig = nullptr;
  CRoElemMask m_mask;  // base open, current set mirrors the drawing's display mask
  int m_nRedraws = 0;
};
