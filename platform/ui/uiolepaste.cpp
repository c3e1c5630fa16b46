#include <QApplication>
#include <QCheckBox>
#include <QDialog>
#include <QDialogButtonBox>
#include <QGuiApplication>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>
// Qt first: the platform headers define Windows macros.
#include "ui/uiolepaste.h"

#include <atomic>
#include <cstring>
#include <mutex>

#include "ui/uiqt.h"
#include "win/codepage.h"

const IID IID_IDataObject = {0x0000010E, 0x0000, 0x0000, {0xC0, 0, 0, 0, 0, 0, 0, 0x46}};

namespace {

constexpr HRESULT kFormatRefused = HRESULT(0x80040064L);  // DV_E_FORMATETC

// Registered format names: numbers from 0xC000 on, the same number for the same name.
CLIPFORMAT RegisteredFormat(const char* name) {
  static std::mutex lock;
  static std::map<std::string, CLIPFORMAT> formats;
  std::lock_guard<std::mutex> hold(lock);
  auto it = formats.find(name);
  if (it != formats.end()) return it->second;
  const CLIPFORMAT cf = CLIPFORMAT(0xC000 + formats.size());
  formats.emplace(name, cf);
  return cf;
}

// The medium a format travels in.
DWORD MediumOf(CLIPFORMAT cf) {
  switch (cf) {
    case CF_METAFILEPICT: return TYMED_MFPICT;
    case CF_ENHMETAFILE: return TYMED_ENHMF;
    case CF_BITMAP: return TYMED_GDI;
    default: return TYMED_HGLOBAL;
  }
}

HGLOBAL CopyBlock(HGLOBAL h) {
  const SIZE_T size = h ? GlobalSize(h) : 0;
  const void* src = size ? GlobalLock(h) : nullptr;
  if (!src) return nullptr;
  HGLOBAL copy = GlobalAlloc(GHND, size);
  if (void* dst = copy ? GlobalLock(copy) : nullptr) {
    std::memcpy(dst, src, size);
    GlobalUnlock(copy);
  }
  GlobalUnlock(h);
  return copy;
}

// A copy of a METAFILEPICT block with a copy of its metafile.
HGLOBAL CopyMetaPict(HGLOBAL h) {
  if (!h || GlobalSize(h) < sizeof(METAFILEPICT)) return nullptr;
  METAFILEPICT pict;
  const void* src = GlobalLock(h);
  if (!src) return nullptr;
  std::memcpy(&pict, src, sizeof pict);
  GlobalUnlock(h);
  pict.hMF = pict.hMF ? CopyMetaFileA(pict.hMF, nullptr) : nullptr;
  if (!pict.hMF) return nullptr;
  HGLOBAL copy = GlobalAlloc(GHND, sizeof pict);
  void* dst = copy ? GlobalLock(copy) : nullptr;
  if (!dst) {
    DeleteMetaFile(pict.hMF);
    if (copy) GlobalFree(copy);
    return nullptr;
  }
  std::memcpy(dst, &pict, sizeof pict);
  GlobalUnlock(copy);
  return copy;
}

void FreeMetaPict(HGLOBAL h) {
  if (!h) return;
  if (GlobalSize(h) >= sizeof(METAFILEPICT)) {
    if (const void* p = GlobalLock(h)) {
      METAFILEPICT pict;
      std::memcpy(&pict, p, sizeof pict);
      GlobalUnlock(h);
      if (pict.hMF) DeleteMetaFile(pict.hMF);
    }
  }
  GlobalFree(h);
}

// The window system's clipboard as a data object: each request reads the
// clipboard anew.
class ClipboardData final : public IDataObject {
 public:
  HRESULT QueryInterface(REFIID riid, void** ppv) override {
    if (!ppv) return E_POINTER;
    *ppv = nullptr;
    if (!IsEqualGUID(riid, IID_IUnknown) && !IsEqualGUID(riid, IID_IDataObject)) return E_NOINTERFACE;
    *ppv = static_cast<IDataObject*>(this);
    AddRef();
    return S_OK;
  }
  ULONG AddRef() override { return ++refs_; }
  ULONG Release() override {
    const ULONG left = --refs_;
    if (left == 0) delete this;
    return left;
  }
  HRESULT QueryGetData(FORMATETC* f) override {
    if (!f) return E_POINTER;
    STGMEDIUM m;
    const HRESULT hr = GetData(f, &m);
    ReleaseStgMedium(&m);
    return hr;
  }
  HRESULT GetData(FORMATETC* f, STGMEDIUM* m) override {
    if (!f || !m) return E_POINTER;
    *m = STGMEDIUM();
    const DWORD medium = MediumOf(f->cfFormat);
    if (!(f->tymed & medium)) return kFormatRefused;
    switch (f->cfFormat) {
      case CF_TEXT: {
        if (!OpenClipboard(nullptr)) return E_FAIL;
        HGLOBAL copy = CopyBlock(GetClipboardData(CF_TEXT));
        CloseClipboard();
        if (!copy) return kFormatRefused;
        m->hGlobal = copy;
        break;
      }
      case CF_BITMAP:
        m->hBitmap = brask::ui::GetClipboardBitmap();
        if (!m->hBitmap) return kFormatRefused;
        break;
      case CF_ENHMETAFILE:
        m->hEnhMetaFile = brask::ui::GetClipboardEnhMetaFile();
        if (!m->hEnhMetaFile) return kFormatRefused;
        break;
      case CF_METAFILEPICT: {
        HMETAFILE wmf = brask::ui::GetClipboardMetaFile();
        if (!wmf) return kFormatRefused;
        HGLOBAL block = GlobalAlloc(GHND, sizeof(METAFILEPICT));
        void* p = block ? GlobalLock(block) : nullptr;
        if (!p) {
          DeleteMetaFile(wmf);
          if (block) GlobalFree(block);
          return E_FAIL;
        }
        const METAFILEPICT pict{MM_ANISOTROPIC, 0, 0, wmf};
        std::memcpy(p, &pict, sizeof pict);
        GlobalUnlock(block);
        m->hGlobal = block;
        break;
      }
      default: return kFormatRefused;
    }
    m->tymed = medium;
    return S_OK;
  }

