#include "Communications/MailFramework/PostOfficeIntrinsics.h"

#include "Boot/DeviceIndependent/BootServices.h"
#include "Communications/MailFramework/PostOffice.h"
#include "Underpinnings/ObjectFramework/Exceptions.h"
#include "Underpinnings/ObjectFramework/Dispatcher.h"
#include "Underpinnings/ObjectFramework/GlobalPointerTable.h"
#include "Underpinnings/ObjectFramework/NativeCode.h"
#include "Underpinnings/ObjectFramework/SystemClassRegistry.h"

namespace {

ArgumentWord EmergencyAbortAllRoutine(ArgumentWord, const ArgumentWords&, uint32_t) {
  PostOffice_EmergencyAbortAll();
  return 0;
}

ArgumentWord AbortAllRoutine(ArgumentWord, const ArgumentWords&, uint32_t) {
  PostOffice_AbortAll();
  return 0;
}

void Enter(IntrinsicTable table, IntrinsicNumber number, CodeWord code, NativeRoutine routine) {
  NativeCodeTable::RegisterSystemRoutine(code, routine);
  if (number.Value() == 0 || table.IsNil() || number.Value() > table.Count()) return;
  table.SetEntry(number.Value(), TransitionVector{code, CachedRegisterForCodeMethod(code)});
}

}  // namespace

void EnterPostOfficeIntrinsics(IntrinsicTable table) {
  Enter(table, kEmergencyAbortAllIntrinsic, SystemRoutineCode::kPostOffice_EmergencyAbortAll,
        &EmergencyAbortAllRoutine);
  Enter(table, boot_services::kAbortAllIntrinsic, SystemRoutineCode::BootCode(SystemRoutineCode::kPostOfficeAbortAllSlot),
        &AbortAllRoutine);
}
