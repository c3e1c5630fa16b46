// The C interface of the control: handles, members by name, values, object
// tokens, events with answers, the event pump and screenshots.
// Qt headers first: the Windows macros must never precede them.
#include <QApplication>
#include <QElapsedTimer>
#include <QMouseEvent>
#include <QPixmap>
#include <QPointer>
#include <QThread>
#include <QWidget>

#include <cstdlib>
#include <cstring>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "OstrelCApi.h"
#include "OstrelWidget.h"
#include "BraskViewCtrl.h"
#include "ViewerOCXApp.h"
#include "ole/oledisp.h"
#include "ole/olectl.h"
#include "win/codepage.h"

namespace {

constexpr uint32_t kMaxTokens = 65536;
constexpr size_t kMaxPath = 4096;

// Texts that are refused unless they are NUL-terminated within the bound.
bool BoundedLength(const char* text, size_t bound, size_t* length) {
  if (text == nullptr) return false;
  *length = ::strnlen(text, bound + 1);
  return *length <= bound;
}

int Utf16FromUtf8(const char* text, size_t bound, std::u16string* out) {
  size_t n = 0;
  if (text == nullptr) return OSTREL_E_ARGUMENT;
  if (!BoundedLength(text, bound, &n)) return OSTREL_E_TOO_LONG;
  bool invalid = false;
  *out = brask::MultiByteToUtf16(CP_UTF8, std::string_view(text, n), &invalid);
  return invalid ? OSTREL_E_ARGUMENT : OSTREL_OK;
}

int Cp932FromUtf8(const char* text, size_t bound, std::string* out) {
  std::u16string w;
  if (int st = Utf16FromUtf8(text, bound, &w); st != OSTREL_OK) return st;
  *out = brask::Utf16ToMultiByte(932, w);
  return OSTREL_OK;
}

char* CopyOut(const std::string& s) {
  char* p = static_cast<char*>(std::malloc(s.size() + 1));
  if (p != nullptr) std::memcpy(p, s.c_str(), s.size() + 1);
  return p;
}

// Copies a text into a caller's buffer: the size needed (NUL included) always.
int ToBuffer(const std::string& text, char* buffer, size_t size, size_t* needed) {
  if (needed != nullptr) *needed = text.size() + 1;
  if (buffer == nullptr || size < text.size() + 1) return OSTREL_E_BUFFER;
  std::memcpy(buffer, text.c_str(), text.size() + 1);
  return OSTREL_OK;
}

int StatusOf(HRESULT hr) {
  if (SUCCEEDED(hr)) return OSTREL_OK;
  switch (hr) {
    case DISP_E_UNKNOWNNAME:
    case DISP_E_MEMBERNOTFOUND:
      return OSTREL_E_NOT_FOUND;
    case DISP_E_TYPEMISMATCH:
    case DISP_E_OVERFLOW:
    case DISP_E_BADPARAMCOUNT:
    case DISP_E_PARAMNOTOPTIONAL:
    case DISP_E_BADVARTYPE:
      return OSTREL_E_TYPE;
    default:
      return OSTREL_E_FAILED;
  }
}

class EventSink;

}  // namespace

struct ostrel_control {
  IDispatch* disp = nullptr;
  QPointer<QWidget> window;
  uint32_t flags = 0;
  COleControl* control = nullptr;
  COleClientSite site;
  std::function<bool()> close;
  std::map<ostrel_object, IDispatch*> tokens;
  ostrel_object nextToken = 1;
  ostrel_event_handler handler = nullptr;
  void* user = nullptr;
  EventSink* sink = nullptr;
  IConnectionPoint* point = nullptr;
  DWORD cookie = 0;
  IID eventIid = IID_NULL;
  std::map<DISPID, std::string> eventNames;
  int eventDepth = 0;

