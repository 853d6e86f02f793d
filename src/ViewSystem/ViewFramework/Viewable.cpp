/*
 * Keeps the tree of views and its notifications. A view names its superview in a field and lists
 * its subviews, back to front, at the start of its extra list, with any objects of its subclasses
 * after them; field and list must agree. Viewable_SwitchContainerAt carries a view from one
 * container to another: it marks the old place for redrawing, tells the views that they hide or
 * show, edits both lists and then notifies the containers. A small shared cache of subview
 * positions is corrected at each list edit. The tables at the end bind these functions to
 * operation numbers and codes.
 */
#include "ViewSystem/ViewFramework/Viewable.h"

#include "ViewSystem/TextEditing/TextField.h"

#include <algorithm>
#include <vector>

#include "BuildingBlocks/Graphics/GraphicsRoutines.h"
#include "BuildingBlocks/Graphics/Measurement.h"
#include "BuildingBlocks/Searching/CanBeSearchResult.h"
#include "BuildingBlocks/Searching/CanBeSearched.h"
#include "Platform/Board/SimulatedMemory.h"
#include "Platform/Board/SystemGlobals.h"
#include "Runtime/System/System.h"
#include "Runtime/System/SystemServices.h"
#include "Underpinnings/Debugging/DebugLog.h"
#include "Underpinnings/Kernel/HasIndexing.h"
#include "Underpinnings/Kernel/Idle.h"
#include "Underpinnings/Kernel/KernelGlobals.h"
#include "Underpinnings/Kernel/ObjectList.h"
#include "Underpinnings/Kernel/Semaphore/Semaphore.h"
#include "Underpinnings/Packages/PackageReinitialization.h"
#include "Underpinnings/Kernel/UserActor.h"
#include "Underpinnings/ObjectFramework/ClassList.h"
#include "Underpinnings/ObjectFramework/ClassTests.h"
#include "Underpinnings/ObjectFramework/ObjectCreation.h"
#include "Underpinnings/ObjectFramework/Destroying.h"
#include "Underpinnings/ObjectFramework/Dispatcher.h"
#include "Underpinnings/ObjectFramework/ExtraListFormat.h"
#include "Underpinnings/ObjectFramework/FieldAccessors.h"
#include "Underpinnings/ObjectFramework/FieldFlavors.h"
#include "Underpinnings/ObjectFramework/ObjectFlags.h"
#include "Underpinnings/ObjectFramework/ObjectIdentity.h"
#include "Underpinnings/ObjectFramework/ObjectResizing.h"
#include "Underpinnings/ObjectFramework/ObjectSize.h"
#include "Underpinnings/ObjectFramework/OutOfMemoryReporting.h"
#include "Underpinnings/ObjectFramework/Observing.h"
#include "Underpinnings/ObjectFramework/RootClassDefaults.h"
#include "Underpinnings/ObjectFramework/World.h"
#include "Utilities/ByteCopying.h"
#include "ViewSystem/ViewFramework/MemoryReportViews.h"
#include "ViewSystem/ViewFramework/DragEngine.h"
#include "ViewSystem/ViewFramework/RedrawEngine.h"
#include "ViewSystem/ViewFramework/Blinking.h"
#include "ViewSystem/ViewFramework/BackgroundWithBorder.h"
#include "ViewSystem/ViewFramework/Box.h"
#include "ViewSystem/ViewFramework/Coupon.h"
#include "ViewSystem/ViewFramework/Swallower.h"
#include "ViewSystem/ViewFramework/Control.h"
#include "ViewSystem/ViewFramework/Meter.h"
#include "ViewSystem/ViewFramework/ChoiceBox.h"
#include "ViewSystem/ViewFramework/Switch.h"
#include "ViewSystem/ViewFramework/HasScrolling.h"
#include "ViewSystem/ViewFramework/ScrollableByMicron.h"
#include "ViewSystem/ViewFramework/Scroller.h"
#include "ViewSystem/ViewFramework/ScrollBox.h"
#include "ViewSystem/ViewFramework/BarGraph.h"
#include "ViewSystem/ViewFramework/NamedStateSwitch.h"
#include "ViewSystem/ViewFramework/Slider.h"
#include "ViewSystem/ViewFramework/FormElement.h"
#include "ViewSystem/ViewFramework/HasBorder.h"
#include "ViewSystem/ViewFramework/HasBuiltInScrollArrows.h"
#include "ViewSystem/ViewFramework/HasLineStyle.h"
#include "ViewSystem/ViewFramework/HasLineStyleAttribute.h"
#include "ViewSystem/ViewFramework/HasLock.h"
#include "ViewSystem/ViewFramework/Style.h"
#include "ViewSystem/ViewFramework/ContainerPosition.h"
#include "ViewSystem/ViewFramework/HitTesting.h"
#include "ViewSystem/ViewFramework/Hopping.h"
#include "ViewSystem/ViewFramework/Touch.h"
#include "ViewSystem/ViewFramework/ViewClipping.h"
#include "ViewSystem/ViewFramework/Screen.h"
#include "ViewSystem/ViewFramework/Stretching.h"
#include "ViewSystem/ViewFramework/Dragging.h"
#include "ViewSystem/ViewFramework/ScreenCapture.h"
#include "ViewSystem/ViewFramework/ViewIdle.h"
#include "ViewSystem/ViewFramework/ViewGeometry.h"
#include "ViewSystem/ViewFramework/ViewColors.h"
#include "ViewSystem/ViewFramework/ViewLabelDrawing.h"
#include "ViewSystem/ViewFramework/ViewLabels.h"
#include "ViewSystem/ViewFramework/ViewImages.h"
#include "ViewSystem/ViewFramework/ViewSearching.h"
#include "ViewSystem/ViewFramework/ViewShadows.h"
#include "ViewSystem/ViewFramework/ViewSounds.h"
#include "ViewSystem/ViewFramework/ViewTinkering.h"
#include "ViewSystem/ViewFramework/BalloonSpout.h"
#include "ViewSystem/ViewFramework/StarburstHighlight.h"
#include "ViewSystem/ViewFramework/ViewErasing.h"
#include "ViewSystem/TextEditing/TextStyle.h"

#define TAVEL_GENERATED_HEADER "Viewable.xh"
#include "Underpinnings/ObjectFramework/BuiltInHeader.h"
#define TAVEL_GENERATED_HEADER "Viewable.xph"
#include "Underpinnings/ObjectFramework/BuiltInHeader.h"
#define TAVEL_GENERATED_HEADER "System.xh"
#include "Underpinnings/ObjectFramework/BuiltInHeader.h"
#include "Underpinnings/ObjectFramework/SystemMethod.h"

using namespace view_flags;

// The numbers other layers send by are the compiled class's.
static_assert(kViewableClass == Viewable_ && system_services::kOnScreenOperation == operation_OnScreen &&
              memory_reports::kSwitchContainerOperation == operation_SwitchContainer &&
              memory_reports::kBorderBoxOperation == operation_BorderBox &&
              memory_reports::kDirtyBoundsOperation == operation_DirtyBounds);

namespace {

// Strong object words: the subviews are the view's own.
constexpr uint32_t kStrongObjectWordFormat = 13;

// Three parallel arrays form one cache: slot s says that gSubviewWithCachedIndex[s] stands at
// gCachedSubviewIndex[s] in gSuperviewWithCachedIndex[s]. An entry is stored in slot index %
// kSubviewCacheSlots, but later insertions and removals correct its index without moving it. The
// index is therefore to be compared, not inferred from the slot.
TAVEL_SYSTEM_GLOBAL constinit RAMReference gSuperviewWithCachedIndex[kSubviewCacheSlots] = {};
TAVEL_SYSTEM_GLOBAL constinit RAMReference gSubviewWithCachedIndex[kSubviewCacheSlots] = {};
TAVEL_SYSTEM_GLOBAL constinit uint32_t gCachedSubviewIndex[kSubviewCacheSlots] = {};

// Holds nil, one view, or a non-owning list of views that are being told they hide. The flag below
// says whether the reference is the list, so the two must change together.
TAVEL_SYSTEM_GLOBAL constinit RAMReference aboutToHideViewable;
TAVEL_SYSTEM_GLOBAL constinit uint8_t aboutToHideViewableIsList = 0;



// Fields. A superview field that holds nothing an object could be read
// through (a damaged image) is no superview: a send to it would read
// memory that is not there.
RAMReference SuperviewOf(RAMReference view) {
  const RAMReference superview = ReadReferenceField(view, _Viewable_superview_fixedOffset_);
  return IsReadableReference(superview) ? superview : nilObject;
}
uint32_t FlagsOf(RAMReference view) { return ReadWordField(view, _Viewable_viewFlags_fixedOffset_); }
void SetFlags(RAMReference view, uint32_t flags) { WriteWordField(view, _Viewable_viewFlags_fixedOffset_, flags); }
bool Flag(RAMReference view, uint32_t mask) { return (FlagsOf(view) & mask) != 0; }

bool Exists(RAMReference object) { return !object.IsNil() && Object_HasObject(object.Value()); }
// Compares direct IDs, so two different references to one object count as the same.
bool Same(RAMReference a, RAMReference b) { return Object_DirectID(a) == Object_DirectID(b); }

// Sets the don't-dirty level to 0 for a scope, so that changes made by notified code are marked
// for redrawing even when a caller holds the level up. The destructor puts the saved level back on
// any way out of the scope. Copying is barred because a second object would restore the level a
// second time.
class SuspendedDontDirtyLevel {
 public:
  SuspendedDontDirtyLevel() : saved_(dontDrawLevel) { dontDrawLevel = 0; }
  ~SuspendedDontDirtyLevel() { dontDrawLevel = saved_; }
  SuspendedDontDirtyLevel(const SuspendedDontDirtyLevel&) = delete;
  SuspendedDontDirtyLevel& operator=(const SuspendedDontDirtyLevel&) = delete;

