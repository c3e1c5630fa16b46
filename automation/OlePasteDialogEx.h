// The paste-special dialog the automation library exports for hosts: an
// enhanced metafile chosen as another format is pasted as a static picture,
// and a Windows metafile picture is pasted through a data source of its own.
#pragma once

#include "ui/uiolepaste.h"

class COlePasteSpecialDialogEx : public COlePasteSpecialDialog {
 public:
  COlePasteSpecialDialogEx() : COlePasteSpecialDialog(PSF_SELECTPASTE, nullptr, nullptr) {}
  COlePasteSpecialDialogEx(DWORD dwFlags, COleDataObject* pDataObject, CWnd* pParentWnd)
      : COlePasteSpecialDialog(dwFlags, pDataObject, pParentWnd) {}

  // As the base, but an enhanced metafile chosen as another format is static.
  Selection GetSelectionType() const override;
  // The item as chosen, made from pDataObject; FALSE when it cannot be made
  // or its icon cannot be set.
  BOOL CreateItem(COleClientItem* pNewItem, COleDataObject* pDataObject);
  using COlePasteSpecialDialog::CreateItem;
};
