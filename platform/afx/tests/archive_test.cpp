// Tests platform/afx/afxarchive.cpp.
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "ScratchDir.h"
#include "afx/afxarchive.h"
#include "afx/afxfile.h"

namespace archive_test {

using Bytes = std::vector<BYTE>;

// Live instances of the test classes, so that every test can free what a
// failed read left behind (objects may refer to each other in any shape).
std::set<CObject*>& Live() {
  static std::set<CObject*> live;
  return live;
}

void FreeLive() {
  while (!Live().empty()) delete *Live().begin();
}

class CArcPoint : public CObject {
  DECLARE_SERIAL(CArcPoint)
 public:
  CArcPoint() { Live().insert(this); }
  CArcPoint(LONG x, LONG y) : x(x), y(y) { Live().insert(this); }
  ~CArcPoint() override { Live().erase(this); }
  void Serialize(CArchive& ar) override {
    if (ar.IsStoring())
      ar << x << y;
    else
      ar >> x >> y;
  }
  LONG x = 0, y = 0;
};
IMPLEMENT_SERIAL(CArcPoint, CObject, 1)

class CArcOther : public CObject {
  DECLARE_SERIAL(CArcOther)
 public:
  CArcOther() { Live().insert(this); }
  ~CArcOther() override { Live().erase(this); }
};
IMPLEMENT_SERIAL(CArcOther, CObject, 1)

// Accepts older schemas and remembers which one it read.
class CArcVersioned : public CObject {
  DECLARE_SERIAL(CArcVersioned)
 public:
  CArcVersioned() { Live().insert(this); }
  ~CArcVersioned() override { Live().erase(this); }
  void Serialize(CArchive& ar) override {
    if (ar.IsStoring()) {
      ar << value;
    } else {
      schemaSeen = ar.GetObjectSchema();
      ar >> value;
    }
  }
  DWORD value = 0;
  UINT schemaSeen = 0;
};
IMPLEMENT_SERIAL(CArcVersioned, CObject, VERSIONABLE_SCHEMA | 2)

// A node with text, numbers, a counted list and links to other nodes.
class CArcNode : public CObject {
  DECLARE_SERIAL(CArcNode)
 public:
  CArcNode() { Live().insert(this); }
  ~CArcNode() override { Live().erase(this); }
  void Serialize(CArchive& ar) override {
    if (ar.IsStoring()) {
      ar << name << weight;
      ar.WriteCount(values.size());
      for (WORD v : values) ar << v;
      ar << static_cast<const CObject*>(next) << static_cast<const CObject*>(point);
    } else {
      ar >> name >> weight;
      const DWORD_PTR n = ar.ReadCount();
      values.clear();
      for (DWORD_PTR i = 0; i < n; ++i) {
        WORD v;
        ar >> v;
        values.push_back(v);
      }
      next = static_cast<CArcNode*>(ar.ReadObject(RUNTIME_CLASS(CArcNode)));
      point = static_cast<CArcPoint*>(ar.ReadObject(RUNTIME_CLASS(CArcPoint)));
    }
  }
  CString name;
  double weight = 0;
  std::vector<WORD> values;
  CArcNode* next = nullptr;
  CArcPoint* point = nullptr;
};
IMPLEMENT_SERIAL(CArcNode, CObject, 3)

class CArcNoSerial : public CObject {
  DECLARE_DYNCREATE(CArcNoSerial)
};
IMPLEMENT_DYNCREATE(CArcNoSerial, CObject)

// Writes through an archive into memory and returns the bytes.
Bytes Store(const std::function<void(CArchive&)>& write) {
  CMemFile file;
  {
    CArchive ar(&file, CArchive::store);
    write(ar);
    ar.Close();
  }
  const auto n = static_cast<UINT>(file.GetLength());
  Bytes out(n);
  file.SeekToBegin();
  EXPECT_EQ(file.Read(out.data(), n), n);
  return out;
}

// Reads from exactly these bytes: the memory file holds a private heap copy
// of that size, so any read past the data is caught by the address sanitizer.
template <class F>
void Load(const Bytes& data, F read, int bufSize = 4096) {
  std::unique_ptr<BYTE[]> copy(new BYTE[data.size() ? data.size() : 1]);
  if (!data.empty()) std::memcpy(copy.get(), data.data(), data.size());
  CMemFile file(copy.get(), static_cast<UINT>(data.size()));
  CArchive ar(&file, CArchive::load, bufSize);
  read(ar);
}

// The cause of the CArchiveException* that f throws; -1 when it throws nothing.
int ArchiveCause(const std::function<void()>& f) {
  try {
    f();
  } catch (CArchiveException* e) {
    const int cause = e->m_cause;
    e->Delete();
    return cause;
  }
  return -1;
}

Bytes Cat(std::initializer_list<Bytes> parts) {
  Bytes out;
  for (const auto& p : parts) out.insert(out.end(), p.begin(), p.end());
  return out;
}

Bytes Text(const char* s) { return Bytes(s, s + std::strlen(s)); }

class ArchiveTest : public ::testing::Test {
 protected:
  void TearDown() override { FreeLive(); }
};

TEST_F(ArchiveTest, ScalarsAreLittleEndianWithWindowsSizes) {
  const Bytes bytes = Store([](CArchive& ar) {
    ar << BYTE(0x01) << 'A' << true << WORD(0x0203) << short(-2) << 0x04050607 << UINT(0x08090A0BU)
       << LONGLONG(-1) << ULONGLONG(0x1122334455667788ULL) << 1.5f << -2.0;
  });
  const Bytes expected = {0x01, 'A',  0x01, 0x03, 0x02, 0xFE, 0xFF, 0x07, 0x06, 0x05, 0x04, 0x0B, 0x0A, 0x09, 0x08,
                          0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0x88, 0x77, 0x66, 0x55, 0x44, 0x33, 0x22,
                          0x11, 0x00, 0x00, 0xC0, 0x3F, 0,    0,    0,    0,    0,    0,    0,    0xC0};
  EXPECT_EQ(bytes, expected);

  Load(bytes, [](CArchive& ar) {
    BYTE by;
    char ch;
    bool b;
    WORD w;
    short s;
    int i;
    UINT u;
    LONGLONG ll;
    ULONGLONG ull;
    float f;
    double d;
    ar >> by >> ch >> b >> w >> s >> i >> u >> ll >> ull >> f >> d;
    EXPECT_EQ(by, 1);
    EXPECT_EQ(ch, 'A');
    EXPECT_TRUE(b);
    EXPECT_EQ(w, 0x0203);
    EXPECT_EQ(s, -2);
    EXPECT_EQ(i, 0x04050607);
    EXPECT_EQ(u, 0x08090A0BU);
    EXPECT_EQ(ll, -1);
    EXPECT_EQ(ull, 0x1122334455667788ULL);
    EXPECT_EQ(f, 1.5f);
    EXPECT_EQ(d, -2.0);
    EXPECT_TRUE(ar.IsBufferEmpty());
  });
}

struct StringCase {
  int length;
  Bytes prefix;
};

class ArchiveStringTest : public ::testing::TestWithParam<StringCase> {};

TEST_P(ArchiveStringTest, LengthPrefixAndRoundTrip) {
  const StringCase& c = GetParam();
  CString text;
  for (int i = 0; i < c.length; ++i) text.AppendChar(static_cast<char>('a' + i % 26));
  const Bytes bytes = Store([&](CArchive& ar) { ar << text; });
  ASSERT_EQ(bytes.size(), c.prefix.size() + static_cast<size_t>(c.length));
  EXPECT_EQ(Bytes(bytes.begin(), bytes.begin() + static_cast<long>(c.prefix.size())), c.prefix);
  Load(bytes, [&](CArchive& ar) {
    CString back;
    ar >> back;
    EXPECT_EQ(back.GetLength(), c.length);
    EXPECT_TRUE(back == text);
  });
}

INSTANTIATE_TEST_SUITE_P(Lengths, ArchiveStringTest,
                         ::testing::Values(StringCase{0, {0x00}}, StringCase{254, {0xFE}},
                                           StringCase{255, {0xFF, 0xFF, 0x00}},
                                           StringCase{65533, {0xFF, 0xFD, 0xFF}},
                                           StringCase{65534, {0xFF, 0xFF, 0xFF, 0xFE, 0xFF, 0x00, 0x00}},
                                           StringCase{65535, {0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0x00, 0x00}},
                                           StringCase{70000, {0xFF, 0xFF, 0xFF, 0x70, 0x11, 0x01, 0x00}}));

TEST_F(ArchiveTest, Utf16MarkedStringsConvertToCodePage932) {
  // 0xFF 0xFFFE marks UTF-16 text; "日本" is U+65E5 U+672C.
  const Bytes shortForm = {0xFF, 0xFE, 0xFF, 0x02, 0xE5, 0x65, 0x2C, 0x67, 'x'};
  Load(shortForm, [](CArchive& ar) {
    CString s;
    char tail;
    ar >> s >> tail;
    EXPECT_TRUE(s == "日本");
    EXPECT_EQ(tail, 'x');
  });
  // 300 UTF-16 "A" with the WORD length form after the marker.
  Bytes longForm = {0xFF, 0xFE, 0xFF, 0xFF, 0x2C, 0x01};
  for (int i = 0; i < 300; ++i) longForm.insert(longForm.end(), {'A', 0});
  Load(longForm, [](CArchive& ar) {
    CString s;
    ar >> s;
    EXPECT_EQ(s.GetLength(), 300);
    EXPECT_EQ(s.Find("AAA"), 0);
  });
  // A code-page-932 string stays bytes: "表" is 0x95 0x5C.
  const Bytes kanji = Store([](CArchive& ar) { ar << CString("表"); });
  EXPECT_EQ(kanji, (Bytes{0x02, 0x95, 0x5C}));
}

TEST_F(ArchiveTest, CountForm) {
  const Bytes bytes = Store([](CArchive& ar) {
    ar.WriteCount(0xFFFE);
    ar.WriteCount(0xFFFF);
    ar.WriteCount(0x10000);
  });
  EXPECT_EQ(bytes, (Bytes{0xFE, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0x00, 0x00, 0xFF, 0xFF, 0x00, 0x00, 0x01, 0x00}));
  Load(bytes, [](CArchive& ar) {
    EXPECT_EQ(ar.ReadCount(), 0xFFFEu);
    EXPECT_EQ(ar.ReadCount(), 0xFFFFu);
    EXPECT_EQ(ar.ReadCount(), 0x10000u);
  });
}

TEST_F(ArchiveTest, ObjectTagsNewClassRepeatedClassRepeatedObjectAndNull) {
  auto* p1 = new CArcPoint(1, 2);
  auto* p2 = new CArcPoint(3, 4);
  const Bytes bytes = Store([&](CArchive& ar) { ar << p1 << p2 << p1 << static_cast<CObject*>(nullptr); });
  const Bytes expected = Cat({{0xFF, 0xFF, 0x01, 0x00, 0x09, 0x00},  // new class, schema 1, name length 9
                              Text("CArcPoint"),
                              {1, 0, 0, 0, 2, 0, 0, 0},  // object 2
                              {0x01, 0x80},              // class index 1
                              {3, 0, 0, 0, 4, 0, 0, 0},  // object 3
                              {0x02, 0x00},              // object 2 again
                              {0x00, 0x00}});            // null
  EXPECT_EQ(bytes, expected);

  Load(bytes, [](CArchive& ar) {
    CArcPoint* a = nullptr;
    CArcPoint* b = nullptr;
    CArcPoint* c = nullptr;
    CObject* d = reinterpret_cast<CObject*>(1);
    ar >> a >> b >> c >> d;
    ASSERT_NE(a, nullptr);
    ASSERT_NE(b, nullptr);
    EXPECT_EQ(a, c);
    EXPECT_EQ(d, nullptr);
    EXPECT_EQ(a->x, 1);
    EXPECT_EQ(b->y, 4);
  });
}

TEST_F(ArchiveTest, BigTagsPastTheSmallIndexRange) {
  // 0x7FFE objects of one class fill indexes 2..0x7FFF; the next class gets
  // 0x8000 (written big), and references to it use the big class tag.
  std::vector<std::unique_ptr<CArcOther>> many;
  for (int i = 0; i < 0x7FFE; ++i) many.push_back(std::make_unique<CArcOther>());
  auto* late1 = new CArcPoint(5, 6);
  auto* late2 = new CArcPoint(7, 8);
  const Bytes bytes = Store([&](CArchive& ar) {
    for (auto& p : many) ar << p.get();
    ar << late1 << late2 << late1 << many[0].get();
  });
  const size_t head = 6 + 9 + 2 * 0x7FFE - 2;  // the first object has the new-class tag instead of a reference
  ASSERT_GT(bytes.size(), head);
  const Bytes tail(bytes.begin() + static_cast<long>(head), bytes.end());
  const Bytes expected = Cat({{0xFF, 0xFF, 0x01, 0x00, 0x09, 0x00},
                              Text("CArcPoint"),  // class index 0x8000
                              {5, 0, 0, 0, 6, 0, 0, 0},  // object 0x8001
                              {0xFF, 0x7F, 0x00, 0x80, 0x00, 0x80},  // big class tag 0x80008000
                              {7, 0, 0, 0, 8, 0, 0, 0},              // object 0x8002
                              {0xFF, 0x7F, 0x01, 0x80, 0x00, 0x00},  // big object tag 0x8001
                              {0x02, 0x00}});
  EXPECT_EQ(tail, expected);

  Load(bytes, [&](CArchive& ar) {
    for (size_t i = 0; i < many.size(); ++i) ASSERT_NE(ar.ReadObject(RUNTIME_CLASS(CArcOther)), nullptr);
    CObject* a = ar.ReadObject(RUNTIME_CLASS(CArcPoint));
    CObject* b = ar.ReadObject(RUNTIME_CLASS(CArcPoint));
    EXPECT_EQ(ar.ReadObject(RUNTIME_CLASS(CArcPoint)), a);
    EXPECT_NE(ar.ReadObject(RUNTIME_CLASS(CArcOther)), nullptr);
    EXPECT_EQ(static_cast<CArcPoint*>(b)->x, 7);
  });
}

TEST_F(ArchiveTest, SchemasAndClassChecks) {
  auto* point = new CArcPoint(1, 1);
  const Bytes pointBytes = Store([&](CArchive& ar) { ar << point; });

  // Another class than the one asked for.
  EXPECT_EQ(ArchiveCause([&] { Load(pointBytes, [](CArchive& ar) { ar.ReadObject(RUNTIME_CLASS(CArcOther)); }); }),
            CArchiveException::badClass);
  // A name no class has.
  Bytes unknown = pointBytes;
  unknown[6] = 'X';
  EXPECT_EQ(ArchiveCause([&] { Load(unknown, [](CArchive& ar) { ar.ReadObject(nullptr); }); }),
            CArchiveException::badClass);
  // A class that is not serialisable cannot be created from a stream.
  const Bytes noSerial = Cat({{0xFF, 0xFF, 0xFF, 0xFF, 0x0C, 0x00}, Text("CArcNoSerial")});
  EXPECT_EQ(ArchiveCause([&] { Load(noSerial, [](CArchive& ar) { ar.ReadObject(nullptr); }); }),
            CArchiveException::badClass);
  // Another schema of a class that does not accept it.
  Bytes schema2 = pointBytes;
  schema2[2] = 2;
  EXPECT_EQ(ArchiveCause([&] { Load(schema2, [](CArchive& ar) { ar.ReadObject(nullptr); }); }),
            CArchiveException::badSchema);

  // A versionable class reads its own schema and older ones, and tells which.
  auto* v = new CArcVersioned;
  v->value = 77;
  Bytes versioned = Store([&](CArchive& ar) { ar << v << v; });
  EXPECT_EQ(versioned[2], 2);  // the versionable flag is not stored
  versioned[2] = 1;
  Load(versioned, [](CArchive& ar) {
    auto* back = static_cast<CArcVersioned*>(ar.ReadObject(RUNTIME_CLASS(CArcVersioned)));
    EXPECT_EQ(back->schemaSeen, 1u);
    EXPECT_EQ(back->value, 77u);
    EXPECT_EQ(ar.GetObjectSchema(), static_cast<UINT>(-1));
  });

  // Writing a class that is not serialisable is refused.
  CArcNoSerial plain;
  EXPECT_THROW(
      {
        try {
          Store([&](CArchive& ar) { ar << &plain; });
        } catch (CNotSupportedException* e) {
          e->Delete();
          throw 1;
        }
      },
      int);
}

TEST_F(ArchiveTest, SerializeClassWritesTheClassAndSetsTheSchema) {
  const Bytes bytes = Store([](CArchive& ar) {
    ar.SerializeClass(RUNTIME_CLASS(CArcVersioned));
    ar.SerializeClass(RUNTIME_CLASS(CArcVersioned));
  });
  EXPECT_EQ(bytes, Cat({{0xFF, 0xFF, 0x02, 0x00, 0x0D, 0x00}, Text("CArcVersioned"), {0x01, 0x80}}));
  Load(bytes, [](CArchive& ar) {
    ar.SerializeClass(RUNTIME_CLASS(CArcVersioned));
    EXPECT_EQ(ar.GetObjectSchema(), 2u);
    ar.SerializeClass(RUNTIME_CLASS(CArcVersioned));
    EXPECT_EQ(ar.GetObjectSchema(), 2u);
  });
}

TEST_F(ArchiveTest, CorruptTagsThrowBadIndex) {
  auto* point = new CArcPoint(1, 1);
  const Bytes good = Store([&](CArchive& ar) { ar << point << point; });
  struct Case {
    const char* what;
    Bytes bytes;
  };
  const std::vector<Case> cases = {
      {"back reference beyond the objects read", {0x05, 0x00}},
      {"class reference before any class", {0x01, 0x80}},
      {"class reference to index 0", {0x00, 0x80}},
      {"big object reference beyond the map", {0xFF, 0x7F, 0x00, 0x00, 0x01, 0x00}},
      {"class reference to an object", Cat({Bytes(good.begin(), good.end() - 2), {0x02, 0x80}})},
      {"object reference to a class", Cat({Bytes(good.begin(), good.end() - 2), {0x01, 0x00}})},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(ArchiveCause([&] {
                Load(c.bytes, [](CArchive& ar) {
                  for (;;) ar.ReadObject(nullptr);
                });
              }),
              CArchiveException::badIndex)
        << c.what;
  }
  // An object tag where ReadClass expects a class.
  EXPECT_EQ(ArchiveCause([] { Load(Bytes{0x00, 0x00}, [](CArchive& ar) { ar.ReadClass(); }); }),
            CArchiveException::badIndex);
}

TEST_F(ArchiveTest, MisuseAndShortReads) {
  struct Case {
    const char* what;
    std::function<void(CArchive&)> f;
    int cause;
  };
  const std::vector<Case> loading = {
      {"operator<< on a loading archive", [](CArchive& ar) { ar << DWORD(1); }, CArchiveException::readOnly},
      {"Write on a loading archive", [](CArchive& ar) { ar.Write("x", 1); }, CArchiveException::readOnly},
      {"WriteObject on a loading archive", [](CArchive& ar) { ar.WriteObject(nullptr); },
       CArchiveException::readOnly},
      {"DWORD past the end", [](CArchive& ar) {
         DWORD d;
         ar >> d >> d;
       },
       CArchiveException::endOfFile},
      {"string longer than the data", [](CArchive& ar) {
         CString s;
         ar >> s;
       },
       CArchiveException::endOfFile},
  };
  const Bytes five = {0x05, 'a', 'b', 'c', 'd'};
  for (const auto& c : loading) {
    EXPECT_EQ(ArchiveCause([&] { Load(five, c.f); }), c.cause) << c.what;
  }
  // Four bytes announced by a 0xFF-prefixed length of 70000 that is not there.
  EXPECT_EQ(ArchiveCause([] {
              Load(Bytes{0xFF, 0xFF, 0xFF, 0x70, 0x11, 0x01, 0x00, 'a'}, [](CArchive& ar) {
                CString s;
                ar >> s;
              });
            }),
            CArchiveException::endOfFile);

  const std::vector<Case> storing = {
      {"operator>> on a storing archive", [](CArchive& ar) {
         DWORD d;
         ar >> d;
       },
       CArchiveException::writeOnly},
      {"Read on a storing archive", [](CArchive& ar) {
         char c;
         ar.Read(&c, 1);
       },
       CArchiveException::writeOnly},
      {"ReadObject on a storing archive", [](CArchive& ar) { ar.ReadObject(nullptr); },
       CArchiveException::writeOnly},
  };
  for (const auto& c : storing) {
    EXPECT_EQ(ArchiveCause([&] { Store(c.f); }), c.cause) << c.what;
  }

  // Read returns what is there.
  Load(five, [](CArchive& ar) {
    char buf[16] = {};
    EXPECT_EQ(ar.Read(buf, sizeof(buf)), 5u);
    EXPECT_EQ(ar.Read(buf, sizeof(buf)), 0u);
  });
}

TEST_F(ArchiveTest, LargeTransfersAcrossTheBufferAndSmallBuffers) {
  Bytes blob(10000);
  for (size_t i = 0; i < blob.size(); ++i) blob[i] = static_cast<BYTE>(i * 7);
  const Bytes bytes = Store([&](CArchive& ar) {
    ar << DWORD(1);
    ar.Write(blob.data(), static_cast<UINT>(blob.size()));
    ar << DWORD(2);
  });
  ASSERT_EQ(bytes.size(), blob.size() + 8);
  for (int bufSize : {1, 128, 129, 4096, 20000}) {
    Load(
        bytes,
        [&](CArchive& ar) {
          DWORD a, b;
          Bytes back(blob.size());
          ar >> a;
          EXPECT_EQ(ar.Read(back.data(), static_cast<UINT>(back.size())), back.size());
          ar >> b;
          EXPECT_EQ(a, 1u);
          EXPECT_EQ(b, 2u);
          EXPECT_EQ(back, blob);
        },
        bufSize);
  }
}

TEST_F(ArchiveTest, TextLines) {
  const Bytes bytes = Store([](CArchive& ar) {
    ar.WriteString("first\r\n");
    ar.WriteString("表示\n");
    ar.WriteString("\n");
    ar.WriteString("last");
  });
  Load(bytes, [](CArchive& ar) {
    CString line;
    std::vector<std::string> lines;
    while (ar.ReadString(line)) lines.emplace_back(line.GetString());
    EXPECT_EQ(lines, (std::vector<std::string>{"first", "表示", "", "last"}));
  });
  Load(bytes, [](CArchive& ar) {
    char buf[4];
    EXPECT_STREQ(ar.ReadString(buf, sizeof(buf)), "fir");
    EXPECT_STREQ(ar.ReadString(buf, sizeof(buf)), "st");
  });
}

TEST_F(ArchiveTest, FlushOnLoadingGivesUnreadBytesBackToTheFile) {
  const Bytes bytes = {1, 0, 2, 0, 3, 0};
  std::unique_ptr<BYTE[]> copy(new BYTE[bytes.size()]);
  std::memcpy(copy.get(), bytes.data(), bytes.size());
  CMemFile file(copy.get(), static_cast<UINT>(bytes.size()));
  CArchive ar(&file, CArchive::load);
  WORD w;
  ar >> w;
  EXPECT_FALSE(ar.IsBufferEmpty());
  ar.Flush();
  EXPECT_EQ(file.GetPosition(), 2u);
  ar >> w;
  EXPECT_EQ(w, 2);
  ar.Close();
  EXPECT_EQ(file.GetPosition(), 4u);
  EXPECT_EQ(ar.GetFile(), nullptr);
}

// A stream of linked nodes with strings, counts and shared objects.
Bytes SampleStream() {
  auto* shared = new CArcPoint(9, 10);
  auto* a = new CArcNode;
  auto* b = new CArcNode;
  a->name = "図面";
  a->weight = 0.25;
  a->values = {1, 2, 3};
  a->next = b;
  a->point = shared;
  b->name = CString('z', 300);
  b->next = a;  // a cycle through a back reference
  b->point = shared;
  Bytes out = Store([&](CArchive& ar) {
    ar << a;
    ar << CString("tail");
    ar.WriteCount(2);
  });
  FreeLive();
  return out;
}

void ReadSample(CArchive& ar) {
  CObject* root = ar.ReadObject(RUNTIME_CLASS(CArcNode));
  CString tail;
  ar >> tail;
  const DWORD_PTR n = ar.ReadCount();
  (void)root;
  (void)n;
}

TEST_F(ArchiveTest, SampleStreamRoundTrips) {
  const Bytes bytes = SampleStream();
  Load(bytes, [](CArchive& ar) {
    auto* a = static_cast<CArcNode*>(ar.ReadObject(RUNTIME_CLASS(CArcNode)));
    ASSERT_NE(a, nullptr);
    EXPECT_TRUE(a->name == "図面");
    ASSERT_NE(a->next, nullptr);
    EXPECT_EQ(a->next->next, a);
    EXPECT_EQ(a->next->point, a->point);
    EXPECT_EQ(a->next->name.GetLength(), 300);
    EXPECT_EQ(a->values, (std::vector<WORD>{1, 2, 3}));
    CString tail;
    ar >> tail;
    EXPECT_TRUE(tail == "tail");
    EXPECT_EQ(ar.ReadCount(), 2u);
  });
}

// Every truncation and many single-byte changes of a valid stream end in the
// archive exception (or the memory exception), never in a crash or a read
// past the data; nothing read is leaked.
TEST_F(ArchiveTest, TruncatedAndCorruptedStreamsOnlyThrowArchiveExceptions) {
  const Bytes bytes = SampleStream();
  auto attempt = [](const Bytes& data, bool mustThrow, size_t at) {
    bool threw = false;
    try {
      Load(data, ReadSample, 128);
    } catch (CArchiveException* e) {
      threw = true;
      e->Delete();
    } catch (CMemoryException* e) {
      threw = true;
      e->Delete();
    } catch (CException* e) {
      ADD_FAILURE() << "unexpected exception class " << e->GetRuntimeClass()->m_lpszClassName << " at " << at;
      e->Delete();
    }
    if (mustThrow) {
      EXPECT_TRUE(threw) << "truncated at " << at;
    }
    FreeLive();
  };
  for (size_t len = 0; len < bytes.size(); ++len) attempt(Bytes(bytes.begin(), bytes.begin() + static_cast<long>(len)), true, len);
  for (size_t i = 0; i < bytes.size(); ++i) {
    for (BYTE flip : {0xFF, 0x80, 0x01, 0x7F}) {
      Bytes bad = bytes;
      bad[i] ^= flip;
      attempt(bad, false, i);
    }
  }
}

TEST_F(ArchiveTest, ExceptionCarriesTheFileName) {
  brask_test::ScratchDir dir("archive_test");
  ASSERT_TRUE(dir.ok());
  const std::string path = dir.Path("short.bin");
  {
    CFile f(path.c_str(), CFile::modeCreate | CFile::modeWrite);
    const BYTE two[2] = {1, 2};
    f.Write(two, 2);
  }
  CString name;
  int cause = -1;
  {
    CFile f(path.c_str(), CFile::modeRead | CFile::shareDenyWrite);
    CArchive ar(&f, CArchive::load);
    try {
      DWORD d;
      ar >> d;
    } catch (CArchiveException* e) {
      cause = e->m_cause;
      name = e->m_strFileName;
      e->Delete();
    }
  }
  EXPECT_EQ(cause, CArchiveException::endOfFile);
  EXPECT_TRUE(name == path.c_str()) << name.GetString();
}

}  // namespace archive_test
