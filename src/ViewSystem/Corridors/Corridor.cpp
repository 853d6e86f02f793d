/*
 * Keeps a row of views standing on a floor, opening space when one enters and closing it when one
 * leaves. Corridor_InsertSpace does both, changing the stored size and shifting the views to the
 * right together; Corridor_MoveTouch keeps the same pair in step while dragging. Lengths are in
 * units of 1/256 pixel, and positions shift with the scroll offset. Requests arrive through
 * kOperations, whose lambdas unpack argument words and call the Corridor_ functions. Those mostly
 * ask operations of self rather than call each other directly for drawing and scrolling, so a
 * subclass can replace a step. EnterCorridorRoutines registers the table.
 */
#include "ViewSystem/Corridors/Corridor.h"

#include <algorithm>
#include <vector>

#include "SystemNumbers.h"

#include "BuildingBlocks/Graphics/Canvas.h"
#include "BuildingBlocks/Graphics/Fills.h"
#include "BuildingBlocks/Graphics/GraphicsRoutines.h"
#include "BuildingBlocks/Text/HasTextSections.h"
#include "BuildingBlocks/Text/Text.h"
#include "Platform/Board/SystemGlobals.h"
#include "Runtime/System/System.h"
#include "Runtime/System/SystemServices.h"
#include "Underpinnings/Kernel/Idle.h"
#include "Underpinnings/Kernel/ObjectList.h"
#include "Underpinnings/Kernel/UserActor.h"
#include "Underpinnings/ObjectFramework/CopyEngine.h"
#include "Underpinnings/ObjectFramework/Destroying.h"
#include "Underpinnings/ObjectFramework/FieldAccessors.h"
#include "Underpinnings/ObjectFramework/Loader.h"
#include "Underpinnings/ObjectFramework/ObjectIdentity.h"
#include "Underpinnings/ObjectFramework/NativeRoutineTable.h"
#include "BuildingBlocks/Graphics/Image.h"
#include "ViewSystem/Corridors/Building.h"
#include "ViewSystem/Corridors/CarpetedCorridor.h"
#include "ViewSystem/Corridors/CorridorDirectory.h"
#include "ViewSystem/Corridors/CorridorLayout.h"
#include "ViewSystem/Corridors/CorridorScene.h"
#include "ViewSystem/Corridors/CorridorsCodeWords.h"
#include "ViewSystem/Corridors/Door.h"
#include "ViewSystem/Corridors/HasDoorway.h"
#include "ViewSystem/Corridors/Lock.h"
#include "ViewSystem/Corridors/Road.h"
#include "ViewSystem/Scenes/Entrance.h"
#include "ViewSystem/Scenes/EntrancesAsking.h"
#include "ViewSystem/Scenes/NameBarDrawing.h"
#include "ViewSystem/Scenes/Scene.h"
#include "ViewSystem/ViewFramework/RedrawEngine.h"
#include "ViewSystem/ViewFramework/Viewable.h"

// Each define names the generated header for the include just below it, so the two lines of a pair
// must stay together.
#define TAVEL_GENERATED_HEADER "Corridor.xh"
#include "Underpinnings/ObjectFramework/BuiltInHeader.h"
#define TAVEL_GENERATED_HEADER "Corridor.xph"
#include "Underpinnings/ObjectFramework/BuiltInHeader.h"
#define TAVEL_GENERATED_HEADER "System.xph"
#include "Underpinnings/ObjectFramework/BuiltInHeader.h"

// These four are bound to their names by address in kIndexicals, so they can be unset when code
// here runs; Corridor_CreateEntrance tests its two before relying on them.
TAVEL_SYSTEM_GLOBAL constinit RAMReference iCorridor;
TAVEL_SYSTEM_GLOBAL constinit RAMReference iDoor;
TAVEL_SYSTEM_GLOBAL constinit RAMReference iFloorArrow;
TAVEL_SYSTEM_GLOBAL constinit RAMReference iFloorRightArrow;

// Ties the class number used for inherited calls and class tests to the generated one, so the
// build stops if they drift apart.
static_assert(kCorridorClass == Corridor_);

using namespace entrances_asking;


