// Tests of calls that raise the class library's exceptions (thrown as
// pointers and released with Delete).
#pragma once

#include "afx/afxexcept.h"

namespace brask_test {

// True when f raised an exception of class E (released here).
template <class E, class F>
bool Throws(F f) {
  try {
    f();
  } catch (E* e) {
    e->Delete();
    return true;
  }
  return false;
}

// True when f raised the invalid-argument exception (released here).
template <class F>
bool ThrowsInvalidArg(F f) {
  return Throws<CInvalidArgException>(f);
}

}  // namespace brask_test
