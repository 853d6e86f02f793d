/*
 * Reads and changes the state bits in an object's block header, and converts the extra part
 * between plain bytes and a list with a header word. Readers get the block through ReadableBlock
 * and setters through ModifiableBlock; a nil address from either means the answer false or no
 * change, and an unusable reference gives that nil. The list conversion also shifts the extra
 * bytes and resizes the object through a dispatched operation, so the order of flag, copy and
 * resize matters there. The tables at the end bind these functions, and the fastening ones, to
 * code words and names.
 */
#include "Underpinnings/ObjectFramework/ObjectFlags.h"

#include "Underpinnings/Kernel/FastenedStack.h"
#include "Underpinnings/MemoryManager/BlockHeader.h"
#include "Underpinnings/ObjectFramework/AutoPurgeable.h"
#include "Underpinnings/ObjectFramework/ClassTests.h"
#include "Underpinnings/ObjectFramework/Dispatcher.h"
#include "Underpinnings/ObjectFramework/EphemeralPools.h"
#include "Underpinnings/ObjectFramework/FieldFlavors.h"
#include "Underpinnings/ObjectFramework/Locator.h"
#include "Underpinnings/ObjectFramework/NativeRoutineTable.h"
#include "Underpinnings/ObjectFramework/ObjectIdentity.h"
#include "Underpinnings/ObjectFramework/ObjectResizing.h"
#include "Underpinnings/ObjectFramework/ObjectSize.h"
#include "Underpinnings/ObjectFramework/RuntimeChecks.h"
#include "Underpinnings/ObjectFramework/ObjectFrameworkCodeWords.h"
#include "Utilities/ByteCopying.h"

namespace {

// Bytes of the one header word in front of a list; the extra data is shifted by this much when the
// word comes or goes.
constexpr uint32_t kListHeaderSize = 4;

// The block the locator reaches for reading; nil when there is none.
Address ReadableBlock(RAMReference object) {
  // The test comes first because the locator is looked up from the reference itself.
  if (!IsUsableReference(object)) return kNilAddress;
  return Locator::Of(object).DereferenceIfIndirect();
}

// The block for modification: the write hitch acts first (a committed or
// pristine object is shadowed). Nil when the object refuses the change.
Address ModifiableBlock(RAMReference object) {
  // The setters' counterpart of the test in ReadableBlock: an unusable reference never reaches the
  // locator, and the caller sees nil.
  if (!IsUsableReference(object)) return kNilAddress;
  return Locator::Of(object).DereferenceForModification();
}

}  // namespace

bool Object_HasReferences(RAMReference object) {
  Address data = ReadableBlock(object);
  return !data.IsNil() && CommonHeader::OfData(data).HasReferencesBlock();
}

// Purgeable is not a plain flag on reading: a level other than kNotPurgeable counts, whatever its
// value.
bool Object_Purgeable(RAMReference object) {
  Address data = ReadableBlock(object);
  return !data.IsNil() && CommonHeader::OfData(data).PurgeLevel() != kNotPurgeable;
}

bool Object_InternalExtraIsList(RAMReference object) {
  Address data = ReadableBlock(object);
  return !data.IsNil() && CommonHeader::OfData(data).ExtraIsListBlock();
}

void Object_SetPurgeable(RAMReference object, bool purgeable) {
  // An object already in the wanted state is left before it is taken for modification, so a
  // repeated call shadows nothing. It also lets the checks below assume a real change.
  if (Object_Purgeable(object) == purgeable) return;
  // Only turning the state on asks for the class; turning it off passes this check for an object
  // of another class too.
  TAVEL_CHECK_TEXT(!purgeable || Object_Implements(object, kAutoPurgeableClass),
                   "newValue == false || Implements(self, AutoPurgeable_)");
  // The second half of the quoted condition needs no test here, since equal states have returned
  // above.
  TAVEL_CHECK_TEXT(Locator::Of(object).Generation() == Locator::kGenerationNone,
                   "AsLocator(self)->NoGeneration() || Purgeable(self) == newValue");
  Address data = ModifiableBlock(object);
  if (!data.IsNil()) CommonHeader::OfData(data).SetPurgeableBlock(purgeable);
}

void Object_SetIsEphemeral(RAMReference object, bool ephemeral) {
  // There is no comparison with the present state here, so setting the same value again still
  // takes the block for modification.
  if (!IsUsableReference(object) || Object_IsIndexical(object)) return;
  Address data = ModifiableBlock(object);
  if (!data.IsNil()) CommonHeader::OfData(data).SetEphemeral(ephemeral);
}

// Clears the incomplete mark; an object whose block cannot be modified keeps it.
void Object_InternalDezombify(RAMReference object) {
  Address data = ModifiableBlock(object);
  if (!data.IsNil()) CommonHeader::OfData(data).SetIncomplete(false);
}

