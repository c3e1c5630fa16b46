// The display-mask box: six collapsible pages that switch on and off what the
// active drawing shows (element kinds, node kinds, line styles, pens, colours,
// fills and markup) and redraw the drawing's views after every change.
#pragma once

#include <QListWidget>
#include <QWidget>

#include <functional>
#include <utility>
#include <vector>

#include "property/RoPropertyItemOwnerDraw.h"
#include "database/RoElemMask.h"

class QCheckBox;
class QPushButton;
class CDocument;
class CRoFig;
class CRoToolBox;

// The multi-selection list of a mask page.
class CListElemMask : public QListWidget {
 public:
  explicit CListElemMask(QWidget* parent);
  // The drawing whose pens or line styles the items show (none).
  virtual void SetFigure(CRoFig* pFig) { m_pFig = pFig; }

 protected:
  CRoFig* m_pFig = nullptr;
};

// A list that paints its items: the highlight colour behind selected items,
// the window colour otherwise, a sample and a text in grey, highlight or
// window text.
class CListSampleMask : public CListElemMask {
 public:
  explicit CListSampleMask(QWidget* parent);
  // Paints the item of that key into the rectangle.
  void PaintItem(QPainter& p, const QRect& r, int key, bool selected, bool enabled) const;

 protected:
  // The sample and text of an item on its background, in the text colour given.
  virtual void DrawSample(QPainter& p, const QRect& r, int key, bool selected, bool enabled,
                          const QColor& text) const = 0;
};

// Pens: the pen row's image of the pen, then "ペン %d".
class CListPenMask : public CListSampleMask {
 public:
  explicit CListPenMask(QWidget* parent);
  void SetFigure(CRoFig* pFig) override;

 protected:
  void DrawSample(QPainter& p, const QRect& r, int key, bool selected, bool enabled,
                  const QColor& text) const override;

 private:
  mutable CRoPropertyItemPenList m_pens;  // its DrawItem is not const
};

// Colour numbers: a swatch of palette colour n - 1 of the active drawing (the
// user's colours without one) and the colour's name; 0 is "未使用".
class CListColorMask : public CListSampleMask {
 public:
  explicit CListColorMask(QWidget* parent) : CListSampleMask(parent) {}
  // The text of an item: "未使用", "現スタイル" (-2), "変更しない" (-3), the
  // user's name of the colour or "R:%03d G:%03d B:%03d" (code page 932).
  static CString ItemText(int key, COLORREF colour);
  // Palette colour n - 1 of the active drawing, or of the user's colours.
  static COLORREF PaletteColour(int key);

 protected:
  void DrawSample(QPainter& p, const QRect& r, int key, bool selected, bool enabled,
                  const QColor& text) const override;
};

// Line styles: a line across the item's middle in its style, drawn by the
// drawing kernel's device object; -1 "現スタイル", -2 "変更しない".
class CListLineStyleMask : public CListSampleMask {
 public:
  explicit CListLineStyleMask(QWidget* parent) : CListSampleMask(parent) {}

 protected:
  void DrawSample(QPainter& p, const QRect& r, int key, bool selected, bool enabled,
                  const QColor& text) const override;
};

// A page of the box: a multi-selection list with "全選択" and "反転", or the options.
class CMaskPageBase : public QWidget {
 public:
  explicit CMaskPageBase(QWidget* parent);
  // Fills the page from the mask and drawing, or empties and disables it.
  virtual void SetMask(CRoElemMask* pMask, CRoFig* pFig) = 0;
  // Re-selects from the mask's current set; the list keeps its top item.
  virtual void UpdateFromMask() = 0;
  CListElemMask* GetList() const { return m_pList; }
  // The page's menu: one item per standard button of the list (100 + its
  // position); the chosen one is posted to the list as that button's click.
  void ShowContextMenu(const QPoint& global);

  // Called before the page changes the mask: it takes the drawing's mask as it
  // is now, so that a change made elsewhere is kept.
  std::function<void()> m_onChanging;
  // Called after the page changed the mask; it redraws the drawing's views.
  std::function<void()> m_onChanged;

 protected:
  void contextMenuEvent(QContextMenuEvent* event) override;
  CListElemMask* m_pList = nullptr;
  // The list's standard buttons with their ids (2 "全選択", 3 "反転").
  std::vector<std::pair<int, QPushButton*>> m_buttons;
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
    // The page's list (none: a plain list).
    std::function<CListElemMask*(QWidget*)> makeList;
    // Writes the selected keys as a whole instead of key by key (none: by key).
    std::function<void(CRoElemMask&, const std::vector<int>& selected)> setAll;
    // Items of the font's height + 6 pixels instead of the 16 of the drawn lists.
    bool fontItems = false;
  };
  CMaskListPage(QWidget* parent, Criterion criterion);
  void SetMask(CRoElemMask* pMask, CRoFig* pFig) override;
  void UpdateFromMask() override;
  // Writes the list's selection into the current set; redraws when it differs from the last applied.
  void ApplySelection();
  // The height of the page's items.
  int ItemHeight() const;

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
  // "マークアップ", only while an application of that name is loaded.
  QCheckBox* GetMarkup() const { return m_pMarkup; }

 private:
  void Toggle(DWORD bit, QCheckBox* box);
  bool StandardStoreActive() const;
  QCheckBox* m_pFill;
  QCheckBox* m_pMarkup = nullptr;
};

class CRoElemMaskBox : public QWidget {
 public:
  enum { PAGE_ETYPE, PAGE_NODE, PAGE_LSTYLE, PAGE_PEN, PAGE_COLOR, PAGE_OPTIONS, PAGE_COUNT };
  explicit CRoElemMaskBox(QWidget* parent);
  ~CRoElemMaskBox() override;

  // Which pages are expanded, kept in the frame's workspace: read when the
  // box is made, written when it goes.
  void LoadState();
  void SaveState() const;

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

 protected:
  // A context menu on the box itself does nothing.
  void contextMenuEvent(QContextMenuEvent* event) override;

 private:
  bool HasFigure() const;
  void OnPageChanged();
  CRoToolBox* m_pToolBox;
  CMaskPageBase* m_pages[PAGE_COUNT] = {};
  CRoFig* m_pFig = nullptr;
  CRoElemMask m_mask;  // the pages' copy of the drawing's display mask
  int m_nRedraws = 0;
};
