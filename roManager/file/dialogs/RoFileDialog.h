// The custom open and save dialog: the file types, a combo box of the user's
// drawing folders, a preview pane with the picture and summary of the
// selected file, archive members picked from chosen archives, and files
// and links dropped on it copied or downloaded into the folder it shows.
#pragma once

#include <map>
#include <utility>

#include "afx/afxcoll.h"
#include "file/dialogs/RoClassicFileDialog.h"
#include "file/dialogs/RoPreviewBmp.h"

class CRoFileDialog : public CRoClassicFileDialog {
 public:
  CRoFileDialog(int bOpenFileDialog, const char* lpszDefExt = nullptr, const char* lpszFileName = nullptr,
                DWORD dwFlags = 6, const char* lpszFilter = nullptr, CWnd* pParentWnd = nullptr);
  ~CRoFileDialog() override;

  int DoModal() override;
  CString GetTypeExt(int nIndex) const { return m_types.GetTypeExt(nIndex); }
  int GetTypeIndex(const char* lpszExt) const { return m_types.GetTypeIndex(lpszExt); }

  // Set by the file browser front: an open dialog expands chosen archives
  // into members, returned as "archive|member" in the chosen paths.
  int m_bArchive = 0;
  CStringArray m_arPaths;

  void OnInitDone() override;
  void OnFileNameChange() override;
  void OnFolderChange() override;
  void OnTypeChange() override;
  int OnFileNameOK(std::vector<CString>& paths) override;
  void OnDestroy() override;
  // A drawing folder chosen in the combo box.
  void OnSelchangeCmbFigdir();
  void OnFolderItemChosen(int) override { OnSelchangeCmbFigdir(); }

  // Dropped text (an address or a path); nonzero when it was taken.
  int OnDrop(const char* lpszText);
  // Files dropped from the shell; shortcuts stand for their targets.
  void OnDropFiles(const CStringArray& files);
  // Copies a file or downloads an http(s) address into the dialog's folder
  // under a free name ("plan[1].dxf", ...); 1 when done, 0 when not.
  int DoDownload(const char* lpszURL);
  // The folder files are dropped into (the shown one while the dialog runs).
  CString GetDropFolder() const;
  void SetDropFolder(const char* lpszFolder) { m_strDropFolder = lpszFolder != nullptr ? lpszFolder : ""; }

  // The preview pane: its switch, the list preview of the folder.
  void OnBtnImgctrl();
  void OnBtnPreview();
  // The path the pane shows: the folder shown and the (first) name in the box.
  CString GetCurrentPath() const;
  CRoPreviewBmp& GetPreviewMaker() { return m_preview; }
  // The placeholder pictures: nothing to preview, being made, the canvas.
  HBITMAP GetPlaceholder(int nIndex) const { return nIndex >= 0 && nIndex < 3 ? m_hPlaceholder[nIndex] : nullptr; }

  // Preview state shared by all custom file dialogs (kept by the user
  // settings as "FileDialogPreview"): 0 hidden, 1 shown.
  static int GetPreviewState();

  // A white bitmap of the rectangle's size with the text centred: 16-bit
  // colour with bit 0 of nFlags, else monochrome; null on failure.
  static HBITMAP roIMGCreateOPT(UINT nFlags, const char* lpszText, RECT* pRect);

 private:
  enum : int { PREVIEW_KEEP = 0x10 };
  void SwitchPreview(int nState);
  void StartPreviews();
  void ShowPicture(int nPlaceholder);
  // The placeholder, made on first use; null without a preview pane.
  HBITMAP MakePlaceholder(int nPlaceholder);
  void DeletePlaceholders();
  // Whether the file changed since its picture was queued.
  bool ChangedSinceQueued(const CString& path) const;

  int CheckSaveName(std::vector<CString>& paths);
  int ExpandArchives(const std::vector<CString>& paths);
  void NavigateTo(const char* lpszFolder);

  CString m_strPendingName;
  int m_bFolderCombo = 0;
  CString m_strDropFolder;

  CRoPreviewBmp m_preview;
  int m_nCacheMode = 1;
  int m_nPreviewHeight = 0;
  HBITMAP m_hPlaceholder[3] = {};
  // The switch's images: pane hidden, pane shown.
  HBITMAP m_hToggle[2] = {};
  // The size and time of each queued file when it was queued.
  std::map<CString, std::pair<long long, long long>> m_queued;
};
