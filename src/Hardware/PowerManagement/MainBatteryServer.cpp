/*
 * Ties the shared battery server code to the main battery by giving it the battery kind, the
 * converter channel, the class number and the instance. The instance lives in iMainBatteryServer,
 * which the class reset works on, while the two field routines act on whatever object they are
 * passed.
 */
#include "Hardware/PowerManagement/MainBatteryServer.h"

#include "Hardware/PowerManagement/BatteryInfoLoading.h"
#include "Hardware/PowerManagement/BatteryServer.h"
#include "Hardware/PowerManagement/PowerManagementCodeWords.h"
#include "Hardware/Servers/HardwareServersCodeWords.h"
#include "Platform/Board/SystemGlobals.h"
#include "Underpinnings/ObjectFramework/FieldAccessors.h"
#include "Underpinnings/ObjectFramework/NativeRoutineTable.h"

TAVEL_SYSTEM_GLOBAL constinit RAMReference iMainBatteryServer;

void MainBatteryServer_InitializeBatteryFields(RAMReference self) { LoadBatteryInfo(self, BatteryKind::kMain); }

void MainBatteryServer_InitAtoDChannel(RAMReference self) {
  WriteWordField(self, battery_server_fields::kAtodChannel, kMainBatteryAtoDChannel);
}

void MainBatteryServer_ResetClass() { ResetBatteryServerClass(iMainBatteryServer, kMainBatteryServerClass); }

namespace {

using namespace native_routine_table;
using hardware_server_code_words::NamedRoutine;

// An entry's place is its offset from kMainBatteryServerFirst: index 0 gets that code word and
// index 1 the next, so a new entry belongs at the end.
const NamedRoutine kRoutines[] = {
    {[](ArgumentWord s, A, uint32_t) -> ArgumentWord {
       MainBatteryServer_InitializeBatteryFields(Ref(s));
       return 0;
     },
     "MainBatteryServer_InitializeBatteryFields"},
    {[](ArgumentWord s, A, uint32_t) -> ArgumentWord {
       MainBatteryServer_InitAtoDChannel(Ref(s));
       return 0;
     },
     "MainBatteryServer_InitAtoDChannel"},
};

// Kept apart because class routines have their own first code word. The receiver word is ignored:
// the reset works from the global.
const NamedRoutine kClassRoutines[] = {
    {[](ArgumentWord, A, uint32_t) -> ArgumentWord {
       MainBatteryServer_ResetClass();
       return 0;
     },
     "MainBatteryServer_ResetClass"},
};

}  // namespace

void InstallMainBatteryServerRoutines() {
  hardware_server_code_words::InstallNamedRoutines(kRoutines, power_management_code_words::kMainBatteryServerFirst);
  hardware_server_code_words::InstallNamedRoutines(kClassRoutines,
                                                   power_management_code_words::kMainBatteryServerClassFirst);
}