namespace {

// Compared only through Is; the two coupon classes below are the ones Corridor_CanAcceptCoupon
// turns down without asking the inherited method.
constexpr ClassNumber kSceneClass{277};
constexpr ClassNumber kShadowCouponClass{25};
constexpr ClassNumber kBorderCouponClass{57};
// The floor arrows stand this far inside the content's ends.
constexpr int32_t kFloorArrowInset = 1024;
// The part number the corridor adds for its floor. CalcInsidePart hands it out, and PartColor and
// SetPartColor recognise it, so the three must agree.
constexpr uint32_t kFloorPart = 0x80;
// The longest walk of a damaged subview list that the corridor makes.
constexpr uint32_t kMostSubviews = 4096;

// Fields are stored as unsigned words; reading them as signed lets sizes, offsets and negative
// widths mix in plain arithmetic.
int32_t Word(RAMReference self, uint32_t offset) { return int32_t(ReadWordField(self, offset)); }
void SetWord(RAMReference self, uint32_t offset, int32_t value) { WriteWordField(self, offset, uint32_t(value)); }
RAMReference RefField(RAMReference self, uint32_t offset) { return ReadReferenceField(self, offset); }

int32_t ScrollH(RAMReference self) { return DotOf(self, operation_ScrollOffset).h; }
// Reads the whole offset first so that the vertical part goes back unchanged. The argument is the
// address of a local, which has to live until Ask returns.
void SetScrollH(RAMReference self, int32_t h) {
  Dot offset = DotOf(self, operation_ScrollOffset);
  offset.h = h;
  Ask(self, operation_SetScrollOffset, Arguments(HostWord(&offset)));
}
// Where the corridor begins, in the coordinates of its subviews: its
// content's left less the scroll offset. Corridor positions (the size,
// the last furniture's right edge) are measured from here.
int32_t Start(RAMReference self) { return BoxOf(self, operation_ContentBox).left - ScrollH(self); }

// Vertical coordinates grow downward, so the line lies above the content's bottom: a bottom of
// 76800 and a floor height of 12800 give 64000.
int32_t FloorLine(RAMReference self) {
  return BoxOf(self, operation_ContentBox).bottom - Word(self, _Corridor_floorHeight_fixedOffset_);
}

// Returns a copy of the list, which callers need because they move, unlink and insert views while
// they go through it. Missing entries are skipped, so a position in the result may differ from the
// view's own index.
std::vector<RAMReference> Subviews(RAMReference self) {
  std::vector<RAMReference> views;
  // Viewable_At counts from 1, hence the loop from 1 up to and including count.
  const uint32_t count = std::min(Viewable_Count(self), kMostSubviews);
  for (uint32_t i = 1; i <= count; ++i) {
    const RAMReference view = Viewable_At(self, i);
    if (Exists(view)) views.push_back(view);
  }
  return views;
}

// The mode of the whole system, which is a different flag from the corridor's own bit that
// Corridor_SetAuthoringMode keeps. Without a system object the answer is false.
bool AuthoringMode() { return Exists(iSystem) && ReadBitField(iSystem, TAVEL_BIT_FIELD(_System_authoringMode_fixedOffset_)) != 0; }

// The list fields start out unset and are filled on first need, so a missing list counts as empty
// here, and adding to it or removing from it does nothing.
uint32_t ListCount(RAMReference list) { return Exists(list) ? uint32_t(ObjectMethod(list.Value(), operation_Count)) : 0; }
RAMReference ListAt(RAMReference list, uint32_t index) { return Ask(list, operation_At, Arguments(index)); }
void AddUnique(RAMReference list, RAMReference item) {
  if (Exists(list)) Ask(list, operation_AddUnique, Arguments(item.Value()));
}
void RemoveFrom(RAMReference list, RAMReference item) {
  if (Exists(list)) Ask(list, operation_Remove, Arguments(item.Value()));
}

// The line of a view's name among the known names; 0 for none, or for a
// view without a name.
uint32_t KnownLine(RAMReference names, RAMReference view) {
  // Zero can serve as "not listed" because lines are counted from 1; InsertionPoint and the
  // furniture-free search below both test for it.
  if (!Exists(names)) return 0;
  const RAMReference name = Ask(view, operation_Name);
  if (!Exists(name) || Text_TextLength(name) == 0) return 0;
  return FindIdenticalLine(names, name);
}

void SetOriginOf(RAMReference item, Dot origin) { Ask(item, operation_SetOrigin, Arguments(HostWord(&origin))); }

// Furniture before the point when it is due: the next prototype's copy
// goes in at the point, and the point moves past it.
void InsertFurniture(RAMReference self, int32_t& point) {
  const RAMReference prototypes = RefField(self, _Corridor_insertList_fixedOffset_);
  const uint32_t count = ListCount(prototypes);
  // Corridor positions are measured from the start, so the distance to the last insertion does not
  // change when the corridor scrolls.
  const int32_t start = Start(self);
  if (!CorridorNeedsFurniture(count, Word(self, _Corridor_insertInterval_fixedOffset_), point - start, 0,
                              Word(self, _Corridor_lastInsert_fixedOffset_)))
    return;
  const uint32_t index = NextFurnitureIndex(ReadWordField(self, _Corridor_insertIndex_fixedOffset_), count);
  const RAMReference prototype = ListAt(prototypes, index);
  // A missing prototype ends the step before any field is written, so the index and the last
  // insertion stay as they were.
  if (!Exists(prototype)) return;
  const RAMReference copy = Object_CopyDeletableNear(prototype, self);
  // Written only once the copy exists, so a copy that throws does not use up a turn in the list.
  WriteWordField(self, _Corridor_insertIndex_fixedOffset_, index);
  const Box b = BoxOf(copy, operation_BoundsBox);
  const int32_t width = b.right - b.left, spacing = Word(self, _Corridor_itemSpacing_fixedOffset_);
  SetWord(self, _Corridor_lastInsert_fixedOffset_, point - start + width);
  // This list is made on first use and does not own its entries; it only records which views are
  // furniture.
  RAMReference removable = RefField(self, _Corridor_removableItemsList_fixedOffset_);
  if (!Exists(removable)) {
    removable = ObjectList_NewNonOwningList();
    WriteReferenceField(self, _Corridor_removableItemsList_fixedOffset_, removable);
  }
  AddUnique(removable, copy);
  // Space is opened before the copy enters, otherwise the copy itself would be among the subviews
  // that get shifted.
  Corridor_InsertSpace(self, width + spacing, point + 256);
  Viewable_SwitchContainer(copy, self);
  // Measured again because entering a container can change the view's box; the origin is then
  // corrected from where the box really is to the point plus spacing, with its bottom on the floor
  // line.
  const Box entered = BoxOf(copy, operation_BoundsBox);
  Dot origin = DotOf(copy, operation_Origin);
  origin.h += point + spacing - entered.left;
  origin.v += FloorLine(self) - entered.bottom;
  SetOriginOf(copy, origin);
  point = BoxOf(copy, operation_BoundsBox).right;
}

// Where an item goes: after the known object with the highest line below
// its own, or, unlisted, after the rightmost doorway or known object.
int32_t InsertionPoint(RAMReference self, RAMReference item) {
  const RAMReference names = RefField(self, _Corridor_knownItemNames_fixedOffset_);
  const RAMReference insertAfter = RefField(self, _Corridor_insertAfter_fixedOffset_);
  const std::vector<RAMReference> views = Subviews(self);
  const uint32_t line = KnownLine(names, item);
  if (line != 0) {
    std::vector<uint32_t> lines;
    for (RAMReference view : views) lines.push_back(KnownLine(names, view));
    const uint32_t after = KnownItemInsertAfter(lines, line);
    const RAMReference found = after != 0 ? views[after - 1] : insertAfter;
    return Exists(found) ? BoxOf(found, operation_BoundsBox).right : Start(self);
  }
  // The insertAfter view sets the least position even when it is neither a doorway nor listed; the
  // loop can only move the point further right.
  int32_t point = Exists(insertAfter) ? BoxOf(insertAfter, operation_BoundsBox).right : Start(self);
  for (RAMReference view : views)
    if (Is(view, kHasDoorwayClass) || KnownLine(names, view) != 0)
      point = std::max(point, BoxOf(view, operation_BoundsBox).right);
  return point;
}

}  // namespace

