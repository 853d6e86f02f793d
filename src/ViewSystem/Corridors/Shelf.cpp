/*
 * Keeps a shelf's objects standing on rows and its width fitted to them. Inserting, dropping and
 * changing the row measures lead to Shelf_AlignContents, which hands the boxes to the arithmetic
 * in ShelfLayout, moves the item and then asks for AdjustSize. Laying out afresh takes another
 * path: it moves all subviews in one pass with dirtying turned off. Calls between these steps
 * mostly go through operations rather than direct functions, so a subclass can replace a step.
 * Sizes, border and the locked flag live in the shelf object's fields and are read again for each
 * operation.
 */
#include "ViewSystem/Corridors/Shelf.h"

#include <optional>
#include <vector>

#include "SystemNumbers.h"

#include "BuildingBlocks/Graphics/GraphicsRoutines.h"
#include "Underpinnings/ObjectFramework/FieldAccessors.h"
#include "Underpinnings/ObjectFramework/NativeRoutineTable.h"
#include "ViewSystem/Corridors/CorridorsCodeWords.h"
#include "ViewSystem/Corridors/ShelfLayout.h"
#include "ViewSystem/Scenes/CanContainEntrances.h"
#include "ViewSystem/Scenes/Entrance.h"
#include "ViewSystem/Scenes/EntrancesAsking.h"
#include "ViewSystem/ViewFramework/RedrawEngine.h"
#include "ViewSystem/ViewFramework/Viewable.h"

#define TAVEL_GENERATED_HEADER "Shelf.xh"
#include "Underpinnings/ObjectFramework/BuiltInHeader.h"
#define TAVEL_GENERATED_HEADER "Shelf.xph"
#include "Underpinnings/ObjectFramework/BuiltInHeader.h"

static_assert(kShelfClass == Shelf_);

using namespace entrances_asking;

namespace {

constexpr ClassNumber kDoorwayClass{213};  // a door: it has a doorway

int32_t Word(RAMReference self, uint32_t offset) { return int32_t(ReadWordField(self, offset)); }

// Takes a snapshot of the shelf's measures for one alignment. The placard stays unset, so these
// rows have none.
ShelfRows RowsOf(RAMReference self) {
  ShelfRows rows;
  rows.content = BoxOf(self, operation_ContentBox);
  rows.shelfHeight = Word(self, _Shelf_shelfHeight_fixedOffset_);
  rows.shelfBorder = Shelf_ShelfBorder(self);
  rows.scroll = DotOf(self, operation_ScrollOffset);
  rows.locked = Shelf_Locked(self);
  return rows;
}

// The distance is passed as the address of a local, which is valid for the length of the call.
void MoveSubviews(RAMReference self, int32_t dh) {
  const Dot by{dh, 0};
  ObjectMethod(self.Value(), operation_MoveSubviewsBy, Arguments(HostWord(&by)));
}

void SetContent(RAMReference self, const Box& box) {
  ObjectMethod(self.Value(), operation_SetContentBox, Arguments(HostWord(&box)));
}

// Boxes that merely share an edge do not hit: one ending at 0x400 and one starting at 0x400 may
// stand side by side.
bool Hits(const Box& a, const Box& b) {
  return a.left < b.right && b.left < a.right && a.top < b.bottom && b.top < a.bottom;
}

// The first direct subview other than the item whose bounds the box hits.
std::optional<Box> SubviewsOverlap(RAMReference self, RAMReference item, const Box& box) {
  const uint32_t count = Viewable_Count(self);
  for (uint32_t i = 1; i <= count; ++i) {
    const RAMReference subview = Viewable_At(self, i);
    // The item is already among the shelf's subviews when it is aligned, so without this test its
    // old place would block its new one.
    if (!Exists(subview) || Same(subview, item)) continue;
    const Box bounds = BoxOf(subview, operation_BoundsBox);
    if (Hits(box, bounds)) return bounds;
  }
  return std::nullopt;
}

// Realigns the movable subviews after a change of row measures. They are collected before the
// first one is aligned, because an alignment may send an item to the tote bag, and walking by
// index while views leave could skip some.
void FixShelfContents(RAMReference self) {
  std::vector<RAMReference> movable;
  const uint32_t count = Viewable_Count(self);
  for (uint32_t i = 1; i <= count; ++i) {
    const RAMReference subview = Viewable_At(self, i);
    if (Answers(subview, operation_CanMove)) movable.push_back(subview);
  }
  for (RAMReference subview : movable) Shelf_AlignContents(self, subview, false);
}

}  // namespace

