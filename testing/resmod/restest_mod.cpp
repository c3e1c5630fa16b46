// Test module with resources of its own; also reports a library version.
#include <cstdint>

struct RestestDllVersionInfo {
  uint32_t cbSize;
  uint32_t dwMajorVersion;
  uint32_t dwMinorVersion;
  uint32_t dwBuildNumber;
  uint32_t dwPlatformID;
};

extern "C" int ResTestModAnswer() { return 42; }

extern "C" int32_t DllGetVersion(RestestDllVersionInfo* info) {
  if (!info || info->cbSize != sizeof(RestestDllVersionInfo)) return static_cast<int32_t>(0x80070057u);
  info->dwMajorVersion = 3;
  info->dwMinorVersion = 7;
  info->dwBuildNumber = 0;
  info->dwPlatformID = 2;
  return 0;
}