// Gives no value when the view is missing, has no superview, or stands in something other than a
// corridor, so callers can tell that from a floor line of zero.
std::optional<int32_t> CorridorFloorLineAbove(RAMReference view) {
  const RAMReference superview = Exists(view) ? Viewable_Superview(view) : nilObject;
  if (!Is(superview, kCorridorClass)) return std::nullopt;
  return FloorLine(superview);
}

// A negative width closes space. Views whose content starts at or left of atH stay; the others
// move by width. With width 15360 and atH 25856, a view at 25856 stays and one at 26000 goes to
// 41360. The stored size changes by the same width even if no view moves.
void Corridor_InsertSpace(RAMReference self, int32_t width, int32_t atH) {
  SetWord(self, _Corridor_corridorSize_fixedOffset_, Word(self, _Corridor_corridorSize_fixedOffset_) + width);
  // Holds back redrawing during the moves, and one DirtyContent at the end covers them all. The
  // catch block restores dirtying before rethrowing, because a missed DoDirty would leave the pair
  // unbalanced.
  DontDirty();
  try {
    // The subviews are collected before the first move, so shifting a view cannot change which
    // ones are visited.
    for (RAMReference view : Subviews(self)) {
      if (BoxOf(view, operation_ContentBox).left <= atH) continue;
      const Dot by{width, 0};
      Ask(view, operation_MoveBy, Arguments(HostWord(&by)));
    }
  } catch (...) {
    DoDirty();
    throw;
  }
  DoDirty();
  Ask(self, operation_DirtyContent);
}

// A positive lift leaves the item that far above the floor line. The item must not be a subview
// yet, since the space is opened by shifting the subviews.
void Corridor_InsertIntoCorridor(RAMReference self, RAMReference item, int32_t lift) {
  if (!Exists(item)) return;
  const int32_t spacing = Word(self, _Corridor_itemSpacing_fixedOffset_);
  int32_t point = InsertionPoint(self, item);
  // May put furniture in first and advance point, so the item's space has to be worked out after
  // this call.
  InsertFurniture(self, point);
  const Box b = BoxOf(item, operation_BoundsBox);
  // The extra 256 is one pixel of slack: a view whose content starts within a pixel of the point
  // counts as being before it and keeps its place.
  Corridor_InsertSpace(self, b.right - b.left + spacing, point + 256);
  Dot origin = DotOf(item, operation_Origin);
  // Moves the origin by the distance the box has to travel. For point 25600, spacing 2560 and a
  // box starting at 512, that is 27648, which puts its left edge at 28160.
  origin.h += point + spacing - b.left;
  origin.v += FloorLine(self) - b.bottom - lift;
  const int32_t widthBefore = b.right - b.left;
  Viewable_SwitchContainer(item, self);
  const Box entered = BoxOf(item, operation_BoundsBox);
  // If entering changed the item's width, half the difference goes to the origin: a box grown from
  // 12800 to 13312 shifts by 256.
  origin.h += ((entered.right - entered.left) - widthBefore) >> 1;
  SetOriginOf(item, origin);
  // Comes after the origin is set, because Corridor_MovedContents measures where the item stands
  // and may lower or raise it to the floor line.
  Ask(self, operation_MovedContents, Arguments(item.Value()));
  AddUnique(RefField(self, _Corridor_directoryList_fixedOffset_), item);
}

void Corridor_RemoveFromCorridor(RAMReference self, RAMReference item) {
  // An item of another container is left alone; closing space for it would shift views that never
  // made room.
  if (!Exists(item) || !Same(Viewable_Superview(item), self)) return;
  // The box is read while the item is still linked, and the item is unlinked before the space
  // closes so that it is not shifted with its neighbours.
  const Box b = BoxOf(item, operation_BorderBox);
  Viewable_Unlink(item);
  // Deliberately negative: an item from 28160 to 40960 with spacing 2560 gives -15360, the exact
  // opposite of the space its insertion opened.
  const int32_t width = b.left - b.right - Word(self, _Corridor_itemSpacing_fixedOffset_);
  Corridor_InsertSpace(self, width, b.left);
  // The last insertion and the scroll offset follow the same shift, since both are measured in the
  // corridor's length, which has just become shorter.
  SetWord(self, _Corridor_lastInsert_fixedOffset_, Word(self, _Corridor_lastInsert_fixedOffset_) + width);
  SetScrollH(self, ScrollH(self) + width);
  RemoveFrom(RefField(self, _Corridor_directoryList_fixedOffset_), item);
}

