#include "base/RoFlags.h"

#include <cstdlib>
#include <vector>

#include "afx/afxarchive.h"
#include "afx/afxexcept.h"
#include "afx/afxfile.h"
#include "base/roCalBase.h"
#include "base/roDValue.h"

namespace RoFlags_detail {

constexpr int kBits = 32;
// Flag numbers are ints, so no set needs more words than this.
constexpr DWORD kMaxWords = (DWORD)(0x80000000u / kBits);

int PopCount(DWORD w) { return __builtin_popcount(w); }

}  // namespace RoFlags_detail

// ---- CRoFlags ----

CRoFlags::CRoFlags(const CRoFlags& other) : CObject() { *this = other; }

CRoFlags& CRoFlags::operator=(const CRoFlags& other) {
  if (this == &other) return *this;
  m_aFlags.SetSize(other.m_aFlags.GetSize());
  for (INT_PTR i = 0; i < other.m_aFlags.GetSize(); ++i) m_aFlags[i] = other.m_aFlags[i];
  return *this;
}

CRoFlags::~CRoFlags() { m_aFlags.RemoveAll(); }

int CRoFlags::SetON(int n) {
  if (n < 0) return 0;
  INT_PTR word = n / RoFlags_detail::kBits;
  DWORD bit = 1u << (n % RoFlags_detail::kBits);
  if (word >= m_aFlags.GetSize()) {
    m_aFlags.SetSize(word + 1);  // new words are 0
    m_aFlags[word] |= bit;
    return 1;
  }
  if (m_aFlags[word] & bit) return 0;
  m_aFlags[word] |= bit;
  return 1;
}

int CRoFlags::SetOFF(int n) {
  if (n < 0) return 0;
  INT_PTR word = n / RoFlags_detail::kBits;
  DWORD bit = 1u << (n % RoFlags_detail::kBits);
  if (word >= m_aFlags.GetSize() || !(m_aFlags[word] & bit)) return 0;
  m_aFlags[word] &= ~bit;
  return 1;
}

void CRoFlags::Set(int n, int on) {
  if (on)
    SetON(n);
  else
    SetOFF(n);
}

int CRoFlags::Get(int n) const {
  if (n < 0) return 0;
  INT_PTR word = n / RoFlags_detail::kBits;
  if (word >= m_aFlags.GetSize()) return 0;
  return (m_aFlags[word] >> (n % RoFlags_detail::kBits)) & 1u ? 1 : 0;
}

int CRoFlags::All(DWORD value) {
  for (INT_PTR i = 0; i < m_aFlags.GetSize(); ++i) m_aFlags[i] = value;
  return static_cast<int>(m_aFlags.GetSize());
}

int CRoFlags::AllNOT() {
  for (INT_PTR i = 0; i < m_aFlags.GetSize(); ++i) m_aFlags[i] = ~m_aFlags[i];
  return static_cast<int>(m_aFlags.GetSize());
}

int CRoFlags::Pack() {
  INT_PTR size = m_aFlags.GetSize();
  INT_PTR keep = size;
  while (keep > 0 && m_aFlags[keep - 1] == 0) --keep;
  if (keep < size) m_aFlags.SetSize(keep);
  return static_cast<int>(size - keep);
}

int CRoFlags::GetCount(int on) const {
  int count = 0;
  for (INT_PTR i = 0; i < m_aFlags.GetSize(); ++i) {
    int set = RoFlags_detail::PopCount(m_aFlags[i]);
    count += on ? set : RoFlags_detail::kBits - set;
  }
  return count;
}

int CRoFlags::FindNext(int on, int after) const {
  long long total = (long long)m_aFlags.GetSize() * RoFlags_detail::kBits;
  for (long long n = after < 0 ? 0 : (long long)after + 1; n < total; ++n) {
    DWORD w = m_aFlags[(INT_PTR)(n / RoFlags_detail::kBits)];
    if (!on) w = ~w;
    if (w == 0 && n % RoFlags_detail::kBits == 0) {
      n += RoFlags_detail::kBits - 1;  // skip a word without a match
      continue;
    }
    if ((w >> (n % RoFlags_detail::kBits)) & 1u) return static_cast<int>(n);
  }
  return -1;
}

int CRoFlags::FindPrev(int on, int before) const {
  long long total = (long long)m_aFlags.GetSize() * RoFlags_detail::kBits;
  long long n = (before < 0 || before >= total) ? total - 1 : (long long)before - 1;
  for (; n >= 0; --n) {
    DWORD w = m_aFlags[(INT_PTR)(n / RoFlags_detail::kBits)];
    if (!on) w = ~w;
    if ((w >> (n % RoFlags_detail::kBits)) & 1u) return static_cast<int>(n);
  }
  return -1;
}

CRoFlags& CRoFlags::operator|=(const CRoFlags& other) {
  if (m_aFlags.GetSize() < other.m_aFlags.GetSize()) m_aFlags.SetSize(other.m_aFlags.GetSize());
  for (INT_PTR i = 0; i < other.m_aFlags.GetSize(); ++i) m_aFlags[i] |= other.m_aFlags[i];
  return *this;
}

