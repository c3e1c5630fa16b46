// The load-time entry point of a library. A library whose entry point fails
// (its extension module cannot be registered) makes its load fail, as an entry
// point answering FALSE does: LoadLibraryA/LoadLibraryExA unload it again and
// answer null with ERROR_DLL_INIT_FAILED, and the process goes on.
#pragma once

#ifndef ERROR_DLL_INIT_FAILED
#define ERROR_DLL_INIT_FAILED 1114L
#endif

namespace brask {

// Called by a library's constructor when its entry point fails; the text says
// why (written to the error output). Inside a LoadLibrary call the load is
// failed and the call returns. A library loaded with the program itself,
// whose load nothing can refuse, ends the process as a program whose library
// is missing does (exit code 127).
void FailModuleLoad(const char* lpszWhy);

}  // namespace brask
