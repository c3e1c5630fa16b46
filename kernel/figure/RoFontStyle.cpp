#include "figure/RoFontStyle.h"
#include "figure/roFigStyleUse.h"
#include "figure/RoFigUndoRec.h"
#include "figure/roFigTable.h"

#include <cstring>

#include "afx/afxarchive.h"
#include "afx/afxexcept.h"
#include "base/KernelInit.h"
#include "base/RoLocalResource.h"
#include "base/RoLocaleHelper.h"
#include "figure/RoCharStyle.h"
#include "gdi/winfont.h"
#include "win/winlocale.h"

IMPLEMENT_SERIAL(CRoFontStyle, CObject, 1)
IMPLEMENT_SERIAL(CRoFontStyleCtrl, CRoFigEntity, 1)

namespace RoFontStyle_detail {

const char kStyleTag[] = "@FontStyle@";
const char kTableTag[] = "@FontStyleCtrl@";
constexpr DWORD kStyleVersion = 2;
constexpr DWORD kTableVersion = 1;
constexpr int kAutoLow = 0;
constexpr int kAutoHigh = 255;

[[noreturn]] void Fail(int cause, const char* name) { AfxThrowArchiveException(cause, name); }

// The first installed font of any character set whose family has the face
// name, as the font enumeration on the screen reports it.
int FindInstalledFont(const char* face31, CRoFontStyle::SysFont* found) {
  brask::FontFace face;
  if (!brask::FindFontFace(face31, DEFAULT_CHARSET, &face)) return 0;
  static_assert(sizeof(found->face) == sizeof(face.faceName));
  memcpy(found->face, face.faceName, sizeof(found->face));
  found->face[sizeof(found->face) - 1] = '\0';
  found->charSet = face.charSet;
  found->pitchAndFamily = face.pitchAndFamily;
  return 1;
}

// String resource text; the given text stands in when a language resource
// lacks the id.
CString KernelText(UINT id, const char* text) {
  CString s(CRoLocalResource::ToString(HalcorDLL, id));
  if (s.IsEmpty()) s = text;
  return s;
}

void Join(CString& text, const CString& part, const char* sep) {
  if (part.IsEmpty()) return;
  if (!text.IsEmpty()) text += sep;
  text += part;
}

}  // namespace RoFontStyle_detail

// ---------------------------------------------------------------------------
// CRoFontStyle

CRoFontStyle::CRoFontStyle() { memset(&m_sysFont, 0, sizeof(m_sysFont)); }

CRoFontStyle::CRoFontStyle(const CRoFontStyle& other)
    : CObject(),
      m_strName(other.m_strName),
      m_nStyleNo(other.m_nStyleNo),
      m_dwFlags(other.m_dwFlags),
      m_nCodePage(other.m_nCodePage) {
  memset(&m_sysFont, 0, sizeof(m_sysFont));
  SetFaceName(other.m_strFaceName.GetString());
}

CRoFontStyle& CRoFontStyle::operator=(const CRoFontStyle& other) {
  if (&other == this) return *this;
  m_strName = other.m_strName;
  m_nStyleNo = other.m_nStyleNo;
  m_dwFlags = other.m_dwFlags;
  m_nCodePage = other.m_nCodePage;
  SetFaceName(other.m_strFaceName.GetString());
  return *this;
}

CRoFontStyle::~CRoFontStyle() = default;

int CRoFontStyle::SetName(const char* name) {
  m_strName = name != nullptr ? name : "";
  return 1;
}

int CRoFontStyle::SetFaceName(const char* face) {
  m_strFaceName = face != nullptr ? face : "";
  memset(&m_sysFont, 0, sizeof(m_sysFont));
  m_bFound = 0;
  if (!m_strFaceName.IsEmpty()) {
    // The system's face-name field: at most 31 bytes and a terminator.
    char face31[32] = {};
    strncpy(face31, m_strFaceName.GetString(), 31);
    SysFont found;
    memset(&found, 0, sizeof(found));
    if (RoFontStyle_detail::FindInstalledFont(face31, &found)) {
      found.face[31] = '\0';
      m_sysFont = found;
      m_bFound = 1;
    }
  }
  return 1;
}

int CRoFontStyle::GetCodePage() const { return m_strFaceName.IsEmpty() ? 932 : m_nCodePage; }

int CRoFontStyle::SetCodePage(WORD codePage) {
  m_nCodePage = codePage;
  return 1;
}

int CRoFontStyle::IsValid() const { return m_strFaceName.IsEmpty() || m_bFound; }

int CRoFontStyle::IsVertical() const {
  const char* face = m_bFound ? m_sysFont.face : m_strFaceName.GetString();
  return face[0] == '@';
}

int CRoFontStyle::IsVariablePitch() const { return m_bFound && (m_sysFont.pitchAndFamily & 3) == 2; }

int CRoFontStyle::IsFixedPitch() const { return m_bFound && (m_sysFont.pitchAndFamily & 3) == 1; }