bool Shelf_Locked(RAMReference self) { return ReadBitField(self, TAVEL_BIT_FIELD(_Shelf_locked_fixedOffset_)) != 0; }
void Shelf_SetLocked(RAMReference self, bool locked) { WriteBitField(self, TAVEL_BIT_FIELD(_Shelf_locked_fixedOffset_), locked ? 1 : 0); }

Dot Shelf_ShelfBorder(RAMReference self) {
  return {Word(self, _Shelf_shelfBorder_h_fixedOffset_), Word(self, _Shelf_shelfBorder_v_fixedOffset_)};
}

// Works on the item's border box, which is what must stand on the row, and converts the result
// back to the content box to set the origin. The other subviews' boxes are read live through the
// obstacle callback, so they reflect the moves made by a growth.
void Shelf_AlignContents(RAMReference self, RAMReference item, bool dropped) {
  const ShelfRows rows = RowsOf(self);
  const Box content = BoxOf(item, operation_ContentBox);
  const Box border = BoxOf(item, operation_BorderBox);
  const ShelfAlignment a = AlignOnShelf(
      rows, border, dropped, [&](const Box& k) { return SubviewsOverlap(self, item, k); },
      [&](int32_t width) {
        // The content box is read anew for each growth, because one alignment may grow the shelf
        // more than once and the widths add up.
        Box q = BoxOf(self, operation_ContentBox);
        q.right += width;
        SetContent(self, q);
        MoveSubviews(self, -width / 2);
      });
  // A failed placement happens on a locked shelf alone; an unlocked one grows until the item has
  // room.
  if (!a.placed) {
    Ask(item, operation_HopToToteBag);
  } else {
    // The content box keeps its distance from the border box on all four sides. With the border's
    // left at 0, the content's left at 0x100 and a placed border at 0x1000, the content goes to
    // 0x1100.
    const Box placed{a.borderBox.left + (content.left - border.left), a.borderBox.top + (content.top - border.top),
                     a.borderBox.right + (content.right - border.right),
                     a.borderBox.bottom + (content.bottom - border.bottom)};
    // The origin handed over is the centre of the placed content box.
    const Dot origin{placed.left + (placed.right - placed.left) / 2, placed.top + (placed.bottom - placed.top) / 2};
    ObjectMethod(item.Value(), operation_SetOrigin, Arguments(HostWord(&origin)));
  }
  // Runs after a hop to the tote bag too, as the objects left behind may need less width.
  ObjectMethod(self.Value(), operation_AdjustSize);
}

// Fits the right edge to the subviews and shifts them by half the change the other way. For a
// content box from 0 to 0xA000 and a rightmost edge at 0x8000, the wanted edge is 0x8400; if the
// minimums allow it, the change is -0x1C00 and the subviews move right by 0xE00.
void Shelf_AdjustSize(RAMReference self) {
  if (Shelf_Locked(self)) return;
  Box q = BoxOf(self, operation_ContentBox);
  std::optional<int32_t> rightmost;
  // The union of the subviews is asked for just when there are some; with no value,
  // ShelfSizeChange falls back to the minimum width.
  if (Viewable_Count(self) > 0) rightmost = BoxOf(self, operation_SubviewUnionBounds).right;
  const int32_t delta = ShelfSizeChange(q, rightmost, Word(self, _Shelf_minimumSize_fixedOffset_),
                                        Word(self, _Shelf_minimumShrink_fixedOffset_), false);
  // A change of 0 leaves the view undirtied, so the frequent calls after alignments cost no
  // redraw.
  if (delta == 0) return;
  q.right += delta;
  SetContent(self, q);
  MoveSubviews(self, -delta / 2);
  ObjectMethod(self.Value(), operation_DirtyBounds);
}

