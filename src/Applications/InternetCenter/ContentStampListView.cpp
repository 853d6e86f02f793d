/*
 * Moves objects between a list and the content stamps that stand for them. A stamp dropped on the
 * view goes through ContentStampListView_Swallow, which checks the target's class, takes the
 * target or a copy of it, and has Insert place it in the list before the stamp is removed. A drag
 * that starts on a row goes the other way in ContentStampListView_Touch, which wraps the item in a
 * new stamp and lets that stamp track the touch. Both work on the list the view answers for
 * operation_List, whose indexes count from 1.
 */
#include "Applications/InternetCenter/ContentStampListView.h"

#include "Applications/InternetCenter/ContentStamp.h"
#include "Applications/InternetCenter/InternetCenterCodeWords.h"
#include "Input/TouchInput.h"
#include "Underpinnings/Kernel/ListSupport.h"
#include "Underpinnings/ObjectFramework/CanBeFiled.h"
#include "Underpinnings/ObjectFramework/CopyEngine.h"
#include "Underpinnings/ObjectFramework/FieldAccessors.h"
#include "Underpinnings/ObjectFramework/NativeRoutineTable.h"
#include "Underpinnings/ObjectFramework/ObjectSize.h"
#include "Underpinnings/ObjectFramework/OwningCluster.h"
#include "Runtime/System/SystemServices.h"
#include "ViewSystem/ViewFramework/Dragging.h"
#include "ViewSystem/ViewFramework/Hopping.h"
#include "ViewSystem/ViewFramework/RedrawEngine.h"
#include "ViewSystem/ViewFramework/ViewGeometry.h"
#include "ViewSystem/ViewFramework/Viewable.h"

using namespace internet_center_code_words;

namespace {

// A touch that turns into a drag, as WaitTouchKind answers it.
constexpr uint32_t kDragTouch = 3;
// Where this class's fixed fields end; an object with a smaller fixed part has no
// swallowClassNumber to read.
constexpr uint32_t kFieldsEnd = _ContentStampListView_fixedOffset_ + _ContentStampListView_leafSize_;

ArgumentWord Inherited(RAMReference view, OperationNumber operation, const ArgumentWords& arguments) {
  return InheritedObjectMethod(kContentStampListViewClass, view.Value(), operation, arguments);
}
RAMReference ListOf(RAMReference view) { return Ask(view, operation_List); }
Dot Centre(const Box& box) { return Dot{(box.left + box.right) / 2, (box.top + box.bottom) / 2}; }

// Inserts the object where the drop puts it.
void Insert(RAMReference view, RAMReference list, RAMReference stamp, RAMReference object, const Dot* dot) {
  // With no dot the list first gets a nil placeholder at index 1, so that the redraw opens a row
  // for the stamp to hop to; the object replaces the placeholder only after the hop. The view is
  // set to row 1 first because the bounds of cell (1, 1) are needed.
  if (dot == nullptr) {
    Send(view, operation_SetFirstRow, Arguments(1u));
    Send(list, operation_AddFirst, Arguments(0u));
    Send(view, operation_DirtyBounds);
    RedrawNow();
    Box cell{};
    // Only the hop depends on the cell having bounds; the object is put in place either way.
    if (Yes(Send(view, operation_CellBounds, Arguments(1u, 1u, HostWord(&cell), 0u)))) Viewable_Hop(stamp, Centre(cell));
    Send(list, operation_ReplaceAt, Arguments(1u, object.Value()));
    return;
  }
  uint32_t column = 0, row = 0;
  Dot at = *dot;
  // Row 0 means the dot hit no row, and the object then goes last.
  if (Yes(Send(view, operation_InsideCell, Arguments(HostWord(&at), HostWord(&column), HostWord(&row)))) && row != 0) {
    const uint32_t index = Send(view, operation_CellToIndex, Arguments(1u, row));
    // One past the end is a valid place: a list of 3 takes index 1 to 4, and 4 adds at the end.
    if (index >= 1 && index <= list_support::CountOf(list) + 1) {
      Send(list, operation_AddAt, Arguments(index, object.Value()));
      return;
    }
  }
  Send(list, operation_AddLast, Arguments(object.Value()));
}

}  // namespace

ClassNumber ContentStampListView_SwallowClassNumber(RAMReference view) {
  // The size test has to precede the field read. The answer 0 makes Swallow refuse the stamp.
  if (!Is(view, kContentStampListViewClass) || Object_FixedSize(Object_DirectID(view)) < kFieldsEnd) return ClassNumber{0};
  return ClassNumber{uint16_t(ReadWordField(view, content_stamp_list_view_fields::kSwallowClassNumber))};
}

