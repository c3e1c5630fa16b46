// CRoFig: one open drawing with all its parts (header, record stores, layer
// table, line, character and font styles, user log, named extra data, tips),
// its file lock, its father link as a partial drawing and the native file
// (header block followed by eight tagged tables).
// Its view control (made, copied, told of new device tables) is handled in
// kernel/view/RoFigView.cpp.
#pragma once

#include <cstdint>

#include <memory>

#include "afx/afxcoll.h"
#include "afx/afxobject.h"
#include "afx/afxstr.h"
#include "afx/afxtempl.h"
#include "database/RoDtbCtrlParts.h"
#include "database/RoFigBase.h"
#include "win/wintypes.h"

class CArchive;
class CFile;
class CRoConverter;
class CRoSyncUI;
class CRoDtbRecord;
struct FigCtrl;

namespace RoFig_detail {
class FigParts;
}

class CRoFig : public CObject {
  DECLARE_DYNCREATE(CRoFig)

 public:
  enum StreamType : int { STREAM_NONE = 0, STREAM_WRITE = 1, STREAM_READ = 2 };

  // Copy mask bits.
  enum : unsigned {
    COPY_PATH = 0x1,
    COPY_FIGINT = 0x10,
    COPY_DTBCTRL = 0x20,
    COPY_VIEWCTRL = 0x40,
    COPY_LAYERCTRL = 0x80,
    COPY_LINESTYLE = 0x100,
    COPY_CHARSTYLE = 0x200,
    COPY_FONTSTYLE = 0x400,
    COPY_USERLOG = 0x1000,
    COPY_EXTRADATA = 0x2000,
    COPY_FATHER = 0x8000,
    COPY_TIPINFO = 0x10000,
    COPY_ALL = 0xFFFFFFFFu,
  };

  // Life-cycle event codes: high digit the event, low digit the step.
  enum : int {
    EVENT_NEW = 0x01,
    EVENT_DELETE = 0x11,
    EVENT_LOAD = 0x21,
    EVENT_COPY = 0x31,
    EVENT_SAVE = 0x41,
    EVENT_CONVERT = 0x51,
    EVENT_LOAD_BEGIN = 0x61,
    EVENT_SAVE_BEGIN = 0x71,
  };

  // Read-only states.
  enum : int { RO_WRITABLE = 0, RO_READONLY = 1, RO_CONVERTER = 2, RO_OPEN_FILE_MARK = 0x40000000 };

  // Never destroyed: figures that static objects own still leave it at exit.
  static CTypedPtrList<CObList, CRoFig*>& m_lstFig;
  static int m_bNotUseLstFig;
  // Nonzero: a save over an existing drawing keeps the previous file beside
  // it with the extension ".bak" (the application sets it from its settings).
  static int m_bSaveBackup;

  explicit CRoFig(int nNo = -1);
  CRoFig(const CRoFig& other);
  CRoFig& operator=(const CRoFig& other);
  ~CRoFig() override;

  // Native drawing file (writes when the archive stores, reads otherwise).
  void Serialize(CArchive& ar) override;
  // Serialize through an archive over the file (CArchive::store or ::load;
  // a written file is flushed to disk): 1, or 0 when the class library raised
  // an archive, memory or file exception.
  int SerializeFile(CFile& file, UINT mode);
  void AssertValid() const override {}
  void Dump(CDumpContext&) const override {}

  virtual void Copy(const CRoFig& src, unsigned mask);
  virtual CRoFig* Duplicate(unsigned mask) const;
  // 1 when the drawing was read; a null path means the figure's own path.
  // A path beginning with the bytes 0x01 0xFE is refused.
  virtual int Load(const char* lpszPath, int bLock, int bReadOnly);
  // Reads the drawing from an open file, from its start, under the path
  // given; the access logs keep what the drawing holds.
  int Load(CFile& file, const char* lpszPath, int bLock, int bReadOnly);
  // 1 for the old open-file form of a path (first bytes 0x01 0xFE).
  static int IsOpenFileForm(const char* lpszPath);
  // 1 when the file was written; a failed save leaves an existing file whole.
  virtual int Save(const char* lpszPath, int bSetPath, const char* lpszStreamPath);
  virtual int LoadTemplate(const char* lpszPath);
  virtual void InitTemplate(const char* lpszPath);

