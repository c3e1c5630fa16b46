// The window of the batch output dialog over Qt Widgets: a table over the
// items, the information and log text, the thumbnail and the buttons. Qt's
// headers need UTF-8 literals: the texts here are UTF-8; the data are code
// page 932.
#include <QAbstractTableModel>
#include <QApplication>
#include <QDialog>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QImage>
#include <QLabel>
#include <QMenu>
#include <QMimeData>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QIcon>
#include <QKeyEvent>
#include <QTableView>
#include <QToolButton>
#include <QUrl>
#include <QVBoxLayout>

#include <algorithm>
#include <functional>
#include <cstring>
#include <memory>

#include "base/RoNumString.h"
#include "base/RoPathString.h"
#include "base/roStrHelper.h"
#include "figure/RoFig.h"
#include "file/dialogs/RoFileBrowser.h"
#include "file/dialogs/RoPreviewBmp.h"
#include "output/DlgOutputFig.h"
#include "command/RoApp.h"
#include "command/RoCommand.h"
#include "command/RoCommandManager.h"
#include "output/OutputQt.h"
#include "dialogs/DlgLayerQt.h"
#include "command/RoCommandRuntime.h"
#include "ui/uilabelbar.h"
#include "settings/RoMultiFolder.h"
#include "settings/RoRegistry.h"
#include "settings/RoSystemEnv.h"
#include "settings/RoUserProperty.h"
#include "ui/uiwnd.h"
#include "win/codepage.h"
#include "win/wintime.h"

namespace DlgOutputFigWindow_detail {

using output_qt::FromQ;
using output_qt::Named;
using output_qt::Q;
using output_qt::Text;

struct Column {
  unsigned header;
  int chars;
  bool right;
};
const Column kColumns[9] = {{14654, 16, false}, {15336, 24, false}, {14656, 16, false},
                            {14503, 20, false}, {14504, 20, false}, {14505, 10, false},
                            {14657, 24, true},  {14658, 10, true},  {14659, 20, false}};

QImage ImageOf(HBITMAP bitmap) {
  int w = 0, h = 0;
  const std::vector<uint32_t> pixels = roBitmapPixels(bitmap, &w, &h);
  if (pixels.empty()) return {};
  QImage image(w, h, QImage::Format_RGB32);
  for (int y = 0; y < h; ++y)
    std::memcpy(image.scanLine(y), pixels.data() + size_t(h - 1 - y) * size_t(w), size_t(w) * 4);
  return image;
}

}  // namespace DlgOutputFigWindow_detail

QIcon CDlgOutputFig::CommandIcon(HBITMAP hBitmap) {
  // The image with the colour of its top-left pixel transparent.
  QImage image = DlgOutputFigWindow_detail::ImageOf(hBitmap);
  if (image.isNull()) return QIcon();
  image = image.convertToFormat(QImage::Format_ARGB32);
  const QRgb mask = image.pixel(0, 0);
  for (int y = 0; y < image.height(); ++y)
    for (int x = 0; x < image.width(); ++x)
      if (image.pixel(x, y) == mask) image.setPixel(x, y, qRgba(0, 0, 0, 0));
  return QIcon(QPixmap::fromImage(image));
}

