#include "database/roDtbRecord.h"

#include <cstdlib>
#include <cstring>
#include <initializer_list>
#include <new>

namespace roDtbRecord_detail {

bool Owned(const DtbBuffer& b) { return (b.flags & DTB_BUFFER_OWNED) != 0; }

uint8_t* AllocZero(uint32_t size) { return static_cast<uint8_t*>(std::calloc(size == 0 ? 1 : size, 1)); }

void InitOwned(DtbBuffer& b) {
  b.data = AllocZero(DTB_INIT_BUFFER_SIZE);
  b.capacity = b.data != nullptr ? DTB_INIT_BUFFER_SIZE : 0;
  b.length = 0;
  b.flags = DTB_BUFFER_OWNED;
}

void TermBuffer(DtbBuffer& b) {
  if (b.data != nullptr) {
    if (Owned(b)) {
      std::free(b.data);
      b.data = nullptr;
      b.capacity = 0;
    }
    b.length = 0;
  }
}

void Fail(DtbBuffer& b) {
  if (Owned(b)) std::free(b.data);
  b.data = nullptr;
  b.capacity = 0;
  b.length = 0;
}

// Grows an owned buffer to size bytes; the new bytes are zero when bZero.
bool Grow(DtbBuffer& b, uint32_t size, bool bZero) {
  if (size <= b.capacity && b.data != nullptr) return true;
  void* p = std::realloc(b.data, size == 0 ? 1 : size);
  if (p == nullptr) {
    Fail(b);
    return false;
  }
  b.data = static_cast<uint8_t*>(p);
  if (bZero && size > b.capacity) std::memset(b.data + b.capacity, 0, size - b.capacity);
  b.capacity = size;
  return true;
}

int SetBlob(DtbBuffer& b, const void* data, uint32_t size) {
  if (!Owned(b)) {
    b.data = const_cast<uint8_t*>(static_cast<const uint8_t*>(data));
    b.capacity = b.length = data != nullptr ? size : 0;
    return 1;
  }
  if (size > b.capacity && !Grow(b, size, false)) return 0;
  if (data != nullptr && size != 0 && data != b.data) std::memmove(b.data, data, size);
  b.length = size;
  return 1;
}

// Copies one buffer by the copy rules: owned destinations take the source's
// capacity, unowned ones what fits.
int CopyBuffer(DtbBuffer& d, const DtbBuffer& s) {
  if (Owned(d)) {
    const uint32_t cap = s.data != nullptr ? s.capacity : 0;
    if (cap == 0) {
      d.length = 0;
      return 1;
    }
    if (d.data != nullptr && d.capacity == cap) {
      // The same capacity: the buffer is kept and overwritten whole.
      if (d.data != s.data) std::memcpy(d.data, s.data, cap);
      d.length = s.length;
      return 1;
    }
    void* p = std::malloc(cap);
    if (p == nullptr) {
      std::free(d.data);
      d.data = nullptr;
      d.capacity = d.length = 0;
      return 0;
    }
    std::memcpy(p, s.data, cap);
    std::free(d.data);
    d.data = static_cast<uint8_t*>(p);
    d.capacity = cap;
    d.length = s.length;
    return 1;
  }
  if (d.data == nullptr) return 1;
  const uint32_t sl = s.length, dc = d.capacity;
  const uint32_t n = s.data != nullptr ? (sl < dc ? sl : dc) : 0;
  if (n != 0) std::memmove(d.data, s.data, n);
  d.length = n;
  return 1;
}

void Put32(uint8_t* p, uint32_t v) { std::memcpy(p, &v, 4); }
void Put16(uint8_t* p, uint16_t v) { std::memcpy(p, &v, 2); }
uint32_t Get32(const uint8_t* p) {
  uint32_t v;
  std::memcpy(&v, p, 4);
  return v;
}
uint16_t Get16(const uint8_t* p) {
  uint16_t v;
  std::memcpy(&v, p, 2);
  return v;
}

void PutBuffer(uint8_t* p, const DtbBuffer& b) {
  Put32(p, 0);
  Put32(p + 4, b.capacity);
  Put32(p + 8, b.length);
  Put16(p + 12, b.flags);
}

uint32_t Pad4(uint32_t n) { return (n + 3u) & ~3u; }

// Memory offsets of the pointer-bearing kind views.
constexpr size_t kPolyCount = 80;
constexpr size_t kPolyPointer = 84;
constexpr size_t kPolyFlags = 84 + sizeof(DPoint*);
constexpr size_t kNodeName = 48;

}  // namespace roDtbRecord_detail

