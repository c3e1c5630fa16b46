// Crossings of a test line with a set of loops: one record per crossing
// point with the index of the loop crossed, lists of such records, and the
// sort of a list along the line by x.
#pragma once

#include "afx/afxcoll.h"
#include "afx/afxtempl.h"
#include "base/roDValue.h"

// One crossing of a line with a loop, in the line's own frame.
struct LoopCrossInfo {
  DPoint point;
  double length;  // position along the crossed loop; 0 where only the point counts
  int loopNo;     // index of the crossed loop in the tested set
};

// Records of one line, appended in the order found.
typedef CArray<LoopCrossInfo, const LoopCrossInfo&> CLoopCrossInfoList;

// Compares the x of two records exactly (no tolerance): 1 greater, -1
// smaller, 0 equal whatever the other fields. The loop class of the search
// layer exposes it as its own static.
int RoLoopCrossInfoCompareX(const void* a, const void* b);

// Owning array of crossing lists.
class CRoLoopCrossInfoArray : public CTypedPtrArray<CObArray, CLoopCrossInfoList*> {
 public:
  // n empty lists; none for n below 1.
  explicit CRoLoopCrossInfoArray(int n = 0);
  CRoLoopCrossInfoArray(const CRoLoopCrossInfoArray&) = delete;
  CRoLoopCrossInfoArray& operator=(const CRoLoopCrossInfoArray&) = delete;
  ~CRoLoopCrossInfoArray() override;

  // A negative index removes every list; else deletes list index and closes
  // the gap (an index at or past the end throws).
  void Remove(int index);
  void RemoveAll();
  // Appends a copy of the list; its index, or -1 without memory.
  int AddDt(const CLoopCrossInfoList& list);
  // Appends the list itself (taken over); its index.
  int Add(CLoopCrossInfoList* list);
  // The list at index; out of range throws.
  CLoopCrossInfoList* GetDt(int index) const;

  // Sorts the records by increasing x. Records of equal x keep the order in
  // which they were added, so coincident crossings pair the same way on
  // every run.
  static void SortCrossInfoX(CLoopCrossInfoList* list);
};
