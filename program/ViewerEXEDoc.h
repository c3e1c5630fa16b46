// The document of one open drawing: it holds the figure that the open routine
// handed over through the pending-figure slot and keeps it in the figure
// manager while it lives.
#pragma once

#include "ui/uiframe.h"

class CRoConverter;
class CRoFig;

class CViewerEXEDoc : public CDocument {
  DECLARE_DYNCREATE(CViewerEXEDoc)
 public:
  CViewerEXEDoc() = default;
  // Removes its figure from the figure manager, which deletes it.
  ~CViewerEXEDoc() override;
  CViewerEXEDoc(const CViewerEXEDoc&) = delete;
  CViewerEXEDoc& operator=(const CViewerEXEDoc&) = delete;

  // Takes the pending figure, adds it to the figure manager and tells the
  // command manager; FALSE when no figure is pending.
  virtual BOOL OnOpenDocument(LPCSTR lpszPathName);
  // Tells the command manager; the caller deletes the document afterwards.
  virtual void OnCloseDocument();
  // Given the drawing's path: the document's title (the file name) and the
  // titles of its windows.
  void SetTitle(LPCSTR lpszPath) override;
  CRoFig* GetFig() const { return m_pFig; }
  // The text of the document's windows: its title, with " *" while it is
  // modified (by the user, a command or an outside client).
  virtual CString GetFrameTitle() const;
  // Changed: the document's own flag, or changes in its drawing.
  BOOL IsModified() const override;
  // Clearing the flag clears the drawing's own count as well: the document
  // then matches its file, or its changes were given up.
  void SetModifiedFlag(BOOL bModified = TRUE) override;
  // Offers a modified drawing for saving before it closes: yes saves it, no
  // gives up its changes. TRUE when the document may close. Without a user
  // nobody is asked: FALSE, and the drawing stays open.
  virtual BOOL SaveModified();
  // Writes the drawing, as it stands, as a recovery copy in the user's state
  // folder ($XDG_STATE_HOME/Brask/recovered, ~/.local/state without it),
  // named by its title and the time, never over its own file; the document
  // stays as it was. The copy's path, or empty when it could not be written.
  CString SaveRecoveryCopy();
  // Whether the drawing may be freed now: what holds it (a command's dialog,
  // a batch list, a preview) is asked to let go first. While something still
  // holds it, says so (a box, or the calling client's error) and answers FALSE.
  BOOL CanFreeFig();
  // Writes the drawing in its own format (its path when null); a read-only
  // drawing is not written over its own name.
  BOOL DoSave(LPCSTR lpszPathName, BOOL bReplace = TRUE) override;
  // Writes the drawing with the writer (its own format when null).
  BOOL SaveFigure(LPCSTR lpszPathName, CRoConverter* pConv, BOOL bReplace);

  // The pending-figure slot between the open routine and the new document.
  static void SetPendingFig(CRoFig* pFig);
  static CRoFig* TakePendingFig();

 protected:
  // Takes the figure as the document's own; the destructor removes it from the figure manager.
  void AttachFig(CRoFig* pFig) { m_pFig = pFig; }

 private:
  CRoFig* m_pFig = nullptr;
};
