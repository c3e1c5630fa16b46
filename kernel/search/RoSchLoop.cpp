#include "search/RoSchLoop.h"

#include <cstring>

#include "database/RoDtbRecordObj.h"

int CRoSchLoop::GetNodeInfoEx(const CRoDtbRecord* rec, int* dir, unsigned long* flags, DRect* rect, double* length,
                              double* area) {
  if (rec == nullptr || !rec->ExAttrIdNameCompare(kNodeAttrName)) return 0;
  DWORD size = 0;
  const void* data = rec->GetExAttr(kNodeAttrName, &size);
  if (data == nullptr || size < sizeof(SchLoopNodeInfo)) return 0;
  SchLoopNodeInfo info{};
  std::memcpy(&info, data, sizeof info);
  if (dir) *dir = info.dir;
  if (flags) *flags = info.flags;
  if (rect) *rect = info.rect;
  if (length) *length = info.length;
  if (area) *area = info.area;
  return 1;
}