 private:
  std::atomic<ULONG> refs_{1};
};

}  // namespace

CLIPFORMAT OleEmbedSourceFormat() { return RegisteredFormat("Embed Source"); }
CLIPFORMAT OleEmbeddedObjectFormat() { return RegisteredFormat("Embedded Object"); }
CLIPFORMAT OleLinkSourceFormat() { return RegisteredFormat("Link Source"); }
CLIPFORMAT OleFileNameFormat() { return RegisteredFormat("FileName"); }

void ReleaseStgMedium(STGMEDIUM* m) {
  if (!m) return;
  if (m->pUnkForRelease) {
    m->pUnkForRelease->Release();
  } else {
    switch (m->tymed) {
      case TYMED_HGLOBAL:
        if (m->hGlobal) GlobalFree(m->hGlobal);
        break;
      case TYMED_MFPICT: FreeMetaPict(m->hGlobal); break;
      case TYMED_ENHMF:
        if (m->hEnhMetaFile) DeleteEnhMetaFile(m->hEnhMetaFile);
        break;
      case TYMED_GDI:
        if (m->hBitmap) DeleteObject(m->hBitmap);
        break;
      default: break;
    }
  }
  *m = STGMEDIUM();
}

BOOL CopyStgMedium(const STGMEDIUM& from, STGMEDIUM* to) {
  if (!to) return FALSE;
  *to = STGMEDIUM();
  switch (from.tymed) {
    case TYMED_HGLOBAL: to->hGlobal = CopyBlock(from.hGlobal); break;
    case TYMED_MFPICT: to->hGlobal = CopyMetaPict(from.hGlobal); break;
    case TYMED_ENHMF: to->hEnhMetaFile = from.hEnhMetaFile ? CopyEnhMetaFileA(from.hEnhMetaFile, nullptr) : nullptr; break;
    default: return FALSE;
  }
  if (!to->hGlobal && !to->hEnhMetaFile && !to->hBitmap) return FALSE;
  to->tymed = from.tymed;
  return TRUE;
}

// ---------------------------------------------------------------- COleDataObject

void COleDataObject::Attach(IDataObject* pDataObject, BOOL bAutoRelease) {
  Release();
  m_lpDataObject = pDataObject;
  m_bAutoRelease = bAutoRelease;
}

IDataObject* COleDataObject::Detach() {
  IDataObject* p = m_lpDataObject;
  m_lpDataObject = nullptr;
  return p;
}

void COleDataObject::Release() {
  if (m_lpDataObject && m_bAutoRelease) m_lpDataObject->Release();
  m_lpDataObject = nullptr;
}

BOOL COleDataObject::AttachClipboard() {
  Attach(new ClipboardData, TRUE);
  return TRUE;
}

