#include "ole/dbus/dbusqt.h"

#include <QByteArray>
#include <QDBusMetaType>
#include <QDBusObjectPath>
#include <QDBusPendingCall>
#include <QDBusPendingCallWatcher>
#include <QEventLoop>
#include <QTimer>
#include <QDBusSignature>
#include <QDBusVariant>
#include <QFileInfo>
#include <QStringList>

#include "ole/dbus/dbuserrors.h"
#include "ole/oledisp.h"

namespace brask::dbus {

namespace {

struct Reader {
  size_t nodes = 0;
  size_t bytes = 0;
  HRESULT hr = S_OK;

  bool Fail(HRESULT h) {
    if (hr == S_OK) hr = h;
    return false;
  }
  bool Count(size_t nBytes) {
    if (++nodes > WireLimits::kMaxElements + WireLimits::kMaxArgs * 8) return Fail(E_OUTOFMEMORY);
    if (nBytes > WireLimits::kMaxBytes - bytes) return Fail(E_OUTOFMEMORY);
    bytes += nBytes;
    return true;
  }

  bool Text(const QString& s, char type, WireValue* out) {
    QByteArray u = s.toUtf8();
    if (size_t(u.size()) > WireLimits::kMaxString || !Count(size_t(u.size()))) return Fail(E_OUTOFMEMORY);
    *out = WireValue::Str(type, std::string(u.constData(), size_t(u.size())));
    return true;
  }

  bool Read(const QVariant& v, int depth, WireValue* out) {
    if (depth > WireLimits::kMaxWireDepth || !Count(16)) return Fail(E_OUTOFMEMORY);
    const int id = v.metaType().id();
    switch (id) {
      case QMetaType::UChar: *out = WireValue::Int('y', v.value<uchar>()); return true;
      case QMetaType::Bool: *out = WireValue::Int('b', v.toBool() ? 1 : 0); return true;
      case QMetaType::Short: *out = WireValue::Int('n', v.value<short>()); return true;
      case QMetaType::UShort: *out = WireValue::Int('q', v.value<ushort>()); return true;
      case QMetaType::Int: *out = WireValue::Int('i', v.toInt()); return true;
      case QMetaType::UInt: *out = WireValue::Int('u', v.toUInt()); return true;
      case QMetaType::LongLong: *out = WireValue::Int('x', v.toLongLong()); return true;
      case QMetaType::ULongLong: *out = WireValue::Int('t', int64_t(v.toULongLong())); return true;
      case QMetaType::Double: *out = WireValue::Double(v.toDouble()); return true;
      case QMetaType::QString: return Text(v.toString(), 's', out);
      case QMetaType::QByteArray: {
        const QByteArray b = v.toByteArray();
        if (size_t(b.size()) > WireLimits::kMaxElements || !Count(size_t(b.size()) * 16)) return Fail(E_OUTOFMEMORY);
        std::vector<WireValue> items;
        items.reserve(size_t(b.size()));
        for (char c : b) items.push_back(WireValue::Int('y', uchar(c)));
        *out = WireValue::Array("y", std::move(items));
        return true;
      }
      case QMetaType::QStringList: {
        std::vector<WireValue> items;
        for (const QString& s : v.toStringList()) {
          items.emplace_back();
          if (!Text(s, 's', &items.back())) return false;
        }
        *out = WireValue::Array("s", std::move(items));
        return true;
      }
      default: break;
    }
    if (id == qMetaTypeId<QDBusObjectPath>()) return Text(v.value<QDBusObjectPath>().path(), 'o', out);
    if (id == qMetaTypeId<QDBusSignature>()) return Text(v.value<QDBusSignature>().signature(), 'g', out);
    if (id == qMetaTypeId<QDBusVariant>()) {
      out->type = 'v';
      out->items.resize(1);
      return Read(v.value<QDBusVariant>().variant(), depth + 1, &out->items[0]);
    }
    if (id == qMetaTypeId<QDBusArgument>()) return ReadArgument(v.value<QDBusArgument>(), depth, out);
    return Fail(DISP_E_TYPEMISMATCH);
  }