static_assert(offsetof(DtbRecord, kind) + offsetof(DtbRecPolyLine, poly) + offsetof(DtPolyLine, points) ==
              roDtbRecord_detail::kPolyPointer);
static_assert(offsetof(DtbRecord, kind) + offsetof(DtbRecPolyLine, poly) + offsetof(DtPolyLine, flags) ==
              roDtbRecord_detail::kPolyFlags);
static_assert(offsetof(DtbRecord, kind) + offsetof(DtbRecNode, name) == roDtbRecord_detail::kNodeName);

extern "C" void* roDtbRecordInit(uint32_t flags, DtbRecord* rec) {
  using namespace roDtbRecord_detail;
  std::memset(static_cast<void*>(rec), 0, sizeof(DtbRecord));
  void* last = nullptr;
  if ((flags & DTB_INIT_NOSTRING) == 0) {
    InitOwned(rec->string);
    last = rec->string.data;
  }
  if ((flags & DTB_INIT_NOEXATTR) == 0) {
    InitOwned(rec->exAttr);
    InitOwned(rec->subExAttr);
    last = rec->subExAttr.data;
  }
  return last;
}

extern "C" void roDtbRecordTerm(DtbRecord* rec) {
  using namespace roDtbRecord_detail;
  TermBuffer(rec->string);
  TermBuffer(rec->exAttr);
  TermBuffer(rec->subExAttr);
  delete[] rec->pointBuffer.points;
  rec->pointBuffer.points = nullptr;
  rec->pointBuffer.count = 0;
  rec->pointBuffer.capacity = 0;
}

extern "C" int roDtbRecordClear(DtbRecord* rec) {
  using namespace roDtbRecord_detail;
  rec->condition = 0;
  rec->etype = 0;
  rec->level = 0;
  rec->reserved1 = 0;
  rec->layer = 0;
  rec->segment = 0;
  rec->father = 0;
  rec->next = 0;
  rec->reserved2 = 0;
  std::memset(rec->kind.raw, 0, sizeof(rec->kind.raw));
  rec->charStyle = 0;
  std::memset(rec->exAttrName, 0, sizeof(rec->exAttrName));
  for (DtbBuffer* b : {&rec->string, &rec->exAttr, &rec->subExAttr}) {
    b->length = 0;
    if (!Owned(*b)) {
      b->data = nullptr;
      b->capacity = 0;
    }
  }
  return 0;
}

extern "C" int roDtbRecordSetString(DtbRecord* rec, const void* data, uint32_t size) {
  using namespace roDtbRecord_detail;
  DtbBuffer& b = rec->string;
  if (!Owned(b)) {
    b.data = const_cast<uint8_t*>(static_cast<const uint8_t*>(data));
    b.capacity = b.length = size;
    return 1;
  }
  if (data != nullptr && data == b.data) return 1;
  if (size > b.capacity && !Grow(b, size, true)) return 0;
  if (data != nullptr && size != 0) std::memmove(b.data, data, size);
  b.length = size;
  return 1;
}

extern "C" int roDtbRecordSetExAttr(DtbRecord* rec, const void* data, uint32_t size) {
  return roDtbRecord_detail::SetBlob(rec->exAttr, data, size);
}

