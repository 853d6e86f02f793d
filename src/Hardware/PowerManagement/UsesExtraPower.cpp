/*
 * Keeps the power manager informed of objects that draw current of their own: which ones exist,
 * and how much each declares. The life-cycle operations register or unregister the object and then
 * pass control on to the next class, while a changed load is announced first and stored
 * afterwards. Both paths go through SendIfThere, so without a power manager the object still works
 * and its load is still stored.
 */
#include "Hardware/PowerManagement/UsesExtraPower.h"

#include "Hardware/PowerManagement/PowerManagementCodeWords.h"
#include "Hardware/PowerManagement/PowerSupplyOperations.h"
#include "Hardware/Servers/HardwareServersCodeWords.h"
#include "Underpinnings/Kernel/PowerStandIn.h"
#include "Underpinnings/ObjectFramework/ClassObject.h"
#include "Underpinnings/ObjectFramework/Dispatcher.h"
#include "Underpinnings/ObjectFramework/FieldAccessors.h"
#include "Underpinnings/ObjectFramework/NativeRoutineTable.h"

namespace {

constexpr uint32_t kMicroampLoadOffset = _UsesExtraPower_microampLoad_fixedOffset_;

void Register(RAMReference self, bool add) {
  SendIfThere(iPower, power_operations::kRegisterForExtraPower, self.Value(), add ? 1 : 0);
}

// A life-cycle operation: registration, then the next class's operation
// with the arguments as they came.
ArgumentWord LifeCycle(RAMReference self, OperationNumber operation, const ArgumentWords& a, bool add) {
  // Registration comes first, so on Finalize the object is taken off the power manager's list
  // before the next class's finalisation begins.
  Register(self, add);
  // The next class's answer is returned unchanged, so callers see the result they would get
  // without this mixin.
  return InheritedObjectMethod(kUsesExtraPowerClass, self.Value(), operation, a);
}

}  // namespace

uint32_t UsesExtraPower_MicroampLoad(RAMReference self) {
  return ReadMixinField(FieldType::kWord, self, kMicroampLoadOffset, 0, kUsesExtraPowerClass);
}

void UsesExtraPower_SetMicroampLoad(RAMReference self, uint32_t microamps) {
  if (microamps == UsesExtraPower_MicroampLoad(self)) return;
  // The power manager takes the difference from the load still stored.
  SendIfThere(iPower, power_operations::kPowerLoadChanged, self.Value(), microamps);
  // Stored only after the message. Going from 20000 to 50000, the power manager is sent 50000
  // while the field still reads 20000, which gives it the 30000 to add; storing first would make
  // the difference 0.
  WriteMixinField(FieldType::kWord, self, kMicroampLoadOffset, 0, microamps, kUsesExtraPowerClass);
}

namespace {

using namespace native_routine_table;
using hardware_server_code_words::NamedRoutine;

// Finalize is the one life-cycle row that passes false; Init, Reinitialize and Copying register
// the object.
const NamedRoutine kRoutines[] = {
    {[](ArgumentWord s, A, uint32_t) -> ArgumentWord { return UsesExtraPower_MicroampLoad(Ref(s)); },
     "UsesExtraPower_MicroampLoad"},
    {[](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
       UsesExtraPower_SetMicroampLoad(Ref(s), uint32_t(a.words[0]));
       return 0;
     },
     "UsesExtraPower_SetMicroampLoad"},
    {[](ArgumentWord s, A a, uint32_t) -> ArgumentWord { return LifeCycle(Ref(s), OperationNumber(operation_Reinitialize), a, true); },
     "UsesExtraPower_Reinitialize"},
    {[](ArgumentWord s, A a, uint32_t) -> ArgumentWord { return LifeCycle(Ref(s), OperationNumber(operation_Finalize), a, false); },
     "UsesExtraPower_Finalize"},
    {[](ArgumentWord s, A a, uint32_t) -> ArgumentWord { return LifeCycle(Ref(s), OperationNumber(operation_Copying), a, true); },
     "UsesExtraPower_Copying"},
    {[](ArgumentWord s, A a, uint32_t) -> ArgumentWord { return LifeCycle(Ref(s), OperationNumber(operation_Init), a, true); },
     "UsesExtraPower_Init"},
};

}  // namespace

void InstallUsesExtraPowerRoutines() {
  hardware_server_code_words::InstallNamedRoutines(kRoutines, power_management_code_words::kUsesExtraPowerFirst);
}
