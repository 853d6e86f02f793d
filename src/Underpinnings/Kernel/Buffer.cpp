/*
 * Implements raw byte blocks whose size is fixed at creation, and makes them callable by routine
 * code and by name. A creation call passes a pointer to the byte count through the new-object
 * intrinsic, and the size routine reads it back to size the extra data.
 */
#include "Underpinnings/Kernel/Buffer.h"

#include "Underpinnings/ObjectFramework/Dispatcher.h"
#include "Underpinnings/ObjectFramework/NativeRoutineTable.h"
#include "Underpinnings/Kernel/KernelCodeWords.h"

RAMReference Buffer_PurgeableOwner(RAMReference) { return nilObject; }

uint32_t Buffer_InitialExtraSize(ClassNumber, ExtraBehest&, const uint32_t* parameters) {
  return parameters == nullptr ? 0 : *parameters;
}

// `byteCount` is this call's own copy, so its address is good only until the call returns. A count
// of 256 reaches InitialExtraSize as a pointer to 256, which it answers as the extra size.
RAMReference Buffer_NewBufferNear(ClassNumber classNumber, RAMReference near, uint32_t byteCount) {
  // The creation parameters point at the count, which InitialExtraSize reads.
  return RAMReference(
      uint32_t(Intrinsic(kNewNearIntrinsic, classNumber.Value(), Arguments(near.Value(), &byteCount))));
}

namespace {

using namespace native_routine_table;

using namespace SystemRoutineCode;

const Routine kRoutines[] = {
    {BufferCode(0),
     [](ArgumentWord s, A, uint32_t) -> ArgumentWord { return Buffer_PurgeableOwner(RAMReference(uint32_t(s))).Value(); }},
    {BufferCode(1),
     [](ArgumentWord k, A a, uint32_t) -> ArgumentWord {
       // The behest is bound to a reference, so the caller must pass a real one; only the count
       // pointer may be null.
       return Buffer_InitialExtraSize(ClassNumber(uint32_t(k)), *reinterpret_cast<ExtraBehest*>(a.words[0]),
                                      reinterpret_cast<const uint32_t*>(a.words[1]));
     }},
    {BufferCode(2),
     [](ArgumentWord k, A a, uint32_t) -> ArgumentWord {
       return Buffer_NewBufferNear(ClassNumber(uint32_t(k)), RAMReference(uint32_t(a.words[0])), uint32_t(a.words[1]))
           .Value();
     }},
};

// The names the system image binds these routines by.
const RoutineName kRoutineNames[] = {
    {"Buffer_PurgeableOwner", BufferCode(0)},
    {"Buffer_InitialExtraSize", BufferCode(1)},
    {"Buffer_NewBufferNear", BufferCode(2)},
};

}  // namespace

void InstallBufferRoutines() {
  RegisterSystemRoutines(kRoutines);
  RegisterRoutineNames(kRoutineNames);
}
