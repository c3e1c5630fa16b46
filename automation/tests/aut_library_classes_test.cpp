// Tests automation/EnhMetaFileDC.cpp and RoOleViewHelper.h: the library's
// exported helper classes for hosts.
#include <gtest/gtest.h>

#include <vector>

#include "EnhMetaFileDC.h"
#include "RoOleViewHelper.h"

namespace {

// What the grayed text's output function was handed.
BOOL RecordOutput(HDC hdc, LPARAM data, int count) {
  auto* seen = reinterpret_cast<std::vector<int>*>(data);
  seen->push_back(count);
  return hdc != nullptr;
}

TEST(EnhMetaFileDC, RecordsIntoAMetafileMeasuringOnTheDisplay) {
  CEnhMetaFileDC dc;
  const RECT bounds{0, 0, 5000, 3000};
  ASSERT_TRUE(dc.Create(nullptr, nullptr, &bounds, "test"));
  ASSERT_NE(dc.m_hDC, nullptr);
  ASSERT_NE(dc.m_hAttribDC, nullptr) << "a display context measures";
  EXPECT_GT(::GetDeviceCaps(dc.m_hAttribDC, LOGPIXELSX), 0);
  ::MoveToEx(dc.m_hDC, 0, 0, nullptr);
  ::LineTo(dc.m_hDC, 100, 50);
  EXPECT_TRUE(dc.GrayString(nullptr, nullptr, reinterpret_cast<LPARAM>("gray"), 0, 10, 10, 0, 0));
  std::vector<int> seen;
  EXPECT_TRUE(dc.GrayString(nullptr, &RecordOutput, reinterpret_cast<LPARAM>(&seen), 4, 0, 0, 0, 0));
  EXPECT_EQ(seen, std::vector<int>{4}) << "an output function draws in its place";
  HENHMETAFILE emf = dc.Close();
  ASSERT_NE(emf, nullptr);
  EXPECT_EQ(dc.m_hDC, nullptr);
  EXPECT_EQ(dc.m_hAttribDC, nullptr);
  EXPECT_GT(::GetEnhMetaFileBits(emf, 0, nullptr), 0u) << "the records of the drawing";
  ::DeleteEnhMetaFile(emf);
  // A file the system cannot write as a metafile creates nothing.
  CEnhMetaFileDC refused;
  EXPECT_FALSE(refused.Create(nullptr, "picture.xyz", nullptr, nullptr));
  EXPECT_EQ(refused.m_hDC, nullptr);
  EXPECT_EQ(refused.m_hAttribDC, nullptr);
}

TEST(RoOleViewHelper, AnswersItsViewAndTheViewsDocument) {
  CDocument doc;
  CView view;
  doc.AddView(&view);
  CRoOleViewHelper helper(&view);
  EXPECT_EQ(helper.GetView(), &view);
  EXPECT_EQ(helper.GetDocument(), &doc);
  EXPECT_EQ(helper.GetSelectedItem(), nullptr);
  EXPECT_EQ(CRoOleViewHelper().GetDocument(), nullptr);
  doc.RemoveView(&view);
}

}  // namespace