namespace DlgOutputFigWindow_detail {

// The rows of the list: row i shows item i; the texts are made on demand.
class ItemModel : public QAbstractTableModel {
 public:
  explicit ItemModel(CDlgOutputFig* dlg) : dlg_(dlg) {}
  int rowCount(const QModelIndex& parent) const override { return parent.isValid() ? 0 : rows_; }
  int columnCount(const QModelIndex& parent) const override { return parent.isValid() ? 0 : dlg_->m_bDetails ? 9 : 2; }
  QVariant headerData(int section, Qt::Orientation o, int role) const override {
    if (o != Qt::Horizontal || section < 0 || section > 8) return {};
    if (role == Qt::DisplayRole) {
      const bool saveKind = dlg_->GetMode() >= COutputFigList::MODE_IMAGE;
      return Text(section == 8 && saveKind ? 14660 : kColumns[section].header);
    }
    return {};
  }
  QVariant data(const QModelIndex& index, int role) const override {
    const CFileItem* item = dlg_->GetItem(index.row());
    if (item == nullptr) return {};
    if (role == Qt::TextAlignmentRole)
      return int((kColumns[index.column()].right ? Qt::AlignRight : Qt::AlignLeft) | Qt::AlignVCenter);
    if (role != Qt::DisplayRole) return {};
    const CString name = dlg_->GetItemName(item);
    int cut = name.ReverseFind('|');
    if (cut < 0) cut = std::max(name.ReverseFind('\\'), name.ReverseFind('/'));
    CString text;
    switch (index.column()) {
      case 0:
        text = cut >= 0 ? name.Mid(cut + 1) : name;
        if (item->m_pFig != nullptr) text += " *";
        break;
      case 1:
        if (cut >= 0) text = name.Left(cut);
        break;
      case 2:
        if (item->m_ftWrite.dwLowDateTime != 0 || item->m_ftWrite.dwHighDateTime != 0) {
          FILETIME local{};
          SYSTEMTIME st{};
          FileTimeToLocalFileTime(&item->m_ftWrite, &local);
          FileTimeToSystemTime(&local, &st);
          text.Format("%04d/%02d/%02d %02d:%02d", st.wYear, st.wMonth, st.wDay, st.wHour, st.wMinute);
        }
        break;
      case 3:
        text = item->m_strFigName;
        break;
      case 4:
        text = item->m_strFigNumber;
        break;
      case 5:
        text = item->m_strDesigner;
        break;
      case 6:
        if (item->m_bInfoLoaded)
          text.Format("%10.3f x %10.3f", item->m_area.maxX - item->m_area.minX, item->m_area.maxY - item->m_area.minY);
        break;
      case 7:
        if (item->m_bInfoLoaded) text.Format("%d / %d", item->m_nScaleNum, item->m_nScaleDen);
        break;
      default:
        text = item->m_strOutput;
    }
    return Q(text);
  }
  void Reset(int rows) {
    beginResetModel();
    rows_ = rows;
    endResetModel();
  }
  void Grow(int rows) {
    if (rows <= rows_) return;
    beginInsertRows({}, rows_, rows - 1);
    rows_ = rows;
    endInsertRows();
  }

 private:
  CDlgOutputFig* dlg_;
  int rows_ = 0;
};

// Files dropped on the list or on the dialog are added as items.
class FileDrop : public QObject {
 public:
  explicit FileDrop(CDlgOutputFig* dlg) : dlg_(dlg) {}

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    switch (event->type()) {
      case QEvent::DragEnter:
      case QEvent::DragMove: {
        auto* drag = static_cast<QDropEvent*>(event);
        if (!drag->mimeData()->hasUrls()) return false;
        drag->acceptProposedAction();
        return true;
      }
      case QEvent::Drop: {
        auto* drop = static_cast<QDropEvent*>(event);
        std::vector<CString> paths;
        for (const QUrl& url : drop->mimeData()->urls())
          if (url.isLocalFile()) paths.push_back(FromQ(url.toLocalFile()));
        drop->acceptProposedAction();
        if (!paths.empty()) dlg_->AddFiles(paths);
        return true;
      }
      default: return QObject::eventFilter(watched, event);
    }
  }

 private:
  CDlgOutputFig* dlg_;
};

// The list's keys: Delete deletes the selected rows.
class ListKeys : public QObject {
 public:
  explicit ListKeys(std::function<void()> onDelete) : onDelete_(std::move(onDelete)) {}

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() == QEvent::KeyPress && static_cast<QKeyEvent*>(event)->key() == Qt::Key_Delete) {
      onDelete_();
      return true;
    }
    return QObject::eventFilter(watched, event);
  }

 private:
  std::function<void()> onDelete_;
};

}  // namespace DlgOutputFigWindow_detail

