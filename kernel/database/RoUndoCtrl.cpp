#include "database/RoUndoCtrl.h"

#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <mutex>

#include "afx/afxarchive.h"
#include "afx/afxexcept.h"
#include "afx/afxfile.h"
#include "base/KernelInit.h"
#include "base/RoLocalResource.h"
#include "base/RoTempFile.h"
#include "base/roStrHelper.h"
#include "database/RoDtb.h"
#include "database/RoDtbCtrl.h"
#include "database/RoUndoRec.h"
#include "win/winfile.h"

IMPLEMENT_DYNCREATE(CRoUndoCtrl, CRoFigEntity)
IMPLEMENT_DYNCREATE(CRoUndoDisable, CRoFigBase)

namespace RoUndoCtrl_detail {

constexpr UINT kInitialLabel = 6007;
// Appends are buffered up to this size before they reach the file.
constexpr size_t kPendingLimit = 256 * 1024;
// Reads are served from a window of the file of this size.
constexpr size_t kReadWindow = 1024 * 1024;

// The run-time classes of the records put while the program runs; a
// record's stored bytes name its class by its index here.
struct ClassList {
  std::mutex lock;
  std::vector<const CRuntimeClass*> classes;
};
ClassList& Classes() {
  static ClassList list;
  return list;
}
DWORD ClassIndex(const CRuntimeClass* rc) {
  ClassList& l = Classes();
  std::lock_guard<std::mutex> g(l.lock);
  for (size_t i = 0; i < l.classes.size(); ++i)
    if (l.classes[i] == rc) return static_cast<DWORD>(i);
  l.classes.push_back(rc);
  return static_cast<DWORD>(l.classes.size() - 1);
}
const CRuntimeClass* ClassAt(DWORD index) {
  ClassList& l = Classes();
  std::lock_guard<std::mutex> g(l.lock);
  return index < l.classes.size() ? l.classes[index] : nullptr;
}

uint32_t Now() { return static_cast<uint32_t>(::time(nullptr)); }

// At most 63 bytes, never ending in the lead byte of a cut double-byte
// character.
void SetLabel(stUndoBlock& b, const char* label) {
  std::memset(b.label, 0, sizeof b.label);
  if (label != nullptr) roStrncpy(b.label, label, UNDO_LABEL_SIZE - 1);
}

}  // namespace RoUndoCtrl_detail

CRoUndoCtrl::CRoUndoCtrl() = default;

CRoUndoCtrl::CRoUndoCtrl(CRoFig* pFig) { SetFig(pFig); }

CRoUndoCtrl::~CRoUndoCtrl() {
  SetFig(nullptr);
  CloseFile();
}

void CRoUndoCtrl::CloseFile() {
  m_window.clear();
  if (m_pFile != nullptr) {
    m_pending.clear();
    m_pFile->Abort();
    delete m_pFile;
    m_pFile = nullptr;
  }
  // The file was unlinked when it was opened; a name still present is removed.
  if (!m_strPath.IsEmpty()) ::DeleteFileA(m_strPath);
}

int CRoUndoCtrl::OpenFile() {
  m_strPath = roGetTempFileName("UNDO");
  if (m_strPath.IsEmpty()) return 0;
  auto* f = new CFile;
  if (!f->Open(m_strPath, CFile::modeReadWrite | CFile::modeNoTruncate | CFile::modeCreate | CFile::shareExclusive)) {
    delete f;
    ::DeleteFileA(m_strPath);
    return 0;
  }
  // A temporary file: its name goes at once, so the history never outlives
  // the process, whatever way it ends. The open descriptor keeps the data.
  ::DeleteFileA(m_strPath);
  m_pFile = f;
  m_pendingPos = 0;
  m_pending.clear();
  return 1;
}

void CRoUndoCtrl::ClearOpen() { std::memset(&m_open, 0, sizeof m_open); }

void CRoUndoCtrl::ClearHistory() {
  m_blocks.clear();
  m_nCur = -1;
  m_dwCondition = 0;
  ClearOpen();
  m_baseTime = RoUndoCtrl_detail::Now();
  std::memset(m_dtb, 0, sizeof m_dtb);
  m_bLastRedo = 0;
}

void CRoUndoCtrl::SetFig(CRoFig* pFig) {
  CloseFile();
  m_strPath.Empty();
  m_blocks.clear();
  m_bEnabled = 0;
  CRoFigEntity::SetFig(pFig);
  if (pFig == nullptr) return;
  m_bEnabled = OpenFile();
  ClearHistory();
}