BOOL COleDataObject::IsDataAvailable(CLIPFORMAT cfFormat, FORMATETC* pFormat) const {
  if (!m_lpDataObject) return FALSE;
  FORMATETC f;
  if (pFormat) f = *pFormat;
  f.cfFormat = cfFormat;
  if (f.tymed == TYMED_NULL) f.tymed = MediumOf(cfFormat);
  return m_lpDataObject->QueryGetData(&f) == S_OK;
}

BOOL COleDataObject::GetData(CLIPFORMAT cfFormat, STGMEDIUM* pMedium, FORMATETC* pFormat) const {
  if (!pMedium) return FALSE;
  *pMedium = STGMEDIUM();
  if (!m_lpDataObject) return FALSE;
  FORMATETC f;
  if (pFormat) f = *pFormat;
  f.cfFormat = cfFormat;
  if (f.tymed == TYMED_NULL) f.tymed = MediumOf(cfFormat);
  return m_lpDataObject->GetData(&f, pMedium) == S_OK;
}

// ---------------------------------------------------------------- COleDataSource

// The source's interface. It lives as long as the source; the references the
// media hold keep nothing alive beyond it.
class COleDataSource::XDataObject final : public IDataObject {
 public:
  explicit XDataObject(COleDataSource* owner) : owner_(owner) {}
  HRESULT QueryInterface(REFIID riid, void** ppv) override {
    if (!ppv) return E_POINTER;
    *ppv = nullptr;
    if (!IsEqualGUID(riid, IID_IUnknown) && !IsEqualGUID(riid, IID_IDataObject)) return E_NOINTERFACE;
    *ppv = static_cast<IDataObject*>(this);
    return S_OK;
  }
  ULONG AddRef() override { return 1; }
  ULONG Release() override { return 1; }
  HRESULT QueryGetData(FORMATETC* f) override {
    if (!f) return E_POINTER;
    auto it = owner_->m_cache.find(f->cfFormat);
    if (it == owner_->m_cache.end() || !(f->tymed & it->second.second.tymed)) return kFormatRefused;
    return S_OK;
  }
  HRESULT GetData(FORMATETC* f, STGMEDIUM* m) override {
    if (!f || !m) return E_POINTER;
    *m = STGMEDIUM();
    const HRESULT hr = QueryGetData(f);
    if (hr != S_OK) return hr;
    *m = owner_->m_cache.find(f->cfFormat)->second.second;
    m->pUnkForRelease = this;  // the data stays the source's
    return S_OK;
  }

 private:
  COleDataSource* owner_;
};

COleDataSource::COleDataSource() : m_xDataObject(new XDataObject(this)) {}

COleDataSource::~COleDataSource() {
  Empty();
  delete m_xDataObject;
}

void COleDataSource::CacheData(CLIPFORMAT cfFormat, STGMEDIUM* pMedium, FORMATETC* pFormat) {
  if (!pMedium) return;
  FORMATETC f;
  if (pFormat) f = *pFormat;
  f.cfFormat = cfFormat;
  f.tymed = pMedium->tymed;
  auto it = m_cache.find(cfFormat);
  if (it != m_cache.end()) {
    ReleaseStgMedium(&it->second.second);
    m_cache.erase(it);
  }
  STGMEDIUM kept = *pMedium;
  kept.pUnkForRelease = nullptr;
  m_cache.emplace(cfFormat, std::make_pair(f, kept));
  *pMedium = STGMEDIUM();
}

void COleDataSource::Empty() {
  for (auto& [cf, entry] : m_cache) ReleaseStgMedium(&entry.second);
  m_cache.clear();
}

IDataObject* COleDataSource::GetDataObject() { return m_xDataObject; }

// ---------------------------------------------------------------- COleClientItem

IMPLEMENT_DYNAMIC(COleClientItem, CCmdTarget)

COleClientItem::COleClientItem(CDocument* pContainerDoc) : m_pDocument(pContainerDoc) {}

COleClientItem::~COleClientItem() {
  ReleaseStgMedium(&m_presentation);
  FreeMetaPict(m_hIconic);
}

BOOL COleClientItem::CreateFromData(COleDataObject*, OLERENDER, CLIPFORMAT, FORMATETC*) { return FALSE; }

BOOL COleClientItem::CreateLinkFromData(COleDataObject*, OLERENDER, CLIPFORMAT, FORMATETC*) { return FALSE; }