using namespace DlgOutputFigWindow_detail;

struct CDlgOutputFig::Window {
  std::unique_ptr<QDialog> dialog;
  ItemModel* model = nullptr;
  QTableView* table = nullptr;
  QPlainTextEdit* info = nullptr;
  QLabel* thumbnail = nullptr;
  CRoLabelBar* label = nullptr;
  QPushButton* addFiles = nullptr;
  QPushButton* addOpen = nullptr;
  QPushButton* allConditions = nullptr;
  QPushButton* run = nullptr;
  QPushButton* close = nullptr;

  std::vector<int> SelectedRows() const {
    std::vector<int> rows;
    for (const QModelIndex& i : table->selectionModel()->selectedRows()) rows.push_back(i.row());
    std::sort(rows.begin(), rows.end());
    return rows;
  }
};

CDlgOutputFig::~CDlgOutputFig() {
  delete m_pWindow;
  if (m_printer.hDevNames != 0) roGlobalFree(m_printer.DevNames());
  if (m_printer.hDevMode != 0) roGlobalFree(m_printer.DevMode());
  m_printer.hDevNames = m_printer.hDevMode = 0;
}

void CDlgOutputFig::ShowLog(bool repaint) {
  if (m_pWindow == nullptr) return;
  m_pWindow->info->setPlainText(Q(m_strLog));
  if (repaint) {
    m_pWindow->info->verticalScrollBar()->setValue(m_pWindow->info->verticalScrollBar()->maximum());
    m_pWindow->info->repaint();
    m_pWindow->thumbnail->repaint();
  }
}

void CDlgOutputFig::Refresh() {
  if (m_pWindow == nullptr) return;
  CString label;
  if (GetCount() == 0)
    label.LoadString(14668);
  else
    label.Format(Str(14669), GetCount());
  m_pWindow->label->SetCaption(label);
  m_pWindow->label->RedrawAll();
  m_pWindow->model->Reset(0);
  if (m_bDetails) {
    // Each file is read once; its row shows as soon as it was read.
    for (int i = 0; i < GetCount(); ++i) {
      LoadItemInfo(i, m_thumbSize);
      m_pWindow->model->Grow(i + 1);
    }
  }
  m_pWindow->model->Reset(GetCount());
  UpdateButtons();
}

void CDlgOutputFig::UpdateButtons() {
  if (m_pWindow == nullptr) return;
  // 詳細情報 stays enabled (its check shows the details), else hidden details could never come back.
  CRoLabelBar* bar = m_pWindow->label;
  bar->SetButtonState(idDetails, m_bDetails ? RLBS_CHECKED : 0);
  bar->SetButtonState(idDelete, GetCount() > 0 && !m_pWindow->SelectedRows().empty() ? 0 : RLBS_DISABLED);
  bar->RedrawAll();
}

void CDlgOutputFig::DeleteSelected() {
  if (m_pWindow == nullptr) return;
  if (RemoveRows(m_pWindow->SelectedRows()) > 0) Refresh();
  ShowItemInfo(-1);
  UpdateButtons();
}

void CDlgOutputFig::ToggleDetails() {
  if (m_pWindow == nullptr) return;
  const std::vector<int> selected = m_pWindow->SelectedRows();
  m_bDetails = m_bDetails ? 0 : 1;
  m_pWindow->thumbnail->setVisible(m_bDetails != 0);
  m_pWindow->model->Reset(0);
  Refresh();
  // The first row that was selected is selected again.
  if (!selected.empty() && selected.front() < GetCount()) m_pWindow->table->selectRow(selected.front());
  UpdateButtons();
}