int CRoUndoCtrl::Initialize(CRoDtbCtrl* pSet) {
  SetFig(pSet != nullptr ? pSet->GetFig() : nullptr);
  return m_bEnabled;
}

void CRoUndoCtrl::Terminate() {
  CloseFile();
  m_strPath.Empty();
  m_blocks.clear();
  m_bEnabled = 0;
}

int CRoUndoCtrl::Enable(int bOn) {
  m_bEnabled = bOn;
  return bOn;
}

int CRoUndoCtrl::IsEnable() const { return m_bEnabled != 0 && m_pFile != nullptr ? 1 : 0; }

int CRoUndoCtrl::IsEntryRec(int no) const {
  if (no < 0 || no >= UNDO_MAX_DTB) return 0;
  return (m_dtb[no / 32] >> (no % 32)) & 1u;
}

int CRoUndoCtrl::GetIndex(int* pFirst, int* pCount, int* pCurrent) const {
  if (pFirst != nullptr) *pFirst = 0;
  if (pCount != nullptr) *pCount = GetBlockCount();
  if (pCurrent != nullptr) *pCurrent = m_nCur;
  return 0;
}

const char* CRoUndoCtrl::GetLabel(int i) const {
  if (i < 0) {
    const char* text = CRoLocalResource::ToString(HalcorDLL, RoUndoCtrl_detail::kInitialLabel);
    return text != nullptr ? text : "";
  }
  if (i >= GetBlockCount()) return nullptr;
  return m_blocks[static_cast<size_t>(i)].label;
}

DWORD CRoUndoCtrl::GetTickCount(int i) const {
  if (i < 0) return m_baseTime;
  if (i >= GetBlockCount()) return 0;
  return m_blocks[static_cast<size_t>(i)].time;
}

int CRoUndoCtrl::GetRecCount(int i) const {
  if (i < 0 || i >= GetBlockCount()) return 0;
  return static_cast<int>(m_blocks[static_cast<size_t>(i)].count);
}

uint64_t CRoUndoCtrl::GetFileSize() {
  if (m_pFile == nullptr) return 0;
  FileFlush();
  return m_pFile->GetLength();
}

// 0 when a store the block touched exists and sleeps.
int CRoUndoCtrl::TestBlock(const stUndoBlock& b) const {
  CRoDtbCtrl* set = GetDtbCtrl();
  for (int w = 0; w < 129; ++w) {
    if (b.dtb[w] == 0) continue;
    for (int bit = 0; bit < 32; ++bit) {
      if ((b.dtb[w] & (1u << bit)) == 0) continue;
      const CRoDtb* p = set->GetPtr(w * 32 + bit);
      if (p != nullptr && p->IsSleep()) return 0;
    }
  }
  return 1;
}

int CRoUndoCtrl::CanUndo() const {
  if (GetFig() == nullptr || GetDtbCtrl() == nullptr || m_bEnabled == 0) return 0;
  if (m_nCur < 1) return 0;
  if (m_nCur > GetBlockCount()) return 1;
  return TestBlock(m_blocks[static_cast<size_t>(m_nCur - 1)]);
}

int CRoUndoCtrl::CanRedo() const {
  if (GetFig() == nullptr || GetDtbCtrl() == nullptr || m_bEnabled == 0) return 0;
  if (m_nCur < 0 || m_nCur >= GetBlockCount()) return 0;
  return TestBlock(m_blocks[static_cast<size_t>(m_nCur)]);
}

int CRoUndoCtrl::CanUndoItem(int i) const {
  if (i < 0 || i > GetBlockCount() + 1 || GetDtbCtrl() == nullptr) return 0;
  if (i == GetBlockCount() + 1) return 1;
  if (i < GetBlockCount()) return TestBlock(m_blocks[static_cast<size_t>(i)]);
  return TestBlock(m_open);
}

// ---------------------------------------------------------------------------
// The file

void CRoUndoCtrl::FileFlush() {
  if (m_pending.empty() || m_pFile == nullptr) return;
  m_pFile->Seek(static_cast<LONGLONG>(m_pendingPos), CFile::begin);
  m_pFile->Write(m_pending.data(), static_cast<UINT>(m_pending.size()));
  m_pendingPos += m_pending.size();
  m_pending.clear();
}