BOOL COleClientItem::CreateStaticFromData(COleDataObject* pDataObject, OLERENDER, CLIPFORMAT cfFormat,
                                          FORMATETC* pFormat) {
  if (!pDataObject || m_type != OT_UNKNOWN) return FALSE;
  std::vector<CLIPFORMAT> tried;
  if (cfFormat != 0) tried.push_back(cfFormat);
  else tried = {CF_METAFILEPICT, CF_ENHMETAFILE, CF_DIB, CF_BITMAP};
  for (CLIPFORMAT cf : tried) {
    STGMEDIUM got;
    if (!pDataObject->GetData(cf, &got, pFormat)) continue;
    // Data the object still owns is copied; data handed over is kept.
    STGMEDIUM own = got;
    if (got.pUnkForRelease) {
      const BOOL copied = CopyStgMedium(got, &own);
      ReleaseStgMedium(&got);
      if (!copied) continue;
    }
    m_presentation = own;
    m_cfPresentation = cf;
    m_type = OT_STATIC;
    return TRUE;
  }
  return FALSE;
}

const STGMEDIUM& COleClientItem::GetPresentation(CLIPFORMAT* pFormat) const {
  if (pFormat) *pFormat = m_cfPresentation;
  return m_presentation;
}

BOOL COleClientItem::SetIconicMetafile(HGLOBAL hMetaPict) {
  HGLOBAL copy = CopyMetaPict(hMetaPict);
  if (!copy) return FALSE;
  FreeMetaPict(m_hIconic);
  m_hIconic = copy;
  return TRUE;
}

// ---------------------------------------------------------------- the dialog

COlePasteSpecialDialog::COlePasteSpecialDialog(DWORD dwFlags, COleDataObject* pDataObject, CWnd* pParentWnd)
    : m_pParentWnd(pParentWnd), m_pDataObject(pDataObject) {
  m_ps.dwFlags = dwFlags;
  m_ps.hWndOwner = pParentWnd ? pParentWnd->GetSafeHwnd() : nullptr;
  m_ps.lpSrcDataObj = pDataObject ? pDataObject->GetIDataObject() : nullptr;
}

COlePasteSpecialDialog::~COlePasteSpecialDialog() { brask::ui::FreeIconMetafilePict(m_ps.hMetaPict); }

COleDataObject* COlePasteSpecialDialog::DataObject() {
  if (m_pDataObject) return m_pDataObject;
  if (!m_clipboard.GetIDataObject()) m_clipboard.AttachClipboard();
  m_ps.lpSrcDataObj = m_clipboard.GetIDataObject();
  return &m_clipboard;
}

void COlePasteSpecialDialog::AddFormat(const FORMATETC& formatEtc, LPCSTR lpszFormat, LPCSTR lpszResult,
                                       DWORD flags) {
  OLEUIPASTEENTRYA entry;
  entry.fmtetc = formatEtc;
  entry.lpstrFormatName = lpszFormat ? lpszFormat : "";
  entry.lpstrResultText = lpszResult ? lpszResult : "";
  entry.dwFlags = flags;
  m_ps.arrPasteEntries.push_back(entry);
}

void COlePasteSpecialDialog::AddFormat(CLIPFORMAT cf, DWORD tymed, LPCSTR lpszFormat, BOOL bEnableIcon, BOOL bLink) {
  FORMATETC f;
  f.cfFormat = cf;
  f.tymed = tymed;
  DWORD flags = OLEUIPASTE_PASTE;
  if (bEnableIcon) flags |= OLEUIPASTE_ENABLEICON;
  if (bLink) flags |= OLEUIPASTE_LINKTYPE1;
  AddFormat(f, lpszFormat, lpszFormat, flags);
}

void COlePasteSpecialDialog::AddStandardFormats(BOOL bEnableLink) {
  // This file's literals are UTF-8; the entries hold code page 932.
  auto name = [](const char* utf8) { return brask::Utf8ToCp932(utf8); };
  AddFormat(OleEmbeddedObjectFormat(), TYMED_HGLOBAL, name("オブジェクト").c_str(), TRUE, FALSE);
  AddFormat(OleEmbedSourceFormat(), TYMED_HGLOBAL, name("オブジェクト").c_str(), TRUE, FALSE);
  if (bEnableLink) AddFormat(OleLinkSourceFormat(), TYMED_HGLOBAL, name("リンク").c_str(), TRUE, TRUE);
  AddFormat(CF_METAFILEPICT, TYMED_MFPICT, name("ピクチャ (メタファイル)").c_str(), FALSE, FALSE);
  AddFormat(CF_ENHMETAFILE, TYMED_ENHMF, name("ピクチャ (拡張メタファイル)").c_str(), FALSE, FALSE);
  AddFormat(CF_DIB, TYMED_HGLOBAL, name("デバイス非依存ビットマップ").c_str(), FALSE, FALSE);
  AddFormat(CF_BITMAP, TYMED_GDI, name("ビットマップ").c_str(), FALSE, FALSE);
  AddFormat(CF_TEXT, TYMED_HGLOBAL, name("テキスト").c_str(), FALSE, FALSE);
}