void Corridor_MakeActive(RAMReference self) {
  std::vector<RAMReference> views;
  std::vector<Box> bounds;
  for (RAMReference view : Subviews(self)) {
    views.push_back(view);
    bounds.push_back(BoxOf(view, operation_BoundsBox));
  }
  // All gaps are computed from one set of boxes taken before any closing, and then closed in the
  // order they were returned.
  const std::vector<CorridorSpace> closings = CorridorGapClosings(bounds);
  for (const CorridorSpace& space : closings) Corridor_InsertSpace(self, space.width, space.atH);
  // Closing gaps moves views, so an old scroll offset may no longer show the same place; the
  // corridor returns to its beginning, and open windows are closed only if it is on screen. With
  // no gaps, scroll and windows stay as they are.
  if (!closings.empty()) {
    Ask(self, operation_ScrollToBeginning);
    if (Viewable_OnScreen(self) && Exists(iScreen))
      Ask(iScreen, operation_CloseAllWindows);
  }
  InheritedObjectMethod(kCorridorClass, self.Value(), operation_MakeActive);
}

// Recomputes the size from the views themselves. An empty corridor comes out at
// kCorridorEndMargin, because rightmost then stays at start.
void Corridor_AdjustSize(RAMReference self) {
  const int32_t start = Start(self);
  int32_t rightmost = start;
  for (RAMReference view : Subviews(self)) rightmost = std::max(rightmost, BoxOf(view, operation_BoundsBox).right);
  const int32_t size = rightmost - start + kCorridorEndMargin;
  if (size == Word(self, _Corridor_corridorSize_fixedOffset_)) return;
  const Box content = BoxOf(self, operation_ContentBox);
  const int32_t width = content.right - content.left;
  SetWord(self, _Corridor_corridorSize_fixedOffset_, size);
  Ask(self, operation_DirtyContent);
  // size less width is the furthest useful scroll. With size 204800 and width 122880 that is
  // 81920, so a corridor scrolled to 100000 would show space beyond its end and is sent back to
  // it.
  if (size - width < ScrollH(self)) Ask(self, operation_ScrollToEnd);
}

// Turning the mode off takes entrances meant only for authoring out of the row and parks them in
// the inactive list; turning it on puts them back. Repeating the current setting does nothing.
void Corridor_SetAuthoringMode(RAMReference self, bool on) {
  const bool was = ReadBitField(self, TAVEL_BIT_FIELD(_Corridor_authoringMode_fixedOffset_)) != 0;
  if (was == on) return;
  WriteBitField(self, TAVEL_BIT_FIELD(_Corridor_authoringMode_fixedOffset_), on ? 1 : 0);
  RAMReference inactive = RefField(self, _Corridor_inactiveList_fixedOffset_);
  if (!on) {
    for (RAMReference view : Subviews(self)) {
      if (!Is(view, kEntranceClass) || !Answers(view, operation_AuthoringModeOnly)) continue;
      // The views come from a snapshot, so one may have left during an earlier removal.
      // Corridor_RemoveFromCorridor would ignore it, but it would still be added to the inactive
      // list.
      if (!Same(Viewable_Superview(view), self)) continue;
      Corridor_RemoveFromCorridor(self, view);
      if (!Exists(inactive)) {
        // Made only when the first entrance is parked, and stored in the field at once so that
        // later passes and Corridor_InstallEntrance share it.
        inactive = ObjectList_NewList();
        WriteReferenceField(self, _Corridor_inactiveList_fixedOffset_, inactive);
      }
      AddUnique(inactive, view);
    }
    return;
  }
  // Runs from the end so that RemoveAt does not renumber entries still to come. An empty or
  // missing list gives a count of 0 and skips the loop.
  for (uint32_t i = ListCount(inactive); i >= 1; --i) {
    const RAMReference entrance = ListAt(inactive, i);
    Ask(inactive, operation_RemoveAt, Arguments(i));
    // Goes straight to insertion instead of through Corridor_InstallEntrance, which could park the
    // entrance again depending on the system's mode.
    if (Exists(entrance)) Corridor_InsertIntoCorridor(self, entrance, 0);
  }
}

// A touch that pages toward the end asks for PageLeft, which arrives here with left true. Windows
// are closed before the scroll changes, and the redraw follows at once.
void Corridor_PageLeftOrRight(RAMReference self, bool left) {
  if (Exists(iScreen)) Ask(iScreen, operation_CloseAllWindows);
  const Box content = BoxOf(self, operation_ContentBox);
  const CorridorPage page = PageCorridor(left, ScrollH(self), Word(self, _Corridor_scrollAmount_fixedOffset_),
                                         content.right - content.left, Word(self, _Corridor_corridorSize_fixedOffset_));
  SetScrollH(self, page.scrollH);
  RedrawNow();
}

RAMReference Corridor_Touch(RAMReference self, RAMReference touch) {
  // Scroll arrows get the touch first; only if they decline it is the floor itself considered.
  if (Answers(self, operation_HandleTouchInScrollArrows, Arguments(touch.Value()))) return self;
  const Dot start = DotOf(touch, operation_StartPoint);
  const FloorTouch what = CorridorFloorTouch(BoxOf(self, operation_ContentBox),
                                             Word(self, _Corridor_floorHeight_fixedOffset_), start, ScrollH(self),
                                             Word(self, _Corridor_corridorSize_fixedOffset_));
  switch (what) {
    case FloorTouch::kNothing:
      break;
    case FloorTouch::kPageTowardStart:
    case FloorTouch::kPageTowardEnd:
      if (Exists(iTouchSound)) Ask(iTouchSound, system_services::kPlaySoundOperation);
      // Asked as an operation rather than called, so an override of paging in a subclass is
      // honoured.
      Ask(self, what == FloorTouch::kPageTowardEnd ? operation_PageLeft : operation_PageRight);
      break;
    case FloorTouch::kTrack:
      Ask(self, operation_ScrollTrack, Arguments(touch.Value()));
      break;
  }
  return self;
}