void CDlgOutputFig::ShowItemInfo(int nRow) {
  if (m_pWindow == nullptr) return;
  const CFileItem* item = GetItem(nRow);
  m_pWindow->thumbnail->clear();
  if (item == nullptr) {
    m_pWindow->info->clear();
    return;
  }
  if (m_bDetails) LoadItemInfo(nRow, m_thumbSize);
  CString text, line;
  // The stored path, or the drawing's own path name for an open drawing.
  line.Format(Str(14679), (const char*)(item->m_pFig != nullptr ? item->m_pFig->GetPathName() : item->m_strPath));
  text += line;
  if (item->m_bInfoLoaded && m_bDetails) {
    line.Format(Str(14680), (const char*)item->m_strFigName);
    text += line;
    line.Format(Str(14681), (const char*)item->m_strFigNumber);
    text += line;
    line.Format(Str(14682), (const char*)item->m_strDesigner);
    text += line;
    auto number = [](double v) {
      CRoNumString n(3, -1, 0);
      n = v;
      return CString(n);
    };
    const DRect& a = item->m_area;
    text += Str(14683) + number(a.maxX - a.minX) + Str(14588) + number(a.maxY - a.minY) + "\r\n            (" +
            number(a.minX) + "," + number(a.minY) + ")-(" + number(a.maxX) + "," + number(a.maxY) + ")\r\n";
    line.Format(Str(14685), item->m_nScaleNum, item->m_nScaleDen);
    text += line;
  }
  CString desc, detail;
  int w = -1, h = -1;
  if (DescribeItem(item, desc, w, h, &detail)) {
    const CString label = Str(GetMode() == MODE_IMAGE ? 14687 : GetMode() == MODE_CONVERT ? 14688 : 14686);
    if (w > 0 && h > 0)
      line.Format("%s %s %d x %d\r\n", (const char*)label, (const char*)desc, w, h);
    else
      line.Format("%s %s\r\n", (const char*)label, (const char*)desc);
    text += line;
    if (!detail.IsEmpty()) text += detail + "\r\n";
  }
  m_pWindow->info->setPlainText(Q(text));
  if (m_bDetails && item->m_hThumbnail != nullptr)
    m_pWindow->thumbnail->setPixmap(QPixmap::fromImage(ImageOf(item->m_hThumbnail)));
}

void CDlgOutputFig::AddFiles(const std::vector<CString>& paths) {
  ClearSort();
  AddPaths(paths);
  Refresh();
}

void CDlgOutputFig::ClearSort() {
  m_nSortColumn = -1;
  if (m_pWindow != nullptr) m_pWindow->table->horizontalHeader()->setSortIndicator(-1, Qt::AscendingOrder);
}

void CDlgOutputFig::SortByColumn(int nColumn) {
  if (nColumn < 0 || nColumn > 8) return;
  if (m_nSortColumn >= 0 && m_nSortColumn != nColumn) m_nSortDir[m_nSortColumn] = 0;
  m_nSortDir[nColumn] = m_nSortDir[nColumn] == 1 ? -1 : 1;
  m_nSortColumn = nColumn;
  if (m_pWindow != nullptr) {
    m_pWindow->table->clearSelection();
    m_pWindow->table->setCurrentIndex({});
    m_pWindow->table->horizontalHeader()->setSortIndicator(
        nColumn, m_nSortDir[nColumn] > 0 ? Qt::AscendingOrder : Qt::DescendingOrder);
  }
  SortItems(nColumn, m_nSortDir[nColumn]);
  if (m_pWindow != nullptr) {
    m_pWindow->model->Reset(GetCount());
    m_pWindow->info->clear();
    m_pWindow->thumbnail->clear();
    UpdateButtons();
  }
}

int CDlgOutputFig::SaveListColumns(const char* lpszKey, int bSave) {
  if (m_pWindow == nullptr || lpszKey == nullptr) return 0;
  QHeaderView* header = m_pWindow->table->horizontalHeader();
  CString key;
  key.Format("%s\\ListCtrl-%d", lpszKey, int(idList));
  CRoRegistry reg;
  if (!(bSave ? reg.Create(key) : reg.Open(key))) return 0;
  for (int i = 0; i < header->count(); ++i) {
    CString name;
    name.Format("%d-cxy", i);
    int width = 0;
    if (bSave)
      reg.Write(name, header->sectionSize(i));
    else if (reg.Read(name, width) && width > 0)
      header->resizeSection(i, width);
  }
  return 1;
}

