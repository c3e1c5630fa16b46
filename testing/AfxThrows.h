// Tests of calls that raise the class library's exceptions (thrown as
// pointers and released with Delete).
#pragma once

#include "afx/afxexcept.h"

namespace brask_test {

// True when f raised the invalid-argument exception (released here).
template <class F>
bool ThrowsInvalidArg(F f) {
  try {
    f();
  } catch (CInvalidArgException* e) {
    e->Delete();
    return true;
  }
  return false;
}

}  // namespace brask_test
