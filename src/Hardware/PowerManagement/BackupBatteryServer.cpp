/*
 * Adapts the general battery server to the backup battery, supplying its battery info and its A/D
 * channel and leaving the charging answer to the shared code. Small adapters turn argument words
 * into calls of these routines, and the installer at the end registers them in two tables, one for
 * the object's routines and one for the class's.
 */
#include "Hardware/PowerManagement/BackupBatteryServer.h"

#include "Hardware/PowerManagement/BatteryInfoLoading.h"
#include "Hardware/PowerManagement/BatteryServer.h"
#include "Hardware/PowerManagement/PowerManagementCodeWords.h"
#include "Hardware/Servers/HardwareServersCodeWords.h"
#include "Platform/Board/SystemGlobals.h"
#include "Underpinnings/ObjectFramework/Dispatcher.h"
#include "Underpinnings/ObjectFramework/FieldAccessors.h"
#include "Underpinnings/ObjectFramework/NativeRoutineTable.h"

TAVEL_SYSTEM_GLOBAL constinit RAMReference iBackupBatteryServer;

void BackupBatteryServer_InitializeBatteryFields(RAMReference self) { LoadBatteryInfo(self, BatteryKind::kBackup); }

void BackupBatteryServer_InitAtoDChannel(RAMReference self) {
  WriteWordField(self, battery_server_fields::kAtodChannel, kBackupBatteryAtoDChannel);
}

// The type update goes through the object's own method and must come first, so that the shared
// charging code runs after it.
int32_t BackupBatteryServer_Charging(RAMReference self) {
  ObjectMethod(self.Value(), battery_server_operations::kUpdateBatteryType);
  return BatteryServer_Charging(self);
}

// Takes no object: it works on the global reference iBackupBatteryServer.
void BackupBatteryServer_ResetClass() { ResetBatteryServerClass(iBackupBatteryServer, kBackupBatteryServerClass); }

namespace {

using namespace native_routine_table;
using hardware_server_code_words::NamedRoutine;

// Routines without a result answer 0. The signed charging result is passed on as its bit pattern,
// so -1 would arrive as 0xFFFFFFFF.
const NamedRoutine kRoutines[] = {
    {[](ArgumentWord s, A, uint32_t) -> ArgumentWord {
       BackupBatteryServer_InitializeBatteryFields(Ref(s));
       return 0;
     },
     "BackupBatteryServer_InitializeBatteryFields"},
    {[](ArgumentWord s, A, uint32_t) -> ArgumentWord {
       BackupBatteryServer_InitAtoDChannel(Ref(s));
       return 0;
     },
     "BackupBatteryServer_InitAtoDChannel"},
    {[](ArgumentWord s, A, uint32_t) -> ArgumentWord { return uint32_t(BackupBatteryServer_Charging(Ref(s))); },
     "BackupBatteryServer_Charging"},
};

const NamedRoutine kClassRoutines[] = {
    {[](ArgumentWord, A, uint32_t) -> ArgumentWord {
       BackupBatteryServer_ResetClass();
       return 0;
     },
     "BackupBatteryServer_ResetClass"},
};

}  // namespace

// Each table is installed from its own first code word.
void InstallBackupBatteryServerRoutines() {
  hardware_server_code_words::InstallNamedRoutines(kRoutines, power_management_code_words::kBackupBatteryServerFirst);
  hardware_server_code_words::InstallNamedRoutines(kClassRoutines,
                                                   power_management_code_words::kBackupBatteryServerClassFirst);
}
