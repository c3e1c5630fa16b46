// Shows the shell list frame over a generated folder, in the details view, so
// that the pane can be looked at (and photographed) before the browser that
// hosts it exists. Arguments: the folder to make (default: a new one in $TMPDIR);
// "menu" to show the list style with the view-style drop-down open.
#include <QAction>
#include <QApplication>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>
#include <QWidget>

#include <errno.h>
#include <sys/stat.h>
#include <fcntl.h>
#include <stdlib.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include "file/shell/RoFileNameBar.h"
#include "file/shell/RoShellListFrame.h"
#include "ui/uiqt.h"
#include "win/codepage.h"

namespace {

void MakeFile(const std::string& path, off_t size) {
  const int fd = ::open(path.c_str(), O_CREAT | O_WRONLY | O_TRUNC, 0644);
  if (fd < 0) return;
  if (::ftruncate(fd, size) != 0) (void)0;
  ::close(fd);
}

std::string MakeFolder(const char* wanted) {
  std::error_code ec;
  std::string folder =
      wanted != nullptr ? wanted : (std::filesystem::temp_directory_path(ec) / "listframe-XXXXXX").string();
  if (wanted == nullptr ? ::mkdtemp(folder.data()) == nullptr : ::mkdir(folder.c_str(), 0755) != 0 && errno != EEXIST)
    return std::string();
  for (const char* sub : {"部品図", "組立図", "archive"}) ::mkdir((folder + "/" + sub).c_str(), 0755);
  const struct {
    const char* name;
    off_t size;
  } files[] = {{"平面図.zpw", 48213},  {"立面図 北.zpw", 51777}, {"配置図2.dxf", 120344}, {"配置図10.dxf", 98304},
               {"詳細図.dwg", 204800}, {"仕様書.pdf", 731233},   {"メモ.txt", 912},       {"写真01.png", 1583011},
               {"plan-a.zpw", 30720},  {"Plan-B.zpw", 30721},    {"readme", 2048}};
  for (const auto& f : files) MakeFile(folder + "/" + f.name, f.size);
  return folder;
}

}  // namespace

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  brask::ui::QtWindowSystem system;
  brask::ui::Install(&system);
  const std::string folder = MakeFolder(argc > 1 ? argv[1] : nullptr);
  if (folder.empty()) return 1;

  QWidget window;
  window.setWindowTitle(QString::fromUtf8("ファイル一覧"));
  window.resize(1000, 640);
  CRoShellListFrame frame;
  frame.Create(&window);
  if (frame.InitFrame() != 0) return 1;
  frame.LoadColumnSettings();
  frame.m_wndList.RebuildList("*.*", brask::Utf8ToCp932(folder).c_str());
  frame.OnCommand(CRoShellListFrame::ID_VIEW_LAST);  // details
  frame.UpdateToolBarState();
  CDlgBarShellFilename* bar = frame.m_pFileNameBar;
  bar->SetFileName(brask::Utf8ToCp932("平面図.zpw").c_str());
  for (const char* entry : {"全ての図面ファイル(*.zpw;*.dxf;*.dwg)", "図面ファイル (*.zpw)", "DXF ファイル (*.dxf)",
                            "全てのファイル (*.*)"})
    bar->m_cbFileType.AddItem(brask::Utf8ToCp932(entry).c_str(), CRoFileComboBox::IMAGE_FILETYPE);
  frame.GetWidget()->resize(window.size());
  if (argc > 2 && std::string(argv[2]) == "menu") {
    frame.OnCommand(CRoShellListFrame::ID_VIEW_FIRST + 3);  // the list style
    QTimer::singleShot(500, [&frame] {
      for (QAction* action : frame.m_wndToolBar->actions())
        if (action->objectName() == "13003")
          if (auto* button = qobject_cast<QToolButton*>(frame.m_wndToolBar->widgetForAction(action)))
            button->showMenu();
    });
  }
  QObject::connect(&app, &QApplication::aboutToQuit, [&] { brask::ui::Install(nullptr); });
  window.show();
  return app.exec();
}