  // A container at the argument's position. Every container begun is ended,
  // also when reading stops early: each keeps a reader of its own until then.
  bool ReadArgument(const QDBusArgument& arg, int depth, WireValue* out) {
    switch (arg.currentType()) {
      case QDBusArgument::BasicType:
      case QDBusArgument::VariantType: return Read(arg.asVariant(), depth, out);
      case QDBusArgument::ArrayType: {
        out->type = 'a';
        out->elem = arg.currentSignature().mid(1).toStdString();
        bool ok = true;
        arg.beginArray();
        while (ok && !arg.atEnd()) {
          if (out->items.size() >= WireLimits::kMaxElements) {
            ok = Fail(E_OUTOFMEMORY);
            break;
          }
          out->items.emplace_back();
          ok = ReadItem(arg, depth + 1, &out->items.back());
        }
        arg.endArray();
        return ok;
      }
      case QDBusArgument::StructureType: {
        out->type = 'r';
        bool ok = true;
        arg.beginStructure();
        while (ok && !arg.atEnd()) {
          if (out->items.size() >= 256) {
            ok = Fail(DISP_E_TYPEMISMATCH);
            break;
          }
          out->items.emplace_back();
          ok = ReadItem(arg, depth + 1, &out->items.back());
        }
        arg.endStructure();
        return ok;
      }
      default: return Fail(DISP_E_TYPEMISMATCH);  // maps and anything unknown
    }
  }

  // The element at the argument's position, which moves past it.
  bool ReadItem(const QDBusArgument& arg, int depth, WireValue* out) {
    if (depth > WireLimits::kMaxWireDepth) return Fail(E_OUTOFMEMORY);
    return ReadArgument(arg, depth, out);
  }
};

QMetaType ElementMetaType(const std::string& elem) {
  if (elem == "v") return QMetaType::fromType<QDBusVariant>();
  if (elem == "i") return QMetaType::fromType<int>();
  if (elem == "s") return QMetaType::fromType<QString>();
  if (elem == "y") return QMetaType::fromType<uchar>();
  return QMetaType();
}

void Append(QDBusArgument& a, const WireValue& w) {
  switch (w.type) {
    case 'y': a << uchar(w.i); break;
    case 'b': a << bool(w.i); break;
    case 'n': a << short(w.i); break;
    case 'q': a << ushort(w.i); break;
    case 'i': a << int(w.i); break;
    case 'u': a << uint(w.i); break;
    case 'x': a << qlonglong(w.i); break;
    case 't': a << qulonglong(w.i); break;
    case 'd': a << w.d; break;
    case 's': a << QString::fromUtf8(w.s.data(), qsizetype(w.s.size())); break;
    case 'o': a << QDBusObjectPath(QString::fromUtf8(w.s.data(), qsizetype(w.s.size()))); break;
    case 'g': a << QDBusSignature(QString::fromUtf8(w.s.data(), qsizetype(w.s.size()))); break;
    case 'v': a << QDBusVariant(QtFromWire(w.items.at(0))); break;
    case 'r':
      a.beginStructure();
      for (const WireValue& f : w.items) Append(a, f);
      a.endStructure();
      break;
    case 'a':
      a.beginArray(ElementMetaType(w.elem));
      for (const WireValue& e : w.items) Append(a, e);
      a.endArray();
      break;
    default: break;
  }
}

}  // namespace

QDBusConnection ConnectToBus(const char* address, const QString& name) {
  QString addr = address != nullptr ? QString::fromUtf8(address) : QString();
  if (addr.isEmpty()) addr = qEnvironmentVariable("DBUS_SESSION_BUS_ADDRESS");
  if (addr.isEmpty()) {
    // The user's bus in the runtime folder; never a bus launched for the occasion.
    const QString runtime = qEnvironmentVariable("XDG_RUNTIME_DIR");
    if (!runtime.isEmpty() && QFileInfo::exists(runtime + QStringLiteral("/bus")))
      addr = QStringLiteral("unix:path=") + runtime + QStringLiteral("/bus");
  }
  if (addr.isEmpty()) return QDBusConnection(name);  // not connected
  return QDBusConnection::connectToBus(addr, name);
}

QDBusMessage CallAndWait(QDBusConnection& conn, const QDBusMessage& call, int timeoutMs) {
  constexpr int kDefaultTimeoutMs = 25000;  // the bus's own limit for a call
  constexpr int kGraceMs = 5000;
  const QDBusPendingCall pending = conn.asyncCall(call, timeoutMs);
  // The watcher joins the call under the call's lock and, when the reply came
  // first, still reports it through the event loop: no reply goes unnoticed.
  QDBusPendingCallWatcher watcher(pending);
  QEventLoop loop;
  QObject::connect(&watcher, &QDBusPendingCallWatcher::finished, &loop, &QEventLoop::quit);
  // The bus answers NoReply at the limit itself; the grace bounds a wait whose
  // connection went silent.
  QTimer limit;
  limit.setSingleShot(true);
  QObject::connect(&limit, &QTimer::timeout, &loop, &QEventLoop::quit);
  limit.start(int(timeoutMs < 0 ? kDefaultTimeoutMs : timeoutMs) + kGraceMs);
  if (!pending.isFinished()) loop.exec(QEventLoop::ExcludeUserInputEvents);
  if (!pending.isFinished()) return QDBusMessage::createError(QDBusError::NoReply, QStringLiteral("no answer in time"));
  return pending.reply();
}

HRESULT WireFromQt(const QVariant& v, WireValue* out) {
  Reader r;
  if (r.Read(v, 0, out)) return S_OK;
  return r.hr != S_OK ? r.hr : DISP_E_TYPEMISMATCH;
}

QVariant QtFromWire(const WireValue& w) {
  switch (w.type) {
    case 'y': return QVariant::fromValue(uchar(w.i));
    case 'b': return QVariant::fromValue(bool(w.i));
    case 'n': return QVariant::fromValue(short(w.i));
    case 'q': return QVariant::fromValue(ushort(w.i));
    case 'i': return QVariant::fromValue(int(w.i));
    case 'u': return QVariant::fromValue(uint(w.i));
    case 'x': return QVariant::fromValue(qlonglong(w.i));
    case 't': return QVariant::fromValue(qulonglong(w.i));
    case 'd': return QVariant::fromValue(w.d);
    case 's': return QString::fromUtf8(w.s.data(), qsizetype(w.s.size()));
    case 'o': return QVariant::fromValue(QDBusObjectPath(QString::fromUtf8(w.s.data(), qsizetype(w.s.size()))));
    case 'g': return QVariant::fromValue(QDBusSignature(QString::fromUtf8(w.s.data(), qsizetype(w.s.size()))));
    case 'v': return QVariant::fromValue(QDBusVariant(QtFromWire(w.items.at(0))));
    default: {
      QDBusArgument a;
      Append(a, w);
      return QVariant::fromValue(a);
    }
  }
}

}  // namespace brask::dbus

