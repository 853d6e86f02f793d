// The arithmetic of a corridor, apart from its views: closing wide gaps
// between neighbours, where a known object goes in the corridor's fixed
// order, when furniture is due, how far a page goes, what a touch on the
// floor does, how far a floor drag may go, and where the road's dashes and
// the carpet's tiles fall. Lengths are in units (a pixel is 0x100).
#pragma once

#include <cstdint>
#include <vector>

#include "Utilities/Geometry.h"

// The widest gap left between neighbours, and what a wider one closes to.
inline constexpr int32_t kCorridorMaximumGap = 20480;
inline constexpr int32_t kCorridorClosedGap = 8192;
// The strips at either end of the floor that page the corridor.
inline constexpr int32_t kCorridorPagingStrip = 18432;
// How far past its rightmost object a corridor runs.
inline constexpr int32_t kCorridorEndMargin = 4096;
// A floor drag stops this far right of the objects that stay.
inline constexpr int32_t kCorridorDragMargin = 1024;
// How far a revealed object is brought inside the visible part.
inline constexpr int32_t kCorridorRevealMargin = 8192;

// One InsertSpace: `width` units (negative closes) at every object whose
// left lies right of `atH`.
struct CorridorSpace {
  int32_t width;
  int32_t atH;
  bool operator==(const CorridorSpace&) const = default;
};

// The spaces that close every gap wider than the maximum between objects
// whose horizontal extents are given in walk order (left, right in the
// box's h fields). Objects are taken by their left edges, equal lefts in
// walk order; each closing shifts what follows.
std::vector<CorridorSpace> CorridorGapClosings(std::vector<Box> bounds);

// Where a known object goes: the 1-based index among `lines` (each
// subview's line in the known-name text, 0 for none) of the subview it
// goes after, or 0 for none. The best is the highest line below the
// item's; the search stops at the line just below it.
uint32_t KnownItemInsertAfter(const std::vector<uint32_t>& lines, uint32_t itemLine, uint32_t startAfter = 0);

// Furniture is due when there is some and the distance walked since the
// last piece passes the interval.
bool CorridorNeedsFurniture(uint32_t furnitureCount, int32_t interval, int32_t point, int32_t scrollH,
                            int32_t lastInsert);
// The next furniture prototype, 1-based, wrapping past the last.
uint32_t NextFurnitureIndex(uint32_t lastIndex, uint32_t count);

// A page of the corridor: the new scroll offset and how far it overshoots
// the end (0 when it does not).
struct CorridorPage {
  int32_t scrollH;
  int32_t overshoot;
  bool operator==(const CorridorPage&) const = default;
};
// `towardEnd` pages left (the view moves toward the corridor's end).
CorridorPage PageCorridor(bool towardEnd, int32_t scrollH, int32_t scrollAmount, int32_t contentWidth,
                          int32_t corridorSize);

enum class FloorTouch { kNothing, kPageTowardStart, kPageTowardEnd, kTrack };
// What a touch at `dot` does: nothing above the floor line; in the strips
// at either end a page when there is somewhere to page to; else the floor
// follows the pen.
FloorTouch CorridorFloorTouch(const Box& content, int32_t floorHeight, Dot dot, int32_t scrollH,
                              int32_t corridorSize);

// The first and later dashes of the road's centre line inside the
// content box at a scroll offset.
std::vector<Box> RoadDashes(const Box& content, int32_t floorHeight, int32_t scrollH, int32_t stripeLength,
                            int32_t stripeGap);

// The origins of the carpet's tiles over the floor band. The tile's
// extents from its origin are given as a box around 0 (left and top
// negative).
std::vector<Dot> CarpetTileOrigins(const Box& content, int32_t floorHeight, int32_t scrollH, const Box& tileExtent,
                                   Dot offset);

// The floor band of a content box: from just under the floor line to the
// bottom.
Box CorridorFloorBox(const Box& content, int32_t floorHeight);

// A door's width for a label of the given width: the label and a margin,
// never narrower than the narrowest door.
inline constexpr int32_t kNarrowestDoor = 23040;
int32_t DoorWidthForLabel(int32_t labelWidth);