CLIPFORMAT COlePasteSpecialDialog::GetSelectedFormat() const {
  const int i = m_ps.nSelectedIndex;
  if (i < 0 || size_t(i) >= m_ps.arrPasteEntries.size()) return 0;
  return m_ps.arrPasteEntries[size_t(i)].fmtetc.cfFormat;
}

COlePasteSpecialDialog::Selection COlePasteSpecialDialog::GetSelectionType() const {
  if (m_ps.fLink) return pasteLink;
  const CLIPFORMAT cf = GetSelectedFormat();
  if (cf == 0) return pasteOther;
  if (cf == OleEmbedSourceFormat() || cf == OleEmbeddedObjectFormat() || cf == OleFileNameFormat())
    return pasteNormal;
  if (cf == CF_METAFILEPICT || cf == CF_DIB || cf == CF_BITMAP) return pasteStatic;
  return pasteOther;
}

BOOL COlePasteSpecialDialog::CreateItem(COleClientItem* pNewItem) {
  if (!pNewItem) return FALSE;
  COleDataObject* data = DataObject();
  const CLIPFORMAT cf = GetSelectedFormat();
  BOOL ok = FALSE;
  switch (GetSelectionType()) {
    case pasteLink: ok = pNewItem->CreateLinkFromData(data); break;
    case pasteStatic: ok = pNewItem->CreateStaticFromData(data, OLERENDER_DRAW, cf); break;
    case pasteNormal: ok = pNewItem->CreateFromData(data); break;
    default: ok = pNewItem->CreateStaticFromData(data, OLERENDER_FORMAT, cf); break;
  }
  if (!ok) return FALSE;
  if (GetDrawAspect() == DVASPECT_ICON) {
    if (!pNewItem->SetIconicMetafile(m_ps.hMetaPict)) return FALSE;
    pNewItem->SetDrawAspect(DVASPECT_ICON);
  }
  return TRUE;
}

void COlePasteSpecialDialog::BeginModalState() {
  if (m_hWnd) ::EnableWindow(m_hWnd, FALSE);
}

void COlePasteSpecialDialog::EndModalState() {
  if (m_hWnd) ::EnableWindow(m_hWnd, TRUE);
}

namespace {

QString Text(const std::string& cp932) { return QString::fromStdString(brask::Cp932ToUtf8(cp932)); }

}  // namespace