// Puts the item at a provisional spot near the top left and then reports it as moved. The
// MovedContents operation, bound below to an alignment with `dropped` true, finds the real place,
// so the spot need not be free.
void Shelf_InsertIntoShelf(RAMReference self, RAMReference item) {
  const Box q = BoxOf(self, operation_ContentBox);
  const bool occupied = ReadBitField(self, TAVEL_BIT_FIELD(_Shelf_firstOccupied_fixedOffset_)) != 0;
  const Dot at{q.left + (occupied ? kShelfInsertOffsetWhenOccupied : kShelfInsertOffset), q.top + kShelfInsertOffset};
  // The item enters without dirtying because this position is not its final one.
  MoveIntoWithoutDirtying(item, self, &at);
  ObjectMethod(self.Value(), operation_MovedContents, Arguments(item.Value()));
}

void Shelf_InstallEntrance(RAMReference self, RAMReference entrance) {
  RAMReference item = entrance;
  // A door does not go onto the shelf itself: the shelf makes its own entrance with the door's
  // destination and image. Other entrances are inserted as they are.
  if (Is(entrance, kDoorwayClass)) {
    const RAMReference destination = Ask(entrance, operation_Destination);
    const RAMReference image = Ask(entrance, operation_FallbackImage);
    item = Ask(self, operation_CreateEntrance, Arguments(destination.Value(), image.Value()));
  }
  // CreateEntrance may give nothing back, and then nothing is inserted.
  if (Exists(item)) Shelf_InsertIntoShelf(self, item);
}

void Shelf_InstallInto(RAMReference self, RAMReference item) {
  // The entrance test comes before the viewable test, so an item that is both still gets the door
  // treatment of InstallEntrance.
  if (Is(item, kEntranceClass)) {
    ObjectMethod(self.Value(), operation_InstallEntrance, Arguments(item.Value()));
  } else if (Is(item, kViewableClass)) {
    Shelf_InsertIntoShelf(self, item);
  } else {
    InheritedObjectMethod(kShelfClass, self.Value(), operation_InstallInto, Arguments(item.Value()));
  }
}

// One number sets both the side margin and the board thickness. The thickness is part of the row
// pitch, so the rows shift and the contents must be aligned again.
void Shelf_SetShelfBorder(RAMReference self, int32_t border) {
  WriteWordField(self, _Shelf_shelfBorder_h_fixedOffset_, uint32_t(border));
  WriteWordField(self, _Shelf_shelfBorder_v_fixedOffset_, uint32_t(border));
  FixShelfContents(self);
  ObjectMethod(self.Value(), operation_DirtyBounds);
}

void Shelf_SetShelfHeight(RAMReference self, int32_t height) {
  WriteWordField(self, _Shelf_shelfHeight_fixedOffset_, uint32_t(height));
  // Must follow the write, since the alignment reads the height back from the field. Items go to
  // the nearest row, as nobody dropped them.
  FixShelfContents(self);
  ObjectMethod(self.Value(), operation_DirtyBounds);
}

// Lays out all subviews in their existing order, whether or not they can move. The hide and show
// calls bracket the moves for the redraw, and the width is fitted last, when the final positions
// are known.
void Shelf_PositionAllContents(RAMReference self) {
  ObjectMethod(self.Value(), operation_DirtyHide);
  // Must be paired with DoDirty on each way out, including a throw from one of the operations in
  // between.
  DontDirty();
  try {
    // The layout arithmetic takes no scroll offset, so the shelf is scrolled to the top before the
    // bounds are read.
    ObjectMethod(self.Value(), operation_ScrollToTop);
    std::vector<RAMReference> views;
    std::vector<Box> bounds;
    const uint32_t count = Viewable_Count(self);
    for (uint32_t i = 1; i <= count; ++i) {
      const RAMReference subview = Viewable_At(self, i);
      // Skipped views go into neither list, which keeps views, bounds and the resulting moves
      // matched by index.
      if (!Exists(subview)) continue;
      views.push_back(subview);
      bounds.push_back(BoxOf(subview, operation_BoundsBox));
    }
    const std::vector<Dot> moves = PositionShelfContents(BoxOf(self, operation_ContentBox),
                                                         Word(self, _Shelf_shelfHeight_fixedOffset_),
                                                         Shelf_ShelfBorder(self), bounds, std::nullopt);
    for (size_t i = 0; i < views.size(); ++i)
      if (moves[i].h != 0 || moves[i].v != 0) ObjectMethod(views[i].Value(), operation_MoveBy, Arguments(HostWord(&moves[i])));
  } catch (...) {
    // Without this the exception would leave dirtying turned off for later drawing.
    DoDirty();
    throw;
  }
  DoDirty();
  ObjectMethod(self.Value(), operation_DirtyShow);
  ObjectMethod(self.Value(), operation_AdjustSize);
}