int CRoFontStyle::IsMBCSFont() {
  if (m_sysFont.charSet == 0) {
    const char* face = m_sysFont.face;
    if (strcmp(face, "SimSun") == 0) m_sysFont.charSet = 134;
    else if (strcmp(face, "MingLiU") == 0) m_sysFont.charSet = 136;
    else if (strcmp(face, "Dotum") == 0) m_sysFont.charSet = 129;
  }
  return (m_sysFont.charSet & 0x8F) != 0;
}

CString CRoFontStyle::GetSubFaceName(const char* face) {
  using RoFontStyle_detail::KernelText;
  if (face != nullptr && strlen(face) > 1 && face[0] == '@') return KernelText(5099, "@ＭＳ ゴシック");
  return KernelText(5098, "ＭＳ ゴシック");
}

CString CRoFontStyle::GetName(unsigned flags) const {
  using RoFontStyle_detail::Join;
  if (flags == 0) return m_strName;
  CString text;
  if (flags & 1u) text = m_strFaceName.IsEmpty() ? CString("(Vector)") : m_strFaceName;
  if (flags & 2u) {
    static const struct {
      DWORD bit;
      const char* letter;
    } kLetters[] = {{FLAG_BOLD, "B"},      {FLAG_ITALIC, "I"},     {FLAG_UNDERLINE, "U"}, {FLAG_STRIKEOUT, "O"},
                    {FLAG_TWICE, "W"},     {FLAG_TWICESPACE, "S"}, {FLAG_DETAILED, "D"}};
    CString letters;
    for (const auto& l : kLetters)
      if (m_dwFlags & l.bit) Join(letters, CString(l.letter), "･");
    Join(text, letters, " ");
  }
  if ((flags & 4u) && m_nCodePage != 0) {
    const LCID lcid = CRoLocaleHelper::GetLCID(static_cast<int>(m_nCodePage));
    if (lcid != 0) {
      char language[128] = {};
      if (GetLocaleInfoA(lcid, LOCALE_SENGLANGUAGE, language, sizeof(language)) > 0) Join(text, CString(language), " ");
    }
  }
  return text;
}

bool CRoFontStyle::operator==(const CRoFontStyle& other) const {
  return m_dwFlags == other.m_dwFlags && strcmp(GetName(3).GetString(), other.GetName(3).GetString()) == 0 &&
         m_nCodePage == other.m_nCodePage;
}

void CRoFontStyle::Serialize(CArchive& ar) {
  using namespace RoFontStyle_detail;
  if (ar.IsStoring()) {
    const uint8_t zeros[14] = {};
    ar << CString(kStyleTag) << kStyleVersion << m_strName << m_strFaceName << static_cast<WORD>(m_nStyleNo)
       << static_cast<DWORD>(m_dwFlags) << static_cast<WORD>(m_nCodePage);
    ar.Write(zeros, sizeof(zeros));
    return;
  }
  try {
    CString tag;
    ar >> tag;
    if (tag != kStyleTag) Fail(CArchiveException::badIndex, "CRoFontStyle");
    DWORD version = 0;
    ar >> version;
    CString name;
    if (version == 2)
      ar >> name;
    else if (version != 1)
      Fail(CArchiveException::badSchema, "CRoFontStyle");
    CString face;
    WORD number = 0;
    DWORD flags = 0;
    WORD codePage = 0;
    ar >> face >> number >> flags >> codePage;
    uint8_t reserved[14];
    if (ar.Read(reserved, sizeof(reserved)) != sizeof(reserved)) Fail(CArchiveException::endOfFile, "CRoFontStyle");
    m_strName = name;
    // Plain string; the table's Add looks the font up for its copy.
    m_strFaceName = face;
    memset(&m_sysFont, 0, sizeof(m_sysFont));
    m_bFound = 0;
    m_nStyleNo = number;
    m_dwFlags = flags;
    m_nCodePage = codePage;
  } catch (CArchiveException* e) {
    e->m_strFileName = "CRoFontStyle";
    throw;
  }
}

// ---------------------------------------------------------------------------
// CRoFontStyleCtrl

CRoFontStyleCtrl::CRoFontStyleCtrl() { m_aStyle.m_bAutoDelete = 1; }

CRoFontStyleCtrl::CRoFontStyleCtrl(CRoFig* pFig) : CRoFigEntity(pFig) { m_aStyle.m_bAutoDelete = 1; }

CRoFontStyleCtrl::CRoFontStyleCtrl(const CRoFontStyleCtrl& other) : CRoFigEntity() {
  m_aStyle.m_bAutoDelete = 1;
  Copy(other);
}

CRoFontStyleCtrl& CRoFontStyleCtrl::operator=(const CRoFontStyleCtrl& other) {
  Copy(other);
  return *this;
}

CRoFontStyleCtrl::~CRoFontStyleCtrl() { m_aStyle.RemoveAll(); }

int CRoFontStyleCtrl::Copy(const CRoFontStyleCtrl& other) {
  if (&other == this) return 1;
  roFigTableCopy(m_aStyle, other.m_aStyle);
  m_pFig = other.m_pFig;
  return 1;
}