void Object_InternalSetExtraIsList(RAMReference object, bool isList) {
  TAVEL_CHECK_TEXT(Object_InternalExtraIsList(object) != isList, "ExtraIsList(self) != is");
  TAVEL_CHECK_TEXT(!Object_IsIndexical(object), "!IsIndexical(self)");
  // Tests both conditions again, so that nothing is moved even if a check lets execution go on.
  // Converting twice would put a second header in front of the first.
  if (Object_InternalExtraIsList(object) == isList || Object_IsIndexical(object)) return;
  // Taken before the flag changes, so both directions work with the size of the data without a
  // header.
  const uint32_t extraSize = Object_ExtraSize(object);
  if (isList) {
    // Grown while the flag is still clear, so the block gains the header's room.
    ObjectMethod(object.Value(), kSetExtraSizeOperation, Arguments(extraSize + kListHeaderSize));
    // Fetched after the resize, so the address belongs to the grown block. A resize that fails
    // leaves before a byte or the flag has changed.
    Address extra = Object_BeginModifyExtra(object);
    // With 12 bytes of extra data, bytes 0 to 11 go to 4 to 15. Source and target overlap once
    // there are more than 4 bytes, so the copy must behave as a move.
    CopyBytesWithoutDispatching(extra, extra + kListHeaderSize, extraSize);
    // The word still holds the first data bytes until now; 0 unpacks as no elements and no
    // declared format. It is stored before the flag makes it a header.
    Board::Store32(extra, 0);
    CommonHeader::OfData(ModifiableBlock(object)).SetExtraIsListBlock(true);
    Object_EndModifyExtra(object);
    return;
  }
  // Taken while the flag is still set, so the address lies past the header and the header is at
  // extra - 4.
  Address extra = Object_BeginModifyExtra(object);
  CommonHeader::OfData(ModifiableBlock(object)).SetExtraIsListBlock(false);
  // Slides the data down over the header: 12 bytes at 4 to 15 end at 0 to 11, leaving 4 spare
  // bytes at the end for the resize below to cut off.
  CopyBytesWithoutDispatching(extra, extra - kListHeaderSize, extraSize);
  // The modification ends before the resize is dispatched, just as the growing branch resizes
  // before it begins one.
  Object_EndModifyExtra(object);
  // With the flag clear the header's room counts as extra: this shrinks it.
  ObjectMethod(object.Value(), kSetExtraSizeOperation, Arguments(extraSize));
}

namespace {

using namespace native_routine_table;
using namespace SystemRoutineCode;

// Adapters from argument words to the typed functions: the first word is the object, except for
// unfastening, and a bool answer becomes 0 or 1. Setters answer 0.
const Routine kRoutines[] = {
    {kObject_HasReferences,
     [](ArgumentWord o, A, uint32_t) -> ArgumentWord { return Object_HasReferences(Ref(o)); }},
    {kObject_Purgeable, [](ArgumentWord o, A, uint32_t) -> ArgumentWord { return Object_Purgeable(Ref(o)); }},
    {kObject_SetPurgeable,
     [](ArgumentWord o, A a, uint32_t) -> ArgumentWord {
       // A non-zero word counts as true, not just 1.
       Object_SetPurgeable(Ref(o), W(a.words[0]) != 0);
       return 0;
     }},
    {kObject_IsEphemeral, [](ArgumentWord o, A, uint32_t) -> ArgumentWord { return Object_IsEphemeral(Ref(o)); }},
    {kObject_SetIsEphemeral,
     [](ArgumentWord o, A a, uint32_t) -> ArgumentWord {
       Object_SetIsEphemeral(Ref(o), W(a.words[0]) != 0);
       return 0;
     }},
    {kObject_InternalExtraIsList,
     [](ArgumentWord o, A, uint32_t) -> ArgumentWord { return Object_InternalExtraIsList(Ref(o)); }},
    {kObject_InternalSetExtraIsList,
     [](ArgumentWord o, A a, uint32_t) -> ArgumentWord {
       Object_InternalSetExtraIsList(Ref(o), W(a.words[0]) != 0);
       return 0;
     }},
    {kObject_InternalDezombify,
     [](ArgumentWord o, A, uint32_t) -> ArgumentWord {
       Object_InternalDezombify(Ref(o));
       return 0;
     }},
    {kObject_FastenObject, [](ArgumentWord o, A, uint32_t) -> ArgumentWord { return FastenObject(Ref(o)); }},
    {kObject_UnfastenObject,
     [](ArgumentWord position, A, uint32_t) -> ArgumentWord {
       // The first word here is a position and not an object, so it is not made into a reference.
       UnfastenObject(W(position));
       return 0;
     }},
    {kObject_ObjectIsFastened,
     [](ArgumentWord o, A, uint32_t) -> ArgumentWord { return ObjectIsFastened(Ref(o)); }},
};

// The names the system image binds these routines by.
const RoutineName kRoutineNames[] = {
    {"Object_FastenObject", kObject_FastenObject},
    {"Object_ObjectIsFastened", kObject_ObjectIsFastened},
    {"Object_HasReferences", kObject_HasReferences},
    {"Object_UnfastenObject", kObject_UnfastenObject},
    {"Object_InternalExtraIsList", kObject_InternalExtraIsList},
    {"Object_InternalSetExtraIsList", kObject_InternalSetExtraIsList},
    {"Object_Purgeable", kObject_Purgeable},
    {"Object_SetPurgeable", kObject_SetPurgeable},
    {"Object_SetIsEphemeral", kObject_SetIsEphemeral},
    {"Object_IsEphemeral", kObject_IsEphemeral},
    {"Object_InternalDezombify", kObject_InternalDezombify},
};

}  // namespace

// Enters both tables; a routine added to one needs its entry in the other to be reachable by code
// word and by name.
void InstallObjectFlagsRoutines() {
  RegisterSystemRoutines(kRoutines);
  RegisterRoutineNames(kRoutineNames);
}
