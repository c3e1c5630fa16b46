// A Qt program that places the viewer control in its own window: a caption
// label above the control, which opens a drawing named by "SRC", reports the
// document loaded and the clicks it suppresses, saves and reloads its
// properties and bar layout, imports registry files and takes a picture of
// the whole window.
//
//   qt_host <drawing> <output folder>
//
// With OSTREL_HOST_STAY_MS set it stays open that long before it closes.
//
// Either path may be relative to the working folder. Exit code 0 when every
// check held, else the number of the first that failed, which it names on
// stderr with what failed and why.
#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QMainWindow>
#include <QVBoxLayout>
#include <QWidget>

#include <cstdio>
#include <functional>
#include <string>

#include "Ostrel.h"

namespace {

struct Host {
  // The control goes before the window that holds it, whichever way main ends.
  ~Host() {
    if (control != nullptr) ostrel_destroy(control);
  }
  ostrel_control* control = nullptr;
  QLabel* caption = nullptr;
  int loaded = 0;
  int suppressedClicks = 0;
};

int32_t OnControlEvent(void* user, ostrel_control*, const ostrel_event* event) {
  auto* host = static_cast<Host*>(user);
  const QString name = QString::fromUtf8(event->name);
  if (name == "OnAppLoadDocument") {
    ++host->loaded;
    if (event->nargs == 1 && event->args[0].type == OSTREL_STRING)
      host->caption->setText(QStringLiteral("図面: ") + QString::fromUtf8(event->args[0].s));
    return event->result;
  }
  if (name == "OnLButtonDown") {
    ++host->suppressedClicks;
    return 0;
  }
  return event->result;
}

bool Wait(const std::function<bool()>& done, int ms) {
  QElapsedTimer timer;
  timer.start();
  while (!done() && timer.elapsed() < ms) QApplication::processEvents(QEventLoop::AllEvents, 50);
  return done();
}

ostrel_value Str(const std::string& s) { return ostrel_value{OSTREL_STRING, 0, 0, s.c_str(), 0}; }

// Why the last check failed, for the report on stderr.
std::string& Why() {
  static std::string why;
  return why;
}

const char* StatusText(int status) {
  switch (status) {
    case OSTREL_E_ARGUMENT: return "a null or unknown handle, a bad value or UTF-8";
    case OSTREL_E_TOO_LONG: return "a text, name or argument list beyond its bound";
    case OSTREL_E_NOT_FOUND: return "no member of that name";
    case OSTREL_E_TYPE: return "a value of the wrong type or count";
    case OSTREL_E_FAILED: return "the member or the control failed";
    case OSTREL_E_REFUSED: return "refused";
    case OSTREL_E_BUFFER: return "the buffer is too small";
    case OSTREL_E_NO_DISPLAY: return "no window system could be started";
    default: return "unknown status";
  }
}

// True when the control's call answered OSTREL_OK; else the reason is kept.
bool Ok(int status) {
  if (status == OSTREL_OK) return true;
  Why() = "status " + std::to_string(status) + ": " + StatusText(status);
  return false;
}

// The integer a method answers; INT32_MIN when the call failed.
int32_t Answer(ostrel_control* c, const char* method, std::initializer_list<ostrel_value> args) {
  ostrel_value r{};
  const int status = ostrel_invoke(c, 0, method, args.begin(), int(args.size()), &r);
  if (status != OSTREL_OK) {
    Why() = std::string(method) + ": status " + std::to_string(status) + ": " + StatusText(status);
    return INT32_MIN;
  }
  const int32_t value = r.i;
  Why() = std::string(method) + " answered " + std::to_string(value);
  ostrel_value_clear(&r);
  return value;
}

bool WriteRegistryFile(const QString& path, const QByteArray& bytes) {
  QFile f(path);
  if (f.open(QIODevice::WriteOnly) && f.write(bytes) == bytes.size()) return true;
  Why() = (path + ": " + f.errorString()).toStdString();
  return false;
}

}  // namespace

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  if (argc != 3) {
    std::fprintf(stderr, "usage: qt_host <drawing> <output folder>\n");
    return 100;
  }
  // Both made absolute: the control resolves a relative name against its own base, not this folder.
  const QFileInfo drawingInfo(QString::fromLocal8Bit(argv[1]));
  const QFileInfo outInfo(QString::fromLocal8Bit(argv[2]));
  const std::string drawing = drawingInfo.absoluteFilePath().toStdString();
  const QDir out(outInfo.absoluteFilePath());

  QMainWindow window;
  window.setWindowTitle(QStringLiteral("Ostrel を使うプログラム"));
  auto* central = new QWidget;
  auto* layout = new QVBoxLayout(central);
  Host host;
  host.caption = new QLabel(QStringLiteral("図面: なし"));
  layout->addWidget(host.caption);
  auto* place = new QWidget;
  place->setMinimumSize(800, 560);
  layout->addWidget(place, 1);
  window.setCentralWidget(central);
  window.resize(820, 620);
  window.show();

  int check = 0;
  const char* what = "";
  // Names the check, what of it failed and why.
  auto fail = [&check, &what]() {
    const std::string& why = Why();
    std::fprintf(stderr, "qt_host: check %d failed: %s%s%s%s\n", check, what, why.empty() ? "" : " (", why.c_str(),
                 why.empty() ? "" : ")");
    return check;
  };
  // Names the step checked next.
  auto step = [&what](const char* name) {
    what = name;
    Why().clear();
    return true;
  };

  ++check;  // 1: the control as a child of the host's widget, with the drawing as "SRC"
  if (step("the drawing") && !drawingInfo.isFile()) {
    Why() = drawing + ": no such file";
    return fail();
  }
  if (step("the output folder") && !outInfo.isDir()) {
    Why() = out.path().toStdString() + ": no such folder";
    return fail();
  }
  step("ostrel_create");
  host.control = ostrel_create(uint64_t(place->winId()), 0);
  if (host.control == nullptr) return fail();
  ostrel_control* c = host.control;
  if (step("ostrel_set_event_handler") && !Ok(ostrel_set_event_handler(c, OnControlEvent, &host))) return fail();
  // As a page's parameter would: one property line, backslashes doubled.
  const std::string src = "SRC=" + QString::fromStdString(drawing).replace("\\", "\\\\").toStdString() + "\n";
  if (step("the \"SRC\" property") && !Ok(ostrel_load_properties(c, src.data(), src.size()))) return fail();
  if (step("ostrel_set_bounds") && !Ok(ostrel_set_bounds(c, 0, 0, place->width(), place->height(), 1)))
    return fail();

  ++check;  // 2: the drawing opens, and the host hears of it
  if (step("no \"OnAppLoadDocument\" within 20 s") && !Wait([&] { return host.loaded > 0; }, 20000)) return fail();

  ++check;  // 3: a click on the view is the host's
  if (step("SetUserCommandMode") && Answer(c, "SetUserCommandMode", {}) != 0) return fail();
  ostrel_value mouse{OSTREL_INT, 2, 0, nullptr, 0};
  if (step("EnableEvents = 2") && !Ok(ostrel_put(c, 0, "EnableEvents", &mouse))) return fail();
  if (step("ostrel_send_mouse") &&
      !Ok(ostrel_send_mouse(c, 0x0201, place->width() / 2, place->height() / 2, 0x1)))
    return fail();
  if (step("no \"OnLButtonDown\" within 5 s") && !Wait([&] { return host.suppressedClicks > 0; }, 5000))
    return fail();

  ++check;  // 4: saved properties and the bar layout, saved and loaded again
  std::string props(OSTREL_MAX_PROPERTIES, '\0');
  size_t needed = 0;
  if (step("ostrel_save_properties") && !Ok(ostrel_save_properties(c, props.data(), props.size(), &needed)))
    return fail();
  if (step("ostrel_load_properties of the saved properties") && !Ok(ostrel_load_properties(c, props.data(), needed - 1)))
    return fail();
  if (step("SaveState") && Answer(c, "SaveState", {Str("Custom"), Str("")}) != 1) return fail();
  if (step("LoadState") && Answer(c, "LoadState", {Str("Custom"), Str("")}) != 1) return fail();

  ++check;  // 5: registry files in both forms; a foreign root is refused
  const QString utf16 = out.filePath("qt_host_utf16.reg");
  const QString text = QStringLiteral(
      "Windows Registry Editor Version 5.00\r\n\r\n[HKEY_CURRENT_USER\\Software\\QtHost\\Layout]\r\n"
      "\"名前\"=\"表示\"\r\n");
  QByteArray bytes("\xFF\xFE", 2);
  bytes.append(reinterpret_cast<const char*>(text.utf16()), text.size() * 2);
  if (step("writing the UTF-16LE registry file") && !WriteRegistryFile(utf16, bytes)) return fail();
  if (step("LoadRegistryFromFile of the UTF-16LE file") &&
      Answer(c, "LoadRegistryFromFile", {Str(utf16.toStdString()), Str("")}) != 1)
    return fail();
  const QString regedit4 = out.filePath("qt_host_regedit4.reg");
  if (step("writing the REGEDIT4 registry file") &&
      !WriteRegistryFile(regedit4, "REGEDIT4\r\n\r\n[HKEY_CURRENT_USER\\Software\\QtHost]\r\n\"Bars\"=dword:1\r\n"))
    return fail();
  if (step("LoadRegistryFromFile of the REGEDIT4 file") &&
      Answer(c, "LoadRegistryFromFile", {Str(regedit4.toStdString()), Str("")}) != 1)
    return fail();
  const QString foreign = out.filePath("qt_host_foreign.reg");
  if (step("writing the registry file of a foreign root") &&
      !WriteRegistryFile(foreign, "REGEDIT4\r\n\r\n[HKEY_CLASSES_ROOT\\Software\\QtHost]\r\n\"x\"=\"y\"\r\n"))
    return fail();
  if (step("LoadRegistryFromFile took a foreign root") &&
      Answer(c, "LoadRegistryFromFile", {Str(foreign.toStdString()), Str("")}) != 0)
    return fail();

  ++check;  // 6: a picture of the whole window, caption and control
  Wait([] { return false; }, 300);
  const QString png = out.filePath("qt_host.png");
  if (step("the window's picture") && !window.grab().save(png, "PNG")) {
    Why() = png.toStdString() + ": not written";
    return fail();
  }

  // For a look at the running host: it stays open that many milliseconds first.
  if (const int stay = qEnvironmentVariableIntValue("OSTREL_HOST_STAY_MS"); stay > 0) Wait([] { return false; }, stay);

  ++check;  // 7: closing
  if (step("ostrel_destroy") && !Ok(ostrel_destroy(c))) return fail();
  host.control = nullptr;
  return 0;
}