 private:
  uint32_t saved_;
};

void Tell(RAMReference view, OperationNumber operation, ArgumentWords arguments = {}) {
  ObjectMethod(view.Value(), operation, arguments);
}

// The extra list.
uint32_t UsedBySubclasses(RAMReference view) {
  // This is dispatched so that a subclass keeping objects of its own behind the subviews can
  // answer how many there are. The view class itself answers 0.
  return uint32_t(ObjectMethod(view.Value(), operation_ExtraListObjectsUsedBySubclasses));
}

ObjectExtraListFormat ListFormat(RAMReference view) {
  ObjectExtraListFormat format;
  Object_ExtraListFormat(view, format);
  return format;
}

// A word with its top bit set is a ROM reference and is converted before use; any other word
// already is a RAM reference.
RAMReference ElementOfWord(RAMReference view, uint32_t word) {
  if (word & 0x80000000u) return Object_InternalMakeROMReferenceUsable(view, ROMReference(word));
  return RAMReference(word);
}

// Element `index` (from 1) of the extra list; nil past the list's bytes (a
// damaged view's list may claim more elements than it holds).
RAMReference ElementAt(RAMReference view, uint32_t index) {
  // Element 3 is read at byte offset 8 and needs 12 bytes of list. The product is taken in 64 bits
  // because in 32 bits an index of 0x40000001 would wrap to 4 and pass the test.
  const Address list = Object_PeekExtraList(view);
  if (list.IsNil() || uint64_t(index) * 4 > Object_ExtraSize(view)) return nilObject;
  return ElementOfWord(view, Board::Load32(list + 4 * (index - 1)));
}

// Overwrites whatever entry the slot held; losing an entry costs a later lookup some time and
// nothing else.
void StoreCacheSlot(RAMReference view, RAMReference subview, uint32_t index) {
  const uint32_t slot = index % kSubviewCacheSlots;
  gSuperviewWithCachedIndex[slot] = view;
  gSubviewWithCachedIndex[slot] = subview;
  gCachedSubviewIndex[slot] = index;
}

// An index of 0 marks an empty slot. Viewable_At turns index 0 away before it looks in the cache,
// so an empty slot is not taken for an answer.
void ClearCacheSlot(uint32_t slot) {
  gSuperviewWithCachedIndex[slot] = nilObject;
  gSubviewWithCachedIndex[slot] = nilObject;
  gCachedSubviewIndex[slot] = 0;
}

void ReportBadAddPosition(RAMReference view, uint32_t position, uint32_t count) {
  if constexpr (!kSimulatorBuild) return;
  if (position == 0)
    DebugWarning("tried to add subview 0 of %s", DebugObjectName(view).text);
  else
    DebugWarning("tried to add subview %lu of %s, but it only has %lu subviews", static_cast<unsigned long>(position),
                 DebugObjectName(view).text, static_cast<unsigned long>(count));
}

// A damaged list format can claim more elements than the list's bytes
// hold: moving them up for an insertion would copy far past the list, so
// such a list takes no subview.
bool ListHoldsItsElements(RAMReference view) {
  const ObjectExtraListFormat format = ListFormat(view);
  const uint32_t size = Object_ExtraSize(view);
  // Three elements need 12 bytes, so a list of 8 bytes fails. More bytes than the elements need
  // are accepted, and an empty list passes.
  if (4 * uint64_t(format.numElements) <= size) return true;
  if constexpr (kSimulatorBuild)
    DebugWarning("tried to add a subview to %s, whose list claims %lu elements in %lu bytes",
                 DebugObjectName(view).text, static_cast<unsigned long>(format.numElements),
                 static_cast<unsigned long>(size));
  return false;
}

// Whether position names a place a subview can be added at.
bool CanAddAt(RAMReference view, uint32_t position) {
  if (!ListHoldsItsElements(view)) return false;
  if (position == kFrontmostPosition) return true;
  // With two subviews the places are 1, 2 and 3, the last being in front of both.
  return position != 0 && position <= Viewable_Count(view) + 1;
}

// Inserts a word into the view's list and brings the cache and the running iterations into step.
// It does not touch the subview's superview field, which is the caller's to set. A bad position or
// a damaged list leaves everything as it was.
void AddSubviewAt(RAMReference view, uint32_t position, RAMReference subview) {
  ObjectExtraListFormat format = ListFormat(view);
  // The subclass is asked for its share only when there is a list at all; an empty one has nothing
  // to share.
  const uint32_t used = format.numElements == 0 ? 0 : UsedBySubclasses(view);
  const uint32_t count = format.numElements - used;
  // The frontmost place is just after the last subview, which is still before any elements of the
  // subclasses.
  if (position == kFrontmostPosition) position = count + 1;
  if (position == 0 || position > count + 1) {
    ReportBadAddPosition(view, position, count);
    return;
  }
  const uint32_t size = Object_ExtraSize(view);
  if (!ListHoldsItsElements(view)) return;
  // The room is made before the tail is moved, since the move writes up to four bytes past the old
  // end.
  Object_SetExtraSize(view, size + 4);
  // The first element turns the extra data into a list and sets the format of its words. Later
  // additions keep the format they find.
  if (format.numElements == 0) {
    if (!Object_InternalExtraIsList(view)) Object_InternalSetExtraIsList(view, true);
    format.wordsFormat = kStrongObjectWordFormat;
  }
  ++format.numElements;
  Object_SetExtraListFormat(view, format);
  const Address list = Object_BeginModifyExtra(view);
  const Address at = list + 4 * (position - 1);
  // Moves everything from the insertion place to the old end up one word; the two ranges overlap.
  // With a size of 12 and position 2, 12 + 4 - 8 = 8 bytes go from offset 4 to offset 8, and the
  // new word is stored at offset 4. At position 4 the count is 0.
  CopyBytesWithoutDispatching(at, at + 4, size + 4 - 4 * position);
  Board::Store32(at, subview.Value());
  Object_EndModifyExtra(view);
  // Cached positions from the insertion place on grow by one. This has to come before the new
  // entry is stored below, which would otherwise be counted up as well.
  for (uint32_t slot = 0; slot < kSubviewCacheSlots; ++slot)
    if (gSuperviewWithCachedIndex[slot] == view && gCachedSubviewIndex[slot] >= position) ++gCachedSubviewIndex[slot];
  if (!Object_Finalized(view)) StoreCacheSlot(view, subview, position);
  HasIndexing_UpdateIteratorIndex(view, position, +1);
}

// Takes one word out of the list and corrects the cache and the running iterations. Like its
// counterpart it leaves the superview field alone. Position 0, which is what a failed search
// gives, changes nothing.
void RemoveSubviewAt(RAMReference view, uint32_t position) {
  ObjectExtraListFormat format = ListFormat(view);
  const uint32_t count = format.numElements == 0 ? 0 : format.numElements - UsedBySubclasses(view);
  const uint32_t size = Object_ExtraSize(view);
  // A damaged list may count more elements than its extra data holds.
  if (position != 0 && position <= count && 4 * uint64_t(position) > size) {
    if constexpr (kSimulatorBuild)
      DebugWarning("tried to remove subview %lu of %s, whose list holds only %lu bytes",
                   static_cast<unsigned long>(position), DebugObjectName(view).text, static_cast<unsigned long>(size));
    return;
  }
  if (position == 0 || position > count) {
    if constexpr (kSimulatorBuild) {
      if (position == 0)
        DebugWarning("tried to remove subview 0 of %s", DebugObjectName(view).text);
      else
        DebugWarning("tried to remove subview %lu of %s, but it only has %lu subviews",
                     static_cast<unsigned long>(position), DebugObjectName(view).text, static_cast<unsigned long>(count));
    }
    return;
  }
  const Address list = Object_BeginModifyExtra(view);
  const Address at = list + 4 * (position - 1);
  // Closes the gap before the list is shortened, or the last word would be cut off first. With a
  // size of 12 and position 2, 12 - 8 = 4 bytes go from offset 8 to offset 4, and the size then
  // drops to 8.
  CopyBytesWithoutDispatching(at + 4, at, size - 4 * position);
  Object_EndModifyExtra(view);
  Object_SetExtraSize(view, size - 4);
  --format.numElements;
  // When the last element goes, the extra data stops being a list and no format is stored;
  // AddSubviewAt sets both up again for the next first element.
  if (format.numElements == 0) {
    if (Object_InternalExtraIsList(view)) Object_InternalSetExtraIsList(view, false);
  } else {
    Object_SetExtraListFormat(view, format);
  }
  // The removed subview's entry is cleared and those after it move down by one. Both must happen
  // here, because lookups believe a matching entry without reading the list.
  for (uint32_t slot = 0; slot < kSubviewCacheSlots; ++slot) {
    if (gSuperviewWithCachedIndex[slot] != view) continue;
    if (gCachedSubviewIndex[slot] == position)
      ClearCacheSlot(slot);
    else if (gCachedSubviewIndex[slot] > position)
      --gCachedSubviewIndex[slot];
  }
  HasIndexing_UpdateIteratorIndex(view, position, -1);
}

// The about-to-hide record.
void AddAboutToHideObject(RAMReference view) {
  // One hiding view is recorded directly. A list is made when a second view starts to hide while
  // the first is still being told, and it then takes both. A call here must be paired with
  // RemoveAboutToHideObject.
  if (aboutToHideViewable.IsNil()) {
    aboutToHideViewable = view;
    return;
  }
  if (aboutToHideViewableIsList) {
    Tell(aboutToHideViewable, kAddLastOperation, Arguments(view.Value()));
    return;
  }
  const RAMReference list = ObjectList_NewNonOwningList();
  Tell(list, kAddToOperation, Arguments(aboutToHideViewable.Value()));
  Tell(list, kAddToOperation, Arguments(view.Value()));
  aboutToHideViewable = list;
  aboutToHideViewableIsList = 1;
}

void RemoveAboutToHideObject(RAMReference view) {
  // Without a list the record holds a single view, so it is simply cleared and the argument is not
  // compared.
  if (!aboutToHideViewableIsList) {
    aboutToHideViewable = nilObject;
    return;
  }
  const RAMReference list = aboutToHideViewable;
  ObjectList_Remove(list, view);
  // A list that is down to one view is folded back into the plain record. That view is taken out
  // of the list before the list is destroyed, and the flag is cleared with it.
  if (ObjectMethod(list.Value(), kCountOperation) != 1) return;
  aboutToHideViewable = ObjectList_At(list, 1);
  ObjectList_Remove(list, aboutToHideViewable);
  Object_Destroy(list);
  aboutToHideViewableIsList = 0;
}

// The walk that tells views they arrive on or leave the screen.
uint32_t AboutToHideOrShowOne(RAMReference view, void* parameters) {
  const bool show = *static_cast<const bool*>(parameters);
  // The view's own flag remembers what it was last told, so a view that already has the wanted
  // state is passed over and not told twice.
  if (Flag(view, kOnScreen) == show) return 0;
  // The flag changes before the message goes out, so code answering AboutToShow or AboutToHide
  // already finds the new state in it.
  SetFlags(view, FlagsOf(view) ^ kOnScreen);
  Tell(view, show ? operation_AboutToShow : operation_AboutToHide);
  if constexpr (kSimulatorBuild) {
    // The view may have destroyed itself while it was told, so it must exist before its flags are
    // read again.
    if (Exists(view) && Flag(view, kOnScreen) != show)
      DebugWarning("onScreen bit changed by AboutToShow/Hide for %s", DebugObjectName(view).text);
  }
  return 0;
}

// Tells the view first and then everything below it. The subviews are walked only if the view
// still exists after its own message.
void AboutToHideOrShow(RAMReference view, bool show, bool dirtyWhileNotifying) {
  auto walk = [&] {
    AboutToHideOrShowOne(view, &show);
    if (Exists(view)) Viewable_EachSubview(view, AboutToHideOrShowOne, &show);
  };
  if (dirtyWhileNotifying) {
    SuspendedDontDirtyLevel suspended;
    walk();
    return;
  }
  // Without dirtyWhileNotifying, the marking of areas is held off for the whole walk; the two
  // calls must stay paired around it.
  DontDirty();
  walk();
  DoDirty();
}

// Carries the caller's function and its parameters through a walk that passes on a single pointer.
// It lives on the stack of Viewable_EachSubview, which outlasts the walk.
struct EachSubviewRecord {
  SubviewFunction function;
  void* parameters;
};

// Visits a subview before the views inside it, by handing itself to the next level down. A result
// other than 0 ends the walk and is passed up through all levels to the caller.
uint32_t EachSubviewOne(RAMReference subview, void* parameters) {
  EachSubviewRecord* record = static_cast<EachSubviewRecord*>(parameters);
  if (const uint32_t result = record->function(subview, record->parameters)) return result;
  // The function may have destroyed the subview it was given; there is then nothing to descend
  // into, and the walk goes on with the next sibling.
  if (!Exists(subview)) return 0;
  return Viewable_ShallowEachSubview(subview, EachSubviewOne, record);
}

// Flag setters: a change that shows is bracketed by the dirtying marks.
void SetViewFlag(RAMReference view, uint32_t mask, bool value, bool redraw) {
  // Setting the value the flag already has does nothing, which also spares a redraw.
  if (((FlagsOf(view) & mask) != 0) == value) return;
  // DirtyHide comes while the old flag still holds, so it covers the old look. BoundsChanged and
  // DirtyShow come after the change, because a flag such as the one for showing a label can alter
  // the area the view takes up.
  if (redraw) Tell(view, operation_DirtyHide);
  SetFlags(view, FlagsOf(view) ^ mask);
  if (redraw) {
    Tell(view, operation_BoundsChanged);
    Tell(view, operation_DirtyShow);
  }
}

// The system's ViewLockOverride unlocks every view.
bool ViewLockOverride() {
  return Exists(iSystem) && ObjectMethod(iSystem.Value(), operation_ViewLockOverride) != 0;
}

// A view may be highlighted unless its container forbids it.
bool HighlightAllowed(RAMReference view) {
  const RAMReference superview = SuperviewOf(view);
  // Just the immediate superview is asked, and the low byte of its answer decides. A view without
  // a superview may be highlighted.
  return superview.IsNil() || (ObjectMethod(superview.Value(), operation_ContentsCanHighlight) & 0xFF) != 0;
}

// The flags package repair clears, which nothing else uses.
constexpr uint32_t kRepairCleared = 0x18;

}  // namespace