// Drags the part of the row that reaches to or past the touch, while views ending left of it stay.
// With views from 0 to 40000 and from 45000 to 60000, a touch at 50000 drags only the second.
RAMReference Corridor_MoveTouch(RAMReference self, RAMReference touch) {
  const Dot start = DotOf(touch, operation_StartPoint);
  std::vector<RAMReference> group;
  int32_t leftmost = 0, fixedRight = 0;
  for (RAMReference view : Subviews(self)) {
    const Box b = BoxOf(view, operation_BoundsBox);
    if (b.right >= start.h) {
      leftmost = group.empty() ? b.left : std::min(leftmost, b.left);
      group.push_back(view);
    } else {
      fixedRight = std::max(fixedRight, b.right);
    }
  }
  if (group.empty()) {
    IntrinsicIfEntered(system_services::kHonkIntrinsic);
    return self;
  }
  IntrinsicIfEntered(intrinsic_HideFingerprintNow);
  // The lowest allowed displacement, usually negative: fixedRight 40000 and leftmost 45000 give
  // -5000 plus the margin, so the dragged views stop that margin short of the fixed ones.
  const int32_t limit = fixedRight - leftmost + kCorridorDragMargin;
  const int32_t size0 = Word(self, _Corridor_corridorSize_fixedOffset_);
  int32_t previous = 0, lastH = start.h;
  bool honk = true;
  for (;;) {
    // Read before the latest point, so the loop still applies a final position after the touch has
    // ended instead of dropping the last movement.
    const bool done = Answers(touch, operation_Done);
    const Dot latest = DotOf(touch, operation_LatestPoint);
    if (latest.h != lastH) {
      lastH = latest.h;
      // Measured from the touch's start and limited only toward the left. The views are moved by
      // the difference from the previous value, so pushing past the limit adds nothing that would
      // have to be undone on the way back.
      const int32_t delta = std::max(latest.h - start.h, limit);
      const int32_t step = delta - previous;
      if (step != 0) {
        const Dot by{step, 0};
        for (RAMReference view : group) {
          // Dirties the view where it stands before it moves, so the place it leaves is redrawn
          // too.
          Ask(view, operation_DirtyHide);
          Ask(view, operation_MoveBy, Arguments(HostWord(&by)));
        }
        honk = true;
      } else if (honk) {
        // Sounds once when the drag is held at its limit; the flag is set again by the next real
        // movement, so holding there does not repeat the sound.
        IntrinsicIfEntered(system_services::kHonkIntrinsic);
        honk = false;
      }
      // Computed from the size at the start of the drag, so the steps cannot accumulate errors.
      SetWord(self, _Corridor_corridorSize_fixedOffset_, size0 + delta);
      previous = delta;
    }
    if (done) break;
    IdleNow();
  }
  return self;
}

void Corridor_DrawFloor(RAMReference self) {
  const Box content = BoxOf(self, operation_ContentBox);
  const int32_t floorHeight = Word(self, _Corridor_floorHeight_fixedOffset_);
  const Box floor = CorridorFloorBox(content, floorHeight);
  const uint32_t colour = ReadWordField(
      self, Viewable_Highlighted(self) ? _Corridor_floorColorHighlighted_fixedOffset_ : _Corridor_floorColor_fixedOffset_);
  FillBox(CurrentCanvas(), CurrentClip(), &floor, colour, kDitheredMode);
  // When wall and floor share a colour no dividing line is painted; otherwise a band 256 units
  // high, one pixel, marks the top of the floor.
  const uint32_t wall = uint32_t(ObjectMethod(self.Value(), operation_PartColor, Arguments(1u)));
  if (wall != colour) {
    const Box band{content.left, content.bottom - floorHeight, content.right, content.bottom - floorHeight + 256};
    Canvas_PaintBox(CurrentCanvas(), CurrentClip(), &band);
  }
}

void Corridor_Draw(RAMReference self) {
  // Later steps paint over earlier ones, so the arrows must come last to lie on the floor.
  // DrawFloor is asked for, which lets a subclass supply its own floor.
  Ask(self, operation_DrawBackground);
  Ask(self, operation_DrawFloor);
  Ask(self, operation_DrawScrollArrows);
}

void Corridor_InstallInto(RAMReference self, RAMReference item) {
  // Entrances are tested ahead of plain viewables because they need the extra steps of
  // InstallEntrance; anything that is neither goes to the inherited method.
  if (Is(item, kEntranceClass)) {
    Ask(self, operation_InstallEntrance, Arguments(item.Value()));
  } else if (Is(item, kViewableClass)) {
    Corridor_InsertIntoCorridor(self, item, 0);
  } else {
    InheritedObjectMethod(kCorridorClass, self.Value(), operation_InstallInto, Arguments(item.Value()));
  }
}

void Corridor_InstallEntrance(RAMReference self, RAMReference entrance) {
  const RAMReference destination = Ask(entrance, operation_Destination);
  // A destination scene that already has a step back scene keeps it; only one without is pointed
  // to the scene enclosing this corridor.
  if (Is(destination, kSceneClass) && !Exists(Scene_StoredStepBackScene(destination))) {
    const RAMReference scene = Enclosing(self, kSceneClass);
    if (Exists(scene)) Ask(destination, operation_SetStepBackScene, Arguments(scene.Value()));
  }
  // Outside authoring mode such an entrance is parked rather than shown, and
  // Corridor_SetAuthoringMode later brings it into the row.
  if (Answers(entrance, operation_AuthoringModeOnly) && !AuthoringMode()) {
    RAMReference inactive = RefField(self, _Corridor_inactiveList_fixedOffset_);
    if (!Exists(inactive)) {
      inactive = ObjectList_NewList();
      WriteReferenceField(self, _Corridor_inactiveList_fixedOffset_, inactive);
    }
    AddUnique(inactive, entrance);
    return;
  }
  Corridor_InsertIntoCorridor(self, entrance, 0);
}

