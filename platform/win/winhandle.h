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

// Tokens stand for in-process objects where an interface passes a number in
// place of an address (launch arguments, script parameters). A token is
// 65536 or more (so it never looks like a small value or a string id) and fits
// 31 bits; it names one object of one kind until released, and a token is not
// handed out again while the process runs unless the whole range was used.
long RegisterToken(void* object, const char* kind);
// The object, or null for an unknown or released token or one of another kind.
void* LookupToken(long token, const char* kind);
template <class T>
T* LookupTokenAs(long token, const char* kind) {
  return static_cast<T*>(LookupToken(token, kind));
}
// False when the token was not registered.
bool ReleaseToken(long token);

// A token held for one scope.
class ScopedToken {
 public:
  ScopedToken(void* object, const char* kind) : token_(RegisterToken(object, kind)) {}
  ~ScopedToken() { ReleaseToken(token_); }
  ScopedToken(const ScopedToken&) = delete;
  ScopedToken& operator=(const ScopedToken&) = delete;
  long get() const { return token_; }

 private:
  long token_;
};

}  // namespace brask

// Closes any kernel handle; ERROR_INVALID_HANDLE for an unknown one.
BOOL CloseHandle(HANDLE hObject);