INT_PTR COlePasteSpecialDialog::DoModal() {
  COleDataObject* data = DataObject();
  // The entries the data can give, each once by format.
  std::vector<int> offered;
  bool linkable = false;
  for (size_t i = 0; i < m_ps.arrPasteEntries.size(); ++i) {
    const OLEUIPASTEENTRYA& e = m_ps.arrPasteEntries[i];
    FORMATETC f = e.fmtetc;
    if (!data->IsDataAvailable(f.cfFormat, &f)) continue;
    if (e.dwFlags & (OLEUIPASTE_LINKTYPE1 | OLEUIPASTE_LINKANYTYPE)) linkable = true;
    const bool linkOnly = !(e.dwFlags & OLEUIPASTE_PASTE) && (e.dwFlags & (OLEUIPASTE_LINKTYPE1 | OLEUIPASTE_LINKANYTYPE));
    if (!linkOnly) offered.push_back(int(i));
  }
  if (offered.empty() || !qobject_cast<QApplication*>(QCoreApplication::instance())) return IDCANCEL;

  QWidget* parent = nullptr;
  if (auto* qt = dynamic_cast<brask::ui::QtWindowSystem*>(&brask::ui::Current()))
    parent = qt->Widget(m_ps.hWndOwner);
  QDialog dialog(parent);
  dialog.setWindowTitle(m_ps.lpszCaption.empty() ? QStringLiteral("形式を選択して貼り付け") : Text(m_ps.lpszCaption));
  auto* layout = new QVBoxLayout(&dialog);
  auto* paste = new QRadioButton(QStringLiteral("貼り付け(&P)"), &dialog);
  auto* link = new QRadioButton(QStringLiteral("リンク貼り付け(&L)"), &dialog);
  link->setEnabled(linkable);
  ((m_ps.dwFlags & PSF_SELECTPASTELINK) && linkable ? link : paste)->setChecked(true);
  auto* list = new QListWidget(&dialog);
  list->setObjectName(QStringLiteral("formats"));
  for (int i : offered) list->addItem(Text(m_ps.arrPasteEntries[size_t(i)].lpstrFormatName));
  list->setCurrentRow(0);
  auto* result = new QLabel(&dialog);
  result->setWordWrap(true);
  auto* icon = new QCheckBox(QStringLiteral("アイコンで表示(&D)"), &dialog);
  icon->setChecked((m_ps.dwFlags & PSF_CHECKDISPLAYASICON) != 0);
  auto* buttons = new QDialogButtonBox(&dialog);
  buttons->addButton(QStringLiteral("OK"), QDialogButtonBox::AcceptRole);
  buttons->addButton(QStringLiteral("キャンセル"), QDialogButtonBox::RejectRole);
  QObject::connect(buttons, &QDialogButtonBox::accepted, &dialog, &QDialog::accept);
  QObject::connect(buttons, &QDialogButtonBox::rejected, &dialog, &QDialog::reject);
  layout->addWidget(paste);
  layout->addWidget(link);
  layout->addWidget(list);
  layout->addWidget(result);
  layout->addWidget(icon);
  layout->addWidget(buttons);
  auto refresh = [&] {
    const int row = list->currentRow();
    if (row < 0) return;
    const OLEUIPASTEENTRYA& e = m_ps.arrPasteEntries[size_t(offered[size_t(row)])];
    result->setText(Text(e.lpstrResultText));
    icon->setEnabled(!(m_ps.dwFlags & PSF_DISABLEDISPLAYASICON) && (e.dwFlags & OLEUIPASTE_ENABLEICON));
    if (!icon->isEnabled()) icon->setChecked(false);
  };
  QObject::connect(list, &QListWidget::currentRowChanged, &dialog, [&](int) { refresh(); });
  refresh();
  if (auto* qt = dynamic_cast<brask::ui::QtWindowSystem*>(&brask::ui::Current())) m_hWnd = qt->Attach(&dialog);
  const int answer = dialog.exec();
  m_hWnd = nullptr;
  if (answer != QDialog::Accepted || list->currentRow() < 0) return IDCANCEL;
  m_ps.nSelectedIndex = offered[size_t(list->currentRow())];
  m_ps.fLink = link->isChecked() ? TRUE : FALSE;
  brask::ui::FreeIconMetafilePict(m_ps.hMetaPict);
  m_ps.hMetaPict = nullptr;
  if (icon->isChecked()) {
    m_ps.dwFlags |= PSF_CHECKDISPLAYASICON;
    m_ps.hMetaPict = brask::ui::MakeIconMetafilePict();
  } else {
    m_ps.dwFlags &= ~DWORD(PSF_CHECKDISPLAYASICON);
  }
  return IDOK;
}

namespace brask::ui {

HGLOBAL MakeIconMetafilePict() {
  // A Windows metafile: its header, a rectangle (the sheet) and the end record.
  const WORD words[] = {
      1, 9, 0x0300, 19, 0, 0, 7, 0, 0,  // header: type, header words, version, size (19 words), objects, largest record
      7, 0, 0x041B, 900, 700, 100, 300,  // Rectangle(300, 100, 700, 900)
      3, 0, 0,                          // end
  };
  HMETAFILE wmf = SetMetaFileBitsEx(UINT(sizeof words), reinterpret_cast<const BYTE*>(words));
  if (!wmf) return nullptr;
  HGLOBAL block = GlobalAlloc(GHND, sizeof(METAFILEPICT));
  void* p = block ? GlobalLock(block) : nullptr;
  if (!p) {
    DeleteMetaFile(wmf);
    if (block) GlobalFree(block);
    return nullptr;
  }
  const METAFILEPICT pict{MM_ANISOTROPIC, 1000, 1000, wmf};
  std::memcpy(p, &pict, sizeof pict);
  GlobalUnlock(block);
  return block;
}

void FreeIconMetafilePict(HGLOBAL hMetaPict) { FreeMetaPict(hMetaPict); }

}  // namespace brask::ui