extern "C" int roDtbRecordSetSubExAttr(DtbRecord* rec, const void* data, uint32_t size) {
  return roDtbRecord_detail::SetBlob(rec->subExAttr, data, size);
}

int roDtbRecordCopy(DtbRecord* dst, const DtbRecord* src, uint32_t flags) {
  using namespace roDtbRecord_detail;
  if (dst == src) return 1;
  int ok = 1;
  DPoint* const oldPoints = dst->pointBuffer.points;
  std::memcpy(static_cast<void*>(dst), src, offsetof(DtbRecord, string));  // head, kind, style
  if ((flags & DTB_INIT_NOSTRING) == 0) ok &= CopyBuffer(dst->string, src->string);
  if ((flags & DTB_INIT_NOEXATTR) == 0) {
    std::memcpy(dst->exAttrName, src->exAttrName, sizeof(dst->exAttrName));
    ok &= CopyBuffer(dst->exAttr, src->exAttr);
    ok &= CopyBuffer(dst->subExAttr, src->subExAttr);
  }
  if (dst->etype == DTB_ETYPE_NODE) {
    dst->kind.node.name = reinterpret_cast<char*>(dst->string.data);
  } else if (dst->etype == DTB_ETYPE_POLYLINE) {
    const uint32_t cap = src->pointBuffer.capacity;
    uint32_t count = src->pointBuffer.count;
    DPoint* p = nullptr;
    if (cap != 0) {
      p = new (std::nothrow) DPoint[cap];
      if (p == nullptr) ok = 0;
    }
    delete[] oldPoints;
    if (p != nullptr) {
      if (count > cap) count = cap;
      if (count != 0 && src->pointBuffer.points != nullptr)
        std::memcpy(static_cast<void*>(p), src->pointBuffer.points, count * sizeof(DPoint));
      dst->pointBuffer.points = p;
      dst->pointBuffer.count = count;
      dst->pointBuffer.capacity = cap;
    } else {
      dst->pointBuffer.points = nullptr;
      dst->pointBuffer.count = dst->pointBuffer.capacity = 0;
    }
    dst->kind.poly.poly.points = dst->pointBuffer.points;
  } else {
    dst->pointBuffer.points = oldPoints;
  }
  return ok;
}

int roDtbRecordSetPoints(DtbRecord* rec, const DPoint* points, uint32_t count, const DRect* pBounds) {
  DtbPointBuffer& pb = rec->pointBuffer;
  if (count > pb.capacity || pb.points == nullptr) {
    DPoint* p = new (std::nothrow) DPoint[count == 0 ? 1 : count];
    if (p == nullptr) return 0;
    delete[] pb.points;
    pb.points = p;
    pb.capacity = count == 0 ? 1 : count;
  }
  if (count != 0 && points != nullptr && points != pb.points)
    std::memmove(static_cast<void*>(pb.points), points, count * sizeof(DPoint));
  pb.count = count;
  rec->kind.poly.poly.points = pb.points;
  rec->kind.poly.poly.count = static_cast<int32_t>(count);
  DRect r{1, 1, -1, -1};
  if (pBounds != nullptr) {
    r = *pBounds;
  } else {
    for (uint32_t i = 0; i < count; ++i) {
      const DPoint q = pb.points[i];
      if (i == 0) {
        r = DRect{q.x, q.y, q.x, q.y};
        continue;
      }
      if (q.x < r.minX) r.minX = q.x;
      if (q.y < r.minY) r.minY = q.y;
      if (q.x > r.maxX) r.maxX = q.x;
      if (q.y > r.maxY) r.maxY = q.y;
    }
  }
  rec->kind.poly.bounds = r;
  return 1;
}

