/*
 * Splits a text's lines into page ranges by arithmetic alone: one function turns field heights
 * into line capacities, and the other two share one paging rule, so a change to that rule has to
 * be made in both.
 */
#include "ViewSystem/Cards/StandardPaperSizeCard.h"

#include <algorithm>

#include "Underpinnings/Debugging/DebugLog.h"

namespace {

// How much of the content height is kept clear of text.
constexpr int32_t kFieldMargin = 5;

}  // namespace

uint32_t LinesThatFit(int32_t contentHeight, uint32_t lineHeight) {
  if (lineHeight == 0) return 0;
  return uint32_t(contentHeight - kFieldMargin) / lineHeight;
}

std::vector<PaperPageLines> StandardPaperPages(uint32_t lines, uint32_t firstPageLines, uint32_t pageLines) {
  if (firstPageLines >= lines) return {PaperPageLines{0, lines}};
  std::vector<PaperPageLines> pages{PaperPageLines{0, firstPageLines}};
  if (pageLines == 0) {
    DebugWarning("StandardPaperSizeCard: the generic page holds no line; %u lines are not printed",
                 unsigned(lines - firstPageLines));
    return pages;
  }
  for (uint32_t next = firstPageLines; next < lines;) {
    // The last page takes only what is left: 25 lines at 10 a page become {0, 10}, {10, 10} and
    // {20, 5}.
    const uint32_t count = std::min(pageLines, lines - next);
    pages.push_back(PaperPageLines{next, count});
    next += count;
  }
  return pages;
}

uint16_t StandardPaperPageCount(uint32_t lines, uint32_t firstPageLines, uint32_t pageLines) {
  // Counted without making the pages: the guard is the same.
  if (firstPageLines >= lines || pageLines == 0) return 1;
  const uint32_t rest = lines - firstPageLines;
  // Rounds up so that a partly filled page counts: 25 lines at 10 a page leave 15, and 1 + 24 / 10
  // gives 3.
  return uint16_t(1 + (rest + pageLines - 1) / pageLines);
}
