// The class library's OLE container side that a paste-special dialog builds
// on: data transfer (formats, media, data objects and data sources, the
// window system's clipboard as a data object), container items made from
// transferred data, and the paste-special dialog itself.
//
// Seam: embedded objects and links wait for OLE servers, which this window
// system has none of. A container item holds a static picture of the data;
// making an embedded or linked item fails (FALSE) for every data object.
#pragma once

#include <map>
#include <string>
#include <vector>

#include "gdi/wingdi.h"
#include "ole/oledisp.h"
#include "ui/uiclipboard.h"
#include "ui/uiframe.h"
#include "win/winglobal.h"

typedef WORD CLIPFORMAT;

// Clipboard formats beside those of uiclipboard.h (the Windows values).
#define CF_METAFILEPICT 3
#define CF_DIB 8

// Storage media.
#define TYMED_NULL 0
#define TYMED_HGLOBAL 1
#define TYMED_GDI 16
#define TYMED_MFPICT 32
#define TYMED_ENHMF 64

// Aspects of an item's presentation.
enum DVASPECT { DVASPECT_CONTENT = 1, DVASPECT_THUMBNAIL = 2, DVASPECT_ICON = 4, DVASPECT_DOCPRINT = 8 };
enum OLERENDER { OLERENDER_NONE = 0, OLERENDER_DRAW = 1, OLERENDER_FORMAT = 2 };
// What a container item holds.
enum OLE_OBJTYPE { OT_UNKNOWN = 0, OT_LINK = 1, OT_EMBEDDED = 2, OT_STATIC = 3 };

struct FORMATETC {
  CLIPFORMAT cfFormat = 0;
  void* ptd = nullptr;
  DWORD dwAspect = DVASPECT_CONTENT;
  LONG lindex = -1;
  DWORD tymed = TYMED_NULL;
};

// A medium holding data: a global block (TYMED_HGLOBAL; TYMED_MFPICT: a block
// holding a METAFILEPICT), an enhanced metafile or a GDI bitmap. When
// pUnkForRelease is set the data belongs to that object, which releasing the
// medium releases instead of freeing the data.
struct STGMEDIUM {
  DWORD tymed = TYMED_NULL;
  HGLOBAL hGlobal = nullptr;
  HENHMETAFILE hEnhMetaFile = nullptr;
  HBITMAP hBitmap = nullptr;
  IUnknown* pUnkForRelease = nullptr;
};
// Frees the medium's data (or releases its owner) and empties it.
void ReleaseStgMedium(STGMEDIUM* pMedium);
// A copy of a medium's data that the caller owns; FALSE when it holds nothing
// that can be copied (bitmaps are not copied).
BOOL CopyStgMedium(const STGMEDIUM& from, STGMEDIUM* to);

extern const IID IID_IDataObject;
// Data offered in formats. GetData hands over a medium the caller releases.
class IDataObject : public IUnknown {
 public:
  virtual HRESULT GetData(FORMATETC* pFormat, STGMEDIUM* pMedium) = 0;
  // S_OK when the format and one of the media asked can be given.
  virtual HRESULT QueryGetData(FORMATETC* pFormat) = 0;
};

// The formats of a server's objects and links (registered names).
CLIPFORMAT OleEmbedSourceFormat();     // "Embed Source"
CLIPFORMAT OleEmbeddedObjectFormat();  // "Embedded Object"
CLIPFORMAT OleLinkSourceFormat();      // "Link Source"
CLIPFORMAT OleFileNameFormat();        // "FileName"

// A data object on the receiving side: an IDataObject it is attached to, or
// the clipboard.
class COleDataObject {
 public:
  COleDataObject() = default;
  ~COleDataObject() { Release(); }
  COleDataObject(const COleDataObject&) = delete;
  COleDataObject& operator=(const COleDataObject&) = delete;

  // Attaches the interface; with bAutoRelease the object releases it when it
  // is released or destroyed.
  void Attach(IDataObject* pDataObject, BOOL bAutoRelease = TRUE);
  // Gives the interface back without releasing it.
  IDataObject* Detach();
  void Release();
  // Attaches a data object over the window system's clipboard as it is now
  // (text, bitmap, Windows and enhanced metafiles).
  BOOL AttachClipboard();
  IDataObject* GetIDataObject() const { return m_lpDataObject; }

