// The property pane: the running command's property collection in a property
// grid, with a guide under it that explains the selected item. The grid's
// user-interface settings live in the registry key "PropertyGrid".
#pragma once

#include <QPoint>
#include <QString>
#include <QWidget>

#include "win/wintypes.h"

class QLabel;
class CRoProperties;
class CRoPropertyGrid;

class CRoPropertyBox : public QWidget {
 public:
  static constexpr int kGridID = 100;
  static constexpr int kGuideID = 101;
  static constexpr int kGuideHeight = 64;
  static constexpr int kDefaultFontSize = 1;
  static constexpr unsigned kDefaultStyle = 0x1000;
  // Context-menu commands.
  enum {
    ID_SIZE_LARGEST = 100,  // 100-104: font sizes 4 down to 0
    ID_SIZE_SMALL = 104,
    ID_GROUP_BUTTONS = 200,
    ID_GROUP_RIGHT_CLOSE = 203,
    ID_GROUP_LEFT_CLOSE = 204,
    ID_LIST_OPEN = 215,
    ID_CUSTOMIZE = 300,
    ID_CUSTOMIZE_RELEASE = 301,
    ID_FLOATING_FIT = 400,
  };

  explicit CRoPropertyBox(QWidget* parent);
  ~CRoPropertyBox() override;

  // Shows a collection (null: none) and puts the command's name in the caption.
  void SetProperties(CRoProperties* properties);
  CRoProperties* GetProperties() const { return m_pProperties; }
  // Selects an item's row (-1: the selected row's item) and, with a key, begins input on it.
  int SelectItem(int index, int key);
  void RefreshItem(int index);
  void RecalcLayout();
  void SetFloatingFit(bool on);
  bool GetFloatingFit() const { return m_bFloatingFit; }
  // The user-interface update: with no active command the collection is dropped.
  void OnIdleUpdate();
  // The pane's menu at a screen point; the chosen command is run.
  void ShowContextMenu(const QPoint& global);
  void OnContextCommand(UINT id);

  CRoPropertyGrid* GetGrid() const { return m_pGrid; }
  QString GuideTitle() const;
  QString GuideComment() const;
  bool GuideVisible() const;
  // The caption before any command's name.
  QString BaseCaption() const { return m_strBaseCaption; }

 protected:
  void resizeEvent(QResizeEvent* event) override;
  void focusInEvent(QFocusEvent* event) override;
  void contextMenuEvent(QContextMenuEvent* event) override;

 private:
  void ReadSettings();
  void WriteSettings() const;
  int OnGridNotify(int code, int* index, class CRoPropertyItem* item, int key, int flag);
  void SetCaption(const QString& caption);
  QWidget* CaptionWindow() const;

  CRoProperties* m_pProperties = nullptr;  // not owned
  QString m_strBaseCaption;
  bool m_bHaveBase = false;
  CRoPropertyGrid* m_pGrid = nullptr;
  QWidget* m_pGuide = nullptr;
  QLabel* m_pGuideTitle = nullptr;
  QLabel* m_pGuideComment = nullptr;
  bool m_bFloatingFit = false;
  bool m_bInLayout = false;
};
