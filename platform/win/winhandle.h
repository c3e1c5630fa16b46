// Kernel object handles (files, mappings, find handles, ...) as small integers
// from one process-wide table, so that 32-bit slots can hold them.
#pragma once

#include <memory>

#include "win/wintypes.h"

namespace brask {

// Base of every object behind a HANDLE. The object lives while a handle or
// another object (a mapping holds its file) refers to it.
class KernelObject {
 public:
  virtual ~KernelObject();
};

// Enters the object and returns its handle (never null, never INVALID_HANDLE_VALUE).
HANDLE RegisterHandle(std::shared_ptr<KernelObject> object);
// The object behind a handle; null for an unknown or closed handle.
std::shared_ptr<KernelObject> LookupHandle(HANDLE handle);
template <class T>
std::shared_ptr<T> LookupHandleAs(HANDLE handle) {
  return std::dynamic_pointer_cast<T>(LookupHandle(handle));
}
// Removes the handle; false when it was not in the table.
bool ReleaseHandle(HANDLE handle);

}  // namespace brask

// Closes any kernel handle; ERROR_INVALID_HANDLE for an unknown one.
BOOL CloseHandle(HANDLE hObject);