CRoFlags& CRoFlags::operator^=(const CRoFlags& other) {
  if (m_aFlags.GetSize() < other.m_aFlags.GetSize()) m_aFlags.SetSize(other.m_aFlags.GetSize());
  for (INT_PTR i = 0; i < other.m_aFlags.GetSize(); ++i) m_aFlags[i] ^= other.m_aFlags[i];
  return *this;
}

CRoFlags& CRoFlags::operator&=(const CRoFlags& other) {
  if (m_aFlags.GetSize() > other.m_aFlags.GetSize()) m_aFlags.SetSize(other.m_aFlags.GetSize());
  for (INT_PTR i = 0; i < m_aFlags.GetSize(); ++i) m_aFlags[i] &= other.m_aFlags[i];
  return *this;
}

void CRoFlags::Serialize(CArchive& ar) {
  if (ar.IsStoring()) {
    INT_PTR size = m_aFlags.GetSize();
    INT_PTR lead = 0;
    while (lead < size && m_aFlags[lead] == 0) ++lead;
    ar << static_cast<DWORD>(lead);
    ar.WriteCount(static_cast<DWORD_PTR>(size - lead));
    for (INT_PTR i = lead; i < size; ++i) ar << m_aFlags[i];
    return;
  }
  Load(ar, RoFlags_detail::kMaxWords);
}

void CRoFlags::LoadBelow(CArchive& ar, int limit) {
  const DWORD words = limit <= 0 ? 0 : static_cast<DWORD>((static_cast<int64_t>(limit) + 31) / 32);
  Load(ar, words < RoFlags_detail::kMaxWords ? words : RoFlags_detail::kMaxWords);
}

void CRoFlags::Load(CArchive& ar, DWORD maxWords) {
  DWORD lead = 0;
  ar >> lead;
  DWORD_PTR count = ar.ReadCount();
  // A damaged length must not make the set read past its data or allocate
  // more words than flag numbers can reach.
  if (lead > RoFlags_detail::kMaxWords || count > RoFlags_detail::kMaxWords - lead)
    AfxThrowArchiveException(CArchiveException::genericException, "CRoFlags");
  ar.CheckAvailable(static_cast<ULONGLONG>(count) * sizeof(DWORD));
  std::vector<DWORD> words(count);
  for (DWORD& w : words) ar >> w;
  m_aFlags.RemoveAll();
  if (lead >= maxWords) return;  // every stored word lies past the limit
  const DWORD_PTR kept = count < maxWords - lead ? count : maxWords - lead;
  m_aFlags.SetSize(static_cast<INT_PTR>(lead + kept));
  for (DWORD i = 0; i < lead; ++i) m_aFlags[i] = 0;
  for (DWORD_PTR i = 0; i < kept; ++i) m_aFlags[(INT_PTR)(lead + i)] = words[i];
}

// ---- CRoRectMargin ----

CRoRectMargin::CRoRectMargin(DRect* rect, int inward) : m_pRect(rect), m_saved{} {
  if (m_pRect == nullptr) return;
  m_saved[0] = rect->minX;
  m_saved[1] = rect->minY;
  m_saved[2] = rect->maxX;
  m_saved[3] = rect->maxY;
  double d = roCalErrDistGet();
  if (inward) d = -d;
  rect->minX -= d;
  rect->minY -= d;
  rect->maxX += d;
  rect->maxY += d;
}

CRoRectMargin::~CRoRectMargin() {
  if (m_pRect == nullptr) return;
  m_pRect->minX = m_saved[0];
  m_pRect->minY = m_saved[1];
  m_pRect->maxX = m_saved[2];
  m_pRect->maxY = m_saved[3];
}

// ---- CRoObject ----

IMPLEMENT_DYNCREATE(CRoObject, CObject)

void CRoObject::SerializeData(CArchive&) {}

void CRoObject::Serialize(CArchive& ar) {
  if (ar.IsStoring()) {
    CMemFile mem(1024);
    {
      CArchive inner(&mem, CArchive::store, 4096);
      SerializeData(inner);
      inner.Close();
    }
    ULONGLONG length = mem.GetLength();
    if (length > 0xFFFFFFFFull) AfxThrowArchiveException(CArchiveException::genericException, "CRoObject");
    ar << static_cast<DWORD>(length);
    BYTE* data = mem.Detach();
    ar.Write(data, static_cast<UINT>(length));
    std::free(data);
    return;
  }
  DWORD length = 0;
  ar >> length;
  LPCTSTR name = GetRuntimeClass()->m_lpszClassName;
  // Read in chunks so that a damaged length allocates no more than the archive holds.
  std::vector<BYTE> data;
  constexpr DWORD kChunk = 65536;
  for (DWORD done = 0; done < length;) {
    DWORD want = length - done < kChunk ? length - done : kChunk;
    data.resize(done + want);
    if (ar.Read(data.data() + done, want) != want) AfxThrowArchiveException(CArchiveException::endOfFile, name);
    done += want;
  }
  CMemFile mem(data.empty() ? nullptr : data.data(), static_cast<UINT>(data.size()));
  CArchive inner(&mem, CArchive::load, 4096);
  SerializeData(inner);
}