int CRoFontStyleCtrl::Update(const CRoFontStyleCtrl& other) {
  roFigTablePutUndoTable(this, other);
  return Copy(other);
}

int CRoFontStyleCtrl::Add(const CRoFontStyle& style, int number) {
  using namespace RoFontStyle_detail;
  return roFigTableAdd(m_aStyle, style, number, 0, kAutoLow, kAutoHigh,
                       [](CRoFontStyle& e, int k) { e.SetStyleNo(static_cast<WORD>(k)); });
}

int CRoFontStyleCtrl::Remove(int index) {
  return roFigTableRemove(m_aStyle, index);
}

int CRoFontStyleCtrl::Swap(int index1, int index2) {
  return roFigTableSwap(m_aStyle, index1, index2);
}

int CRoFontStyleCtrl::SetStyle(int number, const CRoFontStyle& style) {
  return roFigTableSetStyle(m_aStyle, number, style);
}

CRoFontStyle* CRoFontStyleCtrl::GetStyle(int number) const {
  return roFigTableByNumber(m_aStyle, number);
}

CRoFontStyle* CRoFontStyleCtrl::GetStyle(const char* name) const { return GetAt(GetIndex(name)); }

int CRoFontStyleCtrl::GetIndex(int number) const {
  return roFigTableIndexOf(m_aStyle, number);
}

int CRoFontStyleCtrl::GetIndex(const char* name) const {
  if (name == nullptr) return -1;
  for (int i = 0; i < GetCount(); ++i) {
    const CRoFontStyle* s = m_aStyle.GetAt(i);
    if (s != nullptr && strcmp(s->GetName(3).GetString(), name) == 0) return i;
  }
  return -1;
}

CRoFontStyle* CRoFontStyleCtrl::GetAt(int index) const {
  return roFigTableAt(m_aStyle, index);
}

CRoFontStyle* CRoFontStyleCtrl::operator[](int index) const {
  if (index < 0 || index >= GetCount()) AfxThrowInvalidArgException();
  return m_aStyle.GetAt(index);
}

int CRoFontStyleCtrl::PutUndoRec(int kind, const CRoFontStyle* style, int number) {
  return roFigTablePutUndo(this, kind, style, number);
}

int CRoFontStyleCtrl::PutUndoRecAdd(int index) {
  const CRoFontStyle* s = GetAt(index);
  if (s == nullptr) return 0;
  return PutUndoRec(RO_FIG_UNDO_ADD, s, s->GetStyleNo());
}

int CRoFontStyleCtrl::PutUndoRecRemove(int index) {
  if (index < 0) {
    for (int i = 0; i < GetCount(); ++i)
      if (!PutUndoRecRemove(i)) return 0;
    return 1;
  }
  const CRoFontStyle* s = GetAt(index);
  if (s == nullptr) return 0;
  return PutUndoRec(RO_FIG_UNDO_REMOVE, s, s->GetStyleNo());
}

// Usage scan: the marks cleared, every record counted, then the fonts of
// the character styles.
int CRoFontStyleCtrl::SetUseStyle(int bActive) {
  for (int i = 0; i < GetCount(); ++i)
    if (CRoFontStyle* s = m_aStyle.GetAt(i)) s->SetUsed(0);
  roFigCountStyleUse(GetFig(), this);
  if (bActive)
    if (CRoCharStyleCtrl* chars = GetCharStyleCtrl())
      for (int i = 0; i < chars->GetCount(); ++i) {
        ChrInfo info;
        chars->GetAt(i)->GetChrInfo(&info, 0);
        const ChrAttr attr = info.Attr;
        if (CRoFontStyle* s = GetStyle(attr.FontNo)) s->SetUsed(1);
      }
  return 1;
}

void CRoFontStyleCtrl::Serialize(CArchive& ar) {
  using namespace RoFontStyle_detail;
  if (ar.IsStoring()) {
    ar << CString(kTableTag) << kTableVersion << static_cast<DWORD>(GetCount());
    for (int i = 0; i < GetCount(); ++i) m_aStyle.GetAt(i)->Serialize(ar);
    return;
  }
  DWORD count = 0;
  try {
    CString tag;
    ar >> tag;
    if (tag != kTableTag) Fail(CArchiveException::badIndex, "CRoFontStyleCtrl");
    DWORD version = 0;
    ar >> version;
    if (version != kTableVersion) Fail(CArchiveException::badSchema, "CRoFontStyleCtrl");
    m_aStyle.RemoveAll();
    ar >> count;
  } catch (CArchiveException* e) {
    e->m_strFileName = "CRoFontStyleCtrl";
    throw;
  }
  try {
    for (DWORD i = 0; i < count; ++i) {
      CRoFontStyle style;
      style.Serialize(ar);
      Add(style, style.GetStyleNo());
    }
  } catch (CException* e) {
    // A damaged entry empties the table; the drawing loads on.
    e->Delete();
    m_aStyle.RemoveAll();
  }
}