void CRoUndoCtrl::FileWrite(uint64_t pos, const void* data, size_t n) {
  m_window.clear();
  if (m_pending.empty() || pos != m_pendingPos + m_pending.size()) {
    FileFlush();
    m_pendingPos = pos;
  }
  const auto* b = static_cast<const uint8_t*>(data);
  m_pending.insert(m_pending.end(), b, b + n);
  if (m_pending.size() >= RoUndoCtrl_detail::kPendingLimit) FileFlush();
}

void CRoUndoCtrl::FileRead(uint64_t pos, void* data, size_t n) {
  using RoUndoCtrl_detail::kReadWindow;
  if (pos >= m_windowPos && pos + n <= m_windowPos + m_window.size()) {
    std::memcpy(data, m_window.data() + (pos - m_windowPos), n);
    return;
  }
  FileFlush();
  if (n > kReadWindow / 2) {
    m_pFile->Seek(static_cast<LONGLONG>(pos), CFile::begin);
    if (m_pFile->Read(data, static_cast<UINT>(n)) != n) AfxThrowArchiveException(CArchiveException::endOfFile, nullptr);
    return;
  }
  // Undo walks a block backwards, redo forwards: the window reaches both ways.
  m_windowPos = pos > kReadWindow / 2 ? pos - kReadWindow / 2 : 0;
  m_window.resize(kReadWindow);
  m_pFile->Seek(static_cast<LONGLONG>(m_windowPos), CFile::begin);
  m_window.resize(m_pFile->Read(m_window.data(), static_cast<UINT>(kReadWindow)));
  if (pos < m_windowPos || pos + n > m_windowPos + m_window.size())
    AfxThrowArchiveException(CArchiveException::endOfFile, nullptr);
  std::memcpy(data, m_window.data() + (pos - m_windowPos), n);
}

void CRoUndoCtrl::FileTruncate(uint64_t len) {
  FileFlush();
  m_window.clear();
  m_pendingPos = len;
  m_pFile->SetLength(len);
}

// ---------------------------------------------------------------------------
// Recording

int CRoUndoCtrl::StartBlock(const char* lpszLabel) {
  if (!IsEnable()) return -1;
  if (IsStarted()) EndBlock(nullptr);
  FreeExtra(-1);
  if (m_nCur < 0) m_nCur = 0;
  ClearOpen();
  m_open.time = RoUndoCtrl_detail::Now();
  if (m_open.time == 0) m_open.time = 1;
  RoUndoCtrl_detail::SetLabel(m_open, lpszLabel);
  m_open.start = m_nCur > 0 ? m_blocks[static_cast<size_t>(m_nCur - 1)].end : 0;
  m_open.end = m_open.start + UNDO_BLOCK_HEAD_SIZE;
  FileWrite(m_open.start, "HD", 2);
  FileWrite(m_open.start + 2, &m_open, sizeof m_open);
  return 0;
}

int CRoUndoCtrl::EndBlock(const char* lpszLabel) {
  if (!IsStarted()) return -1;
  // A block left open when the file went has nothing to keep.
  if (m_pFile == nullptr) {
    ClearOpen();
    return -1;
  }
  if (m_open.count == 0) {
    ClearOpen();
    return -1;
  }
  if (m_open.label[0] == 0 && lpszLabel != nullptr) RoUndoCtrl_detail::SetLabel(m_open, lpszLabel);
  FileWrite(m_open.start + 2, &m_open, sizeof m_open);
  FileFlush();
  m_pFile->Seek(static_cast<LONGLONG>(m_open.end), CFile::begin);
  if (m_nCur < 0) m_nCur = 0;
  const auto at = static_cast<size_t>(m_nCur);
  if (m_blocks.size() <= at) m_blocks.resize(at + 1);
  m_blocks[at] = m_open;
  ++m_nCur;
  for (int w = 0; w < 129; ++w) m_dtb[w] |= m_open.dtb[w];
  ClearOpen();
  return 0;
}

int CRoUndoCtrl::DeleteBlock() {
  if (EndBlock(nullptr) != 0) return 0;
  DoUndo();
  FreeExtra(-1);
  return 1;
}