void roDtbRecordToImage(const DtbRecord* rec, uint8_t* image) {
  using namespace roDtbRecord_detail;
  std::memcpy(image, rec, DTB_IMAGE_STRING);
  const uint8_t* mem = reinterpret_cast<const uint8_t*>(rec);
  if (rec->etype == DTB_ETYPE_POLYLINE) {
    std::memset(image + kPolyCount + 4, 0, DTB_IMAGE_STRING - 2 - kPolyCount - 4);
    Put16(image + DTB_IMAGE_POLY_FLAGS, Get16(mem + kPolyFlags));
  } else if (rec->etype == DTB_ETYPE_NODE) {
    std::memset(image + kNodeName, 0, DTB_IMAGE_STRING - 2 - kNodeName);
  }
  PutBuffer(image + DTB_IMAGE_STRING, rec->string);
  Put32(image + DTB_IMAGE_POINTS, rec->pointBuffer.count);
  Put32(image + DTB_IMAGE_POINTS + 4, 0);
  Put32(image + DTB_IMAGE_POINTS + 8, rec->pointBuffer.capacity);
  std::memcpy(image + DTB_IMAGE_EXATTR_NAME, rec->exAttrName, DTB_EXATTR_NAME_SIZE);
  PutBuffer(image + DTB_IMAGE_EXATTR, rec->exAttr);
  PutBuffer(image + DTB_IMAGE_SUBEXATTR, rec->subExAttr);
}

void roDtbRecordFromImage(const uint8_t* image, DtbRecord* rec) {
  using namespace roDtbRecord_detail;
  uint8_t* mem = reinterpret_cast<uint8_t*>(rec);
  std::memcpy(mem, image, DTB_IMAGE_STRING);
  const uint16_t etype = Get16(image + 20);
  if (etype == DTB_ETYPE_POLYLINE) {
    const uint16_t polyFlags = Get16(image + DTB_IMAGE_POLY_FLAGS);
    std::memset(mem + kPolyCount + 4, 0, DTB_IMAGE_STRING - 2 - kPolyCount - 4);
    rec->kind.poly.poly.points = rec->pointBuffer.points;
    Put16(mem + kPolyFlags, polyFlags);
  } else if (etype == DTB_ETYPE_NODE) {
    std::memset(mem + kNodeName, 0, DTB_IMAGE_STRING - 2 - kNodeName);
    rec->kind.node.name = reinterpret_cast<char*>(rec->string.data);
  }
  std::memcpy(rec->exAttrName, image + DTB_IMAGE_EXATTR_NAME, DTB_EXATTR_NAME_SIZE);
}

uint32_t roDtbRecordPackSize(const DtbRecord* rec) {
  using namespace roDtbRecord_detail;
  uint32_t n = DTB_RECORD_IMAGE_SIZE;
  if (rec->string.data != nullptr) n += Pad4(rec->string.length);
  if (rec->pointBuffer.points != nullptr) n += rec->pointBuffer.count * static_cast<uint32_t>(sizeof(DPoint));
  if (rec->exAttr.data != nullptr) n += Pad4(rec->exAttr.length);
  if (rec->subExAttr.data != nullptr) n += Pad4(rec->subExAttr.length);
  return n;
}

