// CRoPicture: a raster image or metafile placed in a drawing. Attached, it
// works on a picture record's information block in place and on the record's
// image entry in the drawing's "CRoPicture" extra data; detached, on its own
// information and a data block of its own.
#pragma once

#include <string>

#include "afx/afxobject.h"
#include "base/roDValue.h"
#include "entities/RoPictureInfo.h"

struct ArrangeParam;
class CRoDtbCtrl;
class CRoDtbRecord;
class CRoExtraDataVariable;
class CRoFig;
class CRoLayerCtrl;
class CRoViewCtrl;
struct DtLine;

class CRoPicture : public CObject {
  DECLARE_DYNCREATE(CRoPicture)

 public:
  CRoPicture();
  explicit CRoPicture(CRoDtbRecord* pRec);
  ~CRoPicture() override;
  CRoPicture(const CRoPicture&) = delete;
  CRoPicture& operator=(const CRoPicture&) = delete;

  // ---- Names and stored data ----
  static const char* GetEntityClassName();
  static const char* GetNodeName();
  static const char* GetRectNodeName();
  // The record's information block; version 110 upgrades an 88-byte block in
  // the record. Null when the record is no picture.
  static _PictureInfo* GetInfo(const CRoDtbRecord* pRec, int nVersion);
  // The bytes the record's information block holds: 88 for the older form,
  // 108 or more for the current one; 0 when GetInfo finds none.
  static DWORD GetInfoSize(const CRoDtbRecord* pRec);
  // Binds the variable to the drawing's "CRoPicture" data; 0 when none.
  static int GetExtraData(CRoFig* pFig, CRoExtraDataVariable* pVar);
  // The information's image entry: 0; -2 no such entry; -9 no extra data.
  static int GetExtraData(CRoDtbCtrl* pSet, const _PictureInfo* pInfo, long* pSize, void** ppData);
  static _PictureExtraHeader* Find(const CRoExtraDataVariable& var, const _PictureExtraHeader* pHeader);
  // The header's name, or null for an empty, pasted or edited one.
  static const char* GetFileName(const _PictureExtraHeader* pHeader);
  // The format's name in the node name.
  static const char* GetFormatName(uint32_t nFormat);
  static int WriteRect(CRoDtbCtrl* pSet, int nDtbNo, const _PictureInfo* pInfo);

  // ---- Binding ----
  int Attach(CRoDtbRecord* pRec, int nMode = 0);
  void Detach();
  int IsAttached() const { return m_pRec != nullptr ? 1 : 0; }
  int IsEditing() const { return m_pRec != nullptr && m_pInfo == nullptr ? 1 : 0; }
  CRoDtbRecord* GetRecord() const { return m_pRec; }
  _PictureInfo* GetInfo() const { return m_pInfo != nullptr ? m_pInfo : const_cast<_PictureInfo*>(&m_info); }
  int SetParam(const _PictureParam* p);
  int GetParam(_PictureParam* p) const;
  void SetLayNo(int nLayNo) { m_info.LayNo = static_cast<uint32_t>(nLayNo); }
  void SetLayerCtrl(CRoLayerCtrl* p) { m_pLayerCtrl = p; }
  void SetElemNo(int n) { m_nElemNo = n; }
  int GetElemNo() const { return m_nElemNo; }
  int IsRecModified() const { return m_bModified; }
  const char* GetFileName() const { return GetFileName(&m_header); }
  // The header copy (detached, or copy set), else the entry's header with its
  // use count raised by 1; null without an entry of a full header.
  _PictureExtraHeader* GetPictureHeader(int bCopy) const;
  HGDIOBJ GetImage() const { return PictureHandle(m_header.Handle); }
  long GetDataSize() const { return m_nDataSize; }
  const void* GetData() const { return m_pData; }
  // Releases the image; all resets the information too. 0.
  int Clear(int bAll, int bForce);
  // Writes the picture as a new record, or over its record with bit 16 of
  // nDtbMode. The record number, 0 or -1.
  int Write(CRoDtbCtrl* pSet, int nDtbMode, int bDraw);

  // ---- Loading, embedding and saving ----
  // Loads the image of a file, of the clipboard ("?Clip::...") or, without a
  // path, of the picture's own entry or file. 0; -1, -2 or -9 (no image).
  int Load(const char* pszPath, int bEmbed, int bKeepAspect);
  // Takes a copy of an image in memory and embeds it.
  int Load(HGDIOBJ hImage, int bKeepAspect);
  int LoadClipboard(int nKind, int bKeepAspect);
  // Replaces the image of the attached record by the bitmap, or without one
  // embeds its own image: the record number, or -8, -1, -2.
  int UpdateEmbed(HBITMAP hImage);
  // Makes the data block from the image or its file: 1, or 0.
  int CreateEmbedData();
  // Writes the image to a file in the format of the extension: 1, or 0.
  int Save(const char* pszPath);
  // The format code of a file name's extension; 0 outside the table.
  static uint32_t GetFormatOfName(const char* pszName);
  // A path naming another machine ("\\server\..." or "//server/..."); never opened.
  static int IsRemotePath(const char* pszPath);

