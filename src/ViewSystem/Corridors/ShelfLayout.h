// The arithmetic of a shelf's rows, apart from its views: where a dropped
// object stands (on the row its bottom lies in, slid right past what is in
// the way, wrapped to the next row, and the shelf grown when no row has
// room), how the width follows the objects, and how all objects are laid
// out afresh. Lengths are in units (a pixel is 0x100); boxes are left, top,
// right, bottom.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <vector>

#include "Utilities/Geometry.h"

// A row's left margin for what stands on it, and the gap between objects.
inline constexpr int32_t kShelfLeftMargin = 0x1000;
inline constexpr int32_t kShelfObjectGap = 0x400;
// How far from the content's left a new object goes in: further when the
// first spot is taken.
inline constexpr int32_t kShelfInsertOffset = 0x2000;
inline constexpr int32_t kShelfInsertOffsetWhenOccupied = 0x4000;

struct ShelfRows {
  Box content{};         // the shelf's content box
  int32_t shelfHeight = 0;
  Dot shelfBorder{};     // h: side margin; v: board thickness
  Dot scroll{};          // the scroll offset
  bool locked = false;
  // The storeroom's placard on the first row, in the shelf's coordinates.
  std::optional<Box> placard;

  int32_t Pitch() const { return shelfHeight + shelfBorder.v; }
};

// What stands in the way of a candidate box: the obstacle's box, or none.
using ShelfObstacle = std::function<std::optional<Box>(const Box& candidate)>;

// The placard's box on a storeroom shelf: at its position from the bounds
// box's corner, its own width and a row's pitch high.
Box ShelfPlacardBox(const Box& bounds, const Dot& placardPosition, const Dot& placardSize, int32_t pitch);

struct ShelfAlignment {
  bool placed = false;        // false: the shelf was locked and full
  Box borderBox{};            // where the object's border box goes
  // Each growth of the shelf, in order: the width added (the subviews move
  // left by half of it) and the content's right edge before it.
  struct Growth {
    int32_t width;
    int32_t oldRight;
  };
  std::vector<Growth> growths;
  Box content{};              // the content box afterwards
};

// Stands an object whose border box is `item` on a row. With `dropped` it
// goes to the row its bottom lies in, else to the nearest row. `obstacle`
// answers what the candidate box hits; it is asked again after every
// growth, for which `grown` (when given) is told the width first, so that
// the caller moves the other subviews. A collision loop bounded by the
// number of rows and growths ends.
ShelfAlignment AlignOnShelf(ShelfRows rows, const Box& item, bool dropped, const ShelfObstacle& obstacle,
                            const std::function<void(int32_t width)>& grown = {});

// The change of width that fits the shelf to its objects (0 for none): to
// 4 units past the rightmost object, or to the minimum when empty; never
// below the minimum; nothing for a change smaller than the minimum step;
// nothing for a locked shelf.
int32_t ShelfSizeChange(const Box& content, std::optional<int32_t> rightmost, int32_t minimumSize,
                        int32_t minimumShrink, bool locked);

// Lays out objects of the given bounds boxes afresh, in order: rows filled
// evenly from 16 units in, one object fewer on a storeroom shelf's first
// row, which starts further in by `placardExtent` (the placard's position
// plus its width). The answer is each object's move (none when the content
// is lower than a row).
std::vector<Dot> PositionShelfContents(const Box& content, int32_t shelfHeight, const Dot& shelfBorder,
                                       const std::vector<Box>& bounds, std::optional<int32_t> placardExtent);