namespace brask::dbus {

const char* ErrorText(HRESULT hr) {
  switch (hr) {
    case DISP_E_MEMBERNOTFOUND: return "メンバーが見つかりません。";
    case DISP_E_UNKNOWNNAME: return "名前が見つかりません。";
    case DISP_E_TYPEMISMATCH: return "型が一致しません。";
    case DISP_E_BADVARTYPE: return "この型の値は扱えません。";
    case DISP_E_OVERFLOW: return "値が範囲を超えています。";
    case DISP_E_BADPARAMCOUNT: return "引数の数が正しくありません。";
    case DISP_E_PARAMNOTOPTIONAL: return "省略できない引数が省略されました。";
    case DISP_E_NONAMEDARGS: return "名前付き引数は使えません。";
    case E_OUTOFMEMORY: return "値が大きすぎます。";
    case E_INVALIDARG: return "引数が正しくありません。";
    case RPC_E_DISCONNECTED: return "オブジェクトがありません。";
    case CONNECT_E_CANNOTCONNECT: return "このオブジェクトにはイベントがありません。";
    case CONNECT_E_NOCONNECTION: return "その接続はありません。";
    case E_UNEXPECTED: return "このオブジェクトの参照を持っていません。";
    default: return "エラーが発生しました。";
  }
}

}  // namespace brask::dbus

namespace brask::dbus {

QString ErrorName(const ErrorDetail& d) {
  constexpr qsizetype kMaxName = 255;
  QString name = QString::fromLatin1(kErrorName) + QStringLiteral(".H%1").arg(uint(d.hr), 8, 16, QLatin1Char('0'));
  if (d.code != 0) name += QStringLiteral(".C%1").arg(uint(d.code));
  if (d.scode != 0) name += QStringLiteral(".S%1").arg(uint(d.scode), 8, 16, QLatin1Char('0'));
  if (d.argErr != UINT(-1)) name += QStringLiteral(".A%1").arg(d.argErr);
  const QByteArray source = d.source.toUtf8().toHex();
  if (!source.isEmpty() && name.size() + 2 + source.size() <= kMaxName)
    name += QStringLiteral(".R") + QString::fromLatin1(source);
  return name;
}

bool ParseErrorName(const QString& name, ErrorDetail* d) {
  const QString base = QString::fromLatin1(kErrorName);
  if (name != base && !name.startsWith(base + QLatin1Char('.'))) return false;
  *d = ErrorDetail{};
  const QStringList parts = name.mid(base.size()).split(QLatin1Char('.'), Qt::SkipEmptyParts);
  for (const QString& part : parts) {
    const QString value = part.mid(1);
    bool ok = false;
    switch (part.at(0).toLatin1()) {
      case 'H': d->hr = HRESULT(value.toUInt(&ok, 16)); break;
      case 'C': d->code = WORD(value.toUInt(&ok)); break;
      case 'S': d->scode = SCODE(value.toUInt(&ok, 16)); break;
      case 'A': d->argErr = value.toUInt(&ok); break;
      case 'R': d->source = QString::fromUtf8(QByteArray::fromHex(value.toLatin1())); break;
      default: break;
    }
  }
  return true;
}

}  // namespace brask::dbus