int CRoUndoCtrl::PutRec(CRoUndoRec* pRec) {
  using namespace RoUndoCtrl_detail;
  if (pRec == nullptr || !IsEnable() || IsExec()) return -1;
  if (!IsStarted() && StartBlock("") != 0) return -1;
  CMemFile mem(1024);
  {
    CArchive ar(&mem, CArchive::store, 4096);
    ar << static_cast<DWORD>(UNDO_REC_MAGIC | (ClassIndex(pRec->GetRuntimeClass()) & 0xFFFF));
    pRec->Serialize(ar);
    ar.Close();
  }
  const auto len = static_cast<uint32_t>(mem.GetLength());
  BYTE* bytes = mem.Detach();
  FileWrite(m_open.end, &len, 4);
  FileWrite(m_open.end + 4, bytes, len);
  std::free(bytes);
  ++m_open.count;
  m_open.end += 4 + len;
  const int no = pRec->GetDtbNo();
  if (no >= 0 && no < UNDO_MAX_DTB) m_open.dtb[no / 32] |= 1u << (no % 32);
  return 0;
}

int CRoUndoCtrl::FreeExtra(int from) {
  if (from < 0) from = m_nCur;
  if (from < 0 || from >= GetBlockCount()) return 1;
  m_blocks.resize(static_cast<size_t>(from));
  if (m_pFile != nullptr) FileTruncate(m_blocks.empty() ? 0 : m_blocks.back().end);
  return 1;
}

int CRoUndoCtrl::Reset() {
  m_nCur = -1;
  ClearOpen();
  m_baseTime = RoUndoCtrl_detail::Now();
  m_blocks.clear();
  if (m_pFile != nullptr) FileTruncate(0);
  m_bLastRedo = 0;
  return 0;
}

// ---------------------------------------------------------------------------
// Executing

CObject* CRoUndoCtrl::ReadRecordAt(uint32_t pos, uint32_t* pNext) {
  uint32_t len = 0;
  FileRead(pos, &len, 4);
  std::vector<BYTE> bytes(len);
  if (len != 0) FileRead(pos + 4, bytes.data(), len);
  if (pNext != nullptr) *pNext = pos + 4 + len;
  CMemFile mem(bytes.data(), len, 0);
  CArchive ar(&mem, CArchive::load, 4096);
  DWORD first = 0;
  ar >> first;
  const DWORD index = (first & 0xFFFF0000u) == UNDO_REC_MAGIC ? (first & 0xFFFF) : 0;
  const CRuntimeClass* rc = RoUndoCtrl_detail::ClassAt(index);
  // A class index outside the list, or a class that cannot be created, is a
  // damaged record.
  if (rc == nullptr) AfxThrowInvalidArgException();
  CObject* obj = rc->CreateObject();
  if (obj == nullptr) AfxThrowInvalidArgException();
  try {
    obj->Serialize(ar);
  } catch (...) {
    delete obj;
    throw;
  }
  if (auto* rec = dynamic_cast<CRoUndoRec*>(obj)) {
    const DWORD modified = rec->GetModifiedCount();
    rec->SetFig(GetFig());
    rec->SetModifiedCount(modified);
  }
  return obj;
}

int CRoUndoCtrl::GetRec(int, CRoUndoRec** ppRec) {
  FileFlush();
  const auto pos = static_cast<uint32_t>(m_pFile->GetPosition());
  uint32_t next = 0;
  if (ppRec == nullptr) {
    uint32_t len = 0;
    FileRead(pos, &len, 4);
    m_pFile->Seek(pos + 4 + len, CFile::begin);
    return 0;
  }
  CObject* obj = ReadRecordAt(pos, &next);
  m_pFile->Seek(next, CFile::begin);
  *ppRec = static_cast<CRoUndoRec*>(obj);
  return 0;
}

std::vector<uint32_t> CRoUndoCtrl::RecordPositions(const stUndoBlock& b) {
  std::vector<uint32_t> out;
  out.reserve(b.count);
  uint32_t pos = b.start + UNDO_BLOCK_HEAD_SIZE;
  for (uint32_t i = 0; i < b.count && pos < b.end; ++i) {
    out.push_back(pos);
    uint32_t len = 0;
    FileRead(pos, &len, 4);
    pos += 4 + len;
  }
  return out;
}

