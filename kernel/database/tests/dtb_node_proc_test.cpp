// Tests kernel/database/RoDtbCtrlWrite.cpp.
// A node written with the procedure bit keeps it: its extended attribute
// names its entity procedure.
#include <gtest/gtest.h>

#include "database/RoDtbCtrl.h"
#include "database/RoDtbRecordObj.h"
#include "figure/RoFig.h"

namespace dtb_node_proc_test {

TEST(DtbNodeProc, WrittenNodeKeepsItsProcedure) {
  CRoFig fig;
  CRoDtbCtrl* set = fig.GetDtbCtrl();
  const int no = set->FindName(DTBCTRL_STANDARD_NAME);
  const uint32_t data[2] = {7, 9};
  DWORD named = 0, plain = 0;
  ASSERT_GT(set->WriteNodeBegin(no, 0, "BaseModule::Symbol::A", DTB_COND_PROCEDURE, &named, "CSomeProc", data,
                                sizeof data),
            0);
  set->NodeEnd(no, -1);
  ASSERT_GT(set->WriteNodeBegin(no, 0, "BaseModule::Group::B", 0, &plain, "SomeAttr", data, sizeof data), 0);
  set->NodeEnd(no, -1);
  DWORD unionNode = 0;
  ASSERT_GT(set->WriteUnionNodeBegin(no, 0, "U", 1, 2, 0, &unionNode), 0);
  set->NodeEnd(no, -1);

  CRoDtbRecord rec;
  ASSERT_GE(set->Read(no, named, &rec), 0);
  EXPECT_NE(rec.GetCondition() & DTB_COND_PROCEDURE, 0u);
  ASSERT_NE(rec.GetEntityProcName(), nullptr);
  EXPECT_STREQ(rec.GetEntityProcName(), "CSomeProc");
  EXPECT_EQ(rec.GetExAttrSize(), sizeof data);

  ASSERT_GE(set->Read(no, plain, &rec), 0);
  EXPECT_EQ(rec.GetCondition() & DTB_COND_PROCEDURE, 0u) << "a plain attribute names no procedure";
  EXPECT_EQ(rec.GetEntityProcName(), nullptr);

  ASSERT_GE(set->Read(no, unionNode, &rec), 0);
  ASSERT_NE(rec.GetEntityProcName(), nullptr);
  EXPECT_STREQ(rec.GetEntityProcName(), "CRoUnionProc");
}

}  // namespace dtb_node_proc_test
