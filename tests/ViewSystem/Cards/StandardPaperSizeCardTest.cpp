// The pages of a standard-paper-size card: how many lines each holds, how
// many the card counts, and the guard for a generic page without room.
#include "ViewSystem/Cards/StandardPaperSizeCard.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

using Pages = std::vector<PaperPageLines>;

TEST(StandardPaperSizeCard, LinesThatFitLeaveFiveUnitsAndNeedALineHeight) {
  EXPECT_EQ(LinesThatFit(10 * 2560 + 5, 2560), 10u);
  EXPECT_EQ(LinesThatFit(10 * 2560 + 4, 2560), 9u);
  EXPECT_EQ(LinesThatFit(10 * 2560, 0), 0u);
}

TEST(StandardPaperSizeCard, TheMainTextFlowsOntoContinuationPages) {
  constexpr uint32_t V = 12, W = 40;  // lines of the first and of a further page
  const struct {
    const char* name;
    uint32_t lines;
    Pages pages;
  } cases[] = {
      {"fits on the first page", V, {{0, V}}},
      {"V + 1 lines", V + 1, {{0, V}, {V, 1}}},
      {"V + 2 V' lines", V + 2 * W, {{0, V}, {V, W}, {V + W, W}}},
      {"V + 2 V' + 1 lines", V + 2 * W + 1, {{0, V}, {V, W}, {V + W, W}, {V + 2 * W, 1}}},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(StandardPaperPages(c.lines, V, W), c.pages) << c.name;
    EXPECT_EQ(StandardPaperPageCount(c.lines, V, W), c.pages.size()) << c.name;
  }
}

TEST(StandardPaperSizeCard, AGenericPageWithoutRoomPrintsTheFirstPageOnly) {
  EXPECT_EQ(StandardPaperPages(30, 12, 0), (Pages{{0, 12}}));
  EXPECT_EQ(StandardPaperPageCount(30, 12, 0), 1);
}

}  // namespace