int CRoUndoCtrl::DoUndo(int) {
  m_bLastRedo = 0;
  if (m_nCur <= 0 || m_pFile == nullptr) return 0;
  const stUndoBlock b = m_blocks[static_cast<size_t>(m_nCur - 1)];
  if (b.count == 0) return 0;
  const std::vector<uint32_t> pos = RecordPositions(b);
  int done = 0;
  for (size_t k = pos.size(); k-- > 0;) {
    CObject* obj = ReadRecordAt(pos[k], nullptr);
    auto* rec = dynamic_cast<CRoUndoRec*>(obj);
    if (rec != nullptr) {
      m_dwCondition |= UNDO_EXEC_UNDO;
      if (k + 1 == pos.size()) rec->ConditionON(UNDOREC_EXEC_FIRST);
      if (k == 0) rec->ConditionON(UNDOREC_EXEC_LAST);
      try {
        rec->DoUndo();
      } catch (...) {
        m_dwCondition &= ~UNDO_EXEC_UNDO;
        delete obj;
        throw;
      }
      m_dwCondition &= ~UNDO_EXEC_UNDO;
      SetFigModifiedCount(rec->GetModifiedCount());
    }
    delete obj;
    ++done;
  }
  AfterProc();
  --m_nCur;
  return done;
}

int CRoUndoCtrl::DoRedo(int) {
  if (m_nCur < 0 || m_nCur >= GetBlockCount() || m_pFile == nullptr) return -1;
  const stUndoBlock b = m_blocks[static_cast<size_t>(m_nCur)];
  if (b.count == 0) return 0;
  const std::vector<uint32_t> pos = RecordPositions(b);
  int done = 0;
  for (size_t k = 0; k < pos.size(); ++k) {
    CObject* obj = ReadRecordAt(pos[k], nullptr);
    auto* rec = dynamic_cast<CRoUndoRec*>(obj);
    if (rec != nullptr) {
      m_dwCondition |= UNDO_EXEC_REDO;
      if (k == 0) rec->ConditionON(UNDOREC_EXEC_FIRST);
      if (k + 1 == pos.size()) rec->ConditionON(UNDOREC_EXEC_LAST);
      try {
        rec->DoRedo();
      } catch (...) {
        m_dwCondition &= ~UNDO_EXEC_REDO;
        delete obj;
        throw;
      }
      m_dwCondition &= ~UNDO_EXEC_REDO;
    }
    delete obj;
    ++done;
  }
  AfterProc();
  SetModifiedFlag(1);
  ++m_nCur;
  m_bLastRedo = 1;
  return done;
}

int CRoUndoCtrl::GetMaxRect(int offset, DRect* pRect, int level, int mode, CRoElemMask* pMask,
                            const ArrangeParam* pParam) {
  const int i = m_nCur + offset;
  if (i < 0 || i >= GetBlockCount() || m_pFile == nullptr) return 0;
  const stUndoBlock b = m_blocks[static_cast<size_t>(i)];
  if (b.count == 0) return 0;
  DRect r{1.7e308, 1.7e308, -1.7e308, -1.7e308};
  for (uint32_t p : RecordPositions(b)) {
    CObject* obj = ReadRecordAt(p, nullptr);
    if (auto* rec = dynamic_cast<CRoUndoRec*>(obj)) rec->GetMaxRect(offset == 0 ? 1 : 0, &r, level, mode, pMask, pParam);
    delete obj;
  }
  if (r.minX <= r.maxX + 1e-6 && r.minY <= r.maxY + 1e-6) {
    if (pRect != nullptr) *pRect = r;
    return 1;
  }
  return 0;
}

void CRoUndoCtrl::AfterProc() {
  if ((m_dwCondition & UNDO_REQ_SEGMAP) != 0) {
    if (CRoDtbCtrl* set = GetDtbCtrl()) {
      set->ResetSegmap();
      m_dwCondition &= ~UNDO_REQ_SEGMAP;
    }
  }
  if (GetViewCtrl() == nullptr) return;
  AfterProcViews();
}

// ---------------------------------------------------------------------------
// CRoUndoDisable

CRoUndoDisable::CRoUndoDisable(CRoFig* pFig) { SetFig(pFig); }

CRoUndoDisable::~CRoUndoDisable() {
  if (CRoUndoCtrl* u = GetUndoCtrl()) u->Enable(m_bSaved);
}

void CRoUndoDisable::SetFig(CRoFig* pFig) {
  if (CRoUndoCtrl* u = GetUndoCtrl()) u->Enable(m_bSaved);
  CRoFigBase::SetFig(pFig);
  m_bSaved = 0;
  if (CRoUndoCtrl* u = GetUndoCtrl()) {
    m_bSaved = u->IsEnable();
    u->Enable(0);
  }
}
