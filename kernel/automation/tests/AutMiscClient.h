// What the tests of the user log, extra data, view, grid and dimension
// objects share: wrappers made by script name or handed out, held by the
// client's variants, and the wrapper behind a variant.
#pragma once

#include <gtest/gtest.h>

#include <initializer_list>

#include "automation/AutRoCollection.h"
#include "DispatchClient.h"

namespace aut_misc {

using testing_disp::DispClient;
using testing_disp::Var;

// The variant holds the client's one reference on a wrapper just handed out.
inline Var Hold(IDispatch* handedOut) {
  Var v;
  v.v.vt = VT_DISPATCH;
  v.v.pdispVal = handedOut;
  return v;
}
inline Var NewNamed(const char* name) { return Hold(brask::aut::HandOut(CAutRoCollection::CreateAutObject(name))); }
// Hands a wrapper made by other code to the client.
inline Var Give(CCmdTarget* pWrapper) { return Hold(brask::aut::HandOut(pWrapper)); }

template <class W>
W* Of(const Var& v) {
  return brask::aut::Arg<W>(v.Dispatch());
}

// Every name answers its DISPID.
struct MemberId {
  const char* member;
  DISPID id;
};
inline void ExpectIds(DispClient& c, std::initializer_list<MemberId> ids) {
  for (const MemberId& m : ids) EXPECT_EQ(c.Id(m.member), m.id) << m.member;
}

}  // namespace aut_misc
