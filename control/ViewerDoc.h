// The document of one drawing window inside the control: it owns the link to
// one open drawing in the figure manager, shows the drawing's state in its
// title, asks before a modified drawing goes and saves through the file
// services. It builds on the main program's document.
#pragma once

#include "ViewerEXEDoc.h"
#include "afx/afxstr.h"

class CRoConverter;

class CRoConvItem;

class CViewerDoc : public CViewerEXEDoc {
  DECLARE_DYNCREATE(CViewerDoc)
 public:
  // The figure is the pending one when there is one, else a new empty one; it
  // is added to the figure manager and given "STANDARD DTB" when missing.
  CViewerDoc();
  ~CViewerDoc() override;
  CViewerDoc(const CViewerDoc&) = delete;
  CViewerDoc& operator=(const CViewerDoc&) = delete;

  // ---- the document's life
  // A handed-over drawing is announced; otherwise a new one becomes active. 1.
  virtual BOOL OnNewDocument();
  // Loads the path into the document's drawing; without a path OnNewDocument. 0 when the load fails.
  BOOL OnOpenDocument(LPCSTR lpszPathName) override;
  // Saves under the path; the document takes the path when the name follows the save. 0 on failure.
  virtual BOOL OnSaveDocument(LPCSTR lpszPathName);
  // The document closes with its last window: commands end, the command manager hears of it.
  void OnCloseDocument() override;
  // Closes every window of the document, the last one with the document
  // (deleted); a document without a window is deleted at once.
  void CloseDocument();
  // Whether the document may close: asks to save a modified drawing. 0 cancels the close.
  BOOL SaveModified() override;
  // Empties the drawing (the command manager hears of it first); skipped while closing.
  virtual void DeleteContents();

  // ---- path, title, state
  void SetPathName(LPCSTR lpszPathName, BOOL bAddToMRU = TRUE);
  // The title as it is: it carries its own modified mark.
  CString GetFrameTitle() const override { return GetTitle(); }
  // The title from the drawing (name, split, read-only, partial drawings,
  // modified mark); the given text when there is no drawing. Skipped while closing.
  void SetTitle(LPCSTR lpszTitle) override;
  // 1 when an application of the command manager reports the document modified.
  BOOL IsModified() const override;
  // The windows of the document show its file type's icon and its title.
  void UpdateFrameCounts();
  // The file type's extension (".zpw"): the converter's first one, else the path's; empty for none.
  CString GetFileTypeExtension() const;
  // The idle pass: the title follows a change of the modified state.
  virtual void OnIdle();
  // The save-as dialog (also File > Save); 1 when saved.
  BOOL OnFileSaveAs();
  // The filter index of the last save-as accepted, handed to the next one.
  static int& LastSaveFilterIndex();
  // Saves under the path; a format item chosen in the dialog with a fixed
  // version has its converter write that version for this save.
  BOOL SaveAs(LPCSTR lpszPathName, CRoConvItem* pItem);
  // The save with a converter (null: the drawing's or the one for the path);
  // bNameFollows: the document takes the saved path.
  BOOL DoSave(LPCSTR lpszPathName, CRoConverter* pConverter, BOOL bNameFollows);
  int IsClosing() const { return m_bClosing; }

  // A drawing loaded elsewhere that the next new document takes over; 0 when
  // the drawing already belongs to a document.
  static int SetPendingFig(CRoFig* pFig);
  // Whether a document of the application's templates shows the drawing.
  static BOOL HasDocument(const CRoFig* pFig);

 protected:
  int m_bClosing = 0;
  int m_bLastModified = 0;
};