  BOOL IsDataAvailable(CLIPFORMAT cfFormat, FORMATETC* pFormat = nullptr) const;
  // The data in the format; the caller releases the medium.
  BOOL GetData(CLIPFORMAT cfFormat, STGMEDIUM* pMedium, FORMATETC* pFormat = nullptr) const;

 private:
  IDataObject* m_lpDataObject = nullptr;
  BOOL m_bAutoRelease = TRUE;
};

// A data object on the giving side: the media cached by format.
class COleDataSource {
 public:
  COleDataSource();
  virtual ~COleDataSource();
  COleDataSource(const COleDataSource&) = delete;
  COleDataSource& operator=(const COleDataSource&) = delete;

  // Takes over the medium (it is freed with the source or the next medium of
  // the format).
  void CacheData(CLIPFORMAT cfFormat, STGMEDIUM* pMedium, FORMATETC* pFormat = nullptr);
  void Empty();
  // The source's interface, without a reference added. The data it hands out
  // stays the source's: the media name the source as their owner.
  IDataObject* GetDataObject();

 private:
  class XDataObject;
  XDataObject* m_xDataObject;
  std::map<CLIPFORMAT, std::pair<FORMATETC, STGMEDIUM>> m_cache;
};

// An item of a container document made from transferred data.
class COleClientItem : public CCmdTarget {
  DECLARE_DYNAMIC(COleClientItem)
 public:
  explicit COleClientItem(CDocument* pContainerDoc = nullptr);
  ~COleClientItem() override;

  // An embedded object of the data; FALSE without a server for it (always
  // on this window system).
  BOOL CreateFromData(COleDataObject* pDataObject, OLERENDER render = OLERENDER_DRAW, CLIPFORMAT cfFormat = 0,
                      FORMATETC* pFormat = nullptr);
  // A static picture of the data: the format asked, or the first the data
  // offers of a Windows metafile, an enhanced metafile, a DIB and a bitmap;
  // FALSE when it offers none of them.
  BOOL CreateStaticFromData(COleDataObject* pDataObject, OLERENDER render = OLERENDER_DRAW, CLIPFORMAT cfFormat = 0,
                            FORMATETC* pFormat = nullptr);
  // A link to the data's source; FALSE without a server for it (always on
  // this window system).
  BOOL CreateLinkFromData(COleDataObject* pDataObject, OLERENDER render = OLERENDER_DRAW, CLIPFORMAT cfFormat = 0,
                          FORMATETC* pFormat = nullptr);

  OLE_OBJTYPE GetType() const { return m_type; }
  CDocument* GetDocument() const { return m_pDocument; }
  // The picture the item shows and its format (0 when none).
  const STGMEDIUM& GetPresentation(CLIPFORMAT* pFormat = nullptr) const;

  // Keeps a copy of the icon picture (a block holding a METAFILEPICT);
  // FALSE when there is none or it cannot be copied.
  BOOL SetIconicMetafile(HGLOBAL hMetaPict);
  HGLOBAL GetIconicMetafile() const { return m_hIconic; }
  void SetDrawAspect(DVASPECT nDrawAspect) { m_nDrawAspect = nDrawAspect; }
  DVASPECT GetDrawAspect() const { return m_nDrawAspect; }

 private:
  CDocument* m_pDocument;
  OLE_OBJTYPE m_type = OT_UNKNOWN;
  CLIPFORMAT m_cfPresentation = 0;
  STGMEDIUM m_presentation;
  HGLOBAL m_hIconic = nullptr;
  DVASPECT m_nDrawAspect = DVASPECT_CONTENT;
};

// Paste-special flags.
#define PSF_SHOWHELP 0x00000001L
#define PSF_SELECTPASTE 0x00000002L
#define PSF_SELECTPASTELINK 0x00000004L
#define PSF_CHECKDISPLAYASICON 0x00000008L
#define PSF_DISABLEDISPLAYASICON 0x00000010L
// Entry flags.
#define OLEUIPASTE_ENABLEICON 0x00000800L
#define OLEUIPASTE_PASTEONLY 0x00000000L
#define OLEUIPASTE_PASTE 0x00000200L
#define OLEUIPASTE_LINKANYTYPE 0x00000400L
#define OLEUIPASTE_LINKTYPE1 0x00000001L