uint32_t roDtbRecordPack(const DtbRecord* rec, uint8_t* out, uint32_t cap) {
  using namespace roDtbRecord_detail;
  const uint32_t total = roDtbRecordPackSize(rec);
  if (out == nullptr || cap < total) return 0;
  roDtbRecordToImage(rec, out);
  // A part without memory is not carried: its length reads as 0.
  if (rec->string.data == nullptr) Put32(out + DTB_IMAGE_STRING + 8, 0);
  if (rec->exAttr.data == nullptr) Put32(out + DTB_IMAGE_EXATTR + 8, 0);
  if (rec->subExAttr.data == nullptr) Put32(out + DTB_IMAGE_SUBEXATTR + 8, 0);
  uint32_t at = DTB_RECORD_IMAGE_SIZE;
  auto put = [&](const void* data, uint32_t len, uint32_t padded) {
    if (len != 0) std::memcpy(out + at, data, len);
    if (padded > len) std::memset(out + at + len, 0, padded - len);
    at += padded;
  };
  if (rec->string.data != nullptr) put(rec->string.data, rec->string.length, Pad4(rec->string.length));
  if (rec->pointBuffer.points != nullptr) {
    const uint32_t n = rec->pointBuffer.count * static_cast<uint32_t>(sizeof(DPoint));
    put(rec->pointBuffer.points, n, n);
  } else {
    Put32(out + DTB_IMAGE_POINTS, 0);  // no points follow
  }
  if (rec->exAttr.data != nullptr) put(rec->exAttr.data, rec->exAttr.length, Pad4(rec->exAttr.length));
  if (rec->subExAttr.data != nullptr) put(rec->subExAttr.data, rec->subExAttr.length, Pad4(rec->subExAttr.length));
  return at;
}

int roDtbRecordUnpack(DtbRecord* rec, const uint8_t* image, uint32_t size) {
  using namespace roDtbRecord_detail;
  if (image == nullptr || size < DTB_RECORD_IMAGE_SIZE) return -1;
  const uint64_t strLen = Get32(image + DTB_IMAGE_STRING + 8);
  const uint64_t nPoints = Get32(image + DTB_IMAGE_POINTS);
  const uint64_t exLen = Get32(image + DTB_IMAGE_EXATTR + 8);
  const uint64_t subLen = Get32(image + DTB_IMAGE_SUBEXATTR + 8);
  const uint64_t need = DTB_RECORD_IMAGE_SIZE + Pad4(static_cast<uint32_t>(strLen)) + nPoints * sizeof(DPoint) +
                        Pad4(static_cast<uint32_t>(exLen)) + Pad4(static_cast<uint32_t>(subLen));
  if (strLen > 0xFFFFFFF0u || exLen > 0xFFFFFFF0u || subLen > 0xFFFFFFF0u || need > size) return -1;
  roDtbRecordClear(rec);
  roDtbRecordFromImage(image, rec);
  uint32_t at = DTB_RECORD_IMAGE_SIZE;
  int ok = 1;
  if (strLen > 0) {
    ok &= roDtbRecordSetString(rec, image + at, static_cast<uint32_t>(strLen));
    at += Pad4(static_cast<uint32_t>(strLen));
  }
  DtbPointBuffer& pb = rec->pointBuffer;
  if (nPoints > pb.capacity || (nPoints > 0 && pb.points == nullptr)) {
    DPoint* pts = new (std::nothrow) DPoint[nPoints];
    if (pts == nullptr) return -2;
    delete[] pb.points;
    pb.points = pts;
    pb.capacity = static_cast<uint32_t>(nPoints);
  }
  if (nPoints > 0) std::memcpy(static_cast<void*>(pb.points), image + at, nPoints * sizeof(DPoint));
  pb.count = static_cast<uint32_t>(nPoints);
  at += static_cast<uint32_t>(nPoints * sizeof(DPoint));
  if (rec->etype == DTB_ETYPE_POLYLINE) {
    rec->kind.poly.poly.points = pb.points;
    rec->kind.poly.poly.count = static_cast<int32_t>(pb.count);
  }
  if (exLen > 0) {
    ok &= roDtbRecordSetExAttr(rec, image + at, static_cast<uint32_t>(exLen));
    at += Pad4(static_cast<uint32_t>(exLen));
  }
  if (subLen > 0) {
    ok &= roDtbRecordSetSubExAttr(rec, image + at, static_cast<uint32_t>(subLen));
    at += Pad4(static_cast<uint32_t>(subLen));
  }
  if (rec->etype == DTB_ETYPE_NODE) rec->kind.node.name = reinterpret_cast<char*>(rec->string.data);
  return ok ? static_cast<int>(at) : -2;
}
