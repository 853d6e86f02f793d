/*
 * Does the page arithmetic for printing in functions that keep no state. Only CountPages carries
 * anything from item to item, through the position and count its caller passes back in, so a job's
 * items must go through it in page order.
 */
#include "Communications/Printing/PagePlacing.h"

#include "Communications/Printing/BandStream.h"

int32_t RenderHeight(const Box& bounds, bool landscape, int32_t border) {
  const int32_t extent = landscape ? bounds.right - bounds.left : bounds.bottom - bounds.top;
  return extent + 2 * border;
}

bool BreaksPage(int32_t position, int32_t height, int32_t pageHeight) {
  return position != 0 && position + height > pageHeight;
}

uint32_t FurtherPages(int32_t height, int32_t pageHeight) {
  // A page of no height would never use the item up.
  if (pageHeight <= 0) return 0;
  uint32_t pages = 0;
  for (; height > pageHeight; height -= pageHeight) ++pages;
  return pages;
}

// With a usable height of 100, an item of 250 at position 30 on page 1 leaves that page, covers
// pages 2, 3 and 4, and ends with count 4 and position 100. At position 0 it would start on page 1
// and end with count 3.
void CountPages(int32_t height, int32_t usable, int32_t& position, uint16_t& count) {
  if (count == 0) count = 1;
  bool split = false;
  if (position + height > usable) {
    do {
      ++count;
      if (height > usable && usable > 0) {
        if (position != 0) {
          position = 0;
          ++count;
        }
        height -= usable;
        split = true;
      }
    } while (height > usable && usable > 0);
    position = 0;
  }
  position = split ? usable : position + height;
}

Box GrownBounds(const Box& bounds, int32_t border) {
  if (border == 0) return bounds;
  return Box{bounds.left - border, bounds.top - border, bounds.right + border, bounds.bottom + border};
}

Box PageBox(const Box& grownBounds, bool landscape, int32_t printableWidth) {
  Box box = RotatedCopy(grownBounds, landscape);
  if (box.right - box.left > printableWidth) box.right = box.left + printableWidth;
  return box;
}
