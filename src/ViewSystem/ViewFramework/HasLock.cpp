/*
 * Reads and writes a single reference in the mixin's field area and offers both as operations. The
 * tables at the end tie the two routines to their operation numbers, code words and names.
 */
#include "ViewSystem/ViewFramework/HasLock.h"

#include "BuildingBlocks/Graphics/GraphicsRoutines.h"
#include "Underpinnings/ObjectFramework/Dispatcher.h"
#include "Underpinnings/ObjectFramework/FieldAccessors.h"
#include "Underpinnings/ObjectFramework/NativeRoutineTable.h"

#define TAVEL_GENERATED_HEADER "HasLock.xh"
#include "Underpinnings/ObjectFramework/BuiltInHeader.h"

// The numbers the code calls by are the compiled class's.
static_assert(kHasLockClass == HasLock_);

namespace {

constexpr uint32_t kLockOffset = 0;

}  // namespace

// Answers the reference as it is stored, with no test that its object still exists, so a caller
// that needs the object has to check.
RAMReference HasLock_Lock(RAMReference self) {
  return RAMReference(ReadMixinField(FieldType::kReference, self, kLockOffset, 0, kHasLockClass));
}

// Unlike the line style mixin, this makes no copy of the new lock and does not destroy the old
// one. Nil can be stored like any other reference.
void HasLock_SetLock(RAMReference self, RAMReference lock) {
  WriteMixinField(FieldType::kReference, self, kLockOffset, 0, lock.Value(), kHasLockClass);
}

namespace {

using namespace graphics_routines;

// Slot n becomes code word 15650 + n, and both tables below use the same two slots.
constexpr CodeWord Code(uint32_t slot) { return SystemCode(15650 + slot); }

constexpr GraphicsRoutine kOperations[] = {
    {operation_Lock.Value(), Code(0),
     [](ArgumentWord s, A, uint32_t) -> ArgumentWord { return HasLock_Lock(Ref(s)).Value(); }},
    {operation_SetLock.Value(), Code(1),
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
       HasLock_SetLock(Ref(s), Ref(a.words[0]));
       return 0;
     }},
};

constexpr auto kOperationMethods = MethodsOf(kOperations);

// The routines by the names the linked system image calls them.
const native_routine_table::RoutineName kRoutineNames[] = {
    {"HasLock_Lock", Code(0)},
    {"HasLock_SetLock", Code(1)},
};

}  // namespace

std::span<const SystemMethod> HasLockOperations() { return kOperationMethods; }

void EnterHasLockRoutines() {
  RegisterGraphicsRoutines(kOperations);
  native_routine_table::RegisterRoutineNames(kRoutineNames);
}