  // ---- Drawing and pixel lookup ----
  // Hands the picture to the view control; 0 without information.
  int Draw(CRoViewCtrl* pView, int nMode);
  // The bitmap's pixel (column, row from the top) under a drawing point;
  // inside tells whether it lies on the bitmap.
  POINT ToPixelCoord(const DPoint* pPoint, const ArrangeParam* pParam, int* pInside) const;
  // Turns a metafile picture into a group node of plain records through the
  // ".emf" converter plug-in (without a store set, the record's own store):
  // the node's record number; -1 no store or nothing converted, -2 no
  // converter, -3 not a metafile, -4 no image, 0 no working store. The
  // destination is unchanged on failure.
  int Resolve(CRoDtbCtrl* pSet, int nDtbNo, const ArrangeParam* pParam, int bDraw);

  // ---- Geometry ----
  int Arrange(const ArrangeParam* p);
  int Move(const DPoint* pDist);
  int MoveEx(const DPoint* pDist, int) { return Move(pDist); }
  int Rotate(const DPoint* pCenter, double dAngle);
  int Zoom(const DPoint* pCenter, const DPoint* pFactors);
  int Scale(const DPoint* pFactors);
  int Mirror(const DtLine* pAxis);
  static int GetEdgePoint(const _PictureInfo* pInfo, DPoint out[4], CRoLayerCtrl* pLayers, int nMode);
  int GetEdgePoint(DPoint out[4], CRoLayerCtrl* pLayers, int nMode) const;
  int GetArea(DRect* pOut, int nMode) const;
  int PtInArea(const DPoint* p, int nMode, int = 0) const;

 protected:
  void Construct();
  // A new 108-byte heap copy of the own information; the caller frees it.
  _PictureInfo* CreateInfo(int* pSize) const;
  // Deletes the image when no one else holds it, frees an owned block.
  void ReleaseImage(int bForce);
  int UpdateRecord(CRoDtbCtrl* pSet, int nDtbNo, DWORD dwCond);
  // Raises the use count of the record's entry once for this object; the
  // counts this object raised are given back when it lets go of the record.
  _PictureExtraHeader* HoldEntry() const;
  void ReleaseHolds();
  // The image of a file: a bitmap from the raster codecs, looked for beside
  // the drawing and in its "image" folder when the named file cannot be read.
  HBITMAP LoadBitmapFile(const char* pszName, uint32_t nFormat, _PictureExtraHeader* pEntry);
  // Settles format, palette, flags, the native size (0 when the source gave
  // none) and a TIFF file's resolution after a load; -9 without an image.
  int FinishLoad(HGDIOBJ hImage, uint32_t nFormat, const char* pszName, _PictureExtraHeader* pEntry, int bEmbed,
                 int bKeepAspect, SIZE native = SIZE{0, 0}, const char* pszFile = nullptr);
  // The data block made of image bytes of the format (0: the file's own bytes).
  int EmbedBytes(const std::string& bytes, uint32_t nFormat, const std::string& name, bool bFromFile);
  // A metafile written to a file of the target format: an enhanced metafile
  // only as EMF, a Windows metafile as WMF or translated into EMF. 1, or 0.
  int SaveMetafile(HGDIOBJ hImage, uint32_t nTarget, const char* pszPath);
  void SetDataBlock(void* pData, long nSize, bool bOwned);
  int WriteNew(CRoDtbCtrl* pSet, int nDtbNo, DWORD dwCond);

 private:
  CRoDtbRecord* m_pRec = nullptr;
  _PictureInfo* m_pInfo = nullptr;
  _PictureInfo m_info{};
  _PictureExtraHeader m_header{};
  int m_bModified = 0;
  CRoLayerCtrl* m_pLayerCtrl = nullptr;
  long m_nDataSize = 0;
  void* m_pData = nullptr;
  int m_nElemNo = 0;
  bool m_bOwnData = false;
  // Use counts this object raised on an entry of a drawing.
  mutable CRoFig* m_pHoldFig = nullptr;
  mutable DWORD m_dwHoldEntry = 0;
  mutable int m_nHolds = 0;
};
