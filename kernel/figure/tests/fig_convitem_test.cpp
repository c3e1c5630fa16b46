// Tests kernel/figure/RoConvItem.cpp.
// The converter registry: entries of converters with version children,
// removal, worker lists per kind, moving groups, copies, disable and order
// lists, and the write version.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "figure/RoConvItem.h"
#include "figure/RoConverter.h"
#include "figure/RoFigManager.h"

namespace {

// A converter under the name of the SFC family, which has three write versions.
class CRoSfcConv : public CRoConverter {
  DECLARE_DYNAMIC(CRoSfcConv)

 public:
  int m_nSaveVerNo = 3;
  int canRead = 1;
  const char* GetComment() override { return ",SXF SFC,"; }
  const char* GetExtType() override { return ".sfc"; }
  int IsLoadEnable(const char*, int) const override { return canRead; }
  int IsSaveEnable(const char*, int) const override { return 1; }
  _tagROAUT_PARAM* GetAutParamMap() override {
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Winvalid-offsetof"
    static _tagROAUT_PARAM table[] = {{"SaveVerNo", VT_I4, offsetof(CRoSfcConv, m_nSaveVerNo)}, {nullptr, 0, 0}};
#pragma GCC diagnostic pop
    return table;
  }
};
IMPLEMENT_DYNAMIC(CRoSfcConv, CRoConverter)

class CRoPlainConv : public CRoConverter {
  DECLARE_DYNAMIC(CRoPlainConv)