RAMReference Corridor_CreateEntrance(RAMReference self, RAMReference destination, RAMReference image) {
  // Only the corridor that iCorridor itself refers to makes doors by copying iDoor; other
  // corridors, or a missing door prototype, use the inherited way.
  if (!Exists(iCorridor) || Object_DirectID(self) != Object_DirectID(iCorridor) || !Exists(iDoor))
    return RAMReference(uint32_t(InheritedObjectMethod(kCorridorClass, self.Value(), operation_CreateEntrance,
                                                       Arguments(destination.Value(), image.Value()))));
  const RAMReference door = Object_CopyNear(iDoor, Exists(destination) ? destination : self);
  // The name is copied before AdjustSize, so the door is sized with its new name in place.
  if (Exists(destination)) Ask(door, operation_CopyName, Arguments(destination.Value()));
  Ask(door, operation_AdjustSize);
  Ask(door, operation_SetDestination, Arguments(destination.Value()));
  if (Exists(image)) Ask(door, operation_SetImage, Arguments(image.Value()));
  return door;
}

// Scrolls just far enough to bring the view inside with a margin. With content from 0 to 122880
// and a view ending at 130000, the scroll is 7120 plus the margin. A view wider than the content
// is aligned by its left edge, since that test comes first.
void Corridor_RevealViewable(RAMReference self, RAMReference view) {
  if (Exists(view) && Same(Viewable_Superview(view), self)) {
    const Box box = BoxOf(view, operation_BoundsBox);
    const Box content = BoxOf(self, operation_ContentBox);
    Dot by{0, 0};
    if (box.left < content.left) {
      by.h = -(content.left - box.left + kCorridorRevealMargin);
    } else if (box.right > content.right) {
      by.h = box.right - content.right + kCorridorRevealMargin;
    }
    if (by.h != 0) Ask(self, operation_ScrollBy, Arguments(HostWord(&by)));
  }
  InheritedObjectMethod(kCorridorClass, self.Value(), operation_RevealViewable, Arguments(view.Value()));
}

void Corridor_MovedContents(RAMReference self, RAMReference item) {
  if (!Is(item, kHasDoorwayClass)) return;
  // A door counts a pixel taller when measured against the corridor: it
  // stands on the floor line, which is drawn under it.
  const Box box = BoxOf(item, operation_ContentBox);
  const int32_t height = box.bottom - box.top + (Is(item, kDoorClass) ? 256 : 0);
  const Box corridor = BoxOf(self, operation_ContentBox);
  // Doorways less than half the corridor's height keep their vertical place. In a corridor 76800
  // high, a door of 38144 counts as 38400 and is put on the floor line, while another doorway of
  // 38144 is left where it is. The doubling is done in 64 bits so that it cannot overflow.
  if (int64_t(height) * 2 < int64_t(corridor.bottom - corridor.top)) return;
  const Dot by{0, FloorLine(self) - box.bottom};
  if (by.v != 0) Ask(item, operation_MoveBy, Arguments(HostWord(&by)));
}

// Either pointer may be null if only one position is wanted. For content from 0 to 122880 and
// images reaching 2560 to their outer side, the arrows stand at 3584 and 119296, halfway down the
// floor.
void Corridor_ScrollArrowPositions(RAMReference self, Dot* back, Dot* forward) {
  const Box content = BoxOf(self, operation_ContentBox);
  const int32_t v = content.bottom - Word(self, _Corridor_floorHeight_fixedOffset_) / 2;
  const auto reach = [](RAMReference image) {
    // Starts at zero, so a missing image leaves only the fixed inset.
    Box thickness{};
    if (Exists(image)) Ask(image, kThicknessOperation, Arguments(HostWord(&thickness)));
    return thickness;
  };
  const RAMReference backImage = Ask(self, operation_ScrollArrowImage, Arguments(1u));
  const RAMReference forwardImage = Ask(self, operation_ScrollArrowImage, Arguments(0u));
  if (back != nullptr) *back = {content.left + reach(backImage).left + kFloorArrowInset, v};
  if (forward != nullptr) *forward = {content.right - (reach(forwardImage).right + kFloorArrowInset), v};
}

void Corridor_SetUseBuiltInScrollArrows(RAMReference self, bool on) {
  const bool was = ReadBitField(self, TAVEL_BIT_FIELD(_Corridor_useBuiltInScrollArrows_fixedOffset_)) != 0;
  // Setting the same value again leaves the arrows clean and avoids a needless redraw.
  if (was == on) return;
  WriteBitField(self, TAVEL_BIT_FIELD(_Corridor_useBuiltInScrollArrows_fixedOffset_), on ? 1 : 0);
  Ask(self, operation_DirtyScrollArrows);
}

bool Corridor_CanAcceptCoupon(RAMReference self, RAMReference coupon, uint32_t part) {
  if (Is(coupon, kShadowCouponClass) || Is(coupon, kBorderCouponClass)) return false;
  // Only the low byte of the result word holds the truth value, so the rest is masked off before
  // the test; flag arguments in the table below are read in the same way.
  return (InheritedObjectMethod(kCorridorClass, self.Value(), operation_CanAcceptCoupon,
                                Arguments(coupon.Value(), part)) &
          0xFF) != 0;
}

