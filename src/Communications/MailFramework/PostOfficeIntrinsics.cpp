#include "Communications/MailFramework/PostOfficeIntrinsics.h"

#include "Boot/DeviceIndependent/BootServices.h"
#include "Communications/MailFramework/PostOffice.h"
#include "Underpinnings/ObjectFramework/Exceptions.h"
#include "Underpinnings/ObjectFramework/Dispatcher.h"
#include "Underpinnings/ObjectFramework/GlobalPointerTable.h"
#include "Underpinnings/ObjectFramework/NativeCode.h"
#include "Underpinnings/ObjectFramework/NativeRoutineTable.h"
#include "Boot/DeviceIndependent/BootCodeWords.h"
#include "Underpinnings/ObjectFramework/ClassRowCodeWords.h"

namespace {

using namespace native_routine_table;

constexpr CodeWord kEmergencyAbortAllCode = SystemRoutineCode::kPostOffice_EmergencyAbortAll;
constexpr CodeWord kAbortAllCode = SystemRoutineCode::BootCode(SystemRoutineCode::kPostOfficeAbortAllSlot);

const Routine kRoutines[] = {
    {kEmergencyAbortAllCode,
     [](ArgumentWord, A, uint32_t) -> ArgumentWord {
       PostOffice_EmergencyAbortAll();
       return 0;
     }},
    {kAbortAllCode,
     [](ArgumentWord, A, uint32_t) -> ArgumentWord {
       PostOffice_AbortAll();
       return 0;
     }},
};

// The system image binds each intrinsic by its "Class_Name" name.
const RoutineName kRoutineNames[] = {
    {"PostOffice_EmergencyAbortAll", kEmergencyAbortAllCode},
    {"PostOffice_AbortAll", kAbortAllCode},
};

void Enter(IntrinsicTable table, IntrinsicNumber number, CodeWord code) {
  if (number.Value() == 0 || table.IsNil() || number.Value() > table.Count()) return;
  table.SetEntry(number.Value(), TransitionVector{code, CachedRegisterForCodeMethod(code)});
}

}  // namespace

void InstallPostOfficeRoutines() {
  RegisterSystemRoutines(kRoutines);
  RegisterRoutineNames(kRoutineNames);
}

void EnterPostOfficeIntrinsics(IntrinsicTable table) {
  InstallPostOfficeRoutines();
  Enter(table, kEmergencyAbortAllIntrinsic, kEmergencyAbortAllCode);
  Enter(table, boot_services::kAbortAllIntrinsic, kAbortAllCode);
}