 public:
  const char* GetComment() override { return "Plain"; }
  const char* GetExtType() override { return ".pln"; }
  int IsLoadEnable(const char*, int) const override { return 1; }
};
IMPLEMENT_DYNAMIC(CRoPlainConv, CRoConverter)

std::vector<std::string> Names(CRoConvItemCtrl& list) {
  std::vector<std::string> out;
  for (int i = 0; i < list.GetSize(); ++i) {
    CRoConvItem* p = list.GetAtConvItem(i);
    out.push_back(std::string(p->GetConvName().GetString()) + "#" + std::to_string(p->GetVerNo()));
  }
  return out;
}

TEST(ConvRegistry, ConverterWithVersionsAddsParentAndChildren) {
  CRoSfcConv sfc;
  for (int enable : {1, 0}) {
    SCOPED_TRACE(enable);
    CRoConvItemCtrl reg;
    int added = 0;
    ASSERT_EQ(reg.Add(&sfc, enable, &added), 0);
    ASSERT_EQ(added, 4);
    const DWORD off = enable ? 0 : 0x100;
    EXPECT_EQ(reg.GetAttr(0), 0x13u | off);
    EXPECT_EQ(reg.GetAtConvItem(0)->GetChildCount(), 3);
    EXPECT_STREQ(reg.GetFilterNameString(0), "SXF SFC (*.sfc)");
    const char* texts[] = {"SXF(SFC) Ver2 (*.sfc)", "SXF(SFC) Ver3 (*.sfc)", "SXF(SFC) Ver3.1 (*.sfc)"};
    for (int i = 1; i <= 3; ++i) {
      EXPECT_EQ(reg.GetAttr(i), 0x22u | off);
      EXPECT_EQ(reg.GetAtConvItem(i)->GetVerNo(), i);
      EXPECT_STREQ(reg.GetFilterNameString(i), texts[i - 1]);
    }
    EXPECT_STREQ(reg.GetFileTypeString(1), "SXF(SFC) Ver2");
    EXPECT_STREQ(reg.GetFileExtString(1), ".sfc");
  }
  CRoConvItemCtrl reg;
  EXPECT_EQ(reg.Add(static_cast<CRoConverter*>(nullptr), 1, nullptr), -1);
  EXPECT_EQ(reg.Add(static_cast<const CRoConvItem*>(nullptr)), -1);
}

TEST(ConvRegistry, RemovingAParentTakesItsChildren) {
  CRoSfcConv sfc;
  CRoPlainConv plain;
  CRoConvItemCtrl reg;
  reg.Add(&sfc, 1, nullptr);
  reg.Add(&plain, 1, nullptr);
  reg.RemoveAt(2);  // one child
  EXPECT_EQ(reg.GetSize(), 4);
  EXPECT_EQ(reg.GetAtConvItem(0)->GetChildCount(), 3);
  reg.RemoveAt(0);
  ASSERT_EQ(reg.GetSize(), 1);
  EXPECT_STREQ(reg.GetAtConvItem(0)->GetConvName(), "CRoPlainConv");
  reg.RemoveAt(7);
  EXPECT_EQ(reg.GetSize(), 1);
}

TEST(ConvRegistry, WorkerListsPerKind) {
  CRoSfcConv sfc;
  CRoConvItemCtrl reg;
  reg.Add(&sfc, 1, nullptr);
  CRoConvItemCtrl versions, save, load;
  ASSERT_EQ(reg.GetWorker(versions, 0x22), 1);
  // The registry's own entries come first; converters the manager has loaded
  // beyond them (another suite may have loaded some) follow.
  const std::vector<std::string> names = Names(versions);
  ASSERT_GE(names.size(), 3u);
  EXPECT_EQ(std::vector<std::string>(names.begin(), names.begin() + 3),
            (std::vector<std::string>{"CRoSfcConv#3", "CRoSfcConv#2", "CRoSfcConv#1"}));
  for (size_t i = 3; i < names.size(); ++i) EXPECT_EQ(names[i].rfind("CRoSfcConv", 0), std::string::npos) << names[i];
  EXPECT_STREQ(versions.GetFilterNameString(0), "SXF(SFC) Ver3.1 (*.sfc)");
  ASSERT_EQ(reg.GetWorker(save, 2), 1);
  const int at = save.FindConvItemIndex("CRoSfcConv");
  ASSERT_GE(at, 0);
  EXPECT_EQ(save.GetAtConvItem(at)->GetVerNo(), 0);
  EXPECT_EQ(save.GetSize() > at + 1 ? save.GetAtConvItem(at + 1)->IsWriteVerFixed() : 0, 0);
  ASSERT_EQ(reg.GetWorker(load, 1), 1);
  const int atLoad = load.FindConvItemIndex("CRoSfcConv");
  ASSERT_GE(atLoad, 0);
  EXPECT_EQ(load.GetAtConvItem(atLoad)->HasChild(), 0);
  EXPECT_NE(std::string(load.GetFilterString().GetString()).find("SXF SFC (*.sfc)|*.sfc|"), std::string::npos);

  sfc.canRead = 0;
  CRoConvItemCtrl noRead;
  reg.GetWorker(noRead, 1);
  EXPECT_LT(noRead.FindConvItemIndex("CRoSfcConv"), 0);

  // A worker list selects nothing and is left as it was.
  const int before = versions.GetSize();
  CRoConvItemCtrl out;
  out.Add(&sfc, 1, nullptr);
  EXPECT_EQ(versions.GetWorker(out, 0), 0);
  EXPECT_EQ(out.GetSize(), 4);
  EXPECT_EQ(versions.GetSize(), before);
  // Kind 2 refuses moves; a copy between kinds is refused.
  EXPECT_EQ(save.MoveDown(0), -1);
  EXPECT_EQ(reg.Copy(load), 0);
  EXPECT_EQ(reg.GetSize(), 4);
}

TEST(ConvRegistry, DisabledEntriesStayOutOfWorkerLists) {
  CRoSfcConv sfc;
  CRoPlainConv plain;
  CRoConvItemCtrl reg;
  reg.Add(&plain, 1, nullptr);
  reg.Add(&sfc, 1, nullptr);
  reg.SetDisableConvName("CRoPlainConv", 1);
  CStringArray disabled;
  ASSERT_EQ(reg.GetDisableConvName(disabled), 1);
  EXPECT_STREQ(disabled[0], "CRoPlainConv");
  CRoConvItemCtrl w;
  reg.GetWorker(w, 1);
  EXPECT_LT(w.FindConvItemIndex("CRoPlainConv"), 0);
  CRoConvItemCtrl all;
  reg.GetWorker(all, 1, 0, 1);
  EXPECT_GE(all.FindConvItemIndex("CRoPlainConv"), 0);
  CStringArray none;
  reg.SetDisableConvName(none);
  EXPECT_EQ(reg.GetDisableConvName(disabled), 0);
}

TEST(ConvRegistry, MovingGroups) {
  CRoSfcConv sfc;
  CRoPlainConv plain;
  CRoConvItemCtrl reg;
  reg.Add(&plain, 1, nullptr);
  reg.Add(&sfc, 1, nullptr);
  EXPECT_EQ(reg.MoveDown(0), 4);
  EXPECT_EQ(Names(reg), (std::vector<std::string>{"CRoSfcConv#0", "CRoSfcConv#1", "CRoSfcConv#2", "CRoSfcConv#3",
                                                  "CRoPlainConv#0"}));
  EXPECT_EQ(reg.MoveUp(4), 0);
  EXPECT_EQ(Names(reg)[0], "CRoPlainConv#0");
  EXPECT_EQ(Names(reg)[1], "CRoSfcConv#0");
  EXPECT_EQ(reg.MoveDown(9), 9);
  bool threw = false;
  try {
    reg.MoveUp(-1);
  } catch (CException* e) {
    e->Delete();
    threw = true;
  }
  EXPECT_TRUE(threw);
}

TEST(ConvRegistry, DisplayOrderByNames) {
  CRoSfcConv sfc;
  CRoPlainConv plain;
  CRoConvItemCtrl reg;
  reg.Add(&plain, 1, nullptr);
  reg.Add(&sfc, 1, nullptr);
  CStringArray order;
  order.Add("CRoSfcConv");
  order.Add("Unknown");
  reg.SetDispOrderConvName(order);
  CStringArray names;
  ASSERT_EQ(reg.GetDispOrderConvName(names), 2);
  EXPECT_STREQ(names[0], "CRoSfcConv");
  EXPECT_STREQ(names[1], "CRoPlainConv");
  EXPECT_EQ(reg.GetSize(), 5);
  EXPECT_TRUE(reg.GetAtConvItem(3)->IsWriteVerFixed());
  // A name given twice places its converter once.
  order.RemoveAll();
  order.Add("CRoPlainConv");
  order.Add("CRoSfcConv");
  order.Add("CRoPlainConv");
  reg.SetDispOrderConvName(order);
  ASSERT_EQ(reg.GetDispOrderConvName(names), 2);
  EXPECT_STREQ(names[0], "CRoPlainConv");
  EXPECT_STREQ(names[1], "CRoSfcConv");
  EXPECT_EQ(reg.GetSize(), 5);
}

TEST(ConvRegistry, AddChildPlacesVersionsBehindTheParent) {
  CRoSfcConv sfc;
  CRoPlainConv plain;
  CRoConvItemCtrl reg;
  CRoConvItem parent(&sfc, 0);
  ASSERT_EQ(reg.Add(&parent), 0);
  reg.Add(&plain, 1, nullptr);
  CRoConvItem v2(&sfc, 2, "");
  CRoConvItem v1(&sfc, 1, nullptr);
  EXPECT_EQ(reg.AddChild(0, &v2), 1);
  EXPECT_EQ(reg.AddChild(0, &v1), 2);
  EXPECT_STREQ(reg.GetFilterNameString(1), "SXF(SFC) Ver3 (*.sfc)");
  EXPECT_EQ(reg.GetAtConvItem(2)->GetChildCount(), 2);
  EXPECT_EQ(reg.GetAtConvItem(0)->GetChildCount(), 2);
  EXPECT_TRUE(reg.GetAtConvItem(0)->HasChild());
  CRoConvItem wrong(&plain, 0);
  EXPECT_EQ(reg.AddChild(0, &wrong), -1);
  EXPECT_EQ(reg.AddChild(9, &v1), -1);
}

TEST(ConvRegistry, WriteVersionIsSetAndRestored) {
  CRoSfcConv sfc;
  CRoConvItemCtrl reg;
  reg.Add(&sfc, 1, nullptr);
  CRoConvItem* v2 = reg.GetAtConvItem(2);
  ASSERT_EQ(v2->GetVerNo(), 2);
  EXPECT_EQ(v2->SetWriteVersion(), 3);
  EXPECT_EQ(sfc.m_nSaveVerNo, 2);
  v2->RestoreWriteVersion();
  EXPECT_EQ(sfc.m_nSaveVerNo, 3);
  EXPECT_EQ(v2->GetLastVerNo(), 0);
  // The parent fixes nothing.
  EXPECT_EQ(reg.GetAtConvItem(0)->SetWriteVersion(), 0);
  EXPECT_EQ(sfc.m_nSaveVerNo, 3);
  CRoConvItem unbound;
  EXPECT_EQ(unbound.SetWriteVersion(), 0);
}

TEST(ConvRegistry, EntryBindsByNameAndForgetsDestroyedConverters) {
  CRoConvItemCtrl reg;
  CRoConvItem byName;
  byName.SetConv("CRoPlainConv", nullptr, 0);
  reg.Add(&byName);
  {
    CRoPlainConv plain;
    EXPECT_EQ(reg[0], &plain);
    EXPECT_EQ(reg.GetAtConvItem(0)->GetConverter(), nullptr);  // operator[] does not bind
    EXPECT_STREQ(reg.GetFileExtString(0), ".pln");
    EXPECT_EQ(reg.GetAtConvItem(0)->GetConverter(), &plain);
    EXPECT_STREQ(reg.GetAtConvItem(0)->GetFilterNameString(), "Plain (*.pln)");
    roGetFigManager()->GetConvItemCtrl()->Add(&plain, 1, nullptr);
  }
  EXPECT_EQ(reg[0], nullptr);
  EXPECT_STREQ(reg.GetFileTypeString(0), "");
  const CRoConvItem* kept = roGetFigManager()->GetConvItemCtrl()->FindConvItem("CRoPlainConv");
  ASSERT_NE(kept, nullptr);
  EXPECT_EQ(kept->GetConverter(), nullptr);
  EXPECT_STREQ(reg.GetAtConvItem(0)->GetFilterNameString(), "");
  roGetFigManager()->InitConvItemCtrl();
}

}  // namespace