RAMReference Viewable_Superview(RAMReference self) { return SuperviewOf(self); }
uint32_t Viewable_ViewFlags(RAMReference self) { return FlagsOf(self); }

uint32_t Viewable_Count(RAMReference self) {
  const ObjectExtraListFormat format = ListFormat(self);
  if (format.numElements == 0) return 0;
  // Elements that belong to subclasses are not counted as subviews. The share a subclass answers
  // must not exceed the list's element count, or the unsigned difference would wrap.
  return format.numElements - UsedBySubclasses(self);
}

// Answers a subview by its position, counted from 1 at the back. Position 0 and positions past the
// last subview give nil, which callers use as the end of a walk.
RAMReference Viewable_At(RAMReference self, uint32_t index) {
  if (index == 0) return nilObject;
  const uint32_t slot = index % kSubviewCacheSlots;
  // Both the index and the superview must match, since views share the slots and a corrected entry
  // may hold an index that belongs to another slot.
  if (gCachedSubviewIndex[slot] == index && gSuperviewWithCachedIndex[slot] == self) return gSubviewWithCachedIndex[slot];
  const uint32_t count = Viewable_Count(self);
  if (count < index) return nilObject;
  // A finalized view is still read but no longer cached, as its entries are cleared when it is
  // finalized and must not come back.
  const bool cacheable = !Object_Finalized(self);
  const RAMReference element = ElementAt(self, index);
  // Positions 1 to kSubviewCacheSlots fall into different slots, so filling them does not
  // overwrite one with another. With three subviews and more slots than that, 3 and 2 are stored
  // here and 1 just below.
  if (cacheable && index == 1) {
    // A walk from the first subview then finds the next ones cached.
    for (uint32_t i = count < kSubviewCacheSlots ? count : kSubviewCacheSlots; i >= 2; --i)
      StoreCacheSlot(self, ElementAt(self, i), i);
  }
  if (cacheable) StoreCacheSlot(self, element, index);
  return element;
}

// Answers the position of a subview, or 0 when it is not found. All slots are tried, because a
// corrected entry no longer sits in the slot its index would give. The test for nil keeps a
// cleared slot from matching.
uint32_t Viewable_Search(RAMReference self, RAMReference subview) {
  for (uint32_t slot = kSubviewCacheSlots; slot-- > 0;)
    if (gSuperviewWithCachedIndex[slot] == self && gSubviewWithCachedIndex[slot] == subview &&
        !subview.IsNil())
      return gCachedSubviewIndex[slot];
  // On a miss the list itself is searched from the start.
  return HasIndexing_FindAfter(self, subview, 0);
}

namespace {

// The sibling `step` places from self in its superview.
RAMReference Sibling(RAMReference self, int32_t step) {
  const RAMReference superview = SuperviewOf(self);
  if (superview.IsNil()) return nilObject;
  // A view that its superview does not list has no siblings to speak of, so the answer is nil.
  const uint32_t index = Viewable_Search(superview, self);
  if (index == 0) {
    if constexpr (kSimulatorBuild)
      DebugWarning("can't find %s in its superview %s", DebugObjectName(self).text, DebugObjectName(superview).text);
    return nilObject;
  }
  // The ends need no test of their own: a step of -1 from position 1 gives 0, a step of +1 from
  // the last gives count + 1, and Viewable_At answers nil for both.
  return Viewable_At(superview, uint32_t(int32_t(index) + step));
}

}  // namespace

RAMReference Viewable_Next(RAMReference self) { return Sibling(self, +1); }
RAMReference Viewable_Previous(RAMReference self) { return Sibling(self, -1); }

uint32_t Viewable_ShallowEachSubview(RAMReference self, SubviewFunction function, void* parameters) {
  return HasIndexing_Each(self, function, parameters);
}