// One format the dialog offers: its name in the list and the text saying what
// pasting it makes (code page 932).
struct OLEUIPASTEENTRYA {
  FORMATETC fmtetc;
  std::string lpstrFormatName;
  std::string lpstrResultText;
  DWORD dwFlags = 0;
};

// The dialog's settings and, after DoModal, its results.
struct OLEUIPASTESPECIALA {
  DWORD dwFlags = PSF_SELECTPASTE;
  HWND hWndOwner = nullptr;
  std::string lpszCaption;
  IDataObject* lpSrcDataObj = nullptr;
  std::vector<OLEUIPASTEENTRYA> arrPasteEntries;
  // Out: the entry chosen, whether as a link, and the icon picture (a block
  // holding a METAFILEPICT, the dialog's) when shown as an icon.
  int nSelectedIndex = -1;
  BOOL fLink = FALSE;
  HGLOBAL hMetaPict = nullptr;
};

// The paste-special dialog: the formats the data offers out of the entries
// added, pasted or linked, as content or as an icon.
class COlePasteSpecialDialog {
 public:
  enum Selection { pasteLink = 1, pasteNormal = 2, pasteStatic = 3, pasteOther = 4 };

  // The data object pasted from; none: the clipboard's data when the dialog runs.
  explicit COlePasteSpecialDialog(DWORD dwFlags = PSF_SELECTPASTE, COleDataObject* pDataObject = nullptr,
                                  CWnd* pParentWnd = nullptr);
  virtual ~COlePasteSpecialDialog();
  COlePasteSpecialDialog(const COlePasteSpecialDialog&) = delete;
  COlePasteSpecialDialog& operator=(const COlePasteSpecialDialog&) = delete;

  void AddFormat(const FORMATETC& formatEtc, LPCSTR lpszFormat, LPCSTR lpszResult, DWORD flags);
  // A format with its media and the names of its entry (code page 932).
  void AddFormat(CLIPFORMAT cf, DWORD tymed, LPCSTR lpszFormat, BOOL bEnableIcon, BOOL bLink);
  // Objects, links, and the pictures and text of the clipboard.
  void AddStandardFormats(BOOL bEnableLink = TRUE);

  // Shows the dialog; IDOK with the results in m_ps, IDCANCEL when cancelled
  // or when the data offers none of the formats.
  virtual INT_PTR DoModal();

  // pasteLink for a link; pasteNormal for an object's formats; pasteStatic for
  // a Windows metafile, a DIB or a bitmap; pasteOther for any other format.
  virtual Selection GetSelectionType() const;
  // The format of the entry chosen; 0 without one.
  CLIPFORMAT GetSelectedFormat() const;
  DVASPECT GetDrawAspect() const {
    return (m_ps.dwFlags & PSF_CHECKDISPLAYASICON) ? DVASPECT_ICON : DVASPECT_CONTENT;
  }
  HGLOBAL GetIconicMetafile() const { return m_ps.hMetaPict; }
  // The item as chosen, from the dialog's data object.
  virtual BOOL CreateItem(COleClientItem* pNewItem);

  // While another window is modal over the dialog, its window is disabled.
  void BeginModalState();
  void EndModalState();
  HWND GetSafeHwnd() const { return m_hWnd; }

  OLEUIPASTESPECIALA m_ps;

 protected:
  // The data object pasted from (the one given, or the clipboard's).
  COleDataObject* DataObject();

  CWnd* m_pParentWnd;
  COleDataObject* m_pDataObject;
  COleDataObject m_clipboard;
  HWND m_hWnd = nullptr;
};

namespace brask::ui {
// The icon picture of pasted data: a METAFILEPICT block (MM_ANISOTROPIC, 1 x 1
// cm) whose metafile draws a document symbol; the caller frees it with
// FreeIconMetafilePict. Null when it cannot be made.
HGLOBAL MakeIconMetafilePict();
void FreeIconMetafilePict(HGLOBAL hMetaPict);
}  // namespace brask::ui