namespace {

using namespace graphics_routines;

// Each entry joins an operation number, a code and a lambda. The codes identify routines and need
// not follow the order of the rows, but each must match its line in kRoutineNames. Operations that
// return a Dot or Box write it through the pointer in the first argument word and return 0.
constexpr GraphicsRoutine kOperations[] = {
    {operation_MaximumScrollOffset.Value(), CorridorCode(0),
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
       // A size of 204800 in a content box 122880 wide gives 81920; a corridor shorter than its
       // box gives a negative number.
       const Box content = BoxOf(Ref(s), operation_ContentBox);
       *P<Dot>(a.words[0]) = {Word(Ref(s), _Corridor_corridorSize_fixedOffset_) - (content.right - content.left), 0};
       return 0;
     }},
    {operation_MovedContents.Value(), CorridorCode(1),
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
       Corridor_MovedContents(Ref(s), Ref(a.words[0]));
       return 0;
     }},
    {operation_ScrolledContentBox.Value(), CorridorCode(2),
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
       // The left edge becomes the corridor's start and the right edge follows from the stored
       // size, so the box can reach beyond the visible content on both sides.
       Box box = BoxOf(Ref(s), operation_ContentBox);
       box.left -= ScrollH(Ref(s));
       box.right = box.left + Word(Ref(s), _Corridor_corridorSize_fixedOffset_);
       *P<Box>(a.words[0]) = box;
       return 0;
     }},
    {operation_SetAuthoringMode.Value(), CorridorCode(3),
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
       Corridor_SetAuthoringMode(Ref(s), (W(a.words[0]) & 0xFF) != 0);
       return 0;
     }},
    {operation_DrawFloor.Value(), CorridorCode(4),
     [](ArgumentWord s, A, uint32_t) -> ArgumentWord {
       Corridor_DrawFloor(Ref(s));
       return 0;
     }},
    {operation_InsertSpace.Value(), CorridorCode(5),
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
       Corridor_InsertSpace(Ref(s), int32_t(W(a.words[0])), int32_t(W(a.words[1])));
       return 0;
     }},
    {operation_MoveTouch.Value(), CorridorCode(23),
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord { return Corridor_MoveTouch(Ref(s), Ref(a.words[0])).Value(); }},
    {operation_PageLeft.Value(), CorridorCode(6),
     [](ArgumentWord s, A, uint32_t) -> ArgumentWord {
       Corridor_PageLeftOrRight(Ref(s), true);
       return 0;
     }},
    {operation_PageRight.Value(), CorridorCode(7),
     [](ArgumentWord s, A, uint32_t) -> ArgumentWord {
       Corridor_PageLeftOrRight(Ref(s), false);
       return 0;
     }},
    {operation_MakeActive.Value(), CorridorCode(8),
     [](ArgumentWord s, A, uint32_t) -> ArgumentWord {
       Corridor_MakeActive(Ref(s));
       return 0;
     }},
    {operation_MaximumGapSize.Value(), CorridorCode(9),
     [](ArgumentWord, A, uint32_t) -> ArgumentWord { return uint32_t(kCorridorMaximumGap); }},
    {operation_RemoveFromCorridor.Value(), CorridorCode(10),
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
       Corridor_RemoveFromCorridor(Ref(s), Ref(a.words[0]));
       return 0;
     }},
    {operation_InsertIntoCorridor.Value(), CorridorCode(11),
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
       Corridor_InsertIntoCorridor(Ref(s), Ref(a.words[0]), int32_t(W(a.words[1])));
       return 0;
     }},
    {operation_InstallInto.Value(), CorridorCode(12),
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
       Corridor_InstallInto(Ref(s), Ref(a.words[0]));
       return 0;
     }},
    {operation_InstallEntrance.Value(), CorridorCode(13),
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
       Corridor_InstallEntrance(Ref(s), Ref(a.words[0]));
       return 0;
     }},
    {operation_CreateEntrance.Value(), CorridorCode(24),
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
       return Corridor_CreateEntrance(Ref(s), Ref(a.words[0]), Ref(a.words[1])).Value();
     }},
    {operation_ChangedContents.Value(), CorridorCode(25),
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
       const RAMReference item = Ref(a.words[0]);
       const RAMReference list = RefField(Ref(s), _Corridor_directoryList_fixedOffset_);
       // The second argument tells whether the item came or went. Removal is tried for any item,
       // while only doorways are added to the directory list.
       if ((W(a.words[1]) & 0xFF) == 0) {
         RemoveFrom(list, item);
       } else if (Is(item, kHasDoorwayClass)) {
         AddUnique(list, item);
       }
       return InheritedObjectMethod(kCorridorClass, s, operation_ChangedContents, a);
     }},
    {operation_RevealViewable.Value(), CorridorCode(26),
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
       Corridor_RevealViewable(Ref(s), Ref(a.words[0]));
       return 0;
     }},
    {operation_SetPartColor.Value(), CorridorCode(27),
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
       // The colour is the first word and the part the second, whereas PartColor takes the part as
       // its first word.
       if (W(a.words[1]) != kFloorPart) return InheritedObjectMethod(kCorridorClass, s, operation_SetPartColor, a);
       WriteWordField(Ref(s), _Corridor_floorColor_fixedOffset_, W(a.words[0]));
       ObjectMethod(s, operation_DirtyContent);
       return 0;
     }},
    {operation_Draw.Value(), CorridorCode(14),
     [](ArgumentWord s, A, uint32_t) -> ArgumentWord {
       Corridor_Draw(Ref(s));
       return 0;
     }},
    {operation_CalcInsidePart.Value(), CorridorCode(15),
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
       // Refines the inherited answer: only part 1 is split into wall and floor, so other parts
       // keep their meaning. With the line at 64000, a point at 64256 gives the floor part and a
       // point exactly at 64000 stays part 1.
       const uint32_t part = uint32_t(InheritedObjectMethod(kCorridorClass, s, operation_CalcInsidePart, a));
       if (part == 1 && FloorLine(Ref(s)) < P<const Dot>(a.words[0])->v) return kFloorPart;
       return part;
     }},
    {operation_PartColor.Value(), CorridorCode(16),
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
       if (W(a.words[0]) == kFloorPart) return ReadWordField(Ref(s), _Corridor_floorColor_fixedOffset_);
       return InheritedObjectMethod(kCorridorClass, s, operation_PartColor, a);
     }},
    {operation_Touch.Value(), CorridorCode(17),
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord { return Corridor_Touch(Ref(s), Ref(a.words[0])).Value(); }},
    {operation_UseBuiltInScrollArrows.Value(), CorridorCode(18),
     [](ArgumentWord s, A, uint32_t) -> ArgumentWord {
       return ReadBitField(Ref(s), TAVEL_BIT_FIELD(_Corridor_useBuiltInScrollArrows_fixedOffset_));
     }},
    {operation_ScrollsHorizontally.Value(), CorridorCode(19), [](ArgumentWord, A, uint32_t) -> ArgumentWord { return 1; }},
    {operation_SetUseBuiltInScrollArrows.Value(), CorridorAddedCode(0),
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
       Corridor_SetUseBuiltInScrollArrows(Ref(s), (W(a.words[0]) & 0xFF) != 0);
       return 0;
     }},
    {operation_ScrollArrowImage.Value(), CorridorAddedCode(1),
     [](ArgumentWord, A a, uint32_t) -> ArgumentWord {
       return ((W(a.words[0]) & 0xFF) != 0 ? iFloorArrow : iFloorRightArrow).Value();
     }},
    {operation_ScrollArrowPositions.Value(), CorridorAddedCode(2),
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
       Corridor_ScrollArrowPositions(Ref(s), P<Dot>(a.words[0]), P<Dot>(a.words[1]));
       return 0;
     }},
    {operation_CanAcceptCoupon.Value(), CorridorAddedCode(3),
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
       return Corridor_CanAcceptCoupon(Ref(s), Ref(a.words[0]), W(a.words[1])) ? 1 : 0;
     }},
    {operation_MakeValid.Value(), CorridorCode(20),
     [](ArgumentWord s, A, uint32_t) -> ArgumentWord {
       // Queues the corridor at most once, however often it is made valid, before the inherited
       // method runs.
       AddUnique(iMakeActiveList, Ref(s));
       return InheritedObjectMethod(kCorridorClass, s, operation_MakeValid);
     }},
    {operation_AdjustSize.Value(), CorridorCode(21),
     [](ArgumentWord s, A, uint32_t) -> ArgumentWord {
       Corridor_AdjustSize(Ref(s));
       return 0;
     }},
    {operation_CorridorSize.Value(), CorridorCode(22),
     [](ArgumentWord s, A, uint32_t) -> ArgumentWord { return ReadWordField(Ref(s), _Corridor_corridorSize_fixedOffset_); }},
};