// Walks all views below this one, not the view itself. The walk stops at the first result other
// than 0 and answers it.
uint32_t Viewable_EachSubview(RAMReference self, SubviewFunction function, void* parameters) {
  EachSubviewRecord record{function, parameters};
  return Viewable_ShallowEachSubview(self, EachSubviewOne, &record);
}

// Climbs from the superview up, so any depth counts but a view is not a subview of itself.
bool Viewable_IsSubviewOf(RAMReference self, RAMReference view) {
  const RAMReference sought = Object_DirectID(view);
  for (RAMReference v = SuperviewOf(self); !v.IsNil(); v = SuperviewOf(v))
    if (Object_DirectID(v) == sought) return true;
  return false;
}

// Copies the subviews into a new ephemeral list, back to front, so a caller can go on through them
// while the tree changes.
RAMReference Viewable_ContentsList(RAMReference self) {
  const RAMReference list = ObjectList_NewEphemeralList();
  const uint32_t count = Viewable_Count(self);
  for (uint32_t index = 1; index <= count; ++index)
    Tell(list, kAddToOperation, Arguments(Viewable_At(self, index).Value()));
  return list;
}

// One 4-byte word for each subview; the elements of subclasses are left out.
uint32_t Viewable_ExtraSizeUsedBySuperclasses(RAMReference self) { return 4 * Viewable_Count(self); }

// Decides by climbing to the top of the tree and comparing it with the screen, not by the onScreen
// flag, which follows the notifications. The screen itself counts as on screen, and a tree that is
// not attached to it does not.
bool Viewable_OnScreen(RAMReference self) {
  RAMReference top = self;
  for (RAMReference v = SuperviewOf(self); !v.IsNil(); v = SuperviewOf(v)) top = v;
  return !iScreen.IsNil() && Same(top, iScreen);
}

// The record holds just the topmost view of a hiding tree, so each container on the way up is
// looked up as well. A view inside one that is hiding is thereby found, although it is not
// recorded itself.
bool Viewable_OnScreenNotAboutToHide(RAMReference self) {
  for (RAMReference v = self; !v.IsNil(); v = SuperviewOf(v)) {
    if (IsAboutToHideObject(v)) return false;
    if (!iScreen.IsNil() && Same(v, iScreen)) return true;
  }
  return false;
}

// Takes a view out of its container, puts it into another, or does both; a nil container unlinks
// it. The order matters: the old place is marked and the hiding told while the view still stands
// there, then both lists and the field change, then showing and the new place follow. The
// containers are told last, when the tree is consistent again.
void Viewable_SwitchContainerAt(RAMReference self, RAMReference newSuperview, uint32_t position,
                                bool dirtyWhileNotifying) {
  IntrinsicIfEntered(kDriveBusyCursorIntrinsic);
  RAMReference old = SuperviewOf(self);
  const RAMReference target = newSuperview.IsNil() ? nilObject : Object_DirectID(newSuperview);
  // The same container means no change, even if the position differs; a move among siblings goes
  // through MoveWithinSuperview.
  if (old == target) return;
  // A position outside the new superview's list would leave the view naming
  // a superview that does not list it: nothing changes.
  if (!target.IsNil() && !CanAddAt(target, position)) {
    ReportBadAddPosition(target, position, Viewable_Count(target));
    return;
  }
  // The target is asked the stricter question, so that moving into a container that is itself
  // hiding counts as leaving the screen.
  bool wasOnScreen = !old.IsNil() && Viewable_OnScreen(old);
  const bool willBeOnScreen = !target.IsNil() && Viewable_OnScreenNotAboutToHide(target);
  // This has to precede the removal, because the area to redraw follows from the view's place in
  // its old container.
  if (!old.IsNil()) Tell(self, operation_DirtyHide);
  if (wasOnScreen && !willBeOnScreen) {
    // The record stands during the whole walk, so code that runs in answer to AboutToHide can
    // learn that this view is leaving. It is taken back before the next test, whether or not the
    // view survived.
    AddAboutToHideObject(self);
    AboutToHideOrShow(self, false, dirtyWhileNotifying);
    RemoveAboutToHideObject(self);
  }
  // A view may destroy itself while it is told it hides.
  if (!Exists(self)) return;
  // Notified code may also have moved the view, so the old container and its state are read again.
  // If the view already reached the target, the work is done.
  old = SuperviewOf(self);
  if (old == target) return;
  wasOnScreen = !old.IsNil() && Viewable_OnScreen(old);
  // The view leaves the old list before the field names the new container and the new list takes
  // it, so it is not listed by two containers at once.
  if (!old.IsNil()) RemoveSubviewAt(old, Viewable_Search(old, self));
  WriteReferenceField(self, _Viewable_superview_fixedOffset_, target);
  if (!target.IsNil()) AddSubviewAt(target, position, self);
  // The view's place now derives from another container.
  InvalSubviewsCacheEntries(self);
  // Showing is told after the view is in the new tree, so code answering AboutToShow finds its new
  // container in place.
  if (!wasOnScreen && willBeOnScreen) AboutToHideOrShow(self, true, dirtyWhileNotifying);
  if (!target.IsNil()) Tell(self, operation_DirtyShow);
  // From here on notified code may mark areas even under a caller's DontDirty. The old container
  // hears first with 0 for a view that left, then the view itself, then the new container with 1
  // for a view that came.
  SuspendedDontDirtyLevel suspended;
  if (!old.IsNil()) Tell(old, operation_ChangedContents, Arguments(self.Value(), 0u));
  Tell(self, operation_ChangedContainers, Arguments(old.Value(), target.Value()));
  if (!target.IsNil()) Tell(target, operation_ChangedContents, Arguments(self.Value(), 1u));
}

// Sent as a message rather than called, so a class with its own SwitchContainerAt is also heeded
// here.
void Viewable_SwitchContainer(RAMReference self, RAMReference newSuperview) {
  Tell(self, operation_SwitchContainerAt, Arguments(newSuperview.Value(), kFrontmostPosition, 0u));
}

// Moves a view to the front or back of its siblings. The superview field keeps its value
// throughout and just the list is edited, so no AboutToHide or AboutToShow is sent.
void MoveWithinSuperview(RAMReference view, bool toFront) {
  RAMReference superview = SuperviewOf(view);
  if (superview.IsNil()) return;
  uint32_t index = Viewable_Search(superview, view);
  uint32_t count = Viewable_Count(superview);
  // Captures index and count by reference, so a second call judges the values read again after
  // DirtyHide. A view its superview does not list counts as in place, which ends the move.
  auto inPlace = [&] {
    if (index == 0) {
      if constexpr (kSimulatorBuild) DebugWarning("bad superview in %s", DebugObjectName(view).text);
      return true;
    }
    return toFront ? index == count : index == 1;
  };
  if (inPlace()) return;
  // Only a sibling it passes over makes the move show.
  bool needsRedraw = false;
  if (ShouldDirty()) {
    Box area, bounds, content;
    Viewable_BoundsBox(view, &bounds);
    Viewable_ContentBox(superview, &content);
    // area is the part of the view that lies within the container's content; if there is none, the
    // move cannot show.
    if (SectBox(area, bounds, content)) {
      // Moving position 2 of 5 to the front tries 3, 4 and 5; moving it to the back tries 1. The
      // first sibling that meets the area ends the search, and going down stops when i reaches 0.
      for (uint32_t i = toFront ? index + 1 : index - 1; !needsRedraw && i >= 1 && i <= count; toFront ? ++i : --i) {
        Box sibling;
        Viewable_BoundsBox(Viewable_At(superview, i), &sibling);
        needsRedraw = BoxHitsBox(sibling, area);
      }
    }
  }
  if (needsRedraw) {
    Tell(view, operation_DirtyHide);
    // DirtyHide may run code that changes the tree, so the superview, the position and the count
    // are read anew before the list is edited.
    superview = SuperviewOf(view);
    if (superview.IsNil()) return;
    index = Viewable_Search(superview, view);
    count = Viewable_Count(superview);
    if (inPlace()) {
      // The view got there in the meantime; DirtyShow still has to answer the DirtyHide already
      // sent.
      Tell(view, operation_DirtyShow);
      return;
    }
  }
  // The container hears of this as a removal followed by an addition, with 0 and then 1, just as
  // when a view changes containers.
  RemoveSubviewAt(superview, index);
  {
    SuspendedDontDirtyLevel suspended;
    Tell(superview, operation_ChangedContents, Arguments(view.Value(), 0u));
  }
  // count was read before the removal, so it names the place after the last remaining sibling: of
  // five views four are left, and position 5 is the front.
  AddSubviewAt(superview, toFront ? count : 1, view);
  {
    SuspendedDontDirtyLevel suspended;
    Tell(superview, operation_ChangedContents, Arguments(view.Value(), 1u));
  }
  if (needsRedraw) Tell(view, operation_DirtyShow);
}

// Position 0 does no harm here, since a position is looked at only when there is a container to
// enter.
void Viewable_Unlink(RAMReference self) { Tell(self, operation_SwitchContainerAt, Arguments(0u, 0u, 0u)); }

