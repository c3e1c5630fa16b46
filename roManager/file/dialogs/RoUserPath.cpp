#include "file/dialogs/RoUserPath.h"

#include <utility>

#include "command/RoManagerModule.h"
#include "ui/uiwnd.h"
#include "win/winfile.h"

namespace {
// "ファイル名として許されない文字が含まれています"
constexpr UINT kBadNameChars = 18189;
}  // namespace

bool roUserApiPath(std::string_view osPath, std::string* apiPath, HWND hOwner) {
  bool lossy = false;
  std::string api = brask::ApiPath(osPath, &lossy);
  if (lossy) {
    CString text;
    text.Format("%s\n  %s", roManagerString(kBadNameChars).GetString(), api.c_str());
    ::MessageBoxA(hOwner, text, nullptr, MB_OK | MB_ICONWARNING | MB_SETFOREGROUND);
    return false;
  }
  if (apiPath != nullptr) *apiPath = std::move(api);
  return true;
}
