// Tests roManager/file/shell/RoShellExtension.cpp and platform/ui/uipropsheet.cpp.
// The shell browser's extension bases: finding registered classes by mask and
// order (ties in the records' order), the defaults that add nothing, column
// headers and texts through bounded buffers, and tooltip lines by extension.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "command/RoCommandRuntime.h"
#include "file/shell/RoShellExtension.h"

namespace {

std::vector<std::string>& Calls() {
  static std::vector<std::string> calls;
  return calls;
}

// Fills every title and text with its column number; the count is set by the subclass.
class CRoTestColumns : public CRoShellListColumnBase {
  DECLARE_DYNCREATE(CRoTestColumns)
 public:
  CRoTestColumns() { m_nColumnCount = 2; }
  int GetHeaderString(char** titles, int* formats, int* widths) override {
    for (int i = 0; i < m_nColumnCount && i < MAX_COLUMNS; ++i) {
      std::snprintf(titles[i], TEXT_SIZE, "%s %d", GetRuntimeClass()->m_lpszClassName, i);
      formats[i] = i % 3;
      widths[i] = 40 + i;
    }
    return 1;
  }
  int GetItemString(const char* path, int item, char** texts) override {
    for (int i = 0; i < m_nColumnCount && i < MAX_COLUMNS; ++i)
      std::snprintf(texts[i], TEXT_SIZE, "%s:%d:%d", path, item, i);
    return 1;
  }
};
IMPLEMENT_DYNCREATE(CRoTestColumns, CRoShellListColumnBase)

// Says it has 35 columns: the list takes 30.
class CRoTestManyColumns : public CRoTestColumns {
  DECLARE_DYNCREATE(CRoTestManyColumns)
 public:
  CRoTestManyColumns() { m_nColumnCount = 35; }
};
IMPLEMENT_DYNCREATE(CRoTestManyColumns, CRoTestColumns)

// Writes a 511-byte title without its end, as a careless plug-in might.
class CRoTestUnendedColumn : public CRoShellListColumnBase {
  DECLARE_DYNCREATE(CRoTestUnendedColumn)
 public:
  CRoTestUnendedColumn() { m_nColumnCount = 1; }
  int GetHeaderString(char** titles, int*, int*) override {
    std::memset(titles[0], 'x', TEXT_SIZE);
    return 1;
  }
  int GetItemString(const char*, int, char** texts) override {
    std::memset(texts[0], 'y', TEXT_SIZE + 40);
    return 1;
  }
};
IMPLEMENT_DYNCREATE(CRoTestUnendedColumn, CRoShellListColumnBase)

// Registered, but its class cannot be created by name.
class CRoTestNoCreate : public CRoShellListColumnBase {
  DECLARE_DYNAMIC(CRoTestNoCreate)
};
IMPLEMENT_DYNAMIC(CRoTestNoCreate, CRoShellListColumnBase)

class CRoTestTipDxf : public CRoShellListTipinfoBase {
  DECLARE_DYNCREATE(CRoTestTipDxf)
 public:
  const char* GetExt() override { return ".dxf, .SFC"; }
  int GetTipInfoString(const char* path, char* text, int size) override {
    Calls().push_back(std::string("dxf ") + std::to_string(size));
    // "blank" answers with an empty text, "quiet" does not answer.
    std::snprintf(text, size_t(size), "%s", std::strstr(path, "blank") != nullptr ? "" : (std::string("DXF ") + path).c_str());
    return std::strstr(path, "quiet") == nullptr;
  }
};
IMPLEMENT_DYNCREATE(CRoTestTipDxf, CRoShellListTipinfoBase)

class CRoTestTipAll : public CRoShellListTipinfoBase {
  DECLARE_DYNCREATE(CRoTestTipAll)
 public:
  const char* GetExt() override { return "*"; }
  int GetTipInfoString(const char*, char* text, int size) override {
    Calls().push_back("all");
    std::snprintf(text, size_t(size), "every file, in a long line");
    return 1;
  }
};
IMPLEMENT_DYNCREATE(CRoTestTipAll, CRoShellListTipinfoBase)

class CRoTestSearchPage : public CRoShellFileSearchPageBase {
  DECLARE_DYNCREATE(CRoTestSearchPage)
 public:
  CRoTestSearchPage() : CRoShellFileSearchPageBase(UINT(300)) {}
  const char* GetLabel() override { return "サイズ"; }
};
IMPLEMENT_DYNCREATE(CRoTestSearchPage, CRoShellFileSearchPageBase)

// The registration records, made once, in this order (so at rising addresses).
struct Registered {
  CRoPluginRuntime records[9] = {
      {RUNTIME_CLASS(CRoTestManyColumns), 0x2, 0, 5},
      {RUNTIME_CLASS(CRoTestColumns), 0x1, 0, 7},
      {RUNTIME_CLASS(CRoTestUnendedColumn), 0x1, 0, 5},
      {RUNTIME_CLASS(CRoTestNoCreate), 0x1, 0, 1},
      {RUNTIME_CLASS(CRoTestTipAll), 0x1, 0, 3},
      {RUNTIME_CLASS(CRoTestTipDxf), 0x1, 0, 2},
      {RUNTIME_CLASS(CRoTestSearchPage), 0x4, 0, 0},
      {RUNTIME_CLASS(CRoShellFileSearchPageBase), 0x8, 0, 0},
      {RUNTIME_CLASS(CRoShellFilePropPageBase), 0x8, 0, 0},
  };
};

void Register() { static Registered once; }

std::vector<std::string> Made(CRuntimeClass* pBase, DWORD mask) {
  std::vector<CObject*> objects;
  const int n = roShellCreateExtensions(pBase, mask, objects);
  std::vector<std::string> names;
  for (CObject* p : objects) {
    names.push_back(p->GetRuntimeClass()->m_lpszClassName);
    delete p;
  }
  EXPECT_EQ(n, int(names.size()));
  return names;
}

template <typename T>
struct Owned {
  std::vector<T*> objects;
  Owned(CRuntimeClass* pBase, DWORD mask) {
    std::vector<CObject*> made;
    roShellCreateExtensions(pBase, mask, made);
    for (CObject* p : made) objects.push_back(static_cast<T*>(p));
  }
  ~Owned() {
    for (T* p : objects) delete p;
  }
};

TEST(ShellExtensions, FoundByMaskAndOrderWithTiesInRecordOrder) {
  Register();
  const struct {
    CRuntimeClass* base;
    DWORD mask;
    std::vector<std::string> names;
  } cases[] = {
      {RUNTIME_CLASS(CRoShellListColumnBase), 0, {}},
      {RUNTIME_CLASS(CRoShellListTipinfoBase), 0, {}},
      {RUNTIME_CLASS(CRoShellFileSearchPageBase), 0, {}},
      {RUNTIME_CLASS(CRoShellListColumnBase), 0x1, {"CRoTestUnendedColumn", "CRoTestColumns"}},
      {RUNTIME_CLASS(CRoShellListColumnBase), 0x3, {"CRoTestManyColumns", "CRoTestUnendedColumn", "CRoTestColumns"}},
      {RUNTIME_CLASS(CRoShellListColumnBase), 0x10, {}},
      {RUNTIME_CLASS(CRoShellListTipinfoBase), 0x1, {"CRoTestTipDxf", "CRoTestTipAll"}},
      {RUNTIME_CLASS(CRoShellFileSearchPageBase), 0xC, {"CRoTestSearchPage", "CRoShellFileSearchPageBase"}},
      {RUNTIME_CLASS(CRoShellFilePropPageBase), 0xF, {"CRoShellFilePropPageBase"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.base->m_lpszClassName) + " " + std::to_string(c.mask));
    EXPECT_EQ(Made(c.base, c.mask), c.names);
  }
}

TEST(ShellExtensions, BasesAddNothing) {
  CRoShellListColumnBase column;
  const CRoTestNoCreate notCreatable;
  EXPECT_TRUE(notCreatable.IsKindOf(RUNTIME_CLASS(CRoShellListColumnBase)));
  EXPECT_EQ(column.GetColumnBase(), -1);
  EXPECT_EQ(column.GetColumnCount(), 0);
  EXPECT_EQ(column.GetOwnerList(), nullptr);
  EXPECT_EQ(column.GetHeaderString(nullptr, nullptr, nullptr), 0);
  EXPECT_EQ(column.GetItemString("a", 0, nullptr), 0);
  PFNLVCOMPARE compare = nullptr;
  long data = 0;
  EXPECT_EQ(column.GetSortCompareFunc(0, 1, &compare, &data), 0);

  CRoShellListTipinfoBase tip;
  EXPECT_EQ(tip.GetExt(), nullptr);
  CString none = "x";
  EXPECT_FALSE(roShellTipInfo({&tip}, "/a/b.dxf", 100, &none));
  EXPECT_TRUE(none.IsEmpty());

  CRoShellFilePropPageBase prop(UINT(200));
  EXPECT_EQ(prop.GetLabel(), nullptr);
  EXPECT_EQ(prop.DoHelp(), 0);
  EXPECT_EQ(prop.GetTemplateID(), 200u);
  EXPECT_NE(prop.m_psp.dwFlags & PSP_HASHELP, 0u);

  CRoShellFileSearchPageBase search("IDD_SEARCH");
  EXPECT_EQ(search.DoCheckCondition("/any/file"), 1);
  EXPECT_EQ(search.DoHelp(), 0);
  EXPECT_STREQ(search.GetTemplateName(), "IDD_SEARCH");
  EXPECT_EQ(search.m_psp.dwFlags & PSP_HASHELP, 0u);
  roShellApplySearchPageLabel(&search);
  EXPECT_EQ(search.m_psp.dwFlags & PSP_USETITLE, 0u);
}

TEST(ShellExtensions, SearchPageLabelBecomesItsTitle) {
  CRoTestSearchPage page;
  EXPECT_EQ(page.GetTemplateID(), 300u);
  EXPECT_EQ(page.m_psp.dwFlags & PSP_HASHELP, 0u);
  roShellApplySearchPageLabel(&page);
  EXPECT_NE(page.m_psp.dwFlags & PSP_USETITLE, 0u);
  EXPECT_STREQ(page.m_psp.pszTitle, "サイズ");
}

TEST(ShellExtensions, ColumnsAreAskedThroughBoundedBuffers) {
  Register();
  Owned<CRoShellListColumnBase> columns(RUNTIME_CLASS(CRoShellListColumnBase), 0x3);
  ASSERT_EQ(columns.objects.size(), 3u);
  CRoShellColumnBuffers buffers(columns.objects);
  EXPECT_EQ(buffers.GetBufferCount(), 30);  // the largest count, at most 30

  auto* owner = reinterpret_cast<CRoShellListCtrl*>(0x1000);
  int base = 6;
  std::vector<size_t> counts;
  for (CRoShellListColumnBase* p : columns.objects) {
    std::vector<CRoShellColumnBuffers::Header> headers;
    ASSERT_TRUE(buffers.AskHeaders(p, base, owner, headers));
    EXPECT_EQ(p->GetColumnBase(), base);
    EXPECT_EQ(p->GetOwnerList(), owner);
    counts.push_back(headers.size());
    base += int(headers.size());
  }
  EXPECT_EQ(counts, (std::vector<size_t>{30, 1, 2}));

  std::vector<CRoShellColumnBuffers::Header> headers;
  buffers.AskHeaders(columns.objects[0], 0, owner, headers);
  EXPECT_STREQ(headers[29].title, "CRoTestManyColumns 29");
  EXPECT_EQ(headers[29].width, 69);
  EXPECT_EQ(headers[29].format, 2);

  // A text without its end is cut at its buffer's last byte.
  buffers.AskHeaders(columns.objects[1], 0, owner, headers);
  EXPECT_EQ(headers[0].title.GetLength(), 511);
  std::vector<CString> texts;
  ASSERT_TRUE(buffers.AskItem(columns.objects[1], "/d/a.zpw", 3, texts));
  ASSERT_EQ(texts.size(), 1u);
  EXPECT_EQ(texts[0].GetLength(), 511);

  ASSERT_TRUE(buffers.AskItem(columns.objects[2], "/d/a.zpw", -1, texts));
  EXPECT_EQ(texts, (std::vector<CString>{"/d/a.zpw:-1:0", "/d/a.zpw:-1:1"}));
  CRoShellListColumnBase none;
  EXPECT_FALSE(buffers.AskItem(&none, "/d/a.zpw", 0, texts));
  EXPECT_TRUE(texts.empty());
}

TEST(ShellExtensions, TooltipLineComesFromTheFirstExtensionServingTheFile) {
  Register();
  Owned<CRoShellListTipinfoBase> tips(RUNTIME_CLASS(CRoShellListTipinfoBase), 0x1);
  const struct {
    const char* path;
    int room;
    bool answered;
    const char* text;
    std::vector<std::string> calls;
  } cases[] = {
      {"/d/plan.DXF", 64, true, "DXF /d/plan.DXF", {"dxf 64"}},
      {"/d/plan.sfc", 64, true, "DXF /d/plan.sfc", {"dxf 64"}},
      {"/d/quiet.dxf", 64, true, "every file, in a long line", {"dxf 64", "all"}},
      // An empty answer ends the search all the same.
      {"/d/blank.dxf", 64, true, "", {"dxf 64"}},
      {"/d/plan.jww", 64, true, "every file, in a long line", {"all"}},
      {"/d.dxf/plan", 10, true, "every fil", {"all"}},
      {"/d/plan.dxf", 0, false, "", {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.path);
    Calls().clear();
    CString text;
    EXPECT_EQ(roShellTipInfo(tips.objects, c.path, c.room, &text), c.answered ? TRUE : FALSE);
    EXPECT_STREQ(text, c.text);
    EXPECT_EQ(Calls(), c.calls);
  }
}

}  // namespace