namespace DlgOutputFigWindow_detail {
// The key of the dialog's window state: under the running command when there is one.
CString WindowStateKey() {
  CRoCommand* command = roGetActiveCommand(1);
  if (command == nullptr) return CRoUserProperty::GetRegistryPath("CDlgOutputFig");
  CRoApp* app = command->GetApp();
  return CRoUserProperty::GetCommandRegistryPath(app != nullptr ? app->GetRuntimeClass()->m_lpszClassName : nullptr,
                                                 command->GetRuntimeClass()->m_lpszClassName, "CDlgOutputFig");
}
}  // namespace DlgOutputFigWindow_detail

void CDlgOutputFig::SaveWindowState() {
  if (m_pWindow == nullptr) return;
  const CString key = WindowStateKey();
  SaveListColumns(key, 1);
  CRoRegistry out;
  const QDialog* dlg = m_pWindow->dialog.get();
  if (out.Create(key)) out.Write("WindowRect", CRect(0, 0, dlg->width(), dlg->height()));
}

void CDlgOutputFig::RestoreWindowState() {
  if (m_pWindow == nullptr) return;
  const CString key = WindowStateKey();
  SaveListColumns(key, 0);
  CRoRegistry reg;
  CRect saved;
  if (reg.Open(key) && reg.Read("WindowRect", saved) && saved.Width() > 0 && saved.Height() > 0)
    m_pWindow->dialog->resize(saved.Width(), saved.Height());
}

void CDlgOutputFig::AddOpen() {
  ClearSort();
  AddOpenFigs();
  Refresh();
}

void CDlgOutputFig::Run(const std::vector<int>* pRows) {
  // In the handler, item after item: the edit is repainted as the log grows.
  if (pRows != nullptr)
    RunRows(*pRows);
  else
    RunAll();
}

void CDlgOutputFig::BuildListPane(QBoxLayout* outer) {
  Window& w = *m_pWindow;
  auto* left = new QVBoxLayout;
  // The label bar: the list's caption, 詳細情報 (image 11) and 削除 (image 1) of the commands' tool bar images.
  w.label = Named(new CRoLabelBar, idLabel);
  CImageList images;
  layer_qt::LoadStrip(images, "BASECMD_IDB_TOOLBAR", 16, 15, RGB(192, 192, 192));
  w.label->SetImageList(&images);
  w.label->AddButton(idDetails, 11, Str(14661), Str(14661));
  w.label->AddSeparator();
  w.label->AddButton(idDelete, 1, nullptr, Str(14444));
  w.label->SetImageList(nullptr);
  w.label->onCommand = [this](UINT id) {
    if (id == UINT(idDetails)) ToggleDetails();
    if (id == UINT(idDelete)) DeleteSelected();
  };
  left->addWidget(w.label);
  w.table = Named(new QTableView, idList);
  w.model = new ItemModel(this);
  w.model->setParent(w.dialog.get());
  w.table->setModel(w.model);
  w.table->setSelectionBehavior(QAbstractItemView::SelectRows);
  w.table->setSelectionMode(QAbstractItemView::ExtendedSelection);
  w.table->setShowGrid(true);
  w.table->verticalHeader()->hide();
  w.table->setContextMenuPolicy(Qt::CustomContextMenu);
  const int unit = w.table->fontMetrics().horizontalAdvance('A');
  for (int c = 0; c < 9; ++c) w.table->setColumnWidth(c, (kColumns[c].chars + 2) * unit);
  left->addWidget(w.table, 3);
  auto* bottom = new QHBoxLayout;
  w.info = Named(new QPlainTextEdit, idInfo);
  w.info->setReadOnly(true);
  w.thumbnail = Named(new QLabel, idThumbnail);
  w.thumbnail->setFixedSize(m_thumbSize.cx, m_thumbSize.cy);
  w.thumbnail->setFrameShape(QFrame::Panel);
  w.thumbnail->setVisible(m_bDetails != 0);
  bottom->addWidget(w.info, 1);
  bottom->addWidget(w.thumbnail);
  left->addLayout(bottom, 1);
  outer->addLayout(left, 1);
}

