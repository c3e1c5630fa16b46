// A folder search that returns only the native drawings meeting conditions on
// their information strings, edit history, attribute tables and record texts.
// Each file is read only as far as the conditions need: not at all, its
// header block, or the whole drawing.
//   CRoFileFind find;
//   find.AddCond(RO_FIND_FIG_NUMBER, RO_FIND_NOCASE, RO_FIND_OP_EQ, nullptr, "a-1", 0);
//   BOOL more = find.FindFile("dir/*.zpw");
//   while (find.FindNextFile()) ... find.GetFilePath() ...
#pragma once

#include <vector>

#include "afx/afxfile.h"
#include "figure/RoFig.h"
#include "win/wintypes.h"

// Kinds (the top byte is how much of a file must be read).
enum : DWORD {
  RO_FIND_READ_MASK = 0xFF000000u,
  RO_FIND_READ_HEADER = 0x02000000u,
  RO_FIND_READ_WHOLE = 0x03000000u,
  RO_FIND_FIG_TEMPLATE = 0x02100001u,
  RO_FIND_FIG_NAME = 0x02100002u,
  RO_FIND_FIG_NUMBER = 0x02100003u,
  RO_FIND_FIG_DESIGNER = 0x02100004u,
  RO_FIND_FIG_NOTE1 = 0x02100005u,  // to 0x02100009 for "Note[5]"
  RO_FIND_LOG_USER_ANY = 0x03100001u,
  RO_FIND_LOG_USER_NONE = 0x03100002u,
  RO_FIND_LOG_USER_FIRST = 0x03100003u,
  RO_FIND_LOG_USER_LAST = 0x03100004u,
  RO_FIND_LOG_COMMENT_ANY = 0x03100005u,
  RO_FIND_LOG_COMMENT_NONE = 0x03100006u,
  RO_FIND_LOG_COMMENT_FIRST = 0x03100007u,
  RO_FIND_LOG_COMMENT_LAST = 0x03100008u,
  RO_FIND_LINESTYLE_ANY = 0x04100001u,
  RO_FIND_FONTSTYLE_ANY = 0x05100001u,
  RO_FIND_CHARSTYLE_ANY = 0x06100001u,
  RO_FIND_LAYER_ANY = 0x07100001u,
  RO_FIND_STORE_NAME = 0x08100000u,
  RO_FIND_RECORD_CHAR = 0x08100008u,
  RO_FIND_RECORD_ATTR = 0x08100100u,
  RO_FIND_RECORD_NODE = 0x08101000u,
  RO_FIND_RECORD_EXATTR = 0x08104000u,
  RO_FIND_RECORD_PROC = 0x08108000u,
  RO_FIND_TIPINFO_ANY = 0x09100001u,
  RO_FIND_EXTRADATA_ANY = 0x0A100001u,
};

// Options.
enum : DWORD { RO_FIND_NOCASE = 0x10000u, RO_FIND_PATTERN = 0x20000u, RO_FIND_TOKEN = 0x40000u };

// Operators (0x01 greater, 0x02 less, 0x10 equal, 0x20 negation, 0x100 emptiness).
enum : DWORD {
  RO_FIND_OP_EMPTY = 0x100u,
  RO_FIND_OP_NOT_EMPTY = 0x120u,
  RO_FIND_OP_EQ = 16u,
  RO_FIND_OP_NE = 32u,
  RO_FIND_OP_GT = 1u,
  RO_FIND_OP_LT = 2u,
  RO_FIND_OP_GE = 17u,
  RO_FIND_OP_LE = 18u,
};

#pragma pack(push, 1)
struct _FindCondition {
  DWORD dwKind;
  DWORD dwOption;
  DWORD dwOperator;
  char szText[65];
  BYTE nTextLen;
  char szValue[65];
  BYTE nValueLen;
};
#pragma pack(pop)
static_assert(sizeof(_FindCondition) == 144);

class CRoFileFind : public CFileFind {
  DECLARE_DYNAMIC(CRoFileFind)

 public:
  CRoFileFind();
  CRoFileFind(const CRoFileFind& other);
  CRoFileFind& operator=(const CRoFileFind& other);
  ~CRoFileFind() override;

  // Text and value are kept to 64 bytes (upper-cased with RO_FIND_NOCASE);
  // a nonzero group adds to the second ("or") group. Gives 1.
  int AddCond(DWORD dwKind, DWORD dwOption, DWORD dwOperator, const char* lpszText, const char* lpszValue,
              int nGroup);
  int GetCondCount(int nGroup) const;
  // Buffers of at least 65 bytes; 0 for an index outside the group.
  int GetCond(int nIndex, DWORD* pKind, DWORD* pOption, DWORD* pOperator, char* lpszText, char* lpszValue,
              int nGroup) const;
  // A negative index removes the whole group; 0 for an index past the end.
  int DelCond(int nIndex, int nGroup);

  // The characters that bound a whole token (at most 31).
  void SetTokenCode(const char* lpszCodes);
  const char* GetTokenCode() const { return m_szToken; }
  void GetTokenCode(char* lpszBuffer) const;

  BOOL FindFile(LPCTSTR pstrName = nullptr, DWORD dwUnused = 0) override;
  BOOL FindNextFile() override;
  // Checks one file against the conditions without searching.
  int Comp(const char* lpszPath);
  // One string against one condition.
  int CompStr(const _FindCondition* pCond, const char* lpszString) const;
  DWORD GetReadLevel() const { return m_dwReadLevel; }

 protected:
  int IsTokenCode(const char* lpszText) const;
  static int CondComp(const void* a, const void* b);
  void SortCond();
  int Comp(const _FindCondition* pConds, int nCount, CRoFig* pFig, int bAny);
  // Reads as much of the file as the read level asks into the examined figure.
  int Examine(const char* lpszPath);
  int Accepts();

 private:
  int CompCond(const _FindCondition& cond, CRoFig* pFig) const;
  int CompAny(const _FindCondition& cond, const std::vector<CString>& strings) const;

  std::vector<_FindCondition> m_group[2];
  int m_bSorted[2] = {0, 0};
  DWORD m_dwReadLevel = 0;
  char m_szToken[32] = {};
  int m_bMoreFiles = 0;
  CRoFig m_fig{-1};
};