// Sets up a new view with the inherited part first. Null parameters leave it with the defaults and
// no superview.
void Viewable_Init(RAMReference self, const NewViewableParameters* parameters) {
  InheritedObjectMethod(kViewableClass, self.Value(), kInitOperation, Arguments(0u));
  SetFlags(self, kInitial);
  WriteWordField(self, _Viewable_color_fixedOffset_, 0xFFFFFFFF);
  WriteWordField(self, _Viewable_altColor_fixedOffset_, 0xFF000000);
  WriteWordField(self, _Viewable_labelStyle_fixedOffset_, iBook12.Value());
  if (parameters == nullptr) return;
  WriteWordField(self, _Viewable_relativeOrigin_h_fixedOffset_, uint32_t(parameters->relativeOrigin.h));
  WriteWordField(self, _Viewable_relativeOrigin_v_fixedOffset_, uint32_t(parameters->relativeOrigin.v));
  // The origin is set before the view enters its superview, so the messages sent on entering find
  // it in its place.
  if (parameters->superview != 0) Viewable_SwitchContainer(self, RAMReference(parameters->superview));
}

void Viewable_Finalize(RAMReference self) {
  const RAMReference superview = SuperviewOf(self);
  // A finalized superview is left alone: the view unlinks itself only from a container that is
  // still in use. The unlinking sends messages, after which the view may be gone.
  if (!superview.IsNil() && !Object_Finalized(superview)) {
    Tell(self, operation_Unlink);
    if (!Exists(self)) return;
  }
  // In every cluster: a reference used again for another view must not find
  // this one's entries.
  for (uint32_t slot = 0; slot < kSubviewCacheSlots; ++slot)
    if (gSuperviewWithCachedIndex[slot] == self || gSubviewWithCachedIndex[slot] == self) ClearCacheSlot(slot);
  ForgetViewCacheEntries(self);
  InheritedObjectMethod(kViewableClass, self.Value(), operation_Finalize);
}

// Clamps width and height separately, in place, to the range from kSmallestStretchedSize to
// kLargestStretchedSize.
void Viewable_ConstrainSize(RAMReference, Dot* size) {
  for (int32_t* v : {&size->h, &size->v}) {
    if (*v < kSmallestStretchedSize) *v = kSmallestStretchedSize;
    if (*v > kLargestStretchedSize) *v = kLargestStretchedSize;
  }
}

// Bits 0 and 1 of an orientation are mirrorings and bit 2 is a quarter turn. Changes 1 and 2
// toggle one mirroring, 3 and 4 turn in opposite senses, and any other change leaves the
// orientation alone.
uint32_t ChangeOrientation(uint32_t change, uint32_t orientation) {
  switch (change) {
    case 1: return orientation ^ 2;
    case 2: return orientation ^ 1;
    case 3:
    case 4: {
      // A quarter turn toggles bit 2, and the mirrorings with it when they
      // differ as the sense of the turn and the present turn ask.
      const bool mirrorsDiffer = ((orientation ^ (orientation >> 1)) & 1) != 0;
      const bool turned = (orientation & 4) != 0;
      // Four equal turns lead back to the start. Change 3 goes from 0 to 4, 3, 7 and back to 0: at
      // 0 nothing is flipped, at 4 both mirrorings are. Change 4 runs through 0, 7, 3, 4 and 0.
      const bool flip = mirrorsDiffer == (change == 3 ? !turned : turned);
      return (orientation ^ 4) ^ (flip ? 3 : 0);
    }
    default: return orientation;
  }
}

// The flag may stay set while the container forbids highlighting; the view then answers false
// until the container allows it.
bool Viewable_Highlighted(RAMReference self) {
  return Flag(self, kHighlighted) && HighlightAllowed(self);
}

void Viewable_SetHighlighted(RAMReference self, bool on) {
  if (Flag(self, kHighlighted) != on) {
    // Where the container forbids highlighting, the look does not change, so the flag is switched
    // without any redraw.
    const bool allowed = HighlightAllowed(self);
    if (allowed) Tell(self, operation_DirtyHide);
    SetFlags(self, FlagsOf(self) ^ kHighlighted);
    if (allowed) {
      Tell(self, operation_BoundsChanged);
      Tell(self, operation_DirtyShow);
    }
  }
  // The container is told even when the flag already had the value, so it can act on a repeated
  // choice, for instance by settling its other contents.
  const RAMReference superview = SuperviewOf(self);
  if (superview.IsNil()) return;
  SuspendedDontDirtyLevel suspended;
  Tell(superview, operation_SetContentsHighlighted, Arguments(self.Value(), on ? 1u : 0u));
}

// A view that is already a direct subview is accepted whatever the flag says; for others the
// can-contain flag decides.
bool Viewable_CanAccept(RAMReference self, RAMReference view) {
  if (!view.IsNil() && Exists(view) && SuperviewOf(view) == Object_DirectID(self)) return true;
  return Flag(self, kCanContain);
}

void Viewable_MakeValid(RAMReference self) {
  // Works on a copy of the flags, which is written back once below with the repair bits cleared.
  uint32_t flags = FlagsOf(self);
  if (flags & kHighlighted) {
    // MakeActive takes the highlight off once every object is valid.
    if constexpr (kSimulatorBuild)
      DebugWarning("%s was still highlighted at MakeValid time, will unhighlight", DebugObjectName(self).text);
    if (!iMakeActiveList.IsNil()) Tell(iMakeActiveList, kAddUniqueOperation, Arguments(self.Value()));
  }
  if (flags & kOnScreen) {
    // While packages are repaired the screen's MakeActive settles the flag
    // of every view that was on the screen.
    if (!gMightBeOffscreenList.IsNil())
      Tell(gMightBeOffscreenList, kAddUniqueOperation, Arguments(self.Value()));
    else
      flags &= ~kOnScreen;
  }
  SetFlags(self, flags & ~kRepairCleared);
  // Elements that are not views are dropped; the views are told again
  // whose subviews they are. Of a damaged count beyond the list's data
  // only the first element past it is tried (and refused with a warning),
  // not every one the count claims.
  const uint32_t held = Object_ExtraSize(self) / 4;
  // Goes from the last to the first because a removal shifts the elements behind it, which have
  // been dealt with by then. A list of 12 bytes that claims 1000 subviews is tried from element 4.
  for (uint32_t index = std::min(Viewable_Count(self), held + 1); index >= 1; --index) {
    const RAMReference element = ElementAt(self, index);
    if (Exists(element) && Object_Implements(element, kViewableClass))
      WriteReferenceField(element, _Viewable_superview_fixedOffset_, Object_DirectID(self));
    else
      RemoveSubviewAt(self, index);
  }
  InheritedObjectMethod(kViewableClass, self.Value(), operation_MakeValid);
}

void Viewable_MakeActive(RAMReference self) {
  // Sent as a message, so the change is redrawn and the container hears of it as with any other
  // change of highlight.
  Tell(self, operation_SetHighlighted, Arguments(0u));
  InheritedObjectMethod(kViewableClass, self.Value(), operation_MakeActive);
}

// Starts the class afresh: the view cache is emptied and the whole screen marked. A redraw
// semaphore that is already there is kept, and a new one starts with a count of 1.
void Viewable_ReinitializeClass() {
  InvalViewCache();
  if (RedrawNowSemaphore().IsNil()) {
    int32_t count = 1;
    SetRedrawNowSemaphore(Object_NewTransient(kSemaphoreClass, HostWord(&count)));
  }
  // The first redraw copies the whole buffer to the screen.
  DirtyScreenBox(nullptr);
}

// Finds just the views recorded themselves. For a view inside one of them, the containers have to
// be tried too, as Viewable_OnScreenNotAboutToHide does.
bool IsAboutToHideObject(RAMReference view) {
  if (aboutToHideViewable.IsNil()) return false;
  if (!aboutToHideViewableIsList) return aboutToHideViewable == view;
  return ObjectList_FindAfter(aboutToHideViewable, view, 0) != 0;
}

RAMReference AboutToHideRecord() { return aboutToHideViewable; }
bool AboutToHideRecordIsList() { return aboutToHideViewableIsList != 0; }

// Answers a copy of one slot, so later changes to the cache do not show in it. The slot must be
// below kSubviewCacheSlots.
SubviewCacheEntry SubviewCacheSlot(uint32_t slot) {
  return {gSuperviewWithCachedIndex[slot], gSubviewWithCachedIndex[slot], gCachedSubviewIndex[slot]};
}

void ClearSubviewCache() {
  for (uint32_t slot = 0; slot < kSubviewCacheSlots; ++slot) ClearCacheSlot(slot);
}