namespace {

using namespace graphics_routines;

constexpr GraphicsRoutine kOperations[] = {
    {operation_MovedContents.Value(), ShelfCode(0),
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
       // A moved item counts as dropped: it goes to the row its bottom lies in, not to the nearest
       // one.
       Shelf_AlignContents(Ref(s), Ref(a.words[0]), true);
       return 0;
     }},
    {operation_Locked.Value(), ShelfCode(1),
     [](ArgumentWord s, A, uint32_t) -> ArgumentWord { return Shelf_Locked(Ref(s)) ? 1 : 0; }},
    {operation_SetLocked.Value(), ShelfCode(2),
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
       // Just the low byte of the argument carries the flag; the higher bits are ignored.
       Shelf_SetLocked(Ref(s), (W(a.words[0]) & 0xFF) != 0);
       return 0;
     }},
    {operation_ShelfHeight.Value(), ShelfCode(3),
     [](ArgumentWord s, A, uint32_t) -> ArgumentWord { return ReadWordField(Ref(s), _Shelf_shelfHeight_fixedOffset_); }},
    {operation_SetShelfHeight.Value(), ShelfCode(4),
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
       Shelf_SetShelfHeight(Ref(s), int32_t(W(a.words[0])));
       return 0;
     }},
    {operation_ShelfBorder.Value(), ShelfCode(5),
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
       *P<Dot>(a.words[0]) = Shelf_ShelfBorder(Ref(s));
       return 0;
     }},
    {operation_SetShelfBorder.Value(), ShelfCode(6),
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
       Shelf_SetShelfBorder(Ref(s), int32_t(W(a.words[0])));
       return 0;
     }},
    {operation_InstallInto.Value(), ShelfCode(7),
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
       Shelf_InstallInto(Ref(s), Ref(a.words[0]));
       return 0;
     }},
    {operation_InstallEntrance.Value(), ShelfCode(8),
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
       Shelf_InstallEntrance(Ref(s), Ref(a.words[0]));
       return 0;
     }},
    {operation_InsertIntoShelf.Value(), ShelfCode(9),
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
       Shelf_InsertIntoShelf(Ref(s), Ref(a.words[0]));
       return 0;
     }},
    {operation_PositionAllContents.Value(), ShelfCode(10),
     [](ArgumentWord s, A, uint32_t) -> ArgumentWord {
       Shelf_PositionAllContents(Ref(s));
       return 0;
     }},
    {operation_AdjustSize.Value(), ShelfCode(11),
     [](ArgumentWord s, A, uint32_t) -> ArgumentWord {
       Shelf_AdjustSize(Ref(s));
       return 0;
     }},
};

constexpr auto kMethods = MethodsOf(kOperations);

const native_routine_table::RoutineName kRoutineNames[] = {
    {"Shelf_MovedContents", ShelfCode(0)},     {"Shelf_Locked", ShelfCode(1)},
    {"Shelf_SetLocked", ShelfCode(2)},         {"Shelf_ShelfHeight", ShelfCode(3)},
    {"Shelf_SetShelfHeight", ShelfCode(4)},    {"Shelf_ShelfBorder", ShelfCode(5)},
    {"Shelf_SetShelfBorder", ShelfCode(6)},    {"Shelf_InstallInto", ShelfCode(7)},
    {"Shelf_InstallEntrance", ShelfCode(8)},   {"Shelf_InsertIntoShelf", ShelfCode(9)},
    {"Shelf_PositionAllContents", ShelfCode(10)}, {"Shelf_AdjustSize", ShelfCode(11)},
};

}  // namespace

std::span<const SystemMethod> ShelfOperations() { return kMethods; }

void EnterShelfRoutines() {
  RegisterGraphicsRoutines(kOperations);
  native_routine_table::RegisterRoutineNames(kRoutineNames);
}
