#include "ProgramTexts.h"

#include <cstring>

#include "win/winfile.h"

namespace dravelin {

const FixedCommand* FixedCommands(int* count) {
  static const FixedCommand table[] = {
      {"CCadPrinterDirect", ID_CMD_PRINTER_DIRECT}, {"CCadPrinterSetup", ID_CMD_PRINTER_SETUP},
      {"CCadPrinterOut", ID_CMD_PRINTER_OUT},       {"CCadPlotterOut", ID_CMD_PLOTTER_OUT},
      {"CCadPlotterSetup", ID_CMD_PLOTTER_SETUP},   {"CCmdCustomize", ID_CMD_CUSTOMIZE},
  };
  if (count) *count = static_cast<int>(sizeof(table) / sizeof(table[0]));
  return table;
}

const char* TextProductName() { return "Dravelin"; }
const char* TextCaption() { return "Dravelin"; }
const char* TextDocStrings() { return "\nDravelin\nDravelin\n図面ファイル (*.zpw)\n.ZPW\nDravelin.Document\n図面ファイル"; }
const char* TextLoadFailed() { return "図面ファイルを開けませんでした。\n%s\n\n%s"; }
const char* TextLoadFailedNoReason() { return "図面ファイルとして読み込めません。"; }
const char* TextLoadFailedReason(const char* path) {
  if (path == nullptr || std::strstr(path, "://") != nullptr || std::strchr(path, '|') != nullptr)
    return TextLoadFailedNoReason();
  const DWORD attributes = GetFileAttributesA(path);
  if (attributes == INVALID_FILE_ATTRIBUTES) return "ファイルが見つかりません。";
  if (attributes & FILE_ATTRIBUTE_DIRECTORY) return "フォルダーは図面として開けません。";
  return TextLoadFailedNoReason();
}
const char* TextAskToSave() { return "%s への変更を保存しますか?"; }
const char* TextRecoveryCopySaved() { return "%s への変更を回復用の写しに保存しました: %s"; }
const char* TextRecoveryCopyFailed() {
  return "%s への変更を回復用の写しに保存できませんでした。図面は開いたままです。";
}
const char* TextDrawingInUse() { return "%s は使用中のため閉じられません。使用中の操作を終えてから閉じてください。"; }
const char* TextWorkFolderMissing() { return "作業フォルダが見つかりません。\n%s"; }
const char* TextRecordStoreFailed() { return "作業領域を確保できません。作業フォルダの空き容量を確認してください。"; }
const char* TextAboutTitle() { return "バージョン情報"; }
const char* TextAboutVersion() { return "%s バージョン %s"; }
const char* TextMenuFile() { return "ファイル(&F)"; }
const char* TextMenuOpen() { return "開く(&O)..."; }
const char* TextMenuClose() { return "閉じる(&C)"; }
const char* TextMenuExit() { return "終了(&X)"; }
const char* TextMenuRecentFiles() { return "最近使ったファイル"; }
const char* TextMenuRecentFolders() { return "最近使ったフォルダ"; }
const char* TextMenuPrintDirect() { return "直接印刷"; }
const char* TextMenuHelp() { return "ヘルプ(&H)"; }
const char* TextMenuAbout() { return "バージョン情報(&A)..."; }
const char* TextStatusReady() { return "レディ"; }
const char* TextStrokeFontMissing() {
  return "ストロークフォント %s が見つかりません。TrueType フォントで表示します。";
}
const char* TextLibrariesRefused() {
  return "次のライブラリはバージョンが合わないため読み込みませんでした。\n%s";
}

}  // namespace dravelin