  // Plain fields.
  int GetNo() const { return m_nNo; }
  void SetNo(int nNo) { m_nNo = nNo; }
  const CString& GetPathName() const { return m_strPathName; }
  void SetPathName(const char* lpszPath);
  int IsReadOnly() const { return m_nReadOnly; }
  void SetReadOnly(int nState);
  int SetLock(int bOn);
  int IsLocked() const { return m_pLockFile != nullptr ? 1 : 0; }
  DWORD GetModifiedCount() const { return m_dwModified; }
  void SetModifiedCount(DWORD dwCount) { m_dwModified = dwCount; }
  void SetModifiedFlag(int bOn = 1);
  int IsModified() const { return m_dwModified > 0 ? 1 : 0; }
  // A digest of the header and the tables (not the record stores, whose
  // writes count in the modified count); 0 when they cannot be read.
  uint64_t GetContentStamp() const;
  FILETIME GetFigID();
  CRoConverter* GetConverter() const { return m_pConverter; }
  void SetConverter(CRoConverter* pConv) { m_pConverter = pConv; }
  int GetChildCount() const { return m_nChildCount; }
  int GetStreamType() const { return m_nStreamType; }
  void SetStreamType(int nType) { m_nStreamType = nType; }
  const char* GetStreamPath() const { return m_lpszStreamPath; }

  // Parts; a setter only stores the pointer (the caller takes the old part).
  CRoFigInt* GetFigInt() const { return m_pFigInt; }
  CRoDtbCtrl* GetDtbCtrl() const { return m_pDtbCtrl; }
  // The drawing's view control, created with it by class name.
  CRoViewCtrl* GetViewCtrl() const { return m_pViewCtrl; }
  // The view control's answers to its store set (drawing written, deleted
  // and highlighted records); made with the view control, null without one.
  CRoDtbCtrlParts* GetViewParts() const { return m_pViewParts.get(); }
  CRoUndoCtrl* GetUndoCtrl() const { return m_pUndoCtrl; }
  CRoLayerCtrl* GetLayerCtrl() const { return m_pLayerCtrl; }
  CRoLineStyleCtrl* GetLineStyleCtrl() const { return m_pLineStyleCtrl; }
  CRoCharStyleCtrl* GetCharStyleCtrl() const { return m_pCharStyleCtrl; }
  CRoFontStyleCtrl* GetFontStyleCtrl() const { return m_pFontStyleCtrl; }
  CRoUserLogCtrl* GetUserLogCtrl() const { return m_pUserLogCtrl; }
  CRoExtraDataCtrl* GetExtraDataCtrl() const { return m_pExtraDataCtrl; }
  CRoTipInfoCtrl* GetTipInfoCtrl() const { return m_pTipInfoCtrl; }
  void SetFigInt(CRoFigInt* p);
  void SetDtbCtrl(CRoDtbCtrl* p);
  void SetLayerCtrl(CRoLayerCtrl* p);
  void SetLineStyleCtrl(CRoLineStyleCtrl* p) { m_pLineStyleCtrl = p; }
  void SetCharStyleCtrl(CRoCharStyleCtrl* p) { m_pCharStyleCtrl = p; }
  void SetFontStyleCtrl(CRoFontStyleCtrl* p) { m_pFontStyleCtrl = p; }
  void SetUserLogCtrl(CRoUserLogCtrl* p) { m_pUserLogCtrl = p; }
  void SetExtraDataCtrl(CRoExtraDataCtrl* p) { m_pExtraDataCtrl = p; }
  void SetTipInfoCtrl(CRoTipInfoCtrl* p) { m_pTipInfoCtrl = p; }

  // Father link of a partial drawing.
  void SetFigFather(CRoFig* pFather, int nDtbNo, DWORD dwRecord, int nKind);
  CRoFig* GetFigFather(int* pDtbNo = nullptr, DWORD* pRecord = nullptr, int* pKind = nullptr) const;
  // The last figure reached by following fathers; a chain that loops ends
  // before the first figure it would reach twice.
  CRoFig* GetTopLevelParent();
  // Results of DoUpdateFather.
  enum : int {
    UPDATE_DONE = 0,
    UPDATE_NO_CREATE_INFO = 1000,  // first write-back without "_ArrangeDtbCreateInfo"
    UPDATE_NAME_TAKEN = 1001,      // the father already has a part of that name
    UPDATE_ADD_FAILED = 1002,
    UPDATE_NO_TIP = 1003,          // the father has no tip shape of the child's name
  };
  // The child's extra data carrying its first placement (56 bytes used).
  static constexpr const char* CREATE_INFO_NAME = "_ArrangeDtbCreateInfo";
  // Writes this partial drawing back into its father, and with nRecurse the
  // father into its own, up the chain; an error returns at once and leaves
  // the father unchanged. Defined in entities/RoFigPartial.cpp.
  int DoUpdateFather(int nRecurse, int bClearModified);

