// Helpers of the batch output dialogs' Qt windows: code page 932 texts at the
// widget edge and controls named after their ids. Include Qt headers first.
#pragma once

#include <QString>

#include "afx/afxstr.h"
#include "win/codepage.h"

namespace output_qt {

inline QString Q(const CString& s) { return QString::fromStdString(brask::Cp932ToUtf8(s.GetString())); }
inline CString FromQ(const QString& s) { return CString(brask::Utf8ToCp932(s.toStdString()).c_str()); }
inline CString Str(unsigned id) {
  CString s;
  s.LoadString(id);
  return s;
}
inline QString Text(unsigned id) { return Q(Str(id)); }
template <class W>
W* Named(W* w, int id) {
  w->setObjectName(QString::number(id));
  return w;
}

}  // namespace output_qt