  IDispatch* Object(ostrel_object token) const {
    if (token == 0) return disp;
    auto it = tokens.find(token);
    return it == tokens.end() ? nullptr : it->second;
  }
  // A token for an object, holding a reference of its own; 0 when full.
  ostrel_object Issue(IDispatch* object) {
    if (object == nullptr || tokens.size() >= kMaxTokens) return 0;
    ostrel_object token = nextToken++;
    if (nextToken == 0) nextToken = 1;
    while (token == 0 || tokens.count(token) != 0) token = nextToken++;
    object->AddRef();
    tokens[token] = object;
    return token;
  }
  bool Release(ostrel_object token) {
    auto it = tokens.find(token);
    if (it == tokens.end()) return false;
    IDispatch* object = it->second;
    tokens.erase(it);
    object->Release();
    return true;
  }
};

namespace {

std::set<ostrel_control*>& LiveControls() {
  static std::set<ostrel_control*> live;
  return live;
}

// Controls live on the thread of the application's event loop; a call from
// another thread finds none.
bool OnControlThread() {
  const QCoreApplication* app = QCoreApplication::instance();
  return app == nullptr || QThread::currentThread() == app->thread();
}

bool Live(const ostrel_control* c) {
  return c != nullptr && OnControlThread() && LiveControls().count(const_cast<ostrel_control*>(c)) != 0;
}

// A host value as a variant; objects must be tokens of this control.
int ToVariant(ostrel_control* c, const ostrel_value& v, VARIANT* out) {
  VariantInit(out);
  switch (v.type) {
    case OSTREL_EMPTY:
      return OSTREL_OK;
    case OSTREL_INT:
      out->vt = VT_I4;
      out->lVal = v.i;
      return OSTREL_OK;
    case OSTREL_DOUBLE:
      out->vt = VT_R8;
      out->dblVal = v.d;
      return OSTREL_OK;
    case OSTREL_BOOL:
      out->vt = VT_BOOL;
      out->boolVal = v.i != 0 ? VARIANT_TRUE : VARIANT_FALSE;
      return OSTREL_OK;
    case OSTREL_STRING: {
      std::u16string w;
      if (int st = Utf16FromUtf8(v.s, OSTREL_MAX_TEXT, &w); st != OSTREL_OK) return st;
      out->vt = VT_BSTR;
      out->bstrVal = SysAllocStringLen(w.data(), UINT(w.size()));
      if (out->bstrVal == nullptr) out->bstrVal = SysAllocStringLen(nullptr, 0);
      return OSTREL_OK;
    }
    case OSTREL_OBJECT: {
      IDispatch* object = v.obj == 0 ? nullptr : c->Object(v.obj);
      if (v.obj != 0 && object == nullptr) return OSTREL_E_REFUSED;
      out->vt = VT_DISPATCH;
      out->pdispVal = object;
      if (object != nullptr) object->AddRef();
      return OSTREL_OK;
    }
    default:
      return OSTREL_E_TYPE;
  }
}

// A variant as a host value; objects get tokens, texts are copied (free them
// with ostrel_value_clear). Types the C edge does not carry give OSTREL_E_TYPE.
int FromVariant(ostrel_control* c, const VARIANT& in, ostrel_value* out, std::vector<ostrel_object>* issued) {
  *out = ostrel_value{};
  VARIANT v;
  VariantInit(&v);
  if (FAILED(VariantCopyInd(&v, &in))) return OSTREL_E_TYPE;
  int st = OSTREL_OK;
  switch (v.vt) {
    case VT_EMPTY:
    case VT_NULL:
    case VT_ERROR:
      break;
    case VT_BOOL:
      out->type = OSTREL_BOOL;
      out->i = v.boolVal != VARIANT_FALSE ? 1 : 0;
      break;
    case VT_R4:
    case VT_R8:
    case VT_DATE: {
      VARIANT d;
      VariantInit(&d);
      VariantChangeType(&d, &v, 0, VT_R8);
      out->type = OSTREL_DOUBLE;
      out->d = d.dblVal;
      break;
    }
    case VT_BSTR: {
      std::u16string_view w(v.bstrVal != nullptr ? v.bstrVal : u"", v.bstrVal != nullptr ? SysStringLen(v.bstrVal) : 0);
      std::string text = brask::Utf16ToMultiByte(CP_UTF8, w);
      if (text.size() > OSTREL_MAX_TEXT) {
        st = OSTREL_E_TOO_LONG;
        break;
      }
      out->type = OSTREL_STRING;
      out->s = CopyOut(text);
      if (out->s == nullptr) st = OSTREL_E_FAILED;
      break;
    }
    case VT_DISPATCH:
      if (v.pdispVal == nullptr) break;
      out->obj = c->Issue(v.pdispVal);
      if (out->obj == 0) {
        st = OSTREL_E_FAILED;
        break;
      }
      out->type = OSTREL_OBJECT;
      if (issued != nullptr) issued->push_back(out->obj);
      break;
    default: {
      VARIANT n;
      VariantInit(&n);
      if ((v.vt & VT_ARRAY) == 0 && SUCCEEDED(VariantChangeType(&n, &v, 0, VT_I4))) {
        out->type = OSTREL_INT;
        out->i = n.lVal;
      } else {
        st = OSTREL_E_TYPE;
      }
      VariantClear(&n);
    }
  }
  VariantClear(&v);
  if (st != OSTREL_OK) *out = ostrel_value{};
  return st;
}

int FindMember(IDispatch* object, const char* name, DISPID* id) {
  std::u16string w;
  if (name == nullptr) return OSTREL_E_ARGUMENT;
  if (int st = Utf16FromUtf8(name, OSTREL_MAX_NAME, &w); st != OSTREL_OK) return st;
  if (w.empty()) return OSTREL_E_NOT_FOUND;
  LPOLESTR names[] = {w.data()};
  return StatusOf(object->GetIDsOfNames(IID_NULL, names, 1, 0, id));
}

void FreeExcepInfo(EXCEPINFO* e) {
  SysFreeString(e->bstrSource);
  SysFreeString(e->bstrDescription);
  SysFreeString(e->bstrHelpFile);
}

// Invokes a member with host values (in order); the result as a variant.
int Call(ostrel_control* c, ostrel_object token, const char* name, WORD flags, const ostrel_value* args, int nargs,
         VARIANT* result) {
  VariantInit(result);
  if (!Live(c)) return OSTREL_E_ARGUMENT;
  if (nargs < 0 || (nargs > 0 && args == nullptr)) return OSTREL_E_ARGUMENT;
  if (nargs > OSTREL_MAX_ARGS) return OSTREL_E_TOO_LONG;
  IDispatch* object = c->Object(token);
  if (object == nullptr) return OSTREL_E_REFUSED;
  DISPID id = 0;
  if (int st = FindMember(object, name, &id); st != OSTREL_OK) return st;
  // Dispatch takes its arguments last first.
  VARIANT vars[OSTREL_MAX_ARGS];
  int made = 0;
  int st = OSTREL_OK;
  for (; made < nargs && st == OSTREL_OK; ++made) st = ToVariant(c, args[made], &vars[nargs - 1 - made]);
  if (st == OSTREL_OK) {
    DISPID put = DISPID_PROPERTYPUT;
    DISPPARAMS params{nargs > 0 ? vars : nullptr, nullptr, UINT(nargs), 0};
    if (flags == DISPATCH_PROPERTYPUT) {
      params.rgdispidNamedArgs = &put;
      params.cNamedArgs = 1;
    }
    EXCEPINFO excep{};
    UINT argErr = 0;
    // The object may be released by the member itself (a token given back in an event).
    object->AddRef();
    st = StatusOf(object->Invoke(id, IID_NULL, 0, flags, &params, result, &excep, &argErr));
    object->Release();
    FreeExcepInfo(&excep);
  }
  for (int i = 0; i < made; ++i) VariantClear(&vars[nargs - 1 - i]);
  return st;
}

// The event names of the control's event table, by DISPID.
void ReadEventNames(ostrel_control* c) {
  for (const brask::DispMemberInfo& e : brask::DescribeEventMap(c->control->GetEventMap()))
    c->eventNames[e.id] = brask::Cp932ToUtf8(e.name);
}

// Receives the control's events and hands them to the host's handler; the
// handler's answer becomes "EventResult".
class EventSink final : public IDispatch {
 public:
  explicit EventSink(ostrel_control* c) : m_c(c) {}
  void Detach() { m_c = nullptr; }

