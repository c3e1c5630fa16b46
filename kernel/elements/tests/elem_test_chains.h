// Helpers for the element chain tests of this folder (elem_*_test.cpp).
// Chains for the element chain tests: polygons through points and closed
// chains of given elements.
#pragma once

#include <initializer_list>
#include <vector>

#include "elements/RoElem.h"
#include "elements/RoElemArray.h"

namespace elem_test_chains {

// Segments from each point to the next, the last back to the first when
// closed (then the chain is marked closed); parameters count from 1.
inline CRoElemArray Lines(const std::vector<DPoint>& p, int closed = 1) {
  CRoElemArray a;
  const size_t n = closed ? p.size() : p.size() - 1;
  for (size_t i = 0; i < n; ++i) {
    const DtLine l{p[i], p[(i + 1) % p.size()]};
    a.AddDt(&l, static_cast<LONG>(i + 1));
  }
  a.SetClose(closed);
  return a;
}

// The elements in order, marked closed.
inline CRoElemArray Closed(std::initializer_list<CRoElem> elems) {
  CRoElemArray a;
  for (const CRoElem& e : elems) a.AddElem(e);
  a.SetClose(1);
  return a;
}

}  // namespace elem_test_chains
