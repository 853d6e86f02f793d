/*
 * Evaluates a condition by sending its stored operation to its stored target and inverting the
 * answer when asked, and registers that evaluation as a system routine.
 */
#include "Underpinnings/Kernel/Condition.h"

#include "Platform/Board/SimulatedMemory.h"
#include "Underpinnings/ObjectFramework/FieldFlavors.h"
#include "Underpinnings/ObjectFramework/NativeRoutineTable.h"
#include "Underpinnings/ObjectFramework/OperationByNumber.h"
#include "Underpinnings/Kernel/KernelCodeWords.h"

bool Condition_ConditionPasses(RAMReference self) {
  using namespace condition_fields;
  // The three fields are read before the operation is sent, so nothing is read through this
  // address after the call.
  const Address fields = PeekFlavor(self);
  const OperationNumber operation(Board::Load32(fields + kOperation));
  const RAMReference target(Board::Load32(fields + kTarget));
  const bool invert = (Board::Load8(fields + kFlags) & kInvertBit) != 0;
  const bool passes = Object_OperationByNumberReturnBoolean(target, operation) != 0;
  // Any nonzero answer has become true by now, so unequal means pass: true with the invert bit set
  // gives false, false with it set gives true.
  return passes != invert;
}

// The names the system image binds these routines by.
const native_routine_table::RoutineName kRoutineNames[] = {
    {"Condition_ConditionPasses", SystemRoutineCode::ConditionCode(0)},
};

void InstallConditionRoutines() {
  using native_routine_table::A;
  using native_routine_table::Ref;
  static const native_routine_table::Routine routines[] = {
      {SystemRoutineCode::ConditionCode(0),
       [](ArgumentWord s, A, uint32_t) -> ArgumentWord { return Condition_ConditionPasses(Ref(s)); }},
  };
  native_routine_table::RegisterSystemRoutines(routines);
  native_routine_table::RegisterRoutineNames(kRoutineNames);
}
