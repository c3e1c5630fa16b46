// Creating the manager's automation objects by script name in tests.
#pragma once

#include "Aut/AutRoManagerClasses.h"
#include "DispatchClient.h"
#include "automation/AutRoCollection.h"

namespace manager_aut_test {

// A new object by script name, handed out with its one reference; an empty
// value for a name that is not registered.
inline testing_disp::Var CreateByName(const char* name) {
  roAddManagerAutRuntimes();  // as the manager library does when it starts
  CCmdTarget* t = CAutRoCollection::CreateAutObject(name);
  return testing_disp::Var::Taken(t != nullptr ? brask::aut::HandOut(t) : nullptr);
}

}  // namespace manager_aut_test