  HRESULT QueryInterface(REFIID riid, void** ppv) override {
    if (ppv == nullptr) return E_POINTER;
    *ppv = nullptr;
    if (!IsEqualGUID(riid, IID_IUnknown) && !IsEqualGUID(riid, IID_IDispatch) &&
        (m_c == nullptr || IsEqualGUID(m_c->eventIid, IID_NULL) || !IsEqualGUID(riid, m_c->eventIid)))
      return E_NOINTERFACE;
    *ppv = static_cast<IDispatch*>(this);
    AddRef();
    return S_OK;
  }
  ULONG AddRef() override { return ++m_refs; }
  ULONG Release() override {
    const ULONG n = --m_refs;
    if (n == 0) delete this;
    return n;
  }
  HRESULT GetIDsOfNames(REFIID, LPOLESTR*, UINT, LCID, DISPID*) override { return E_NOTIMPL; }
  HRESULT Invoke(DISPID id, REFIID, LCID, WORD, DISPPARAMS* params, VARIANT*, EXCEPINFO*, UINT*) override;

 private:
  ostrel_control* m_c;
  ULONG m_refs = 1;
};

int32_t ReadEventResult(ostrel_control* c) {
  VARIANT r;
  if (Call(c, 0, "EventResult", DISPATCH_PROPERTYGET, nullptr, 0, &r) != OSTREL_OK) return 1;
  VARIANT n;
  VariantInit(&n);
  int32_t value = SUCCEEDED(VariantChangeType(&n, &r, 0, VT_I4)) ? n.lVal : 1;
  VariantClear(&r);
  return value;
}

HRESULT EventSink::Invoke(DISPID id, REFIID, LCID, WORD, DISPPARAMS* params, VARIANT*, EXCEPINFO*, UINT*) {
  ostrel_control* c = m_c;
  if (c == nullptr || c->handler == nullptr) return S_OK;
  // The handle may go while the handler runs only through ostrel_destroy,
  // which refuses during events; keep the sink alive all the same.
  AddRef();
  const UINT n = params == nullptr ? 0 : std::min<UINT>(params->cArgs, OSTREL_MAX_ARGS);
  ostrel_value args[OSTREL_MAX_ARGS] = {};
  std::vector<ostrel_object> issued;
  for (UINT i = 0; i < n; ++i) FromVariant(c, params->rgvarg[params->cArgs - 1 - i], &args[i], &issued);
  auto name = c->eventNames.find(id);
  ostrel_event ev{name != c->eventNames.end() ? name->second.c_str() : "", id, args, int32_t(n), ReadEventResult(c)};
  ++c->eventDepth;
  const int32_t answer = c->handler(c->user, c, &ev);
  --c->eventDepth;
  if (answer != ev.result) {
    ostrel_value v{OSTREL_INT, answer, 0, nullptr, 0};
    VARIANT ignored;
    Call(c, 0, "EventResult", DISPATCH_PROPERTYPUT, &v, 1, &ignored);
    VariantClear(&ignored);
  }
  for (UINT i = 0; i < n; ++i) ostrel_value_clear(&args[i]);
  for (ostrel_object t : issued) c->Release(t);
  Release();
  return S_OK;
}

// Advises the sink on the control's (first) connection point: its events.
void Advise(ostrel_control* c) {
  ReadEventNames(c);
  IConnectionPointContainer* container = nullptr;
  if (FAILED(c->disp->QueryInterface(IID_IConnectionPointContainer, reinterpret_cast<void**>(&container))) ||
      container == nullptr)
    return;
  std::vector<IConnectionPoint*> points;
  container->EnumConnectionPoints(&points);
  container->Release();
  for (size_t i = 1; i < points.size(); ++i) points[i]->Release();
  if (points.empty()) return;
  IConnectionPoint* point = points[0];
  point->GetConnectionInterface(&c->eventIid);
  c->sink = new EventSink(c);
  if (FAILED(point->Advise(c->sink, &c->cookie))) {
    point->Release();
    return;
  }
  c->point = point;
}

void Unadvise(ostrel_control* c) {
  if (c->point != nullptr) {
    c->point->Unadvise(c->cookie);
    c->point->Release();
    c->point = nullptr;
  }
  if (c->sink != nullptr) {
    c->sink->Detach();
    c->sink->Release();
    c->sink = nullptr;
  }
}

}  // namespace

