// The pages of a standard-paper-size card (class 765, a Card): its first
// page holds as many lines of the main text as fit in its main text field,
// and continuation pages, copies of the generic page, take the rest a
// field-full at a time, all at the line height of the first page's field.
//   LinesThatFit         the lines of a field: its content height less 5
//                        units, divided (unsigned) by the line height; none
//                        at a line height of 0
//   StandardPaperPages   the line range of each page for a text of T lines,
//                        V on the first page and V' on each further one. A
//                        generic page that holds no whole line would never
//                        use the text up: then only the first page is
//                        printed and the debug log says so.
#pragma once

#include <cstdint>
#include <vector>

#include "Underpinnings/ObjectFramework/ComponentIdentifiers.h"

inline constexpr ClassNumber kStandardPaperSizeCardClass{765};

uint32_t LinesThatFit(int32_t contentHeight, uint32_t lineHeight);

struct PaperPageLines {
  uint32_t first = 0;
  uint32_t count = 0;

  friend bool operator==(const PaperPageLines&, const PaperPageLines&) = default;
};

// The first page always; with T <= V it holds the whole text (the card is
// rendered as it is).
std::vector<PaperPageLines> StandardPaperPages(uint32_t lines, uint32_t firstPageLines, uint32_t pageLines);

// The pages the card adds to a job's count.
uint16_t StandardPaperPageCount(uint32_t lines, uint32_t firstPageLines, uint32_t pageLines);
