// Tests kernel/figure/RoFigHold.cpp: holds of open drawings and their release
// before a close.
#include <gtest/gtest.h>

#include <memory>

#include "figure/RoFig.h"
#include "figure/RoFigHold.h"

namespace fig_hold_test {

TEST(FigHold, ADrawingIsFreeOnlyWhenEveryHolderLetGo) {
  CRoFig fig, other;
  struct Case {
    const char* what;
    int holders;        // holds taken on fig
    int letGoAnswer;    // -1 no letGo; 0 refuses; 1 gives its hold back; 2 answers yes but keeps it
    bool free;          // AskToLetGo's answer
    int holdsAfter;
  } cases[] = {
      {"nothing holds it", 0, -1, true, 0},
      {"a hold that cannot let go", 1, -1, false, 1},
      {"a holder that refuses", 1, 0, false, 1},
      {"a holder that lets go", 1, 1, true, 0},
      {"two holders that let go", 2, 1, true, 0},
      {"a holder that says yes but keeps its hold", 1, 2, false, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::vector<std::unique_ptr<CRoFigHold>> holds;
    CRoFigHold elsewhere(&other);  // a hold on another drawing plays no part
    for (int i = 0; i < c.holders; ++i) {
      holds.push_back(std::make_unique<CRoFigHold>());
      CRoFigHold* h = holds.back().get();
      CRoFigHold::LetGo letGo;
      if (c.letGoAnswer == 0) letGo = [] { return false; };
      if (c.letGoAnswer == 1) letGo = [h] { return h->Reset(), true; };
      if (c.letGoAnswer == 2) letGo = [] { return true; };
      h->Reset(&fig, letGo);
    }
    EXPECT_EQ(CRoFigHold::CountHolds(&fig), c.holders);
    EXPECT_EQ(CRoFigHold::AskToLetGo(&fig), c.free);
    EXPECT_EQ(CRoFigHold::CountHolds(&fig), c.holdsAfter);
    EXPECT_EQ(CRoFigHold::CountHolds(&other), 1);
  }
  EXPECT_EQ(CRoFigHold::CountHolds(&other), 0);
}

}  // namespace fig_hold_test
