#include "OlePasteDialogEx.h"

#include "base/RoHostHooks.h"

COlePasteSpecialDialog::Selection COlePasteSpecialDialogEx::GetSelectionType() const {
  const Selection type = COlePasteSpecialDialog::GetSelectionType();
  if (type == pasteOther && GetSelectedFormat() == CF_ENHMETAFILE) return pasteStatic;
  return type;
}

namespace {

// A static item from the Windows metafile picture the data offers, passed on
// through a data source that caches only that picture; FALSE when the data
// has none or the item cannot be made from it.
BOOL CreateStaticFromMetafilePict(COleClientItem* item, COleDataObject* data) {
  if (!data->IsDataAvailable(CF_METAFILEPICT)) return FALSE;
  FORMATETC format;
  format.cfFormat = CF_METAFILEPICT;
  format.tymed = TYMED_MFPICT;
  STGMEDIUM medium;
  if (!data->GetData(CF_METAFILEPICT, &medium, &format) || !medium.hGlobal) {
    ReleaseStgMedium(&medium);
    return FALSE;
  }
  // The source caches its own copy; the fetched medium is released as it came.
  STGMEDIUM cached;
  BOOL ok = CopyStgMedium(medium, &cached);
  ReleaseStgMedium(&medium);
  if (!ok) return FALSE;
  auto* source = new COleDataSource;
  source->CacheData(CF_METAFILEPICT, &cached, &format);
  auto* picture = new COleDataObject;
  picture->Attach(source->GetDataObject(), FALSE);
  ok = item->CreateStaticFromData(picture);
  picture->Detach();
  delete picture;
  delete source;
  return ok;
}

}  // namespace

BOOL COlePasteSpecialDialogEx::CreateItem(COleClientItem* pNewItem, COleDataObject* pDataObject) {
  if (!pNewItem || !pDataObject) return FALSE;
  RoWaitCursor wait;
  const Selection type = GetSelectionType();
  if (type == pasteLink) {
    if (!pNewItem->CreateLinkFromData(pDataObject)) return FALSE;
  } else if (type == pasteStatic) {
    const bool viaPicture =
        GetSelectedFormat() == CF_METAFILEPICT && CreateStaticFromMetafilePict(pNewItem, pDataObject);
    if (!viaPicture && !pNewItem->CreateStaticFromData(pDataObject)) return FALSE;
  } else {
    if (!pNewItem->CreateFromData(pDataObject)) return FALSE;
  }
  if (m_ps.dwFlags & PSF_CHECKDISPLAYASICON) {
    if (!pNewItem->SetIconicMetafile(GetIconicMetafile())) return FALSE;
    pNewItem->SetDrawAspect(DVASPECT_ICON);
  }
  return TRUE;
}
