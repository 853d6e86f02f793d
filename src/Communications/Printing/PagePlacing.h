// How items are laid out on the pages of a print job, in units (256 to a
// pixel), as the printing of viewables counts and places them.
//   RenderHeight     the height an item takes on the page: its bounds'
//                    height, or width when the job is landscape, plus the
//                    print border on both sides
//   BreaksPage       whether an item goes to a new page: it does not fit
//                    below a non-empty page; at the top of an empty page it
//                    stays, however tall
//   FurtherPages     the pages beyond the first that a tall item covers
//   CountPages       the running page count of a job and the position on
//                    the last page, after one more item
//   PageBox          an item's box in page orientation, grown by the
//                    border and cut at the printable width
#pragma once

#include <cstdint>

#include "Utilities/Geometry.h"

// The printable size of the base job: 810 by just under 1072 pixels.
inline constexpr int32_t kPrintableWidth = 207360;
inline constexpr int32_t kPrintableHeight = 274428;

int32_t RenderHeight(const Box& bounds, bool landscape, int32_t border);

bool BreaksPage(int32_t position, int32_t height, int32_t pageHeight);

uint32_t FurtherPages(int32_t height, int32_t pageHeight);

// `position` and `count` are in and out, as the queue and the cards keep
// them: a count of 0 starts at 1; an item that does not fit below
// `position` starts a new page, one taller than a page is split over as
// many as it needs and leaves the next item a page of its own (position =
// the usable height).
void CountPages(int32_t height, int32_t usable, int32_t& position, uint16_t& count);

// The item's bounds grown by `border` on every side.
Box GrownBounds(const Box& bounds, int32_t border);
Box PageBox(const Box& grownBounds, bool landscape, int32_t printableWidth);
