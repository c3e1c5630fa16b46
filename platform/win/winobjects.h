// Kernel objects shared by the file and mapping services (internal to the platform layer).
#pragma once

#include <string>

#include "win/winhandle.h"

namespace brask {

class FileObject : public KernelObject {
 public:
  ~FileObject() override;
  int fd = -1;
  int lockFd = -1;  // separate descriptor holding the share locks, when fd cannot
  DWORD access = 0;  // GENERIC_READ / GENERIC_WRITE as granted
  bool deleteOnClose = false;
  std::string osPath;
};

}  // namespace brask
