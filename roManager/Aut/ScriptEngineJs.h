// The JavaScript side of CScriptEngine: the QJSEngine, the objects that carry
// dispatch interfaces into it and the conversions of values both ways.
// Internal to the script host; includes Qt.
#pragma once

#include <QJSEngine>
#include <QJSValue>
#include <QObject>
#include <QString>
#include <set>
#include <vector>

#include "Aut/ScriptEngine.h"

class CScriptGlobalDispatch;

// One dispatch interface as the script sees it (behind a Proxy); the engine
// owns it and releases the interface when the script no longer holds it.
class CScriptDispHolder : public QObject {
  Q_OBJECT
 public:
  CScriptDispHolder(CScriptEngineJs* js, IDispatch* disp);
  ~CScriptDispHolder() override;
  IDispatch* Dispatch() const { return m_disp; }

  // The member's DISPID, or undefined for a name the object does not know.
  Q_INVOKABLE QJSValue id(const QString& name);
  // Property get; the engine's "not a property" marker when the member is a method.
  Q_INVOKABLE QJSValue get(int dispid);
  // Method call (or parameterised property get).
  Q_INVOKABLE QJSValue call(int dispid, const QJSValue& args);
  // Property put; the last argument is the value, the others its indices.
  Q_INVOKABLE void put(int dispid, const QJSValue& args);
  // An enumerator over the object's _NewEnum, or null.
  Q_INVOKABLE QJSValue items();

 private:
  CScriptEngineJs* m_js;
  IDispatch* m_disp;
};

class CScriptEnumHolder : public QObject {
  Q_OBJECT
 public:
  CScriptEnumHolder(CScriptEngineJs* js, IEnumVARIANT* e) : m_js(js), m_enum(e) {}
  ~CScriptEnumHolder() override;
  // The next item, or the engine's end marker.
  Q_INVOKABLE QJSValue next();

 private:
  CScriptEngineJs* m_js;
  IEnumVARIANT* m_enum;
};

class CScriptEngineJs {
 public:
  // Longest member name asked of an object, in characters; arguments of one
  // call; elements of an array handed to an object; nesting of such arrays.
  static constexpr int kMaxName = 255;
  static constexpr int kMaxArgs = 64;
  static constexpr quint32 kMaxArray = 1u << 20;
  static constexpr int kMaxNesting = 16;

  explicit CScriptEngineJs(CScriptEngine& host);
  ~CScriptEngineJs();

  CScriptEngine& Host() { return m_host; }
  QJSEngine& Engine() { return m_engine; }
  SCRIPTSTATE State() const { return m_state; }
  void SetState(SCRIPTSTATE state);

  HRESULT AddItem(const QString& name, IDispatch* disp);
  void Queue(const QString& code, int startLine) { m_pending.push_back({code, startLine}); }
  // Evaluates code whose first line is that script-text line; false after a
  // reported script error.
  bool Evaluate(const QString& code, int startLine, QJSValue* result = nullptr);
  bool RunPending();
  void DropPending() { m_pending.clear(); }
  // Calls a script function; false after a reported script error.
  bool CallFunction(const QJSValue& fn, const QJSValueList& args, QJSValue* result);

  QJSValue FromVariant(const VARIANT& v);
  // Values without an automation form become VT_EMPTY.
  void ToVariant(const QJSValue& v, VARIANT* out, int nesting = 0);
  QJSValue Wrap(IDispatch* disp);
  const QJSValue& NotProperty() const { return m_notProp; }
  const QJSValue& EndMarker() const { return m_done; }

  // Global dispatch objects handed out; they lose the engine when it goes.
  std::set<CScriptGlobalDispatch*> m_globals;
  std::vector<QString> m_globalNames;

 private:
  struct Block {
    QString code;
    int startLine;
  };
  void Report(const QJSValue& error);

  CScriptEngine& m_host;
  QJSEngine m_engine;
  QJSValue m_factory;
  QJSValue m_notProp;
  QJSValue m_done;
  SCRIPTSTATE m_state = SCRIPTSTATE_UNINITIALIZED;
  std::vector<Block> m_pending;
  std::vector<Block> m_blocks;  // evaluated code, for the source line of an error
};

// The script's global names as a dispatch object: event handlers
// ("<item>_<event>") and other functions are called through it.
class CScriptGlobalDispatch : public IDispatch {
 public:
  explicit CScriptGlobalDispatch(CScriptEngineJs* js);
  void Detach() { m_js = nullptr; }

  HRESULT QueryInterface(REFIID riid, void** ppv) override;
  ULONG AddRef() override { return ++m_refs; }
  ULONG Release() override;
  HRESULT GetIDsOfNames(REFIID riid, LPOLESTR* names, UINT count, LCID lcid, DISPID* ids) override;
  HRESULT Invoke(DISPID id, REFIID riid, LCID lcid, WORD flags, DISPPARAMS* params, VARIANT* result,
                 EXCEPINFO* excepinfo, UINT* argErr) override;

 private:
  ~CScriptGlobalDispatch() override;
  CScriptEngineJs* m_js;
  ULONG m_refs = 1;
};