  // 1 for a native drawing (its 2558-byte header is copied to pOut when given).
  static int IsKindFig(const char* lpszPath, FigCtrl* pOut);
  // "$$Fig<pid>-<no>" under the temporary path, with a trailing separator
  // when it exists; "" otherwise. A folder this figure creates is deleted
  // with the figure.
  CString GetFigTempFolder(int bCreate) const;
  // Appends the files the drawing depends on; always -1.
  int GetLinkedFiles(unsigned flags, CStringArray& out) const;

  // Draws the whole drawing into a device context (mode: 0 black on white,
  // nonzero in colour; with 0xA5A5 in the high word the low bits choose the
  // area and the decorations). 0 for a null context or rectangle.
  int Preview(HDC hDC, const RECT* pRect, int nMode, CRoSyncUI* pSync);
  // A bitmap of the rectangle's size holding the preview (the caller owns
  // it); null when drawing failed.
  HBITMAP GetPreviewImage(HDC hDC, const RECT* pRect, int bColour);
  // Writes the drawing's colours (and, with FIGINT_GDI_LINESTYLE, its line
  // styles) into the drawing devices of its views.
  void UpdateViewGdi(DWORD dwWhat);
  // 1 when one of the figure's views shows on the window.
  int HasViewOnWindow(HWND hWnd) const;

  // Tells the registered procedures of a life-cycle event (pre step code).
  int NotifyFigEvent(int nCode, LONG_PTR lParam2, LONG_PTR lParam3);
  static int NotifyEntityProcFunc(CRoDtbRecord* pRec, int nCode, LONG_PTR lParam2, LONG_PTR lParam3);

 protected:
  void CreateParts();
  void DeleteParts();
  // The view control lives with the views, above the figure; these are
  // defined there.
  void CreateViewCtrl();
  void DeleteViewCtrl();
  void CopyViewCtrl(const CRoFig& src);
  void ResetViewArea();
  void BindParts();
  void CutFather();
  // The eight tables in file order; throws when a part is missing.
  void SerializeTables(CArchive& ar);
  // Reads the file under the stream path; 1 when it was read.
  int LoadFrom(CFile& file, const CString& streamPath);
  // What a successful load leaves on the figure.
  void FinishLoad(const CString& path, int bLock, int bReadOnly);

  int m_nNo = -1;
  CString m_strPathName;
  int m_nReadOnly = 0;
  CFile* m_pLockFile = nullptr;
  DWORD m_dwModified = 0;
  FILETIME m_figId{0, 0};
  CRoConverter* m_pConverter = nullptr;
  CRoFigInt* m_pFigInt = nullptr;
  CRoDtbCtrl* m_pDtbCtrl = nullptr;
  CRoViewCtrl* m_pViewCtrl = nullptr;
  CRoLayerCtrl* m_pLayerCtrl = nullptr;
  CRoLineStyleCtrl* m_pLineStyleCtrl = nullptr;
  CRoCharStyleCtrl* m_pCharStyleCtrl = nullptr;
  CRoFontStyleCtrl* m_pFontStyleCtrl = nullptr;
  CRoUserLogCtrl* m_pUserLogCtrl = nullptr;
  CRoExtraDataCtrl* m_pExtraDataCtrl = nullptr;
  CRoUndoCtrl* m_pUndoCtrl = nullptr;
  CRoTipInfoCtrl* m_pTipInfoCtrl = nullptr;
  int m_nChildCount = 0;
  CRoFig* m_pFather = nullptr;
  int m_nFatherDtbNo = 0;
  DWORD m_dwFatherRecord = 0;
  int m_nFatherKind = 0;
  int m_nStreamType = STREAM_NONE;
  const char* m_lpszStreamPath = nullptr;
  // The temporary folder this figure created; deleted with the figure.
  mutable CString m_strCreatedTempFolder;
  // The figure's own answers to what its store set and layer table ask of
  // its other parts.
  std::unique_ptr<RoFig_detail::FigParts> m_pParts;
  std::unique_ptr<CRoDtbCtrlParts> m_pViewParts;
};

// Sets a figure's stream type for a scope unless an outer setting is in force.
class CRoSettingFigStream {
 public:
  CRoSettingFigStream(CRoFig* pFig, CRoFig::StreamType type);
  CRoSettingFigStream(const CRoSettingFigStream& other) = default;
  virtual ~CRoSettingFigStream() { Flush(); }
  void Flush();

 private:
  CRoFig* m_pFig = nullptr;
  int m_nSet = 0;
  int m_nFound = 0;
};
