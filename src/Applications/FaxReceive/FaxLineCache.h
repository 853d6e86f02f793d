// The index of a stored page's line records and the drawing of its lines.
//
// The line cache is a table of 32-bit entries (big-endian, in simulated
// memory): entry i is the offset within the page's image data at which the
// record of line i begins. Entries past the last stored line hold the offset
// at which the walk stopped: the end-of-page record, or the last record when
// the data ends without one.
#pragma once

#include <cstdint>

#include "Platform/Board/Address.h"

// The entries of a cache for `lineCount` lines over `size` bytes: every
// record takes at least one byte, so never more than `size` lines, plus 4.
uint32_t LineCacheEntries(uint32_t lineCount, uint32_t size);

// Walks the records of the `size` bytes at `image` and fills the `entries`
// entries at `cache`; answers the offset at which the walk stopped.
uint32_t FillLineCache(Board::Address image, uint32_t size, Board::Address cache, uint32_t entries);

// Draws lines `first` to `first` + `count` - 1 into the rows at `rows`,
// `rowBytes` apart, each row 216 bytes. Answers how many were drawn before
// the end of the page; the rows of the others are left as they are.
uint32_t DrawFaxLines(Board::Address image, uint32_t size, Board::Address cache, uint32_t entries, uint32_t first,
                      uint32_t count, Board::Address rows, uint32_t rowBytes);