namespace {

using namespace graphics_routines;

// Slot 2, for example, gives code 9602. A slot is used again for the same routine in the name
// table, so the two must be changed together.
constexpr CodeWord ViewableCode(uint32_t slot) { return SystemCode(9600 + slot); }
constexpr CodeWord kAuthoringModeCode = SystemCode(45300), kSetAuthoringModeCode = SystemCode(45301);

bool SystemAuthoringMode() {
  return Exists(iSystem) && (ObjectMethod(iSystem.Value(), operation_AuthoringMode) & 0xFF) != 0;
}

// Shared plain answers: Nothing and NoOne both give 0, the first for operations without a result,
// the second where 0 means no object or a count of none.
ArgumentWord Nothing(ArgumentWord, A, uint32_t) { return 0; }
ArgumentWord NoOne(ArgumentWord, A, uint32_t) { return 0; }
ArgumentWord Yes(ArgumentWord, A, uint32_t) { return 1; }

template <uint32_t kMask>
ArgumentWord FlagGetter(ArgumentWord s, A, uint32_t) {
  return Flag(Ref(s), kMask) ? 1 : 0;
}
template <uint32_t kMask, bool kRedraw>
ArgumentWord FlagSetter(ArgumentWord s, A a, uint32_t) {
  // The low byte of the argument is the boolean. kRedraw says whether the flag shows in the view's
  // look and so needs the dirtying messages.
  SetViewFlag(Ref(s), kMask, (W(a.words[0]) & 0xFF) != 0, kRedraw);
  return 0;
}
// CanMove, CanStretch and CanCopy: the flag, or the system's override.
template <uint32_t kMask>
ArgumentWord UnlockableGetter(ArgumentWord s, A, uint32_t) {
  return Flag(Ref(s), kMask) || ViewLockOverride() ? 1 : 0;
}

constexpr uint32_t kCardClassNumber = 50, kSceneClassNumber = 277, kWindowClassNumber = 178;
template <uint32_t kClass>
ArgumentWord Enclosing(ArgumentWord s, A, uint32_t) {
  // The class is fixed at compile time, so one body serves the card, scene and window operations.
  return EnclosingViewOfClass(Ref(s), ClassNumber{kClass}).Value();
}

// Binds the operation numbers to codes and to small adapters that unpack the argument words. The
// rows need not be in number order, as ViewableOperations sorts the whole collection.
const GraphicsRoutine kOperations[] = {
    {operation_Next.Value(), ViewableCode(0),
     [](ArgumentWord s, A, uint32_t) -> ArgumentWord { return Viewable_Next(Ref(s)).Value(); }},
    {operation_ShallowEachSubview.Value(), ViewableCode(1),
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
       return Viewable_ShallowEachSubview(Ref(s), HostPointer<SubviewFunction>(a.words[0]),
                                          HostPointer<void*>(a.words[1]));
     }},
    {operation_Count.Value(), ViewableCode(2),
     [](ArgumentWord s, A, uint32_t) -> ArgumentWord { return Viewable_Count(Ref(s)); }},
    {operation_At.Value(), ViewableCode(3),
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord { return Viewable_At(Ref(s), W(a.words[0])).Value(); }},
    {operation_Remove.Value(), ViewableCode(4),
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
       // Removing a subview takes it out of the tree.
       const RAMReference subview = Ref(a.words[0]);
       // A view that is not a direct subview of this one is left where it is.
       if (Exists(subview) && SuperviewOf(subview) == Object_DirectID(Ref(s))) Viewable_Unlink(subview);
       return 0;
     }},
    {operation_Visible.Value(), ViewableCode(5), FlagGetter<kVisible>},
    {operation_SetVisible.Value(), ViewableCode(6),
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
       const RAMReference view = Ref(s);
       const bool visible = (W(a.words[0]) & 0xFF) != 0;
       if (Flag(view, kVisible) == visible) return 0;
       // The order differs with the direction: a view going invisible is marked while it still
       // shows, and one becoming visible is marked once the flag is set. The cache entries are
       // dropped in between, so DirtyShow does not work from old ones.
       if (!visible) Tell(view, operation_DirtyHide);
       SetFlags(view, FlagsOf(view) ^ kVisible);
       InvalSubviewsCacheEntries(view);
       if (visible) Tell(view, operation_DirtyShow);
       return 0;
     }},
    {operation_Disabled.Value(), ViewableCode(7), FlagGetter<kDisabled>},
    {operation_SetDisabled.Value(), ViewableCode(8), FlagSetter<kDisabled, true>},
    {operation_FirstSubview.Value(), ViewableCode(9),
     [](ArgumentWord s, A, uint32_t) -> ArgumentWord { return Viewable_At(Ref(s), 1).Value(); }},
    {operation_Superview.Value(), ViewableCode(10),
     [](ArgumentWord s, A, uint32_t) -> ArgumentWord { return SuperviewOf(Ref(s)).Value(); }},
    {operation_Previous.Value(), ViewableCode(11),
     [](ArgumentWord s, A, uint32_t) -> ArgumentWord { return Viewable_Previous(Ref(s)).Value(); }},
    {operation_OnScreen.Value(), ViewableCode(15),
     [](ArgumentWord s, A, uint32_t) -> ArgumentWord { return Viewable_OnScreen(Ref(s)) ? 1 : 0; }},
    {operation_CanDelete.Value(), ViewableCode(17), FlagGetter<kCanDelete>},
    {operation_SetCanDelete.Value(), ViewableCode(18), FlagSetter<kCanDelete, false>},
    {operation_MovedContents.Value(), ViewableCode(19),
     [](ArgumentWord s, A, uint32_t) -> ArgumentWord {
       Object_NoticeChange(Ref(s));
       return 0;
     }},
    {operation_ChangedContainers.Value(), ViewableCode(20), Nothing},
    {operation_ConstrainSize.Value(), ViewableCode(71),
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
       Viewable_ConstrainSize(Ref(s), P<Dot>(a.words[0]));
       return 0;
     }},
    {operation_Centered.Value(), ViewableCode(21), FlagGetter<kCentered>},
    {operation_SetCentered.Value(), ViewableCode(22), FlagSetter<kCentered, false>},
    // A view is at the system's level; one that follows the level has its
    // own SetAuthoringMode.
    {operation_AuthoringMode.Value(), kAuthoringModeCode,
     [](ArgumentWord, A, uint32_t) -> ArgumentWord { return SystemAuthoringMode() ? 1 : 0; }},
    {operation_SetAuthoringMode.Value(), kSetAuthoringModeCode, Nothing},
    {operation_FinePointing.Value(), ViewableCode(23), FlagGetter<kFinePointing>},
    {operation_SetFinePointing.Value(), ViewableCode(24), FlagSetter<kFinePointing, false>},
    {operation_ChangedContents.Value(), ViewableCode(25), Nothing},
    {operation_BorderLabel.Value(), ViewableCode(26), FlagGetter<kBorderLabel>},
    {operation_SetBorderLabel.Value(), ViewableCode(27), FlagSetter<kBorderLabel, true>},
    {operation_EachSubview.Value(), ViewableCode(28),
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
       return Viewable_EachSubview(Ref(s), HostPointer<SubviewFunction>(a.words[0]), HostPointer<void*>(a.words[1]));
     }},
    {operation_IsSubviewOf.Value(), ViewableCode(29),
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord { return Viewable_IsSubviewOf(Ref(s), Ref(a.words[0])) ? 1 : 0; }},
    {operation_EnclosingCard.Value(), ViewableCode(85), Enclosing<kCardClassNumber>},
    {operation_EnclosingScene.Value(), ViewableCode(86), Enclosing<kSceneClassNumber>},
    {operation_EnclosingWindow.Value(), ViewableCode(87), Enclosing<kWindowClassNumber>},
    {operation_EnclosingCardOrScene.Value(), ViewableCode(88),
     [](ArgumentWord s, A, uint32_t) -> ArgumentWord {
       // A card wins even when a scene encloses the view more closely; the scene is looked for
       // only when there is no card.
       const RAMReference card = EnclosingViewOfClass(Ref(s), ClassNumber{kCardClassNumber});
       return (card.IsNil() ? EnclosingViewOfClass(Ref(s), ClassNumber{kSceneClassNumber}) : card).Value();
     }},
    {operation_AutoCopy.Value(), ViewableCode(30), FlagGetter<kAutoCopy>},
    {operation_SetAutoCopy.Value(), ViewableCode(31), FlagSetter<kAutoCopy, true>},
    {operation_CanCopy.Value(), ViewableCode(32), UnlockableGetter<kCanCopy>},
    {operation_SetCanCopy.Value(), ViewableCode(33), FlagSetter<kCanCopy, false>},
    {operation_SetUseScriptName.Value(), ViewableCode(34), FlagSetter<kUseScriptName, false>},
    {operation_Untouchable.Value(), ViewableCode(35), FlagGetter<kUntouchable>},
    {operation_List.Value(), ViewableCode(36), NoOne},
    {operation_SetList.Value(), ViewableCode(37), Nothing},
    {operation_LabelLoc.Value(), ViewableCode(38),
     [](ArgumentWord s, A, uint32_t) -> ArgumentWord { return Viewable_LabelLoc(Ref(s)); }},
    {operation_SetLabelLoc.Value(), ViewableCode(39),
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
       const RAMReference view = Ref(s);
       // The location is kept in four bits from bit 16 on. A value of 18 is reduced to 2 and
       // stored as 0x20000.
       const uint32_t flags = (FlagsOf(view) & ~kLabelLoc) | ((W(a.words[0]) % 16) << 16);
       if (flags == FlagsOf(view)) return 0;
       Tell(view, operation_DirtyHide);
       SetFlags(view, flags);
       Tell(view, operation_BoundsChanged);
       Tell(view, operation_DirtyShow);
       return 0;
     }},
    {operation_MustTrack.Value(), ViewableCode(40), FlagGetter<kMustTrack>},
    {operation_SwitchContainersWithoutCopying.Value(), ViewableCode(41), NoOne},
    {operation_SwitchContainer.Value(), ViewableCode(42),
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
       Viewable_SwitchContainer(Ref(s), Ref(a.words[0]));
       return 0;
     }},
    {operation_AboutToHide.Value(), ViewableCode(44), Nothing},
    {operation_OnScreenNotAboutToHide.Value(), ViewableCode(45),
     [](ArgumentWord s, A, uint32_t) -> ArgumentWord { return Viewable_OnScreenNotAboutToHide(Ref(s)) ? 1 : 0; }},
    {operation_DisplayAreaChanged.Value(), ViewableCode(46), Nothing},
    {operation_ExtraSizeUsedBySuperclasses.Value(), ViewableCode(47),
     [](ArgumentWord s, A, uint32_t) -> ArgumentWord { return Viewable_ExtraSizeUsedBySuperclasses(Ref(s)); }},
    {operation_ActOnDownstroke.Value(), ViewableCode(48), FlagGetter<kActOnDownstroke>},
    {operation_SetActOnDownstroke.Value(), ViewableCode(49), FlagSetter<kActOnDownstroke, false>},
    {operation_SwitchContainerAt.Value(), ViewableCode(50),
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
       Viewable_SwitchContainerAt(Ref(s), Ref(a.words[0]), W(a.words[1]), (W(a.words[2]) & 0xFF) != 0);
       return 0;
     }},
    {operation_ContentsList.Value(), ViewableCode(51),
     [](ArgumentWord s, A, uint32_t) -> ArgumentWord { return Viewable_ContentsList(Ref(s)).Value(); }},
    {operation_LastSubview.Value(), ViewableCode(52),
     [](ArgumentWord s, A, uint32_t) -> ArgumentWord {
       // In an empty view the count is 0, and Viewable_At answers nil for position 0.
       return Viewable_At(Ref(s), Viewable_Count(Ref(s))).Value();
     }},
    {operation_ExtraListObjectsUsedBySubclasses.Value(), ViewableCode(53), NoOne},
    {operation_CanMove.Value(), ViewableCode(54), UnlockableGetter<kCanMove>},
    {operation_SetCanMove.Value(), ViewableCode(55), FlagSetter<kCanMove, false>},
    // A view of its own draws nothing; the classes that show something
    // override it.
    {operation_Draw.Value(), ViewableCode(56), Nothing},
    {operation_CanStretch.Value(), ViewableCode(57), UnlockableGetter<kCanStretch>},
    {operation_SetCanStretch.Value(), ViewableCode(58), FlagSetter<kCanStretch, false>},
    {operation_DontCopyToPackage.Value(), ViewableCode(59), NoOne},
    {operation_Search.Value(), ViewableCode(60),
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord { return Viewable_Search(Ref(s), Ref(a.words[0])); }},
    {operation_Unlink.Value(), ViewableCode(61),
     [](ArgumentWord s, A, uint32_t) -> ArgumentWord {
       // Calls the function directly, whereas Viewable_Unlink sends SwitchContainerAt as a
       // message.
       Viewable_SwitchContainerAt(Ref(s), nilObject, 0, false);
       return 0;
     }},
    {operation_CanContain.Value(), ViewableCode(62), FlagGetter<kCanContain>},
    {operation_SetCanContain.Value(), ViewableCode(63), FlagSetter<kCanContain, false>},
    {operation_ShowLabel.Value(), ViewableCode(64),
     [](ArgumentWord s, A, uint32_t) -> ArgumentWord {
       // The flag, as far as the class lets a label show.
       return Flag(Ref(s), kShowLabel) && (ObjectMethod(s, operation_CanShowLabel) & 0xFF) != 0 ? 1 : 0;
     }},
    {operation_SetShowLabel.Value(), ViewableCode(65), FlagSetter<kShowLabel, true>},
    {operation_Finalize.Value(), ViewableCode(66),
     [](ArgumentWord s, A, uint32_t) -> ArgumentWord {
       Viewable_Finalize(Ref(s));
       return 0;
     }},
    {operation_Init.Value(), ViewableCode(67),
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
       Viewable_Init(Ref(s), P<const NewViewableParameters>(a.words[0]));
       return 0;
     }},
    {operation_BringToFront.Value(), ViewableCode(72),
     [](ArgumentWord s, A, uint32_t) -> ArgumentWord {
       // The view's class may refuse to come to the front; SendToBack below asks no such question.
       if (ObjectMethod(s, operation_CanBringToFront) & 0xFF) MoveWithinSuperview(Ref(s), true);
       return 0;
     }},
    {operation_SendToBack.Value(), ViewableCode(73),
     [](ArgumentWord s, A, uint32_t) -> ArgumentWord {
       MoveWithinSuperview(Ref(s), false);
       return 0;
     }},
    {operation_CanBringToFront.Value(), ViewableCode(74), [](ArgumentWord, A, uint32_t) -> ArgumentWord { return 1; }},
    {operation_ContentsCanHighlight.Value(), ViewableCode(75), Yes},
    {operation_SetContentsHighlighted.Value(), ViewableCode(76), Nothing},
    {operation_CanAccept.Value(), ViewableCode(77),
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord { return Viewable_CanAccept(Ref(s), Ref(a.words[0])) ? 1 : 0; }},
    {operation_CanShowLabel.Value(), ViewableCode(78), Yes},
    {operation_Highlighted.Value(), ViewableCode(79),
     [](ArgumentWord s, A, uint32_t) -> ArgumentWord { return Viewable_Highlighted(Ref(s)) ? 1 : 0; }},
    {operation_SetHighlighted.Value(), ViewableCode(80),
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
       Viewable_SetHighlighted(Ref(s), (W(a.words[0]) & 0xFF) != 0);
       return 0;
     }},
    {operation_MakeValid.Value(), ViewableCode(82),
     [](ArgumentWord s, A, uint32_t) -> ArgumentWord {
       Viewable_MakeValid(Ref(s));
       return 0;
     }},
    {operation_MakeActive.Value(), ViewableCode(83),
     [](ArgumentWord s, A, uint32_t) -> ArgumentWord {
       Viewable_MakeActive(Ref(s));
       return 0;
     }},
    {operation_AboutToShow.Value(), ViewableCode(68),
     [](ArgumentWord, A, uint32_t) -> ArgumentWord {
       PermitIdle();
       return 0;
     }},
    // A plain view keeps its height as its contents grow.
    {operation_CanExtendBottom.Value(), ViewableCode(84), [](ArgumentWord, A, uint32_t) -> ArgumentWord { return 0; }},
};