namespace brask::ostrel {

ostrel_control* Attach(COleControl* control, QWidget* window, uint32_t flags, std::function<bool()> close) {
  if (control == nullptr || control->GetIDispatch(FALSE) == nullptr) return nullptr;
  auto* c = new ostrel_control;
  c->control = control;
  c->disp = control->GetIDispatch(TRUE);
  c->window = window;
  c->flags = flags;
  c->close = std::move(close);
  c->site.m_bRestricted = (flags & OSTREL_RESTRICTED) != 0;
  control->SetRestricted(c->site.m_bRestricted);
  control->SetClientSite(&c->site);
  LiveControls().insert(c);
  Advise(c);
  return c;
}

COleControl* ControlOf(const ostrel_control* handle) { return Live(handle) ? handle->control : nullptr; }

bool EnsureApplication() {
  if (QCoreApplication::instance() != nullptr) return qobject_cast<QApplication*>(QCoreApplication::instance());
  if (std::getenv("QT_QPA_PLATFORM") == nullptr) {
    const char* display = std::getenv("DISPLAY");
    ::setenv("QT_QPA_PLATFORM", display != nullptr && *display != '\0' ? "xcb" : "offscreen", 1);
  }
  static int argc = 1;
  static char name[] = "Ostrel";
  static char* argv[] = {name, nullptr};
  new QApplication(argc, argv);
  return true;
}

}  // namespace brask::ostrel