void CDlgOutputFig::BuildButtons(QBoxLayout* outer) {
  Window& w = *m_pWindow;
  auto* right = new QVBoxLayout;
  auto button = [&](int id, const char* text) {
    auto* b = Named(new QPushButton(QString::fromUtf8(text)), id);
    right->addWidget(b);
    return b;
  };
  w.addFiles = button(idAddFiles, "ﾌｧｲﾙを追加");
  w.addOpen = button(idAddOpen, "開いている 図面を追加");
  w.allConditions = button(idAllConditions, "全出図条件");
  right->addStretch(1);
  w.run = button(idRun, "出図開始");
  w.close = button(IDCANCEL, "終了");
  outer->addLayout(right);
}

void CDlgOutputFig::PrepareFileBrowser(CRoFileBrowser& browser, const CString& folder, int nFilter) {
  // The data folders followed by the symbol and pattern folders.
  CRoMultiFolder folders;
  if (CRoSystemEnv* env = roGetSystemEnv()) folders = env->GetFileFolders();
  browser.SetFolderList(&folders, -1);
  browser.ModifyBrowsCondition(0, RO_BROWS_OPEN_DRAWINGS);
  browser.SetPluginMask(1);
  browser.SetRegistryKey("FigOpenSave", 1);
  browser.SetFolder(folder);
  browser.SetFilterString(nullptr, nFilter);
}

void CDlgOutputFig::ConnectButtons() {
  Window& w = *m_pWindow;
  QDialog* dlg = w.dialog.get();
  QObject::connect(w.addFiles, &QPushButton::clicked, [this] {
    CRoFileBrowser browser(nullptr);
    static CString lastFolder;
    static int lastFilter = 0;
    PrepareFileBrowser(browser, lastFolder, lastFilter);
    if (browser.DoModal() != IDOK) return;
    std::vector<CString> paths;
    for (int i = 0; i < browser.GetFileCount(); ++i)
      if (const char* p = browser.GetFilePath(i)) paths.emplace_back(p);
    lastFilter = browser.GetFilterIndex();
    if (!paths.empty()) lastFolder = CRoPathString(paths.front()).GetDir(1);
    AddFiles(paths);
  });
  QObject::connect(w.addOpen, &QPushButton::clicked, [this] { AddOpen(); });
  QObject::connect(w.allConditions, &QPushButton::clicked, [this] {
    const std::vector<int> selected = m_pWindow->SelectedRows();
    if (EditAllConditions() != 0) return;
    m_pWindow->model->Reset(GetCount());
    for (int row : selected) m_pWindow->table->selectionModel()->select(
        m_pWindow->model->index(row, 0), QItemSelectionModel::Select | QItemSelectionModel::Rows);
    ShowItemInfo(selected.empty() ? -1 : selected.front());
  });
  QObject::connect(w.run, &QPushButton::clicked, [this] {
    m_pWindow->thumbnail->clear();
    Run(nullptr);
    SaveWindowState();
  });
  QObject::connect(w.close, &QPushButton::clicked, dlg, &QDialog::reject);
  // Cancel (the button, Escape, the close box) keeps the window state; OK does not.
  QObject::connect(dlg, &QDialog::rejected, [this] { SaveWindowState(); });
}