constexpr auto kOperationMethods = MethodsOf(kOperations);

// Kept out of kOperations because it belongs to the class and not to a single view: it is answered
// by ViewableClassOperations and registered through kClassRoutines.
constexpr CodeWord kReinitializeClassCode = ViewableCode(81);

const native_routine_table::Routine kClassRoutines[] = {
    {kReinitializeClassCode,
     [](ArgumentWord, A, uint32_t) -> ArgumentWord {
       Viewable_ReinitializeClass();
       return 0;
     }},
};

constexpr CodeWord kIsAboutToHideObjectCode = ViewableCode(69);

// For an intrinsic the first word is its first argument and not a receiver: the change in one row,
// the view in the other.
const GraphicsRoutine kIntrinsics[] = {
    {intrinsic_ChangeOrientation.Value(), ViewableCode(70),
     [](ArgumentWord change, A a, uint32_t) -> ArgumentWord { return ChangeOrientation(W(change), W(a.words[0])); }},
    {intrinsic_IsAboutToHideObject.Value(), kIsAboutToHideObjectCode,
     [](ArgumentWord view, A, uint32_t) -> ArgumentWord { return IsAboutToHideObject(Ref(view)) ? 1 : 0; }},
};

// The routines by the names the linked system image calls them.
const native_routine_table::RoutineName kRoutineNames[] = {
    {"Viewable_Next", ViewableCode(0)},
    {"Viewable_ShallowEachSubview", ViewableCode(1)},
    {"Viewable_Count", ViewableCode(2)},
    {"Viewable_At", ViewableCode(3)},
    {"Viewable_Remove", ViewableCode(4)},
    {"Viewable_Visible", ViewableCode(5)},
    {"Viewable_SetVisible", ViewableCode(6)},
    {"Viewable_Disabled", ViewableCode(7)},
    {"Viewable_SetDisabled", ViewableCode(8)},
    {"Viewable_FirstSubview", ViewableCode(9)},
    {"Viewable_Superview", ViewableCode(10)},
    {"Viewable_Previous", ViewableCode(11)},
    {"Viewable_OnScreen", ViewableCode(15)},
    {"Viewable_CanDelete", ViewableCode(17)},
    {"Viewable_SetCanDelete", ViewableCode(18)},
    {"Viewable_MovedContents", ViewableCode(19)},
    {"Viewable_ChangedContainers", ViewableCode(20)},
    {"Viewable_Centered", ViewableCode(21)},
    {"Viewable_SetCentered", ViewableCode(22)},
    {"Viewable_AuthoringMode", kAuthoringModeCode},
    {"Viewable_SetAuthoringMode", kSetAuthoringModeCode},
    {"Viewable_FinePointing", ViewableCode(23)},
    {"Viewable_SetFinePointing", ViewableCode(24)},
    {"Viewable_ChangedContents", ViewableCode(25)},
    {"Viewable_BorderLabel", ViewableCode(26)},
    {"Viewable_SetBorderLabel", ViewableCode(27)},
    {"Viewable_EachSubview", ViewableCode(28)},
    {"Viewable_IsSubviewOf", ViewableCode(29)},
    {"Viewable_EnclosingCard", ViewableCode(85)},
    {"Viewable_EnclosingScene", ViewableCode(86)},
    {"Viewable_EnclosingWindow", ViewableCode(87)},
    {"Viewable_EnclosingCardOrScene", ViewableCode(88)},
    {"Viewable_AutoCopy", ViewableCode(30)},
    {"Viewable_SetAutoCopy", ViewableCode(31)},
    {"Viewable_CanCopy", ViewableCode(32)},
    {"Viewable_SetCanCopy", ViewableCode(33)},
    {"Viewable_SetUseScriptName", ViewableCode(34)},
    {"Viewable_Untouchable", ViewableCode(35)},
    {"Viewable_List", ViewableCode(36)},
    {"Viewable_SetList", ViewableCode(37)},
    {"Viewable_LabelLoc", ViewableCode(38)},
    {"Viewable_SetLabelLoc", ViewableCode(39)},
    {"Viewable_MustTrack", ViewableCode(40)},
    {"Viewable_SwitchContainersWithoutCopying", ViewableCode(41)},
    {"Viewable_SwitchContainer", ViewableCode(42)},
    {"Viewable_AboutToHide", ViewableCode(44)},
    {"Viewable_OnScreenNotAboutToHide", ViewableCode(45)},
    {"Viewable_DisplayAreaChanged", ViewableCode(46)},
    {"Viewable_ExtraSizeUsedBySuperclasses", ViewableCode(47)},
    {"Viewable_ActOnDownstroke", ViewableCode(48)},
    {"Viewable_SetActOnDownstroke", ViewableCode(49)},
    {"Viewable_SwitchContainerAt", ViewableCode(50)},
    {"Viewable_ContentsList", ViewableCode(51)},
    {"Viewable_LastSubview", ViewableCode(52)},
    {"Viewable_ExtraListObjectsUsedBySubclasses", ViewableCode(53)},
    {"Viewable_CanMove", ViewableCode(54)},
    {"Viewable_SetCanMove", ViewableCode(55)},
    {"Viewable_Draw", ViewableCode(56)},
    {"Viewable_CanStretch", ViewableCode(57)},
    {"Viewable_SetCanStretch", ViewableCode(58)},
    {"Viewable_DontCopyToPackage", ViewableCode(59)},
    {"Viewable_Search", ViewableCode(60)},
    {"Viewable_Unlink", ViewableCode(61)},
    {"Viewable_CanContain", ViewableCode(62)},
    {"Viewable_SetCanContain", ViewableCode(63)},
    {"Viewable_ShowLabel", ViewableCode(64)},
    {"Viewable_SetShowLabel", ViewableCode(65)},
    {"Viewable_Finalize", ViewableCode(66)},
    {"Viewable_Init", ViewableCode(67)},
    {"Viewable_AboutToShow", ViewableCode(68)},
    {"Viewable_IsAboutToHideObject", kIsAboutToHideObjectCode},
    {"Viewable_ChangeOrientation", ViewableCode(70)},
    {"Viewable_ConstrainSize", ViewableCode(71)},
    {"Viewable_BringToFront", ViewableCode(72)},
    {"Viewable_SendToBack", ViewableCode(73)},
    {"Viewable_CanBringToFront", ViewableCode(74)},
    {"Viewable_ContentsCanHighlight", ViewableCode(75)},
    {"Viewable_SetContentsHighlighted", ViewableCode(76)},
    {"Viewable_CanAccept", ViewableCode(77)},
    {"Viewable_CanShowLabel", ViewableCode(78)},
    {"Viewable_Highlighted", ViewableCode(79)},
    {"Viewable_SetHighlighted", ViewableCode(80)},
    {"Viewable_MakeValid", ViewableCode(82)},
    {"Viewable_MakeActive", ViewableCode(83)},
    {"Viewable_CanExtendBottom", ViewableCode(84)},
    {"Viewable_ReinitializeClass", kReinitializeClassCode},
};

}  // namespace