extern "C" {

void ostrel_value_clear(ostrel_value* value) {
  if (value == nullptr) return;
  if (value->type == OSTREL_STRING) std::free(const_cast<char*>(value->s));
  *value = ostrel_value{};
}

ostrel_control* ostrel_create(uint64_t parent, uint32_t flags) {
  if ((flags & ~OSTREL_RESTRICTED) != 0 || !OnControlThread()) return nullptr;
  if (!brask::ostrel::EnsureApplication()) return nullptr;
  // The parent must be a window of this process.
  QWidget* parentWidget = nullptr;
  if (parent != 0 && (parentWidget = QWidget::find(WId(parent))) == nullptr) return nullptr;
  // The control module (window system, managers, document template) starts
  // with the first control.
  if (StartOcxModule() == nullptr) return nullptr;
  auto* widget = new OstrelWidget(parentWidget, (flags & OSTREL_RESTRICTED) != 0);
  QPointer<OstrelWidget> guard(widget);
  auto close = [guard]() {
    if (guard.isNull()) return true;  // the host's window took it along
    if (!guard->Control()->QueryClose()) return false;
    delete guard.data();
    return true;
  };
  ostrel_control* c = brask::ostrel::Attach(widget->Control(), widget, flags, close);
  if (c == nullptr) delete widget;
  return c;
}

int ostrel_destroy(ostrel_control* control) {
  if (!Live(control)) return OSTREL_E_ARGUMENT;
  if (control->eventDepth > 0) return OSTREL_E_REFUSED;
  if (control->close && !control->close()) return OSTREL_E_REFUSED;
  Unadvise(control);
  if (control->control->GetClientSite() == &control->site) control->control->SetClientSite(nullptr);
  while (!control->tokens.empty()) control->Release(control->tokens.begin()->first);
  LiveControls().erase(control);
  control->disp->Release();
  delete control;
  return OSTREL_OK;
}

int ostrel_set_base_url(ostrel_control* control, const char* url) {
  if (!Live(control)) return OSTREL_E_ARGUMENT;
  std::string text;
  if (int st = Cp932FromUtf8(url, kMaxPath, &text); st != OSTREL_OK) return st;
  // A folder: names resolve against what stands before its last separator.
  if (!text.empty() && text.back() != '/' && text.back() != '\\') text += '/';
  control->site.m_strPageUrl = text.c_str();
  return OSTREL_OK;
}

int ostrel_set_bounds(ostrel_control* control, int x, int y, int width, int height, int visible) {
  if (!Live(control) || width < 0 || height < 0 || width > 32767 || height > 32767) return OSTREL_E_ARGUMENT;
  if (control->window.isNull()) return OSTREL_E_FAILED;
  control->window->setGeometry(x, y, width, height);
  control->window->setVisible(visible != 0);
  return OSTREL_OK;
}

int ostrel_get(ostrel_control* control, ostrel_object object, const char* name, ostrel_value* result) {
  if (result == nullptr) return OSTREL_E_ARGUMENT;
  *result = ostrel_value{};
  VARIANT r;
  int st = Call(control, object, name, DISPATCH_PROPERTYGET, nullptr, 0, &r);
  if (st == OSTREL_OK) st = FromVariant(control, r, result, nullptr);
  VariantClear(&r);
  return st;
}

int ostrel_put(ostrel_control* control, ostrel_object object, const char* name, const ostrel_value* value) {
  if (value == nullptr) return OSTREL_E_ARGUMENT;
  VARIANT r;
  int st = Call(control, object, name, DISPATCH_PROPERTYPUT, value, 1, &r);
  VariantClear(&r);
  return st;
}

int ostrel_invoke(ostrel_control* control, ostrel_object object, const char* name, const ostrel_value* args,
                  int nargs, ostrel_value* result) {
  if (result != nullptr) *result = ostrel_value{};
  VARIANT r;
  int st = Call(control, object, name, DISPATCH_METHOD, args, nargs, &r);
  if (st == OSTREL_OK && result != nullptr) st = FromVariant(control, r, result, nullptr);
  VariantClear(&r);
  return st;
}

int ostrel_release(ostrel_control* control, ostrel_object object) {
  if (!Live(control)) return OSTREL_E_ARGUMENT;
  return control->Release(object) ? OSTREL_OK : OSTREL_E_REFUSED;
}

int ostrel_set_event_handler(ostrel_control* control, ostrel_event_handler handler, void* user) {
  if (!Live(control)) return OSTREL_E_ARGUMENT;
  control->handler = handler;
  control->user = user;
  return control->point != nullptr ? OSTREL_OK : OSTREL_E_FAILED;
}

int ostrel_get_event_param(ostrel_control* control, char* buffer, size_t size, size_t* needed) {
  ostrel_value v{};
  int st = ostrel_get(control, 0, "EventParam", &v);
  if (st == OSTREL_E_TYPE) st = OSTREL_OK;  // not a text: reads as ""
  if (st != OSTREL_OK) return st;
  std::string text = v.type == OSTREL_STRING ? v.s : "";
  ostrel_value_clear(&v);
  return ToBuffer(text, buffer, size, needed);
}

int ostrel_set_event_param(ostrel_control* control, const char* text) {
  if (text == nullptr) return OSTREL_E_ARGUMENT;
  ostrel_value v{OSTREL_STRING, 0, 0, text, 0};
  return ostrel_put(control, 0, "EventParam", &v);
}

int ostrel_save_properties(ostrel_control* control, char* buffer, size_t size, size_t* needed) {
  if (!Live(control)) return OSTREL_E_ARGUMENT;
  const CString saved = control->control->SaveProperties();
  const std::string text = brask::Cp932ToUtf8(std::string_view(saved.GetString(), size_t(saved.GetLength())));
  if (text.size() >= OSTREL_MAX_PROPERTIES) return OSTREL_E_TOO_LONG;
  return ToBuffer(text, buffer, size, needed);
}

int ostrel_load_properties(ostrel_control* control, const char* data, size_t size) {
  if (!Live(control) || data == nullptr) return OSTREL_E_ARGUMENT;
  if (size > OSTREL_MAX_PROPERTIES) return OSTREL_E_TOO_LONG;
  bool invalid = false;
  const std::u16string wide = brask::MultiByteToUtf16(CP_UTF8, std::string_view(data, size), &invalid);
  if (invalid) return OSTREL_E_ARGUMENT;
  const std::string text = brask::Utf16ToMultiByte(932, wide);
  return control->control->LoadProperties(text.data(), text.size()) ? OSTREL_OK : OSTREL_E_ARGUMENT;
}

int ostrel_send_mouse(ostrel_control* control, uint32_t message, int x, int y, uint32_t keys) {
  if (!Live(control)) return OSTREL_E_ARGUMENT;
  if ((control->flags & OSTREL_RESTRICTED) != 0) return OSTREL_E_REFUSED;
  if (control->window.isNull()) return OSTREL_E_FAILED;
  QEvent::Type type = QEvent::None;
  Qt::MouseButton button = Qt::NoButton;
  switch (message) {
    case 0x0200: type = QEvent::MouseMove; break;
    case 0x0201: type = QEvent::MouseButtonPress; button = Qt::LeftButton; break;
    case 0x0202: type = QEvent::MouseButtonRelease; button = Qt::LeftButton; break;
    case 0x0203: type = QEvent::MouseButtonDblClick; button = Qt::LeftButton; break;
    case 0x0204: type = QEvent::MouseButtonPress; button = Qt::RightButton; break;
    case 0x0205: type = QEvent::MouseButtonRelease; button = Qt::RightButton; break;
    case 0x0206: type = QEvent::MouseButtonDblClick; button = Qt::RightButton; break;
    case 0x0207: type = QEvent::MouseButtonPress; button = Qt::MiddleButton; break;
    case 0x0208: type = QEvent::MouseButtonRelease; button = Qt::MiddleButton; break;
    case 0x0209: type = QEvent::MouseButtonDblClick; button = Qt::MiddleButton; break;
    default: return OSTREL_E_ARGUMENT;
  }
  QWidget* top = control->window;
  if (x < 0 || y < 0 || x >= top->width() || y >= top->height()) return OSTREL_E_ARGUMENT;
  QWidget* target = top->childAt(x, y);
  if (target == nullptr) target = top;
  const QPointF local = target->mapFrom(top, QPoint(x, y));
  Qt::MouseButtons held;
  if (keys & 0x1) held |= Qt::LeftButton;
  if (keys & 0x2) held |= Qt::RightButton;
  if (keys & 0x10) held |= Qt::MiddleButton;
  if (type == QEvent::MouseButtonPress || type == QEvent::MouseButtonDblClick) held |= button;
  if (type == QEvent::MouseButtonRelease) held &= ~Qt::MouseButtons(button);
  Qt::KeyboardModifiers mods;
  if (keys & 0x4) mods |= Qt::ShiftModifier;
  if (keys & 0x8) mods |= Qt::ControlModifier;
  QMouseEvent ev(type, local, target->mapToGlobal(local), button, held, mods);
  QApplication::sendEvent(target, &ev);
  return OSTREL_OK;
}

int ostrel_pump_events(int ms) {
  if (ms < 0 || ms > 600000 || !OnControlThread()) return OSTREL_E_ARGUMENT;
  if (!brask::ostrel::EnsureApplication()) return OSTREL_E_NO_DISPLAY;
  QElapsedTimer timer;
  timer.start();
  do {
    const qint64 left = ms - timer.elapsed();
    QCoreApplication::processEvents(QEventLoop::AllEvents, int(left > 0 ? left : 0));
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  } while (timer.elapsed() < ms);
  return OSTREL_OK;
}

int ostrel_grab_png(ostrel_control* control, const char* path) {
  if (!Live(control) || path == nullptr) return OSTREL_E_ARGUMENT;
  size_t n = 0;
  if (!BoundedLength(path, kMaxPath, &n)) return OSTREL_E_TOO_LONG;
  if (control->window.isNull()) return OSTREL_E_FAILED;
  const QString file = QString::fromUtf8(path, qsizetype(n));
  if (file.toUtf8() != QByteArray(path, qsizetype(n))) return OSTREL_E_ARGUMENT;
  return control->window->grab().save(file, "PNG") ? OSTREL_OK : OSTREL_E_FAILED;
}

int32_t ostrel_register_server(void) {
  if (!OnControlThread()) return int32_t(E_ACCESSDENIED);
  return int32_t(DllRegisterServer());
}

int32_t ostrel_unregister_server(void) {
  if (!OnControlThread()) return int32_t(E_ACCESSDENIED);
  return int32_t(DllUnregisterServer());
}

}  // extern "C"