void CDlgOutputFig::ConnectList() {
  Window& w = *m_pWindow;
  QDialog* dlg = w.dialog.get();
  QHeaderView* header = w.table->horizontalHeader();
  header->setSectionsClickable(true);
  header->setSortIndicatorShown(true);
  header->setSortIndicator(-1, Qt::AscendingOrder);
  QObject::connect(header, &QHeaderView::sectionClicked, [this](int c) { SortByColumn(c); });
  auto* drop = new FileDrop(this);
  drop->setParent(dlg);
  dlg->setAcceptDrops(true);
  w.table->setAcceptDrops(true);
  w.table->viewport()->setAcceptDrops(true);
  dlg->installEventFilter(drop);
  w.table->viewport()->installEventFilter(drop);
  // Delete in the list deletes the selected rows' items.
  auto* keys = new ListKeys([this] { DeleteSelected(); });
  keys->setParent(w.table);
  w.table->installEventFilter(keys);
  QObject::connect(w.table->selectionModel(), &QItemSelectionModel::selectionChanged, [this] {
    const std::vector<int> rows = m_pWindow->SelectedRows();
    if (!rows.empty()) ShowItemInfo(m_pWindow->table->currentIndex().row());
    UpdateButtons();
  });
  QObject::connect(w.table, &QTableView::doubleClicked, [this](const QModelIndex& index) {
    EditRowConditions(index.row(), m_pWindow->SelectedRows());
    m_pWindow->model->Reset(GetCount());
    ShowItemInfo(index.row());
  });
  QObject::connect(w.table, &QWidget::customContextMenuRequested, [this](const QPoint& pos) {
    const int row = m_pWindow->table->indexAt(pos).row();
    if (GetItem(row) == nullptr) return;
    ShowItemInfo(row);
    QMenu menu;
    QAction* one = menu.addAction(Text(14677));
    QAction* cond = menu.addAction(Text(14678));
    QAction* del = menu.addAction(Text(14444));
    QAction* chosen = menu.exec(m_pWindow->table->viewport()->mapToGlobal(pos));
    const std::vector<int> rows = m_pWindow->SelectedRows();
    if (chosen == one) {
      Run(&rows);
    } else if (chosen == cond) {
      EditRowConditions(row, rows);
      m_pWindow->model->Reset(GetCount());
    } else if (chosen == del) {
      RemoveRows(rows);
      Refresh();
      ShowItemInfo(-1);
    }
    UpdateButtons();
  });
}

QDialog* CDlgOutputFig::Create() {
  delete m_pWindow;
  m_pWindow = new Window;
  m_pWindow->dialog = std::make_unique<QDialog>(QApplication::activeWindow());
  QDialog* dlg = m_pWindow->dialog.get();
  dlg->setObjectName("IDD_MULTIOUTPUT_LIST");
  dlg->setWindowTitle(Text(14664 + unsigned(GetMode())));
  auto* layout = new QHBoxLayout(dlg);
  BuildListPane(layout);
  BuildButtons(layout);
  ConnectButtons();
  ConnectList();
  dlg->resize(980, 560);
  // The window never gets smaller than it opened.
  dlg->setMinimumSize(dlg->size());
  // Without an icon of its own the dialog shows the running command's image.
  if (dlg->windowIcon().isNull())
    if (CRoCommandManager* manager = roGetCommandManager())
      if (CRoCommand* command = manager->GetActiveCommand())
        if (CRoCommandRuntime* runtime = command->GetCommandRuntime()) {
          HBITMAP image = runtime->GetBitmap();
          const QIcon icon = CommandIcon(image);
          if (image != nullptr) DeleteObject(image);
          if (!icon.isNull()) dlg->setWindowIcon(icon);
        }
  Refresh();
  RestoreWindowState();
  return dlg;
}

int CDlgOutputFig::DoModal() {
  if (QApplication::instance() == nullptr) return IDCANCEL;
  InitSettings();
  if (m_bSimpleList) m_bDetails = 0;
  QDialog* dlg = Create();
  dlg->exec();
  delete m_pWindow;
  m_pWindow = nullptr;
  return IDCANCEL;
}