// Gathers the class's operations from this table and those of the other view modules into one
// list. Nothing removes duplicates, so an operation number should stand in just one of the tables.
std::vector<SystemMethod> ViewableOperations() {
  std::vector<SystemMethod> methods(kOperationMethods.begin(), kOperationMethods.end());
  for (auto table : {ViewGeometryOperations(), RedrawEngineOperations(), ViewClippingOperations(),
                     ViewIdleOperations(), TouchOperations(),
                     ContainerPositionOperations(), BlinkingOperations(), HoppingOperations(),
                     StretchingOperations(), ViewLabelOperations(), ViewColorOperations(),
                     ViewSoundOperations(), ViewLabelDrawingOperations(), ViewNameOperations(),
                     ViewShadowOperations(), ViewImageOperations(),
                     // Dragging.
                     DraggingOperations(), StretchPressOperations(),
                     // Balloons, the starburst, erasing and typing.
                     ViewBalloonOperations(), ViewHighlightOriginOperations(), ViewErasingOperations(),
                     // Tinker windows and search results.
                     ViewTinkeringOperations(), ViewSearchingOperations()})
    for (const GraphicsRoutine& routine : table) methods.push_back({routine.number, kNativeMethodKind, routine.code});
  // The tables are joined in no particular order, so the list is sorted by operation number at the
  // end.
  std::sort(methods.begin(), methods.end(),
            [](const SystemMethod& a, const SystemMethod& b) { return a.number < b.number; });
  return methods;
}

std::vector<SystemMethod> ViewableClassOperations() {
  return {{kReinitializeClassOperation.Value(), kNativeMethodKind, kReinitializeClassCode}};
}

// Puts the intrinsics of the view modules into the given table. A module that gains intrinsics
// needs a line here as well as its own registration.
void EnterViewableIntrinsics(IntrinsicTable table) {
  EnterGraphicsIntrinsics(table, kIntrinsics);
  EnterGraphicsIntrinsics(table, ViewGeometryIntrinsics());
  EnterGraphicsIntrinsics(table, RedrawEngineIntrinsics());
  EnterGraphicsIntrinsics(table, DragEngineIntrinsics());
  EnterGraphicsIntrinsics(table, ViewIdleIntrinsics());
  EnterGraphicsIntrinsics(table, ScreenCaptureIntrinsics());
  EnterGraphicsIntrinsics(table, ViewLabelIntrinsics());
  EnterGraphicsIntrinsics(table, HitTestingIntrinsics());
  EnterGraphicsIntrinsics(table, BlinkingIntrinsics());
  EnterGraphicsIntrinsics(table, StretchingIntrinsics());
  // Dragging.
  EnterGraphicsIntrinsics(table, DraggingIntrinsics());
  // Balloons.
  EnterGraphicsIntrinsics(table, BalloonSpoutIntrinsics());
  EnterGraphicsIntrinsics(table, FormElementIntrinsics());
  EnterGraphicsIntrinsics(table, NamedStateSwitchIntrinsics());
  EnterGraphicsIntrinsics(table, ViewTinkeringIntrinsics());
}

// Registers the routines behind the codes that the operation and intrinsic tables name. A module
// whose table is added to ViewableOperations needs its Enter call here too, or its codes would be
// listed without being registered.
void EnterViewableRoutines() {
  InstallCanBeSearchResultRoutines();
  InstallCanBeSearchedRoutines();
  RegisterGraphicsRoutines(kOperations);
  RegisterGraphicsRoutines(kIntrinsics);
  native_routine_table::RegisterSystemRoutines(kClassRoutines);
  native_routine_table::RegisterRoutineNames(kRoutineNames);
  EnterViewGeometryRoutines();
  EnterRedrawEngineRoutines();
  EnterViewClippingRoutines();
  EnterDragEngineRoutines();
  EnterScreenRoutines();
  EnterViewIdleRoutines();
  EnterScreenCaptureRoutines();
  EnterViewLabelRoutines();
  EnterViewColorRoutines();
  EnterViewSoundRoutines();
  EnterViewLabelDrawingRoutines();
  EnterViewShadowRoutines();
  EnterViewImageRoutines();
  EnterViewTinkeringRoutines();
  EnterViewSearchingRoutines();
  EnterHitTestingRoutines();
  EnterTouchRoutines();
  EnterContainerPositionRoutines();
  EnterBlinkingRoutines();
  EnterBoxRoutines();
  EnterBackgroundWithBorderRoutines();
  EnterHasBorderRoutines();
  EnterStyleRoutines();
  EnterHasLockRoutines();
  EnterHasLineStyleAttributeRoutines();
  EnterHasLineStyleRoutines();
  EnterFormElementRoutines();
  EnterHoppingRoutines();
  EnterStretchingRoutines();
  // Dragging.
  EnterDraggingRoutines();
  EnterMemoryReportViewRoutines();
  // Balloons, the starburst, erasing and typing.
  EnterBalloonSpoutRoutines();
  EnterStarburstHighlightRoutines();
  EnterViewErasingRoutines();
  EnterCouponRoutines();
  EnterSwallowerRoutines();
  EnterControlRoutines();
  EnterMeterRoutines();
  EnterSwitchRoutines();
  EnterBarGraphRoutines();
  EnterHasScrollingRoutines();
  EnterScrollableByMicronRoutines();
  EnterScrollerRoutines();
  EnterScrollBoxRoutines();
  EnterHasBuiltInScrollArrowsRoutines();
  EnterSliderRoutines();
  EnterNamedStateSwitchRoutines();
  EnterChoiceBoxRoutines();
}
