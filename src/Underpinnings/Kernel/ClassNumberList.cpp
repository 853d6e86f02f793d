/*
 * Supplies what a list of class numbers adds to the shared component list code: a validation pass
 * that can drop zero entries, and raw word access for a volume whose dispatcher is not yet on. The
 * validation works through object methods, so a subclass's answers steer it, while the early pair
 * sends none.
 */
#include "Underpinnings/Kernel/ClassNumberList.h"

#include "Underpinnings/Kernel/FixedList.h"
#include "Underpinnings/Kernel/TypedListAccess.h"
#include "Underpinnings/ObjectFramework/World.h"
#include "Underpinnings/ObjectFramework/NativeRoutineTable.h"
#include "Underpinnings/Kernel/KernelCodeWords.h"

namespace {
uint32_t Send(RAMReference self, OperationNumber operation, const ArgumentWords& arguments = kNoArguments) {
  return uint32_t(ObjectMethod(self.Value(), operation, arguments));
}
}  // namespace

// The inherited validation runs first. The zero test then goes through ClassNumberAt, not the
// stored word, so an ID that reads as 0 is dropped too. With 5, 0, 0, 7 the index runs 4, 3, 2, 1
// and leaves 5, 7; an empty list skips the loop.
void ClassNumberList_MakeValid(RAMReference self) {
  InheritedObjectMethod(kClassNumberListClass, self.Value(), kMakeValidOperation);
  if (uint8_t(Send(self, kDenseOperation)) == 0) return;
  // From the end, so that a removal does not move what is still to be seen.
  for (uint32_t index = Send(self, kCountOperation); index >= 1; --index)
    if (Send(self, kClassNumberAtOperation, Arguments(index)) == 0) Send(self, kRemoveAtOperation, Arguments(index));
}

// The caller must supply fixedSize, since the list is not asked for anything here.
uint32_t EarlyRawClassNumberAt(EarlyVolumeProxy& volume, RAMReference list, uint32_t fixedSize, uint32_t index) {
  return EarlyListWordAt(volume, list, fixedSize, index);
}

void EarlyReplaceExistingRawClassNumberAt(EarlyVolumeProxy& volume, RAMReference list, uint32_t fixedSize,
                                          uint32_t index, uint32_t value) {
  EarlyReplaceExistingListWordAt(volume, list, fixedSize, index, value);
}

namespace {

using namespace SystemRoutineCode;

// The names the system image binds these routines by.
const native_routine_table::RoutineName kRoutineNames[] = {
    {"ClassNumberList_ReplaceClassNumberAt", NumberListCode(kClassNumberListRoutines, kListReplaceValueAtSlot)},
    {"ClassNumberList_AddClassNumberAt", NumberListCode(kClassNumberListRoutines, kListAddValueAtSlot)},
    {"ClassNumberList_ClassNumberAt", NumberListCode(kClassNumberListRoutines, kListValueAtSlot)},
    {"ClassNumberList_AddClassNumberLast", NumberListCode(kClassNumberListRoutines, kListAddValueLastSlot)},
    {"ClassNumberList_FindClassNumber", NumberListCode(kClassNumberListRoutines, kListFindValueSlot)},
    {"ClassNumberList_InitialListWordFormat", NumberListCode(kClassNumberListRoutines, kListWordFormatSlot)},
    {"ClassNumberList_MakeValid", NumberListCode(kClassNumberListRoutines, kListOwnSlot)},
    {"DenseClassNumberList_Dense", kObject_AnswerTrue},
};

}  // namespace

void InstallClassNumberListRoutines() {
  using namespace SystemRoutineCode;
  // The template fills the shared slots for this word format and this ID conversion; MakeValid has
  // a slot of its own and is registered separately below. The codes must agree with those in
  // kRoutineNames.
  InstallComponentListRoutines<kClassNumberWordFormat, kInternalMakeClassIDUsableIntrinsic.Value()>(
      kClassNumberListRoutines);
  NativeCodeTable::RegisterSystemRoutine(NumberListCode(kClassNumberListRoutines, kListOwnSlot),
                                         [](ArgumentWord self, const ArgumentWords&, uint32_t) -> ArgumentWord {
                                           ClassNumberList_MakeValid(RAMReference(uint32_t(self)));
                                           return 0;
                                         });
  native_routine_table::RegisterRoutineNames(kRoutineNames);
}
