// CRoUndoCtrl: the undo history of one figure. Each block is one user-level
// operation made of undo records; the records live in a temporary undo file
// and only the block headers stay in memory. CRoUndoDisable suspends the
// recording of a figure for its own lifetime.
// The views' side of AfterProc is defined in kernel/view/RoUndoViews.cpp.
#pragma once

#include <cstddef>
#include <cstdint>
#include <ctime>
#include <vector>

#include "afx/afxstr.h"
#include "base/roDValue.h"
#include "database/RoFigBase.h"
#include "win/wintypes.h"

class CFile;
class CRoDtbCtrl;
class CRoElemMask;
class CRoUndoRec;
struct ArrangeParam;

constexpr int UNDO_MAX_DTB = 4096;
constexpr size_t UNDO_LABEL_SIZE = 64;
// "HD" and the block header.
constexpr uint32_t UNDO_BLOCK_HEAD_SIZE = 598;
// High word of the first word of every stored record.
constexpr DWORD UNDO_REC_MAGIC = 0x55440000;

// Request and state bits of the controller's condition.
constexpr DWORD UNDO_REQ_SEGMAP = 0x1;
constexpr DWORD UNDO_REQ_REDRAW = 0x2;
constexpr DWORD UNDO_REQ_UPDATEGDI = 0x4;
constexpr DWORD UNDO_REQ_VIEWAREA = 0x10;
constexpr DWORD UNDO_EXEC_UNDO = 0x10000;
constexpr DWORD UNDO_EXEC_REDO = 0x20000;
constexpr DWORD UNDO_USER_COLOR = 0x40000;

#pragma pack(push, 1)
struct stUndoBlock {
  uint32_t time;      // 0: no block
  uint32_t start;     // file position of "HD"
  uint32_t end;       // behind the last record
  uint32_t count;     // records
  uint32_t dtb[129];  // touched stores
  char label[UNDO_LABEL_SIZE];
};
#pragma pack(pop)
static_assert(sizeof(stUndoBlock) == 596);

class CRoUndoCtrl : public CRoFigEntity {
  DECLARE_DYNCREATE(CRoUndoCtrl)

 public:
  CRoUndoCtrl();
  explicit CRoUndoCtrl(CRoFig* pFig);
  CRoUndoCtrl(const CRoUndoCtrl&) = delete;
  CRoUndoCtrl& operator=(const CRoUndoCtrl&) = delete;
  ~CRoUndoCtrl() override;

  void Serialize(CArchive&) override {}
  void AssertValid() const override {}
  void Dump(CDumpContext&) const override {}

  // Drops the history and its file; with a figure a new file is made.
  void SetFig(CRoFig* pFig) override;
  int Initialize(CRoDtbCtrl* pSet);
  void Terminate();
  int Enable(int bOn);

  int IsEnable() const;
  int IsStarted() const { return m_open.time != 0 ? 1 : 0; }
  int IsEntryRec(int no) const;
  int GetCurBlockIndex() const { return m_nCur; }
  int GetIndex(int* pFirst, int* pCount, int* pCurrent) const;
  const char* GetLabel(int i) const;
  DWORD GetTickCount(int i) const;
  int GetRecCount(int i) const;
  int GetBlockCount() const { return static_cast<int>(m_blocks.size()); }
  int GetLastOpeRedo() const { return m_bLastRedo; }
  void ConditionON(DWORD bits) { m_dwCondition |= bits; }
  void ConditionOFF(DWORD bits) { m_dwCondition &= ~bits; }
  DWORD GetCondition() const { return m_dwCondition; }
  int IsExec() const { return (m_dwCondition & (UNDO_EXEC_UNDO | UNDO_EXEC_REDO)) != 0 ? 1 : 0; }
  int IsExecUndo() const { return (m_dwCondition & UNDO_EXEC_UNDO) != 0 ? 1 : 0; }
  int IsExecRedo() const { return (m_dwCondition & UNDO_EXEC_REDO) != 0 ? 1 : 0; }
  int IsUserColor() const { return (m_dwCondition & UNDO_USER_COLOR) != 0 ? 1 : 0; }
  int CanUndo() const;
  int CanRedo() const;
  int CanUndoItem(int i) const;
  // The temporary file's full name (the file itself is unlinked at once).
  const CString& GetFilePath() const { return m_strPath; }
  // Bytes the undo file holds.
  uint64_t GetFileSize();

  int StartBlock(const char* lpszLabel);
  int EndBlock(const char* lpszLabel);
  int DeleteBlock();
  int PutRec(CRoUndoRec* pRec);
  int FreeExtra(int from);
  int Reset();

  int DoUndo(int = 0);
  int DoRedo(int = 0);
  int GetRec(int, CRoUndoRec** ppRec);
  int GetMaxRect(int offset, DRect* pRect, int level, int mode, CRoElemMask* pMask, const ArrangeParam* pParam);

 protected:
  void AfterProc();
  // The requests that go to the view control: drawing tools, area, redraw.
  void AfterProcViews();

 private:
  void CloseFile();
  int OpenFile();
  void ClearOpen();
  void ClearHistory();
  int TestBlock(const stUndoBlock& b) const;
  // The file with a write-behind buffer for appends.
  void FileWrite(uint64_t pos, const void* data, size_t n);
  void FileRead(uint64_t pos, void* data, size_t n);
  void FileFlush();
  void FileTruncate(uint64_t len);
  // Positions of a block's records.
  std::vector<uint32_t> RecordPositions(const stUndoBlock& b);
  CObject* ReadRecordAt(uint32_t pos, uint32_t* pNext);

  std::vector<stUndoBlock> m_blocks;
  CFile* m_pFile = nullptr;
  CString m_strPath;
  int m_nCur = -1;
  int m_bEnabled = 0;
  DWORD m_dwCondition = 0;
  uint32_t m_baseTime = 0;
  stUndoBlock m_open{};
  uint32_t m_dtb[129]{};
  int m_bLastRedo = 0;
  std::vector<uint8_t> m_pending;
  uint64_t m_pendingPos = 0;
  std::vector<uint8_t> m_window;
  uint64_t m_windowPos = 0;
};

class CRoUndoDisable : public CRoFigBase {
  DECLARE_DYNCREATE(CRoUndoDisable)

 public:
  CRoUndoDisable() = default;
  explicit CRoUndoDisable(CRoFig* pFig);
  CRoUndoDisable(const CRoUndoDisable&) = delete;
  CRoUndoDisable& operator=(const CRoUndoDisable&) = delete;
  ~CRoUndoDisable() override;

  void Serialize(CArchive&) override {}
  void AssertValid() const override {}
  void Dump(CDumpContext&) const override {}
  void SetFig(CRoFig* pFig) override;

 private:
  int m_bSaved = 0;
};