bool ContentStampListView_Swallow(RAMReference view, RAMReference stamp, const Dot* dot, bool really) {
  if (!Is(stamp, kContentStampClass)) return false;
  RAMReference target = ContentStamp_Target(stamp);
  const ClassNumber kind = ContentStampListView_SwallowClassNumber(view);
  const RAMReference list = ListOf(view);
  // These refusals come before any change, so a trial call leaves stamp, target and list as they
  // were.
  if (!Exists(target) || kind.Value() == 0 || !Object_Implements(target, kind) || !Exists(list)) return false;
  if (!really) return true;
  // A target that cannot move is copied into the cluster of the list it
  // joins, so that the copy belongs to the same store as its neighbours.
  if (!Yes(Send(stamp, operation_SwitchContainersWithoutCopying))) target = Object_CopyNear(target, list);
  // A failed copy ends the drop with the stamp still holding its target and the list unchanged.
  if (!Exists(target)) return false;
  // The stamp lets go of the target before the list takes it, so the target is no longer attached
  // when the stamp is removed.
  ContentStamp_SetTarget(stamp, nilObject);
  Insert(view, list, stamp, target, dot);
  Send(view, operation_DirtyContent);
  // Insert may still hop the stamp, so it can go only after the object is in the list.
  RemoveContentStamp(stamp);
  if (!Object_NearBuiltIn(target)) {
    const RAMReference contents = PackageContentsOf(target);
    // This class's own method answers nil, so an install entry is added only when a subclass
    // supplies a receiver.
    const RAMReference receiver = Ask(view, operation_FindOrMakeInstallReceiver, Arguments(target.Value(), target.Value()));
    if (Exists(contents) && Exists(receiver))
      Send(contents, operation_AddInstallEntry, Arguments(target.Value(), receiver.Value()));
  }
  Send(view, operation_SetSelected, Arguments(target.Value()));
  return true;
}

bool ContentStampListView_Touch(RAMReference view, RAMReference touch) {
  const RAMReference list = ListOf(view);
  Dot start{};
  Send(touch, kStartPointOperation, Arguments(HostWord(&start)));
  uint32_t column = 0, row = 0;
  Send(view, operation_InsideCell, Arguments(HostWord(&start), HostWord(&column), HostWord(&row)));
  const uint32_t index = row == 0 ? 0 : Send(view, operation_CellToIndex, Arguments(1u, row));
  // Index 0 is a touch outside the rows, and an index above the count is a row with no item; both
  // are left to the inherited Touch.
  if (!Exists(list) || index == 0 || index > list_support::CountOf(list)) return false;
  RAMReference item = list_support::AtOf(list, index);
  // The wait is the last test, so the touch is waited on only when there is an item to drag.
  if (!Exists(item) || Send(view, operation_WaitTouchKind, Arguments(touch.Value())) != kDragTouch) return false;
  Send(view, operation_SetSelected, Arguments(item.Value()));
  if (Yes(Send(touch, operation_AnyOptionKey))) {
    Play(iCopySound);
    // With the option key a copy leaves and the original keeps its row.
    item = Object_CopyNear(item, item);
  } else {
    Play(iChangedContainer);
    // The item leaves the list without being destroyed, since the stamp made below takes it as its
    // target.
    Send(list, operation_RemoveAt, Arguments(index));
    if (!Object_NearBuiltIn(item)) {
      const RAMReference contents = PackageContentsOf(item);
      if (Exists(contents)) Send(contents, operation_RemoveInstallEntriesFor, Arguments(item.Value()));
    }
    Send(view, operation_DirtyContent);
  }
  RAMReference stamp;
  {
    // The stamp is placed and shown inside this block; it closes before DragTrack, so the
    // suspension does not last through the drag.
    DirtyingSuspended quiet;
    stamp = NewContentStamp(item, nilObject);
    if (!Exists(stamp)) return true;
    Viewable_SwitchContainer(stamp, iScreen);
    Viewable_SetOrigin(stamp, start);
    Send(stamp, operation_Show);
  }
  Send(view, operation_SetSelected, Arguments(0u));
  Send(stamp, operation_DragTrack, Arguments(touch.Value(), 0u, 0u));
  return true;
}

namespace {

using native_routine_table::A;
using native_routine_table::Ref;

constexpr NamedMethod kMethods[] = {
    {operation_Swallow.Value(),
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
       return ContentStampListView_Swallow(Ref(s), Ref(a.words[0]), HostPointer<const Dot*>(a.words[1]), Yes(uint32_t(a.words[2])))
                  ? 1
                  : 0;
     },
     "ContentStampListView_Swallow"},
    {operation_Touch.Value(),
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
       // The view itself serves as the non-zero answer for a touch that was used.
       return ContentStampListView_Touch(Ref(s), Ref(a.words[0])) ? s : Inherited(Ref(s), operation_Touch, a);
     },
     "ContentStampListView_Touch"},
    {operation_SwallowClassNumber.Value(),
     [](ArgumentWord s, A, uint32_t) -> ArgumentWord { return ContentStampListView_SwallowClassNumber(Ref(s)).Value(); },
     "ContentStampListView_SwallowClassNumber"},
    {operation_FindOrMakeInstallReceiver.Value(),
     [](ArgumentWord, A, uint32_t) -> ArgumentWord { return 0; }, "ContentStampListView_FindOrMakeInstallReceiver"},
};
constexpr auto kEntries = MethodEntries(kMethods, kContentStampListViewFirst);

}  // namespace

std::span<const SystemMethod> ContentStampListViewOperations() { return kEntries; }
void InstallContentStampListViewRoutines() { InstallMethods(kMethods, kContentStampListViewFirst); }