// Derived from kOperations, so the method list and the registered routines cannot disagree.
constexpr auto kMethods = MethodsOf(kOperations);

// A new row in kOperations needs its name here too, under the same code.
const native_routine_table::RoutineName kRoutineNames[] = {
    {"Corridor_MaximumScrollOffset", CorridorCode(0)}, {"Corridor_MovedContents", CorridorCode(1)},
    {"Corridor_ScrolledContentBox", CorridorCode(2)},  {"Corridor_SetAuthoringMode", CorridorCode(3)},
    {"Corridor_DrawFloor", CorridorCode(4)},           {"Corridor_InsertSpace", CorridorCode(5)},
    {"Corridor_PageLeft", CorridorCode(6)},            {"Corridor_PageRight", CorridorCode(7)},
    {"Corridor_MakeActive", CorridorCode(8)},          {"Corridor_MaximumGapSize", CorridorCode(9)},
    {"Corridor_RemoveFromCorridor", CorridorCode(10)}, {"Corridor_InsertIntoCorridor", CorridorCode(11)},
    {"Corridor_InstallInto", CorridorCode(12)},        {"Corridor_InstallEntrance", CorridorCode(13)},
    {"Corridor_Draw", CorridorCode(14)},               {"Corridor_CalcInsidePart", CorridorCode(15)},
    {"Corridor_PartColor", CorridorCode(16)},          {"Corridor_Touch", CorridorCode(17)},
    {"Corridor_UseBuiltInScrollArrows", CorridorCode(18)}, {"Corridor_ScrollsHorizontally", CorridorCode(19)},
    {"Corridor_MakeValid", CorridorCode(20)},          {"Corridor_AdjustSize", CorridorCode(21)},
    {"Corridor_CorridorSize", CorridorCode(22)},       {"Corridor_MoveTouch", CorridorCode(23)},
    {"Corridor_CreateEntrance", CorridorCode(24)},    {"Corridor_ChangedContents", CorridorCode(25)},
    {"Corridor_RevealViewable", CorridorCode(26)},    {"Corridor_SetPartColor", CorridorCode(27)},
    {"Corridor_SetUseBuiltInScrollArrows", CorridorAddedCode(0)}, {"Corridor_ScrollArrowImage", CorridorAddedCode(1)},
    {"Corridor_ScrollArrowPositions", CorridorAddedCode(2)}, {"Corridor_CanAcceptCoupon", CorridorAddedCode(3)},
};

const ImageIndexical kIndexicals[] = {
    {"iCorridor", &iCorridor},
    {"iDoor", &iDoor},
    {"iFloorArrow", &iFloorArrow},
    {"iFloorRightArrow", &iFloorRightArrow},
};

}  // namespace

// The span refers to a constant with static storage, so it remains valid after the call.
std::span<const SystemMethod> CorridorOperations() { return kMethods; }

// One call also enters the routines of the eight related corridor classes, so a caller needs no
// separate calls for them.
void EnterCorridorRoutines() {
  EnterHasDoorwayRoutines();
  EnterDoorRoutines();
  EnterCorridorSceneRoutines();
  EnterLockRoutines();
  EnterRoadRoutines();
  EnterCarpetedCorridorRoutines();
  EnterBuildingRoutines();
  EnterCorridorDirectoryRoutines();
  RegisterGraphicsRoutines(kOperations);
  native_routine_table::RegisterRoutineNames(kRoutineNames);
  RegisterImageIndexicals(kIndexicals);
}
