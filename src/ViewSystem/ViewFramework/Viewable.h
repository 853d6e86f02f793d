// Views (class Viewable, 37): the view tree and the view's fields.
//
// A view's subviews are the first Count elements of its extra list, backmost
// first (a list of strong object words; a subclass may keep objects of its
// own behind them, ExtraListObjectsUsedBySubclasses). An eight-slot cache
// remembers which subview sits at which index, so that walks by index and
// Search are cheap; its entries follow every insertion and removal. Every
// move through the tree ends in SwitchContainerAt, which tells the views that
// arrive on or leave the screen (AboutToShow, AboutToHide) and keeps the
// about-to-hide record while they are told.
//
// Changes are drawn by the redraw engine (RedrawEngine.h), the place and
// size by the geometry (ViewGeometry.h).
#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "Underpinnings/ObjectFramework/ComponentIdentifiers.h"
#include "Underpinnings/ObjectFramework/Dispatcher.h"
#include "Underpinnings/ObjectFramework/References.h"
#include "Underpinnings/ObjectFramework/SystemMethod.h"
#include "Utilities/Geometry.h"

inline constexpr ClassNumber kViewableClass{37};

// The flags of viewFlags.
namespace view_flags {
inline constexpr uint32_t kHighlighted = 0x80000000;
inline constexpr uint32_t kCanMove = 0x40000000;
inline constexpr uint32_t kCanStretch = 0x20000000;
inline constexpr uint32_t kVisible = 0x10000000;
inline constexpr uint32_t kCentered = 0x08000000;
inline constexpr uint32_t kUntouchable = 0x01000000;
inline constexpr uint32_t kAutoCopy = 0x00800000;
inline constexpr uint32_t kNearestSubview = 0x00400000;
inline constexpr uint32_t kActOnDownstroke = 0x00200000;
inline constexpr uint32_t kShowLabel = 0x00100000;
inline constexpr uint32_t kLabelLoc = 0x000F0000;
inline constexpr uint32_t kBorderLabel = 0x00008000;
inline constexpr uint32_t kCanContain = 0x00004000;
inline constexpr uint32_t kUseScriptName = 0x00002000;
inline constexpr uint32_t kCanCopy = 0x00001000;
inline constexpr uint32_t kCanDelete = 0x00000200;
inline constexpr uint32_t kMustTrack = 0x00000100;
inline constexpr uint32_t kDisabled = 0x00000080;
inline constexpr uint32_t kFinePointing = 0x00000040;
inline constexpr uint32_t kOnScreen = 0x00000020;
// What Init gives a new view: it can move, is visible, can be copied and
// deleted.
inline constexpr uint32_t kInitial = kCanMove | kVisible | kCanCopy | kCanDelete;
}  // namespace view_flags

inline constexpr uint32_t kFrontmostPosition = 0xFFFFFFFF;
inline constexpr uint32_t kSubviewCacheSlots = 8;

// What a view is made with: its superview (nil: none) and its relative
// origin.
struct NewViewableParameters {
  uint32_t superview;
  Dot relativeOrigin;
};

// A walker over subviews: a non-zero answer ends the walk with it.
using SubviewFunction = uint32_t (*)(RAMReference subview, void* parameters);

// The fields.
RAMReference Viewable_Superview(RAMReference self);
uint32_t Viewable_ViewFlags(RAMReference self);

// The tree.
uint32_t Viewable_Count(RAMReference self);
RAMReference Viewable_At(RAMReference self, uint32_t index);
uint32_t Viewable_Search(RAMReference self, RAMReference subview);
// Moves the view to the front (or the back) of its siblings; it is redrawn
// when a sibling it passes overlaps it.
void MoveWithinSuperview(RAMReference view, bool toFront);
RAMReference Viewable_Next(RAMReference self);
RAMReference Viewable_Previous(RAMReference self);
uint32_t Viewable_ShallowEachSubview(RAMReference self, SubviewFunction function, void* parameters);
uint32_t Viewable_EachSubview(RAMReference self, SubviewFunction function, void* parameters);
bool Viewable_IsSubviewOf(RAMReference self, RAMReference view);
RAMReference Viewable_ContentsList(RAMReference self);
uint32_t Viewable_ExtraSizeUsedBySuperclasses(RAMReference self);
bool Viewable_OnScreen(RAMReference self);
bool Viewable_OnScreenNotAboutToHide(RAMReference self);
void Viewable_SwitchContainerAt(RAMReference self, RAMReference newSuperview, uint32_t position,
                                bool dirtyWhileNotifying);
void Viewable_SwitchContainer(RAMReference self, RAMReference newSuperview);
void Viewable_Unlink(RAMReference self);
void Viewable_Init(RAMReference self, const NewViewableParameters* parameters);
void Viewable_Finalize(RAMReference self);

// Highlighting, as far as the container allows it.
bool Viewable_Highlighted(RAMReference self);
void Viewable_SetHighlighted(RAMReference self, bool on);
// A view takes a dropped view that is already its own, or any when it can
// contain.
bool Viewable_CanAccept(RAMReference self, RAMReference view);

// The repair after packages changed: MakeValid settles the flags and the
// subview list, leaving the on-screen flag to the screen while a repair
// runs and a highlight to MakeActive, which takes it off.
void Viewable_MakeValid(RAMReference self);
void Viewable_MakeActive(RAMReference self);
// The class's start-up: empty caches, the redraw semaphore, and the whole
// screen to be copied at the first redraw.
void Viewable_ReinitializeClass();

// The limits of a size the user stretches a view to: each of width and
// height is taken into 3072 ... 262144 units (12 to 1024 pixels).
inline constexpr int32_t kSmallestStretchedSize = 3072;
inline constexpr int32_t kLargestStretchedSize = 262144;
void Viewable_ConstrainSize(RAMReference self, Dot* size);

// Orientations are 3-bit values: bits 0 and 1 mirror, bit 2 turns by a
// quarter. Change 1 and 2 mirror (bit 1, bit 0), 3 and 4 turn a quarter in
// opposite senses; any other change leaves the orientation.
uint32_t ChangeOrientation(uint32_t change, uint32_t orientation);

// The about-to-hide record: nil, the one view being hidden, or (the byte
// set) a non-owning list of them.
bool IsAboutToHideObject(RAMReference view);
RAMReference AboutToHideRecord();
bool AboutToHideRecordIsList();

// The subview-index cache, slot by slot (for checks and tests).
struct SubviewCacheEntry {
  RAMReference superview;
  RAMReference subview;
  uint32_t index;
};
SubviewCacheEntry SubviewCacheSlot(uint32_t slot);
void ClearSubviewCache();

// The view's methods in slot order, for the class's row in a test world.
std::vector<SystemMethod> ViewableOperations();

// Its class operations (ReinitializeClass).
std::vector<SystemMethod> ViewableClassOperations();

// Enters the view's intrinsics in the table (a test world's; the linked
// image enters them by name).
void EnterViewableIntrinsics(IntrinsicTable table);

// Enters the view routines under their code words and names, and the
// memory reports' objects of the system image (MemoryReportViews.h).
void EnterViewableRoutines();
