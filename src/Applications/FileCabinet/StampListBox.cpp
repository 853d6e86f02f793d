/*
 * Keeps a list of stamps in step with what lies in a scrolling box. An added plain stamp is given
 * a name if it lacks one and enters the list; a removed one leaves it. Other items are refused in
 * two steps: ChangedContents records the item and the box in a locked buffer, and HopToTrash later
 * announces the error and sends the item away. That buffer passes from the first step to the
 * second, which destroys it.
 */
#include "Applications/FileCabinet/StampListBox.h"

#include "Applications/FileCabinet/FileCabinetCodeWords.h"
#include "Platform/Board/SimulatedMemory.h"
#include "Platform/Board/SystemGlobals.h"
#include "Underpinnings/Kernel/Semaphore/RunSoon.h"
#include "Underpinnings/ObjectFramework/ArgumentWordReaders.h"
#include "Underpinnings/ObjectFramework/CopyEngine.h"
#include "Underpinnings/ObjectFramework/FieldAccessors.h"
#include "Underpinnings/ObjectFramework/LockedBuffers.h"
#include "Underpinnings/ObjectFramework/NativeRoutineTable.h"
#include "Underpinnings/ObjectFramework/ObjectNames.h"
#include "ViewSystem/ViewFramework/Viewable.h"

using namespace file_cabinet_code_words;
namespace P = hop_to_trash_parameters;

TAVEL_SYSTEM_GLOBAL constinit RAMReference iStampListBoxAcceptError;
TAVEL_SYSTEM_GLOBAL constinit RAMReference iUnnamedStampText;

namespace {

// The offset is three because kMethods has three entries counted from the same base; a new entry
// there means checking this number for a clash.
constexpr CodeWord kHopToTrashCode = kStampListBoxFirst + 3;

uint32_t Inherited(RAMReference box, OperationNumber operation, const ArgumentWords& arguments) {
  return uint32_t(InheritedObjectMethod(kStampListBoxClass, box.Value(), operation, arguments));
}
// The plain view's behaviour, past the scroll box's.
uint32_t AsPlainView(RAMReference box, OperationNumber operation, const ArgumentWords& arguments) {
  // MovedContents and CanAccept come through here, so the scroll box's own handling of those two
  // operations does not run.
  return uint32_t(DelegatedObjectMethod(kViewableClass, box.Value(), operation, arguments));
}
bool SameObject(RAMReference a, RAMReference b) {
  return !a.IsNil() && !b.IsNil() && Object_DirectID(a) == Object_DirectID(b);
}
bool IsPlainStamp(RAMReference item) {
  // Being a stamp is not enough: one that also animates or acts as a button is refused.
  return Is(item, Stamp_) && !Object_Implements(item, Animation_) && !Object_Implements(item, Button_);
}
// The hop is put off so that the item is not moved while the box is still handling its arrival.
// HopToTrash takes over the buffer and must read the same two offsets that are written here.
void Refuse(RAMReference box, RAMReference item) {
  const Address buffer = NewLockedBuffer(P::kSize);
  Board::Store32(buffer + P::kRejectedObject, item.Value());
  Board::Store32(buffer + P::kHopIfHere, box.Value());
  Semaphore_RunSoon(true, TransitionVector{kHopToTrashCode, 0}, buffer.Value());
}
void NameAfterImage(RAMReference stamp) {
  // A name the stamp already has always wins.
  if (Exists(Object_Name(stamp))) return;
  const RAMReference image = Ask(stamp, operation_Image);
  const RAMReference name = Exists(image) ? Object_Name(image) : nilObject;
  const RAMReference text = Exists(name) ? name : iUnnamedStampText;
  // The stamp gets its own copy, made near it, so the image's name or the shared text is not
  // handed over. With neither source present the stamp stays nameless.
  if (Exists(text)) Object_SetName(stamp, Object_CopyNear(text, stamp));
}

}  // namespace

void StampListBox_ChangedContents(RAMReference box, RAMReference item, bool added) {
  Inherited(box, operation_ChangedContents, Arguments(item.Value(), added ? 1u : 0u));
  if (!Exists(item)) return;
  // The scroll arrows are contents of the box too, and without this test they would be refused as
  // items that are not plain stamps.
  if (SameObject(item, Ask(box, operation_TopArrow)) || SameObject(item, Ask(box, operation_BottomArrow))) return;
  const RAMReference list = ReadReferenceField(box, stamp_list_box_fields::kList);
  if (added) {
    // Returning here keeps a refused item out of the list, and its later removal from the box then
    // finds nothing to take out.
    if (!IsPlainStamp(item)) return Refuse(box, item);
    NameAfterImage(item);
    if (Exists(list)) Send(list, operation_AddUnique, item.Value());
    return;
  }
  // A search result of 0 means the item is not in the list, as with refused items, and Remove is
  // then skipped.
  if (Exists(list) && Send(list, operation_Search, item.Value()) != 0) Send(list, operation_Remove, item.Value());
}

void StampListBox_HopToTrash(uint32_t buffer) {
  if (buffer == 0) return;
  const RAMReference item(Board::Load32(Address(buffer) + P::kRejectedObject));
  const RAMReference box(Board::Load32(Address(buffer) + P::kHopIfHere));
  // Time has passed since the refusal, so the item may be gone or may have been moved elsewhere;
  // both are checked again before it is sent off.
  if (Exists(item)) {
    if (Exists(iStampListBoxAcceptError)) Send(iStampListBoxAcceptError, operation_Announce);
    if (SameObject(Viewable_Superview(item), box)) Send(item, operation_HopToTrash);
  }
  // This stands outside the test above, so the buffer is released even when the item no longer
  // exists.
  DestroyLockedBuffer(Address(buffer));
}

namespace {

using namespace native_routine_table;

const NamedMethod kMethods[] = {
    {operation_MovedContents.Value(),
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord { return AsPlainView(Ref(s), operation_MovedContents, a); },
     "StampListBox_MovedContents"},
    {operation_ChangedContents.Value(),
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
       StampListBox_ChangedContents(Ref(s), Ref(a.words[0]), (uint32_t(a.words[1]) & 0xFF) != 0);
       return 0;
     },
     "StampListBox_ChangedContents"},
    {operation_CanAccept.Value(),
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord { return AsPlainView(Ref(s), operation_CanAccept, a); },
     "StampListBox_CanAccept"},
};
constexpr auto kEntries = MethodEntries(kMethods, kStampListBoxFirst);

}  // namespace

std::span<const SystemMethod> StampListBoxOperations() { return kEntries; }
void InstallStampListBoxRoutines() {
  InstallMethods(kMethods, kStampListBoxFirst);
  // This routine takes a buffer rather than a box and is therefore registered apart from the
  // method table, under the code word that Refuse schedules.
  NativeCodeTable::RegisterSystemRoutine(kHopToTrashCode, [](ArgumentWord parameter, A, uint32_t) -> ArgumentWord {
    StampListBox_HopToTrash(uint32_t(parameter));
    return 0;
  });
  NativeCodeTable::RegisterRoutineName("StampListBox_HopToTrash", kHopToTrashCode);
}
